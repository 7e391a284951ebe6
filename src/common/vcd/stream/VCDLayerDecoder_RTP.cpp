/*
 * Walks the RTP header with a by-value reader, so the caller's cursor does not move, and passes
 * what is left to appendData. Member fields change only after the last refusal, which keeps gap
 * detection tied to accepted packets. Allocation goes through the tracked allocator, with the same
 * source tag and line number given on allocation and release.
 */
#include "common/vcd/stream/VCDLayerDecoder_RTP.h"

#include <new>

#include "common/util/VCDAlloc.h"

namespace {
constexpr const char* kDecoderSource = "VCDDecoder";
constexpr int kDecoderLine = 328;
}  // namespace

void* C_VCDLayerDecoder_RTP::operator new(std::size_t size) noexcept {
  return vcdMalloc(kDecoderSource, kDecoderLine, static_cast<unsigned int>(size),
                   kVcdAllocDefaultAlignment, kVcdAllocKindCore, kVcdAllocFlagsCore);
}

void C_VCDLayerDecoder_RTP::operator delete(void* pointer) noexcept {
  vcdFree(kDecoderSource, kDecoderLine, pointer);
}

bool C_VCDLayerDecoder_RTP::decodePacket(C_VCDBitStreamReader packet) {
  // Covers the fixed header, which is why the field reads below ignore their results.
  if (packet.getRemainingBytes() < kVcdRtpHeaderSize) return false;
  std::uint32_t extension = 0, csrcCount = 0, marker = 0, payloadType = 0;
  std::uint16_t sequenceNumber = 0;
  std::uint32_t timestamp = 0;
  packet.skipBits(3);  // version and padding
  packet.readBits(extension, 1);
  packet.readBits(csrcCount, 4);
  packet.readBits(marker, 1);
  packet.readBits(payloadType, 7);
  packet.readU16(sequenceNumber);
  packet.readU32(timestamp);
  // The SSRC and the CSRC list, then the header extension: a packet too short for what its
  // header announces is refused rather than read from the wrong place.
  if (!packet.skipBytes(4 + 4 * csrcCount)) return false;
  // The extension has a 16-bit identifier, then its length in 32-bit words: a length of 3 skips 12
  // bytes.
  if (extension != 0) {
    std::uint16_t words = 0;
    if (!packet.skipBytes(2) || !packet.readU16(words) || !packet.skipBytes(4u * words))
      return false;
  }
  if (!isVCDPayloadType(payloadType)) return false;

  m_timestamp = timestamp;
  m_marker = static_cast<std::uint8_t>(marker);
  // The cast wraps 65535 + 1 to 0; without it the sum would be 65536 and the wrap would count as a
  // gap. A repeated number counts as a gap too.
  const bool gap = sequenceNumber != static_cast<std::uint16_t>(m_sequenceNumber + 1);
  m_sequenceNumber = sequenceNumber;
  return appendData(packet.getCurrentPointer(), packet.getRemainingBytes(), gap);
}

bool C_VCDLayerDecoder_RTP::decodePacket(const void* data, std::uint32_t size) {
  return decodePacket(C_VCDBitStreamReader(data, size));
}

// The noexcept operator new makes the expression yield null, without running the constructor, when
// allocation fails.
C_VCDLayerDecoder_RTP* createVCDLayerDecoder(void* data, std::uint32_t size) {
  return new C_VCDLayerDecoder_RTP(C_VCDBitStreamWriter(data, size));
}
