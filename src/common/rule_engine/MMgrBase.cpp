/*
 * Hands out memory from a single block by moving a pointer forward. Allocate has to succeed before
 * Reserve can return anything, and space comes back only when the destructor frees the block.
 */
#include "common/rule_engine/MMgrBase.h"

#include "common/util/VCDAlloc.h"

namespace {
// The name under which blocks are tracked by the allocation hooks.
constexpr const char* kBlockSource = "evtmgr_MMgrBase";
}  // namespace

C_MMgrBase::~C_MMgrBase() { vcdFree(kBlockSource, __LINE__, m_block); }

int C_MMgrBase::Allocate() {
  if (m_block != nullptr) return 1;
  if (m_capacity == 0) {
    if (traceEnabled(0)) tracePuts("WARNING: memory size is null!\n");
    return 0;
  }
  m_block = static_cast<std::uint8_t*>(vcdMalloc(kBlockSource, __LINE__, m_capacity, kPlacementAlignment,
                                                 kVcdAllocKindCore, kVcdAllocFlagsCore));
  if (m_block == nullptr) {
    if (traceEnabled(0)) tracePrintf("memory allocation error in file %s and line %d\n", __FILE__, __LINE__);
    return 0;
  }
  m_next = m_block;
  m_used = 0;
  return 1;
}

void* C_MMgrBase::Reserve(std::uint32_t bytes) {
  // Rounding is done in 64 bits so that a size near the 32-bit limit cannot wrap to a small one.
  // 13 bytes take 16. A request that does not fit changes nothing, so a smaller one may still
  // succeed.
  const std::uint64_t rounded =
      (std::uint64_t(bytes) + kPlacementAlignment - 1) & ~std::uint64_t(kPlacementAlignment - 1);
  if (m_block == nullptr || m_used + rounded > m_capacity) {
    if (traceEnabled(0)) tracePrintf("memory allocation error in file %s and line %d\n", __FILE__, __LINE__);
    return nullptr;
  }
  void* memory = m_next;
  m_next += rounded;
  m_used += static_cast<std::uint32_t>(rounded);
  return memory;
}
