// C_ZAMContainer holds one configuration block in a buffer of exactly 2028 bytes (the
// big-endian version in its first four bytes).
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMConfigTags.h"
#include "common/vcd/config/ZAMConfiguration.h"

class C_ZAMContainer : public C_ZAMConfiguration {
 public:
  C_ZAMContainer() { clear(); }
  C_ZAMContainer(const C_ZAMContainer& other);
  C_ZAMContainer& operator=(const C_ZAMContainer& other);
  ~C_ZAMContainer() override = default;

  // Zero-fills the 2028 bytes.
  void clear() override;
  // The first four bytes as a big-endian u32.
  std::uint32_t getVersion() override;
  std::uint32_t version() const;
  // A copy through the tracked allocator; null on failure.
  C_ZAMConfiguration* clone() override;

  std::uint8_t* getBlock() { return m_block; }
  const std::uint8_t* getBlock() const { return m_block; }
  // Writes the version into the first four bytes.
  void setVersion(std::uint32_t version);
  // Clears the container and copies a block of at most 2028 bytes into it; false (container
  // unchanged) for a longer block.
  bool setBlock(const std::uint8_t* data, std::uint32_t length);
  bool isEmpty() const { return version() == 0; }
  // The used length of this container's block.
  std::uint32_t getUsedLength() const { return getUsedLength(m_block); }

  // The used length of a block: the walk from offset 4 by the entries' length fields up to and
  // including the first entry whose length is 0, whatever its tag; 0 when the version is 0.
  // The walk never leaves [block, block + capacity): an entry that runs past the capacity ends
  // it, and the result is capped at the capacity (at most 2028).
  static std::uint16_t getUsedLength(const std::uint8_t* block,
                                     std::uint32_t capacity = kZamBlockSize);
  // The same walk without the 2028 cap: the used length of a block of `length` bytes, or 0
  // when no zero-length entry ends it within them (or its version is 0).
  static std::uint32_t findUsedLength(const std::uint8_t* block, std::uint32_t length);

 private:
  std::uint8_t m_block[kZamBlockSize];
};
