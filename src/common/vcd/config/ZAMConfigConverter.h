// Base of the converters that turn the settings of an old configuration block into a new
// block of another kind: load the old block, then write the new one. Both operations of the
// base refuse.
#pragma once

#include <cstdint>

class C_ZAMConfigConverter {
 public:
  virtual ~C_ZAMConfigConverter() = default;
  // Reads the settings of the block (at most `length` bytes); false when they cannot be read.
  virtual bool loadSettings(const std::uint8_t* /*block*/, std::uint32_t /*length*/) { return false; }
  // Writes the new block into `buffer`, whose capacity `length` holds on entry; on success
  // `length` receives the bytes written.
  virtual bool writeScriptBlock(std::uint8_t* /*buffer*/, std::uint32_t& /*length*/) { return false; }
};
