/*
 * Stores a configuration block as raw bytes and measures how much of it is in use. The version is
 * read from the bytes on each call, so no second field has to be kept in step. Both length
 * functions share one walk, which reports a missing end as 0, and getUsedLength turns that into
 * the capacity.
 */
#include "common/vcd/config/ZAMContainer.h"

#include <cstring>

#include "common/vcd/stream/VCDByteOrder.h"

C_ZAMContainer::C_ZAMContainer(const C_ZAMContainer& other) : C_ZAMConfiguration() {
  std::memcpy(m_block, other.m_block, sizeof m_block);
}

C_ZAMContainer& C_ZAMContainer::operator=(const C_ZAMContainer& other) {
  if (this != &other) std::memcpy(m_block, other.m_block, sizeof m_block);
  return *this;
}

void C_ZAMContainer::clear() { std::memset(m_block, 0, sizeof m_block); }

std::uint32_t C_ZAMContainer::getVersion() { return version(); }

std::uint32_t C_ZAMContainer::version() const { return vcdLoadU32(m_block); }

C_ZAMConfiguration* C_ZAMContainer::clone() {
  return new ("ZAMConfigManager", 50) C_ZAMContainer(*this);
}

void C_ZAMContainer::setVersion(std::uint32_t version) {
  vcdStoreU32(m_block, version);
}

bool C_ZAMContainer::setBlock(const std::uint8_t* data, std::uint32_t length) {
  if (length > sizeof m_block || (length != 0 && !data)) return false;
  // Zeros behind a shorter block keep bytes of the previous one from being read as entries.
  clear();
  if (length != 0) std::memcpy(m_block, data, length);
  return true;
}

std::uint32_t C_ZAMContainer::findUsedLength(const std::uint8_t* block, std::uint32_t length) {
  if (!block || length < kZamVersionSize || vcdLoadU32(block) == 0) return 0;
  std::uint32_t offset = kZamVersionSize;
  // The offset never passes the length, so the subtraction cannot wrap. With one entry of 6
  // payload bytes it goes from 4 to 14, and the end entry there gives 18.
  while (length - offset >= kZamEntryHeaderSize) {
    const std::uint32_t entryLength = vcdLoadU16(block + offset + 2);
    if (entryLength == 0) return offset + kZamEntryHeaderSize;
    if (length - offset - kZamEntryHeaderSize < entryLength) return 0;
    offset += static_cast<std::uint32_t>(kZamEntryHeaderSize) + entryLength;
  }
  return 0;
}

std::uint16_t C_ZAMContainer::getUsedLength(const std::uint8_t* block, std::uint32_t capacity) {
  if (capacity > kZamBlockSize) capacity = kZamBlockSize;
  if (!block || capacity < kZamVersionSize || vcdLoadU32(block) == 0) return 0;
  const std::uint32_t used = findUsedLength(block, capacity);
  return static_cast<std::uint16_t>(used != 0 ? used : capacity);
}
