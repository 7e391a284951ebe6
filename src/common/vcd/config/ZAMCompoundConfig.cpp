#include "common/vcd/config/ZAMCompoundConfig.h"

#include <cstring>

#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMSplitConfig.h"
#include "common/vcd/stream/VCDByteOrder.h"

namespace {

constexpr const char* kSource = "ZAMConfigManager";
// A tag 16 entry holding a whole container: header, sub-type and 2028 bytes.
constexpr std::uint32_t kNestedEntryCapacity = 5 + kZamBlockSize;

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
  const C_ZAMContainer* present[] = {isPresent(analysis) ? analysis : nullptr,
                                     isPresent(ruleScript) ? ruleScript : nullptr,
                                     isPresent(options) ? options : nullptr};
  const C_ZAMContainer* first = nullptr;
  unsigned count = 0;
  for (const C_ZAMContainer* c : present) {
    if (!c) continue;
    if (!first) first = c;
    ++count;
  }
  if (!first) {
    allocate(kZamEmptyBlockSize);
    return;
  }
  // The analysis or the rule-script block alone is handed over as it stands: the splitter
  // sorts a single block into one of these two by its family. The options block is sorted
  // only as a nested block.
  if (count == 1 && first != present[C_ZAMSplitConfig::kOptions]) {
    if (!allocate(kZamBlockSize)) return;
    m_length = first->getUsedLength();
    std::memcpy(m_data, first->getBlock(), m_length);
    return;
  }
  if (!allocate(static_cast<std::uint32_t>(kZamEmptyBlockSize) + count * kNestedEntryCapacity)) return;
  // The version of the first present block, the analysis block's when there is one.
  std::memcpy(m_data, first->getBlock(), kZamVersionSize);
  std::uint32_t offset = kZamVersionSize;
  for (const C_ZAMContainer* c : present) {
    if (c) offset += putNested(m_data + offset, *c);
  }
  m_length = offset + static_cast<std::uint32_t>(kZamEndEntrySize);  // the end entry is already zero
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
