/*
 * Serves the scanner's memory requests from two pools of fixed-size items. A request's size
 * selects the pool, while a returned pointer is matched to the pool that owns it, so callers need
 * not remember sizes. The static functions share one instance, which s_CreatedOwnMalloc() has to
 * create first; until then s_Malloc and s_Realloc give null and s_Free does nothing.
 */
#include "common/util/ParserMemAlloc.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "common/util/VCDAlloc.h"

C_ParserMemAlloc::C_ParserMemAlloc() {
  // The big pool is attempted only after the small one succeeds. The slots are rounded up to
  // multiples of 8: 100 becomes 104 and 16388 becomes 16392.
  m_created = m_small.create(kSmallItemSlot, kSmallItems, kPoolAlignment) &&
            m_big.create(kBigItemSlot, kBigItems, kPoolAlignment);
}

C_VCDStaticListAllocator2* C_ParserMemAlloc::poolFor(std::size_t size) {
  // Size 0 also gets a small item; 100 is still small and 101 goes to the big pool.
  if (size <= kSmallItemSize) return &m_small;
  if (size <= kBigItemSize) return &m_big;
  return nullptr;
}

void* C_ParserMemAlloc::getBuffer(std::size_t size) {
  C_VCDStaticListAllocator2* pool = poolFor(size);
  // An exhausted small pool does not fall back to the big one.
  return pool ? pool->allocate() : nullptr;
}

void C_ParserMemAlloc::returnBuffer(void* pointer) {
  if (m_big.owns(pointer)) {
    m_big.free(pointer);
  } else if (m_small.owns(pointer)) {
    m_small.free(pointer);
  } else if (traceEnabled(0)) {
    tracePrintf("ParserOwnAlloc::returnBuffer failed for buf 0x%08zx\n",
                reinterpret_cast<std::uintptr_t>(pointer));
  }
}

bool C_ParserMemAlloc::isBuffer(const void* pointer) const {
  return m_big.isItem(pointer) || m_small.isItem(pointer);
}

std::uint32_t C_ParserMemAlloc::itemSizeOf(const void* pointer) const {
  if (m_big.owns(pointer)) return m_big.getItemSize();
  if (m_small.owns(pointer)) return m_small.getItemSize();
  return 0;
}

// ---------------------------------------------------------------------------------------------

namespace {

std::atomic<C_ParserMemAlloc*> g_instance{nullptr};
std::once_flag g_createOnce;

}  // namespace

int C_ParserAllocEvl::s_CreatedOwnMalloc() {
  // A failed creation still completes the call_once, so later calls report 0 without trying again.
  std::call_once(g_createOnce, [] {
    auto* instance = vcdNew<C_ParserMemAlloc>(__FILE__, __LINE__);
    // An instance whose pools could not be created would serve nothing: count it as failed.
    if (instance && !instance->isCreated()) {
      vcdDelete(__FILE__, __LINE__, instance);
      instance = nullptr;
    }
    // The release store pairs with the acquire loads, so a thread that sees the pointer also sees
    // the finished pools.
    g_instance.store(instance, std::memory_order_release);
  });
  return g_instance.load(std::memory_order_acquire) ? 1 : 0;
}

void* C_ParserAllocEvl::s_Malloc(std::size_t size) {
  C_ParserMemAlloc* instance = g_instance.load(std::memory_order_acquire);
  return instance ? instance->getBuffer(size) : nullptr;
}

void C_ParserAllocEvl::s_Free(void* pointer) {
  C_ParserMemAlloc* instance = g_instance.load(std::memory_order_acquire);
  if (pointer && instance) instance->returnBuffer(pointer);
}

void* C_ParserAllocEvl::s_Realloc(void* pointer, std::size_t size) {
  C_ParserMemAlloc* instance = g_instance.load(std::memory_order_acquire);
  if (!instance) return nullptr;
  if (!pointer) return instance->getBuffer(size);
  if (!instance->isBuffer(pointer)) {
    instance->returnBuffer(pointer);  // traces the pointer and leaves it alone
    return nullptr;
  }
  // The new size alone picks the pool, so shrinking from 5000 to 50 bytes moves the data to a
  // small item and gives null if none is free.
  C_VCDStaticListAllocator2* pool = instance->poolFor(size);
  if (!pool) return nullptr;
  // Same pool: the item given back would be the one handed out next, so it simply stays.
  if (pool->owns(pointer)) return pointer;
  void* fresh = pool->allocate();
  if (!fresh) return nullptr;
  // No requested length is kept, so whole items are copied, limited by the smaller item to stay
  // inside both buffers.
  std::memcpy(fresh, pointer, std::min(instance->itemSizeOf(pointer), pool->getItemSize()));
  // The old item goes back only after the copy, since the pool could hand it out again.
  instance->returnBuffer(pointer);
  return fresh;
}

int C_ParserAllocEvl::s_PrintStatistics(char* buffer, unsigned int room) {
  static constexpr char kTitle[] =
      "\nStatistics of C_ParserMemAlloc\n=============================\n\n";
  C_ParserMemAlloc* instance = g_instance.load(std::memory_order_acquire);
  if (!instance) return traceFormat(buffer, room, "%s\tnot created\n", kTitle);
  // The counts are read one after another, so a report taken during a parse can mix different
  // moments.
  const C_VCDStaticListAllocator2& big = instance->bigPool();
  const C_VCDStaticListAllocator2& small = instance->smallPool();
  return traceFormat(buffer, room,
                     "%s\tbig   buffer (free / used / max): %u / %u / %u\n"
                     "\tsmall buffer (free / used / max): %u / %u / %u\n",
                     kTitle, big.getFreeCount(), big.getUsedCount(), big.highWaterMark(),
                     small.getFreeCount(), small.getUsedCount(), small.highWaterMark());
}
