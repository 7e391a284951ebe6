// Typed pools of linked list items: the control points of the unzipper's trajectories. The
// items live in one block taken when the pool is created; the control-point lists of the
// trajectories take and give back their items through the same block (listAllocator).
#pragma once

#include <cstdint>

#include "common/util/VCDStaticListAllocator2.h"

// The interface of a typed pool of items of type T.
template <typename T>
class C_VCDAllocator {
 public:
  virtual ~C_VCDAllocator() = default;
  // One item with its link cleared, or null when none is free.
  virtual T* allocate() = 0;
  // Gives an item back; null is ignored.
  virtual void free(T* item) = 0;
  // True when pointer lies within the block (at an item of index 0 .. count - 1).
  virtual bool contains(const void* pointer) const = 0;
};

// A pool of T over one block, with a free count and a high-water mark. T is a linked list
// item (C_VCDSingleLinkedItem of a control point).
template <typename T>
class C_VCDStaticListAllocatorBase : public C_VCDAllocator<T> {
 public:
  C_VCDStaticListAllocatorBase() = default;
  C_VCDStaticListAllocatorBase(const C_VCDStaticListAllocatorBase&) = delete;
  C_VCDStaticListAllocatorBase& operator=(const C_VCDStaticListAllocatorBase&) = delete;

  // Allocates count items and links them all into the free list; false when a block exists
  // already or the allocation fails.
  bool createBlock(std::uint32_t count) {
    return m_pool.create(static_cast<std::uint32_t>(sizeof(T)), count,
                         static_cast<std::uint32_t>(alignof(T)));
  }

  T* allocate() override {
    T* item = static_cast<T*>(m_pool.allocate());
    if (item != nullptr) item->next = nullptr;
    return item;
  }
  // An item that is not one of the block's is refused (traced) and not taken.
  void free(T* item) override { m_pool.free(item); }
  bool contains(const void* pointer) const override { return m_pool.owns(pointer); }

  // The same block as the untyped pool that the control-point lists take their items from.
  C_VCDAllocator2* listAllocator() { return &m_pool; }

  std::uint32_t getCount() const { return m_pool.getCount(); }
  std::uint32_t getFreeCount() const { return m_pool.getFreeCount(); }
  std::uint32_t getUsedCount() const { return m_pool.getUsedCount(); }
  std::uint32_t highWaterMark() const { return m_pool.highWaterMark(); }
  std::uint32_t getItemSize() const { return m_pool.getItemSize(); }

 protected:
  ~C_VCDStaticListAllocatorBase() override = default;

 private:
  C_VCDStaticListAllocator2 m_pool;
};

// The concrete pool; its destructor frees the block.
template <typename T>
class C_VCDStaticListAllocator final : public C_VCDStaticListAllocatorBase<T> {
 public:
  C_VCDStaticListAllocator() = default;
  ~C_VCDStaticListAllocator() override = default;
};
