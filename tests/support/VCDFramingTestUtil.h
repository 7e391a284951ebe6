// Small builders of RTP packets and tag fragments, and a packet log, for the framing tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "common/vcd/stream/VCDLayerDecoder_RTP.h"
#include "common/vcd/stream/VCDLayerEncoder.h"
#include "common/vcd/stream/VCDRTPPacketizer.h"
#include "common/vcd/stream/VCDTags.h"
#include "support/byte_builder.h"

namespace vcd_framing_test {

using testbytes::append;
using testbytes::appendU16;
using testbytes::appendU32;
using testbytes::Bytes;

// The plain layer encoder writing into one buffer.
class BufferEncoder : public C_VCDLayerEncoder {
 public:
  explicit BufferEncoder(const C_VCDBitStreamWriter& w) : C_VCDLayerEncoder(w) {}
  bool beginFrame(std::uint32_t, std::uint8_t layer) override {
    m_layer = layer;
    return true;
  }
  void setPacketSink(C_VCDPacketSinkIfc*) override {}
  void setSequenceNumber(std::uint16_t) override {}
  std::uint16_t getSequenceNumber() const override { return 0; }
};

// Collects the packets of an RTP encoder (its packet sink).
struct PacketLog : C_VCDPacketSinkIfc {
  void deliverPacket(const std::uint8_t* data, std::uint32_t length) override {
    packets.emplace_back(data, data + length);
  }
  std::vector<Bytes> packets;
};

// One tag fragment: header and body.
inline Bytes fragment(std::uint32_t tagId, std::uint32_t layer, const Bytes& body,
                      bool continuation = false, bool more = false) {
  Bytes out;
  appendU32(out, makeVCDTagHeader(tagId, layer, static_cast<std::uint32_t>(body.size()),
                                  continuation, more));
  append(out, body);
  return out;
}

// An RTP packet: fixed header (SSRC 0x11223344), the given CSRCs and optional extension words.
inline Bytes rtpPacket(std::uint16_t sequence, const Bytes& payload, std::uint32_t timestamp = 0,
                       bool marker = false, std::uint8_t payloadType = 98,
                       std::initializer_list<std::uint32_t> csrcs = {},
                       const std::vector<std::uint32_t>* extension = nullptr) {
  Bytes out;
  out.push_back(static_cast<std::uint8_t>(0x80 | (extension ? 0x10 : 0) | csrcs.size()));
  out.push_back(static_cast<std::uint8_t>((marker ? 0x80 : 0) | payloadType));
  appendU16(out, sequence);
  appendU32(out, timestamp);
  appendU32(out, 0x11223344);
  for (std::uint32_t c : csrcs) appendU32(out, c);
  if (extension) {
    appendU16(out, 0xBEDE);
    appendU16(out, static_cast<std::uint32_t>(extension->size()));
    for (std::uint32_t w : *extension) appendU32(out, w);
  }
  append(out, payload);
  return out;
}

inline Bytes filled(std::size_t n, std::uint8_t first = 0) {
  Bytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(first + i);
  return out;
}

// A decoder over a buffer of its own.
struct Decoder {
  explicit Decoder(std::uint32_t size = kVcdReassemblyBufferSize)
      : storage(size), decoder(C_VCDBitStreamWriter(storage.data(), size)) {}
  bool feed(const Bytes& packet) {
    return decoder.decodePacket(packet.data(), static_cast<std::uint32_t>(packet.size()));
  }
  Bytes body() const {
    const std::uint8_t* p = decoder.getTagData();
    return Bytes(p, p + decoder.getTagLength());
  }
  // Loads one packet that carries one tag and checks that it is complete.
  bool load(std::uint32_t tagId, const Bytes& body, std::uint32_t layer = 0) {
    decoder.reset();
    static std::uint16_t sequence = 0;
    return feed(rtpPacket(++sequence, fragment(tagId, layer, body))) && decoder.isTagComplete();
  }
  Bytes storage;
  C_VCDLayerDecoder_RTP decoder;
};

// A tag completed by a packet.
struct Seen {
  std::uint16_t id;
  std::uint8_t layer;
  Bytes body;
  bool operator==(const Seen&) const = default;
};

// The tags that one packet completes, following the consumers' calling order: decodePacket,
// then while isTagComplete, take the tag and call nextTag.
inline std::vector<Seen> feedAndCollect(Decoder& d, const Bytes& packet) {
  std::vector<Seen> seen;
  d.feed(packet);
  for (; d.decoder.isTagComplete(); d.decoder.nextTag())
    seen.push_back({d.decoder.getTagId(), d.decoder.getLayer(), d.body()});
  return seen;
}

}  // namespace vcd_framing_test
