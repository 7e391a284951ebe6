// Test helpers for the live rule-engine stage: a sink that keeps a copy of every packet it
// receives (and releases it, as the plug-in does), and the tags of such a packet as they stand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/pipeline/RTPPacket.h"
#include "common/pipeline/VCDSink.h"
#include "common/vcd/stream/VCDTags.h"
#include "support/byte_builder.h"

namespace livestage {

using testbytes::Bytes;

struct Tag {
  std::uint16_t id = 0;
  std::uint8_t layer = 0;
  bool continuation = false;
  bool more = false;
  Bytes body;
};

struct OutPacket {
  Bytes bytes;
  std::uint16_t sequence() const { return static_cast<std::uint16_t>(bytes[2] << 8 | bytes[3]); }
  std::uint32_t timeStamp() const {
    return static_cast<std::uint32_t>(bytes[4]) << 24 | static_cast<std::uint32_t>(bytes[5]) << 16 |
           static_cast<std::uint32_t>(bytes[6]) << 8 | bytes[7];
  }
  bool marker() const { return (bytes[1] & 0x80) != 0; }
  // The tags after the 12-byte header (no CSRC, no extension), as long as they are whole.
  std::vector<Tag> tags() const {
    std::vector<Tag> out;
    std::size_t p = kVcdRtpHeaderSize;
    while (p + kVcdTagHeaderSize <= bytes.size()) {
      const std::uint32_t h = static_cast<std::uint32_t>(bytes[p]) << 24 | static_cast<std::uint32_t>(bytes[p + 1]) << 16 |
                              static_cast<std::uint32_t>(bytes[p + 2]) << 8 | bytes[p + 3];
      const std::uint32_t n = vcdTagHeaderLength(h);
      if (p + kVcdTagHeaderSize + n > bytes.size()) break;
      Tag t;
      t.id = vcdTagHeaderId(h);
      t.layer = vcdTagHeaderLayer(h);
      t.continuation = vcdTagHeaderContinuation(h);
      t.more = vcdTagHeaderMore(h);
      t.body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(p + kVcdTagHeaderSize),
                    bytes.begin() + static_cast<std::ptrdiff_t>(p + kVcdTagHeaderSize + n));
      out.push_back(t);
      p += kVcdTagHeaderSize + n;
    }
    return out;
  }
  std::vector<std::uint16_t> tagIds() const {
    std::vector<std::uint16_t> ids;
    for (const Tag& t : tags()) ids.push_back(t.id);
    return ids;
  }
};

class CollectingSink : public C_VCDSink {
 public:
  void processVCDPacket(C_VCDPacket* packet) override {
    if (packet == nullptr) return;
    if (packet->isKindOf(&C_RTPPacket::s_class)) {
      const auto* rtp = static_cast<const C_RTPPacket*>(packet);
      packets.push_back({Bytes(rtp->data(), rtp->data() + rtp->length())});
    }
    packet->release();
  }
  // Every tag of a kind in the packets received, in order.
  std::vector<Tag> tagsOf(std::uint16_t id) const {
    std::vector<Tag> out;
    for (const OutPacket& p : packets)
      for (const Tag& t : p.tags())
        if (t.id == id) out.push_back(t);
    return out;
  }
  std::vector<OutPacket> packets;
};

// Big-endian reads of a tag body.
inline std::uint32_t u32At(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
         static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}
inline std::uint16_t u16At(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]); }

}  // namespace livestage
