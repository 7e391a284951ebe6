// Shared input layout of the versioning fuzz targets: a version selector, a second selector
// byte, the length of the analysis block's entries, those entries, then the entries of a
// rule-script block. The version comes from the table of known versions, so that every
// version's checker and converters are reached with arbitrary entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/vcd/config/ZAMConfigTags.h"
#include "common/vcd/config/ZAMSplitConfig.h"

struct ZAMVersionsFuzzInput {
  std::uint8_t versionSelector = 0;
  std::uint8_t secondSelector = 0;
};

inline void zamFuzzWriteVersion(std::uint8_t* block, std::uint32_t version) {
  block[0] = static_cast<std::uint8_t>(version >> 24);
  block[1] = static_cast<std::uint8_t>(version >> 16);
  block[2] = static_cast<std::uint8_t>(version >> 8);
  block[3] = static_cast<std::uint8_t>(version);
}

// Fills the split configuration from the input; false when the input is too short.
inline bool zamFuzzSplit(const std::uint8_t* data, std::size_t size, std::uint32_t version,
                         C_ZAMSplitConfig& split, ZAMVersionsFuzzInput& input) {
  if (size < 4) return false;
  input.versionSelector = data[0];
  input.secondSelector = data[1];
  std::size_t analysis = static_cast<std::size_t>(data[2]) << 8 | data[3];
  data += 4;
  size -= 4;
  if (analysis > size) analysis = size;
  constexpr std::size_t kBody = kZamBlockSize - kZamVersionSize;
  std::uint8_t* block0 = split.getBlock(C_ZAMSplitConfig::kAnalysis);
  zamFuzzWriteVersion(block0, version);
  std::memcpy(block0 + kZamVersionSize, data, analysis < kBody ? analysis : kBody);
  const std::size_t script = size - analysis;
  if (script > 0) {
    std::uint8_t* block1 = split.getBlock(C_ZAMSplitConfig::kRuleScript);
    zamFuzzWriteVersion(block1, 0x08000102);
    std::memcpy(block1 + kZamVersionSize, data + analysis, script < kBody ? script : kBody);
  }
  return true;
}
