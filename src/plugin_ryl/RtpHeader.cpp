/*
 * Splits a packet's RTP header into its fields and accepts it only when the length those fields
 * imply equals the distance between the host's two pointers.
 */
#include "plugin_ryl/RtpHeader.h"

namespace {

constexpr std::uint32_t kCsrcSize = 4;
constexpr std::uint32_t kExtensionHeaderSize = 4;

std::uint16_t readU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

std::uint32_t readU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

bool readRtpPacket(const std::uint8_t* packet, const std::uint8_t* payload, int payloadLength,
                   RtpHeader& header) {
  if (packet == nullptr || payload == nullptr || payloadLength < 0) return false;
  const auto start = reinterpret_cast<std::uintptr_t>(packet);
  const auto body = reinterpret_cast<std::uintptr_t>(payload);
  // The bytes between the two pointers are the header the host says the packet has.
  if (body < start || body - start < kVcdRtpHeaderSize || body - start > kVcdMaxPacketSize) return false;
  const auto room = static_cast<std::uint32_t>(body - start);
  // The sum is taken in 64 bits so that a huge payload length cannot wrap round below the limit.
  if (static_cast<std::uint64_t>(room) + static_cast<std::uint32_t>(payloadLength) > kVcdMaxPacketSize)
    return false;
  // The fields are filled before the length checks below, so after a false return the header may
  // hold partial values and must not be used.
  header.version = static_cast<std::uint8_t>(packet[0] >> 6);
  header.extension = (packet[0] & 0x10) != 0;
  header.csrcCount = static_cast<std::uint8_t>(packet[0] & 0x0F);
  header.marker = (packet[1] & 0x80) != 0;
  header.payloadType = static_cast<std::uint8_t>(packet[1] & 0x7F);
  header.sequence = readU16(packet + 2);
  header.timestamp = readU32(packet + 4);
  std::uint32_t length = kVcdRtpHeaderSize + kCsrcSize * header.csrcCount;
  if (header.extension) {
    // The extension's length word must lie in front of the payload before it is read.
    if (length + kExtensionHeaderSize > room) return false;
    length += kExtensionHeaderSize + kCsrcSize * readU16(packet + length + 2);
  }
  // With two CSRC entries and an extension of one word, 12 + 8 + 4 + 4 gives 28, and the payload
  // must start exactly there.
  if (length != room) return false;
  header.headerLength = length;
  header.packetLength = room + static_cast<std::uint32_t>(payloadLength);
  return true;
}

MetadataRecordHeader readMetadataRecordHeader(const std::uint8_t* record) {
  const std::uint32_t word = readU32(record);
  return MetadataRecordHeader{vcdTagHeaderId(word), vcdTagHeaderLength(word)};
}
