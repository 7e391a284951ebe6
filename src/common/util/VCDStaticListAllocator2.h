// Fixed-item pools: one block allocated when the pool is created, items handed out from a
// last-in first-out free list, no heap traffic afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

// The abstract pool interface.
class C_VCDAllocator2 {
 public:
  virtual ~C_VCDAllocator2() = default;
  // One item, or null when none is free.
  virtual void* allocate() = 0;
  // One item; the caller guarantees that one is free.
  virtual void* allocateUnchecked() = 0;
  // The same as allocate.
  virtual void* alloc() = 0;
  // Gives an item back; null is ignored, anything that is not an item of this pool is refused
  // (traced) and not taken.
  virtual void free(void* item) = 0;
  // Number of items of the pool.
  virtual std::uint32_t capacity() const = 0;
  // Largest number of items that were in use at one time.
  virtual std::uint32_t highWaterMark() const = 0;
};

// A pool over one block of count x itemSize bytes, taken from vcdMalloc and given back through
// vcdFree by the destructor. Free items are linked through a pointer-sized word at their start.
class C_VCDStaticListAllocator2 : public C_VCDAllocator2 {
 public:
  C_VCDStaticListAllocator2() = default;
  ~C_VCDStaticListAllocator2() override;
  C_VCDStaticListAllocator2(const C_VCDStaticListAllocator2&) = delete;
  C_VCDStaticListAllocator2& operator=(const C_VCDStaticListAllocator2&) = delete;

  // Rounds itemSize up to a multiple of 4 (and to at least the size of the free-list link),
  // stores size and count, then createBlock(alignment). False when the block cannot be had, when
  // count x itemSize does not fit 32 bits, or when the pool already has a block.
  bool create(std::uint32_t itemSize, std::uint32_t count, std::uint32_t alignment);
  // Allocates the block (alignment at least 8) and threads every item into the free list, the
  // last item first. Count 0: true without allocating. False when the allocation fails.
  bool createBlock(std::uint32_t alignment);

  void* allocate() override;
  void* allocateUnchecked() override;
  void* alloc() override { return allocate(); }
  void free(void* item) override;
  std::uint32_t capacity() const override { return count; }
  std::uint32_t highWaterMark() const override { return highWater; }

  // True when pointer lies inside the block (not necessarily at an item start).
  bool owns(const void* pointer) const {
    return block && offsetOf(pointer) < static_cast<std::uint64_t>(count) * itemSize;
  }
  // True when pointer is the start of one of the pool's items.
  bool isItem(const void* pointer) const {
    // offset * ceil(2^64 / itemSize) wraps to below that factor exactly for multiples of
    // itemSize (offsets below 2^32), which spares free() a division.
    return owns(pointer) && offsetOf(pointer) * divisibility <= divisibility - 1;
  }

  std::uint32_t getItemSize() const { return itemSize; }
  std::uint32_t getCount() const { return count; }
  std::uint32_t getFreeCount() const { return freeCount; }
  std::uint32_t getUsedCount() const { return count - freeCount; }
  const void* getBlock() const { return block; }

 private:
  // Offset of pointer from the block start, as an unsigned number (huge when before it).
  std::uint64_t offsetOf(const void* pointer) const {
    return reinterpret_cast<std::uintptr_t>(pointer) - reinterpret_cast<std::uintptr_t>(block);
  }
  inline void* take();

  std::uint32_t itemSize = 0;
  std::uint32_t count = 0;
  std::uint32_t freeCount = 0;
  std::uint32_t highWater = 0;
  unsigned char* block = nullptr;
  void* freeHead = nullptr;
  std::uint64_t divisibility = 0;  // ceil(2^64 / itemSize), see isItem
};
