#include "common/vcd/config/ZAMCompoundConfig.h"

#include <cstring>

#include "common/util/VCDAlloc.h"
#include "common/vcd/stream/VCDByteOrder.h"

namespace {

constexpr const char* kSource = "ZAMConfigManager";

bool isPresent(const C_ZAMContainer* c) { return c && c->version() != 0; }

// One tag 16 entry (sub-type 0) holding the container's used bytes; returns its size.
std::uint32_t putNested(std::uint8_t* out, const C_ZAMContainer& c) {
  const std::uint32_t used = c.getUsedLength();
  vcdStoreU16(out, zamtag::NestedBlock);
  vcdStoreU16(out + 2, used + 1);
  out[4] = 0;
  std::memcpy(out + 5, c.getBlock(), used);
  return 5 + used;
}

}  // namespace

bool C_ZAMCompoundConfig::allocate(std::uint32_t capacity) {
  m_data = static_cast<std::uint8_t*>(vcdMalloc(kSource, 92, capacity, kVcdAllocDefaultAlignment,
                                                kVcdAllocKindCore, kVcdAllocFlagsCore));
  if (!m_data) return false;
  std::memset(m_data, 0, capacity);
  m_capacity = capacity;
  return true;
}

C_ZAMCompoundConfig::C_ZAMCompoundConfig(const C_ZAMContainer* analysis,
                                         const C_ZAMContainer* ruleScript,
                                         const C_ZAMContainer* options) {
  const bool has1 = isPresent(ruleScript);
  const bool has2 = isPresent(options);
  if (!isPresent(analysis)) {
    allocate(8);
    return;
  }
  if (!has1 && !has2) {
    if (!allocate(kZamBlockSize)) return;
    m_length = analysis->getUsedLength();
    std::memcpy(m_data, analysis->getBlock(), m_length);
    return;
  }
  if (!allocate(2041 + (has1 ? 2033 : 0) + (has2 ? 2033 : 0))) return;
  std::memcpy(m_data, analysis->getBlock(), kZamVersionSize);
  std::uint32_t offset = kZamVersionSize;
  offset += putNested(m_data + offset, *analysis);
  if (has1) offset += putNested(m_data + offset, *ruleScript);
  if (has2) offset += putNested(m_data + offset, *options);
  m_length = offset + kZamEndEntrySize;  // the end entry is already zero
}

C_ZAMCompoundConfig::~C_ZAMCompoundConfig() { vcdFree(kSource, 92, m_data); }

void C_ZAMCompoundConfig::clear() {
  if (m_data) std::memset(m_data, 0, m_capacity);
  m_length = 0;
}

C_ZAMConfiguration* C_ZAMCompoundConfig::clone() {
  C_ZAMCompoundConfig* copy = new (kSource, 92) C_ZAMCompoundConfig();
  if (!copy) return nullptr;
  if (m_capacity != 0) {
    if (!copy->allocate(m_capacity)) {
      delete copy;
      return nullptr;
    }
    std::memcpy(copy->m_data, m_data, m_capacity);
  }
  copy->m_length = m_length;
  return copy;
}
