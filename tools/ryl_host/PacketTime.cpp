/*
 * Derives the two times that go with a packet: the host time from its capture time or RTP
 * timestamp, and the stream's time reference from a sync record in its payload.
 */
#include "PacketTime.h"

#include "MetadataPacket.h"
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
  // Whole seconds and the rest are converted separately; the rest becomes 90 kHz ticks, rounded
  // down, so 500000 microseconds give 45000.
  return (micros / 1000000) * kTime64TicksPerSecond + (micros % 1000000) * 9 / 100;
}

bool findSyncInfo(const std::uint8_t* packet, std::uint32_t size, std::uint32_t& rtp, Time64& utc) {
  bool found = false;
  forEachRecord(packet, size, [&](std::uint32_t word, const std::uint8_t* body, std::uint32_t length) {
    // Fragments are skipped, since their bodies do not hold the whole record.
    if (vcdTagHeaderContinuation(word) || vcdTagHeaderMore(word) || vcdTagHeaderId(word) != VCD_SyncInfoTag)
      return true;
    C_VCDBitStreamReader r(body, length);
    std::uint32_t low = 0, high = 0;
    // The low word is stored before the high one. A record that is too short may already have
    // changed rtp, so callers use the outputs just when the result is true.
    if (r.readU32(rtp) && r.readU32(low) && r.readU32(high)) {
      utc = makeTime64(high, low);
      found = true;
    }
    return !found;
  });
  return found;
}
