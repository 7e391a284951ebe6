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

}  // namespace

C_VCDStaticListAllocator2::~C_VCDStaticListAllocator2() {
  if (block) vcdFree(__FILE__, __LINE__, block);
}

bool C_VCDStaticListAllocator2::create(std::uint32_t size, std::uint32_t items,
                                       std::uint32_t alignment) {
  if (block) return false;
  if (size > std::numeric_limits<std::uint32_t>::max() - 3) return false;
  size = std::max((size + 3u) & ~3u, kLinkSize);
  if (items != 0 && size > std::numeric_limits<std::uint32_t>::max() / items) return false;
  itemSize = size;
  count = items;
  if (createBlock(alignment)) return true;
  itemSize = count = 0;  // the pool stays empty
  return false;
}

bool C_VCDStaticListAllocator2::createBlock(std::uint32_t alignment) {
  if (count == 0) return true;
  if (block || itemSize < kLinkSize ||
      itemSize > std::numeric_limits<std::uint32_t>::max() / count)
    return false;
  void* memory = vcdMalloc(__FILE__, __LINE__, count * itemSize,
                           std::max(alignment, kMinimumAlignment), kVcdAllocKindCore,
                           kVcdAllocFlagsCore);
  if (!memory) return false;
  block = static_cast<unsigned char*>(memory);
  divisibility = std::numeric_limits<std::uint64_t>::max() / itemSize + 1;
  // The first item ends the list and each later item points at the one before it, so the
  // last item is handed out first.
  void* previous = nullptr;
  for (std::uint32_t i = 0; i < count; ++i) {
    unsigned char* item = block + static_cast<std::size_t>(i) * itemSize;
    setNext(item, previous);
    previous = item;
  }
  freeHead = previous;
  freeCount = count;
  highWater = 0;
  return true;
}

inline void* C_VCDStaticListAllocator2::take() {
  void* item = freeHead;
  freeHead = nextOf(item);
  setNext(item, nullptr);
  --freeCount;
  highWater = std::max(highWater, count - freeCount);
  return item;
}

void* C_VCDStaticListAllocator2::allocate() {
  if (!freeHead) return nullptr;
  if (freeCount == 0) {
    if (traceEnabled(0))
      tracePrintf("ERROR: Allocator<%u> is running out of items %u/%u\n", itemSize, freeCount,
                  count);
    return nullptr;
  }
  return take();
}

void* C_VCDStaticListAllocator2::allocateUnchecked() { return take(); }

void C_VCDStaticListAllocator2::free(void* item) {
  if (!item) return;
  // Only the start of an item may come back; anything else would corrupt the free list.
  if (!isItem(item)) {
    if (traceEnabled(0)) tracePrintf("ERROR in allocator::destroy!\n");
    return;
  }
  setNext(item, freeHead);
  freeHead = item;
  ++freeCount;
}
