/*
 * Cuts tag bodies into fragments that fill the current RTP payload, sending a packet when too
 * little room is left. putTag does this for the inherited put operations, which form their bodies
 * in the scratch writer, while the packetizer holds the pending payload between calls. Call
 * beginFrame before a frame's tags and endFrame after them, as only endFrame sends with the marker
 * bit.
 */
#include "common/vcd/stream/VCDLayerEncoder_RTP.h"

#include "common/vcd/stream/VCDTagWriter.h"

namespace {
constexpr std::uint32_t kMinFragmentRoom = 8;   // a header and at least 4 body bytes
constexpr std::uint32_t kSyncInfoTagSize = 16;  // header and three words
}  // namespace

bool C_VCDLayerEncoder_RTP::beginFrame(std::uint32_t timestamp, std::uint8_t layer) {
  m_packetizer.setTimestamp(timestamp);
  m_layer = layer;
  m_writer.rewind();
  return true;
}

bool C_VCDLayerEncoder_RTP::endFrame() { return m_packetizer.flushPacket(true); }

bool C_VCDLayerEncoder_RTP::resetPacket() {
  m_packetizer.resetPacket();
  return true;
}

bool C_VCDLayerEncoder_RTP::putTag(std::uint16_t tagId, const std::uint8_t* data,
                                   std::uint32_t length) {
  if (length == 0) return true;
  if (data == nullptr) return false;
  bool continuation = false;
  while (length > 0) {
    // At least 8 free bytes keep the subtraction below from wrapping and leave each fragment some
    // body.
    if (m_packetizer.getPayloadRoom() < kMinFragmentRoom && !m_packetizer.flushPacket(false))
      return false;
    const std::uint32_t room = m_packetizer.getPayloadRoom() - kVcdTagHeaderSize;
    // With 100 bytes free, a 250-byte body puts 96 here behind its header and leaves 154 for later
    // packets.
    const std::uint32_t part = length < room ? length : room;
    const bool more = part < length;
    if (!writeVCDTagHeader(&m_packetizer.payload(), tagId, m_layer, part, continuation, more) ||
        !m_packetizer.appendBytes(data, part))
      return false;
    data += part;
    length -= part;
    continuation = true;
  }
  return true;
}

bool C_VCDLayerEncoder_RTP::putSyncInfo(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  if (m_packetizer.getPayloadRoom() < kSyncInfoTagSize && !m_packetizer.flushPacket(false))
    return false;
  return C_VCDLayerEncoder::putSyncInfo(a, b, c);
}

bool C_VCDLayerEncoder_RTP::sendLayer(const C_VCDLayerEncoder& other) {
  // These tags already have their headers, so they bypass putTag.
  const C_VCDBitStreamWriter bytes = other.getWriter();
  return m_packetizer.sendBytes(bytes.getData(), bytes.getLength());
}
