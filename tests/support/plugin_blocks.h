// Configuration blocks, packets and captures for the tests of the plug-in object: compound
// blocks of an analysis block, a rule-script block and an options block; RTP packets of tags;
// the bundled sample scene.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/vcd/config/ZAMConfigTags.h"
#include "support/byte_builder.h"
#include "support/sample_capture.h"
#include "support/script_block.h"
#include "support/zam_test_blocks.h"

namespace pluginblocks {

using testbytes::Bytes;

constexpr std::uint32_t kRuleScriptVersion = 0x08000001;
constexpr std::uint32_t kOptionsVersion = 0x04000001;

// The rule-script block with the script record (tag 17) of the text.
inline Bytes ruleBlock(const std::string& script) {
  return zamtest::block(kRuleScriptVersion, {zamtest::entry(zamtag::ScriptRecord, scriptblock::plainScript(script))});
}

// An options block of tag-50 entries: each a name and a value, both terminated.
inline Bytes optionsBlock(const std::vector<std::pair<std::string, std::string>>& options) {
  Bytes out;
  testbytes::appendU32(out, kOptionsVersion);
  for (const auto& [name, value] : options) {
    Bytes payload(name.begin(), name.end());
    payload.push_back(0);
    payload.insert(payload.end(), value.begin(), value.end());
    payload.push_back(0);
    testbytes::append(out, zamtest::entry(zamtag::OptionEntry, payload));
  }
  testbytes::appendU32(out, 0);
  return out;
}

// A compound block: the analysis block of `version` (with `analysis` entries), the rule-script
// block of the script (none for an empty script) and, when given, an options block.
inline Bytes compound(std::uint32_t version, const std::string& script, const Bytes& options = {},
                      std::initializer_list<Bytes> analysis = {}) {
  Bytes out;
  testbytes::appendU32(out, version);
  testbytes::append(out, zamtest::nested(zamtest::block(version, analysis)));
  if (!script.empty()) testbytes::append(out, zamtest::nested(ruleBlock(script)));
  if (!options.empty()) testbytes::append(out, zamtest::nested(options));
  testbytes::appendU32(out, 0);
  return out;
}

// An RTP packet (version 2, payload type 98) of the given tags (each a 4-byte header and body).
inline Bytes rtpPacket(std::uint16_t sequence, std::uint32_t timestamp, bool marker, const Bytes& tags = {}) {
  Bytes out = {0x80, static_cast<std::uint8_t>((marker ? 0x80 : 0) | 98)};
  testbytes::appendU16(out, sequence);
  testbytes::appendU32(out, timestamp);
  testbytes::appendU32(out, 0xFFFFFFFFu);
  testbytes::append(out, tags);
  return out;
}

// One tag of layer 0: 14-bit id, 12-bit length, body.
inline Bytes tag(std::uint16_t id, const Bytes& body) {
  Bytes out;
  testbytes::appendU32(out, (static_cast<std::uint32_t>(id & 0x3FFF) << 16) | (body.size() & 0xFFF));
  testbytes::append(out, body);
  return out;
}

// One tag of another layer.
inline Bytes layerTag(std::uint16_t id, std::uint8_t layer, const Bytes& body) {
  Bytes out;
  testbytes::appendU32(out, (static_cast<std::uint32_t>(id & 0x3FFF) << 16) | (static_cast<std::uint32_t>(layer & 0xF) << 12) |
                                (body.size() & 0xFFF));
  testbytes::append(out, body);
  return out;
}

// A bit mask as the stream carries it: bit 0 of the mask is the first bit on the wire.
inline Bytes bitMask(std::uint32_t mask, std::size_t bytes) {
  Bytes out(bytes, 0);
  for (std::size_t i = 0; i < bytes * 8 && i < 32; ++i)
    if ((mask >> i) & 1u) out[i / 8] = static_cast<std::uint8_t>(out[i / 8] | (0x80 >> (i % 8)));
  return out;
}

inline Bytes u32s(std::initializer_list<std::uint32_t> words) {
  Bytes out;
  for (const std::uint32_t w : words) testbytes::appendU32(out, w);
  return out;
}

inline Bytes frameInfo(std::uint16_t skip, std::uint16_t width, std::uint16_t height) {
  Bytes body;
  testbytes::appendU16(body, skip);
  testbytes::appendU16(body, width);
  testbytes::appendU16(body, height);
  return tag(1, body);
}
inline Bytes eventState(std::uint16_t bits) { return tag(5, bitMask(bits, 2)); }
inline Bytes syncInfo(std::uint32_t rtp, std::uint64_t time) {
  return tag(7, u32s({rtp, static_cast<std::uint32_t>(time), static_cast<std::uint32_t>(time >> 32)}));
}
inline Bytes stdEvent1(std::uint32_t timestamp, std::uint32_t eventId, std::uint32_t objectId) {
  return tag(17, u32s({timestamp, eventId, objectId}));
}
inline Bytes stdEvent2(std::uint32_t timestamp, std::uint32_t eventId) { return tag(18, u32s({timestamp, eventId, 0, 0})); }
inline Bytes objectState(std::uint32_t objectId, std::uint16_t bits) {
  Bytes body = u32s({objectId});
  testbytes::append(body, bitMask(bits, 2));
  return tag(32, body);
}
inline Bytes counterValues(std::initializer_list<std::pair<std::uint8_t, std::uint32_t>> values) {
  Bytes body = {static_cast<std::uint8_t>(values.size())};
  for (const auto& [id, value] : values) {
    body.push_back(id);
    testbytes::appendU32(body, value);
  }
  return tag(38, body);
}
inline Bytes crowdDensity(std::initializer_list<std::uint8_t> levels) {
  Bytes body = {static_cast<std::uint8_t>(levels.size())};
  for (const std::uint8_t level : levels) body.push_back(level);
  return tag(56, body);
}

// The packets of the bundled sample scene (60 frames of 7200 ticks from RTP time 1800000; three
// objects cross a 320-pixel-wide image).
inline std::vector<Bytes> samplePackets() {
  return capture::readUdpPayloads(std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_sample_scene.pcap");
}

// A field over the middle of the sample scene's image, which every object of the scene enters.
inline const char* const kSampleFieldScript =
    "Resolution := { Min(0,0) Max(640,480) };\n"
    "//@Task T:2 V:0 I:1 \"Middle band\" {\n"
    "Field #1 := { Point(225,0) Point(545,0) Point(545,480) Point(225,480) };\n"
    "external Event #1 := EnteredField #1;\n"
    "//@}";

}  // namespace pluginblocks
