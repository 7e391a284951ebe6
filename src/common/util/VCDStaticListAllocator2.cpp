/*
 * Hands out equal-sized items from one block in constant time by keeping the free ones in a linked
 * list threaded through the items themselves. create settles size and count and createBlock builds
 * the list; allocate pops its head, and free pushes an item back after checking it against the
 * block and the in-use map. Nothing here locks, so threads sharing a pool must take turns by their
 * own means.
 */
#include "common/util/VCDStaticListAllocator2.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "common/util/VCDAlloc.h"

namespace {
constexpr std::uint32_t kMinimumAlignment = 8;
constexpr std::uint32_t kLinkSize = sizeof(void*);

// Items are only 4-byte aligned (sizes are multiples of 4), so the link is copied bytewise.
inline void* nextOf(const void* item) {
  void* next;
  std::memcpy(&next, item, sizeof next);
  return next;
}

inline void setNext(void* item, void* next) { std::memcpy(item, &next, sizeof next); }

void traceRefusedFree(const char* why) {
  if (traceEnabled(0)) tracePrintf("ERROR in allocator::destroy!%s\n", why);
}

}  // namespace

C_VCDStaticListAllocator2::~C_VCDStaticListAllocator2() {
  if (m_block) vcdFree(__FILE__, __LINE__, m_block);
  if (m_inUse) vcdFree(__FILE__, __LINE__, m_inUse);
}

bool C_VCDStaticListAllocator2::create(std::uint32_t size, std::uint32_t items,
                                       std::uint32_t alignment) {
  if (m_block) return false;
  // Adding 3 to a size above this limit would wrap past zero and yield a tiny item. Below it, 10
  // becomes 12, while 1 becomes 4 and is then raised to the link size.
  if (size > std::numeric_limits<std::uint32_t>::max() - 3) return false;
  size = std::max((size + 3u) & ~3u, kLinkSize);
  if (items != 0 && size > std::numeric_limits<std::uint32_t>::max() / items) return false;
  m_itemSize = size;
  m_count = items;
  if (createBlock(alignment)) return true;
  m_itemSize = m_count = 0;  // the pool stays empty
  return false;
}

bool C_VCDStaticListAllocator2::createBlock(std::uint32_t alignment) {
  if (m_count == 0) return true;
  // A second block would leak the first and strand the items handed out from it.
  if (m_block || m_itemSize < kLinkSize ||
      m_itemSize > std::numeric_limits<std::uint32_t>::max() / m_count)
    return false;
  void* memory = vcdMalloc(__FILE__, __LINE__, m_count * m_itemSize,
                           std::max(alignment, kMinimumAlignment), kVcdAllocKindCore,
                           kVcdAllocFlagsCore);
  if (!memory) return false;
  const std::uint32_t mapBytes = m_count;
  void* map = vcdMalloc(__FILE__, __LINE__, mapBytes, kVcdAllocDefaultAlignment,
                        kVcdAllocKindCore, kVcdAllocFlagsCore);
  if (!map) {
    vcdFree(__FILE__, __LINE__, memory);
    return false;
  }
  std::memset(map, 0, mapBytes);
  // Members change only once both allocations have succeeded, so a failure leaves nothing half
  // built.
  m_block = static_cast<unsigned char*>(memory);
  m_inUse = static_cast<std::uint8_t*>(map);
  m_divisibility = std::numeric_limits<std::uint64_t>::max() / m_itemSize + 1;
  // The first item ends the list and each later item points at the one before it, so the
  // last item is handed out first.
  void* previous = nullptr;
  for (std::uint32_t i = 0; i < m_count; ++i) {
    unsigned char* item = m_block + static_cast<std::size_t>(i) * m_itemSize;
    setNext(item, previous);
    previous = item;
  }
  m_freeHead = previous;
  m_freeCount = m_count;
  m_highWater = 0;
  return true;
}

inline void* C_VCDStaticListAllocator2::take() {
  void* item = m_freeHead;
  m_freeHead = nextOf(item);
  // Clears the link word; the rest of the item keeps its old content.
  setNext(item, nullptr);
  m_inUse[static_cast<std::uint32_t>(scaledOffset(item) >> 64)] = 1;
  --m_freeCount;
  m_highWater = std::max(m_highWater, m_count - m_freeCount);
  return item;
}

void* C_VCDStaticListAllocator2::allocate() {
  if (!m_freeHead) return nullptr;
  if (m_freeCount == 0) {
    if (traceEnabled(0))
      tracePrintf("ERROR: Allocator<%u> is running out of items %u/%u\n", m_itemSize, m_freeCount,
                  m_count);
    return nullptr;
  }
  return take();
}

void* C_VCDStaticListAllocator2::allocateUnchecked() { return m_freeHead ? take() : nullptr; }

void C_VCDStaticListAllocator2::free(void* item) {
  if (!item) return;
  // Only the start of an item in use may come back; anything else would corrupt the free list.
  const unsigned __int128 scaled = scaledOffset(item);
  // With 8-byte items the factor is 2^61: offset 16 scales to 2 times 2^64, which is item 2 with a
  // zero low half, while offset 12 leaves a low half of 2^63, above the limit, and is refused. The
  // owns test must pass before the map is indexed.
  if (!owns(item) || static_cast<std::uint64_t>(scaled) > m_divisibility - 1) {
    traceRefusedFree("");
    return;
  }
  std::uint8_t& inUse = m_inUse[static_cast<std::uint32_t>(scaled >> 64)];
  // Linking a free item again would close the list into a loop and hand the same item to two
  // callers.
  if (inUse == 0) {
    traceRefusedFree(" (item already free)");
    return;
  }
  inUse = 0;
  setNext(item, m_freeHead);
  m_freeHead = item;
  ++m_freeCount;
}
