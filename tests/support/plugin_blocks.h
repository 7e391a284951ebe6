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
