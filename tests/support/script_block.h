// Configuration blocks that carry a rule script: the script record (tag 17) in plain text or
// gzip-compressed, alone or beside other entries, for the tests of the rule-engine runtime and
// forensic search.
#pragma once

#include <cstdint>
#include <string>

#include "common/util/GzipWrapper.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "support/world_state_stream.h"

namespace scriptblock {

using testbytes::Bytes;

constexpr std::uint8_t kLanguage = 1;

// The payload of a script record: language, value 16, encoding, then the data.
inline Bytes scriptRecord(const Bytes& data, std::uint8_t encoding = 0, std::uint8_t language = kLanguage) {
  Bytes b = {language};
  testbytes::appendU16(b, 16);
  b.push_back(encoding);
  testbytes::append(b, data);
  return b;
}
inline Bytes plainScript(const std::string& text) {
  return scriptRecord(Bytes(text.begin(), text.end()));
}
// A compressed record: the announced size (the text's own unless given), then the gzip member.
inline Bytes zippedScript(const std::string& text, int announced = -1) {
  Bytes member(text.size() + 64);
  unsigned int length = static_cast<unsigned int>(member.size());
  gzipCompress(member.data(), &length, reinterpret_cast<const std::uint8_t*>(text.data()),
               static_cast<unsigned int>(text.size()));
  member.resize(length);
  Bytes data;
  testbytes::appendU16(data, announced < 0 ? static_cast<std::uint32_t>(text.size()) : static_cast<std::uint32_t>(announced));
  testbytes::append(data, member);
  return scriptRecord(data, 1);
}
// A block of the given version with the script record alone.
inline Bytes blockWithScript(const std::string& text, std::uint32_t version = 0x000A0104) {
  return wstest::ConfigBlock(version).raw(zamtag::ScriptRecord, plainScript(text)).bytes();
}

}  // namespace scriptblock
