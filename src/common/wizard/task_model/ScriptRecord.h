// The script of a rule-script document and its stored form, with their limits.
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMConfigRecords.h"

constexpr int kScriptTextCapacity = 16384;                  // bytes with the terminator
constexpr int kScriptMaxLength = kScriptTextCapacity - 2;   // 16382 characters
constexpr int kStoredPayloadMax = static_cast<int>(kZamScriptDataMax);  // 2000 bytes
constexpr int kStoredSizePrefix = 2;                        // gzip: u16 uncompressed size
constexpr std::uint8_t kRuleLanguage = 1;                   // the only language that is parsed
constexpr std::uint16_t kColourRequiredLevel = 16;          // level of scripts that use colours
constexpr std::uint8_t kStoredRaw = kZamScriptPlain;
constexpr std::uint8_t kStoredGzip = kZamScriptGzip;

// The document's copy of the script.
struct ScriptRecord {
  std::uint8_t language = kRuleLanguage;
  std::uint16_t requiredLevel = 0;
  std::uint16_t length = 0;  // text length without the terminator
  char text[kScriptTextCapacity] = {};
};

// The stored form is the record of the configuration block's script tag (17): language,
// required level (`value`), compression (`encoding`: 0 raw, 1 gzip), the number of payload
// bytes used (`dataLength`) and 2000 payload bytes. Raw: the text's characters, a terminator
// following when it fits. Gzip: the uncompressed size (text and terminator) high byte first,
// then one gzip member of the text and its terminator. An all-zero record means that no script
// could be stored.
using StoredScriptRecord = ZamScriptRecord;
