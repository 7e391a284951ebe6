#include "PacketTime.h"

#include "HostSession.h"
#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDTags.h"

std::uint32_t rtpTimestampOf(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[4]) << 24 | static_cast<std::uint32_t>(p[5]) << 16 |
         static_cast<std::uint32_t>(p[6]) << 8 | p[7];
}

Time64 hostTimeOf(std::int64_t captureMicros, const std::uint8_t* packet) {
  const std::int64_t epochMicros = kTime64EpochUnixSeconds * 1000000;
  if (captureMicros < epochMicros) return rtpTimestampOf(packet);
  const auto micros = static_cast<std::uint64_t>(captureMicros - epochMicros);
  return (micros / 1000000) * kTime64TicksPerSecond + (micros % 1000000) * 9 / 100;
}

bool findSyncInfo(const std::uint8_t* packet, std::uint32_t size, std::uint32_t& rtp, Time64& utc) {
  std::uint32_t at = rtpHeaderLength(packet, size);
  if (at == 0) return false;
  while (at + kVcdTagHeaderSize <= size) {
    C_VCDBitStreamReader header(packet + at, kVcdTagHeaderSize);
    std::uint32_t word = 0;
    if (!header.readU32(word)) return false;
    const std::uint32_t length = vcdTagHeaderLength(word);
    const std::uint32_t body = at + kVcdTagHeaderSize;
    if (body + length > size) return false;
    if (!vcdTagHeaderContinuation(word) && !vcdTagHeaderMore(word) && vcdTagHeaderId(word) == VCD_SyncInfoTag) {
      C_VCDBitStreamReader r(packet + body, length);
      std::uint32_t low = 0, high = 0;
      if (r.readU32(rtp) && r.readU32(low) && r.readU32(high)) {
        utc = makeTime64(high, low);
        return true;
      }
    }
    at = body + length;
  }
  return false;
}
