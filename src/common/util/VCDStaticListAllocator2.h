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
  // One item when the caller knows that one is free; null (never a crash) when none is.
  virtual void* allocateUnchecked() = 0;
  // The same as allocate.
  virtual void* alloc() = 0;
  // Gives an item back; null is ignored, and anything that is not an item of this pool in use
  // (a foreign pointer, an address inside an item, an item given back twice) is refused
  // (traced) and not taken.
  virtual void free(void* item) = 0;
  // Number of items of the pool.
  virtual std::uint32_t capacity() const = 0;
  // Largest number of items that were in use at one time.
  virtual std::uint32_t highWaterMark() const = 0;
};

// A pool over one block of count x itemSize bytes, taken from vcdMalloc and given back through
// vcdFree by the destructor. Free items are linked through a pointer-sized word at their start;
// a map of one byte per item, allocated beside the block, tells the items in use.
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
  // Allocates the block (alignment at least 8) and the in-use map, and threads every item into
  // the free list, the last item first. Count 0: true without allocating. False when an
  // allocation fails (nothing is kept).
  bool createBlock(std::uint32_t alignment);

  void* allocate() override;
  void* allocateUnchecked() override;
  void* alloc() override { return allocate(); }
  void free(void* item) override;
  std::uint32_t capacity() const override { return m_count; }
  std::uint32_t highWaterMark() const override { return m_highWater; }

  // True when pointer lies inside the block (not necessarily at an item start).
  bool owns(const void* pointer) const {
    return m_block && offsetOf(pointer) < static_cast<std::uint64_t>(m_count) * m_itemSize;
  }
  // True when pointer is the start of one of the pool's items.
  bool isItem(const void* pointer) const {
    // offset * ceil(2^64 / itemSize) wraps to below that factor exactly for multiples of
    // itemSize (offsets below 2^32), which spares free() a division.
    return owns(pointer) && offsetOf(pointer) * m_divisibility <= m_divisibility - 1;
  }

  std::uint32_t getItemSize() const { return m_itemSize; }
  std::uint32_t getCount() const { return m_count; }
  std::uint32_t getFreeCount() const { return m_freeCount; }
  std::uint32_t getUsedCount() const { return m_count - m_freeCount; }
  const void* getBlock() const { return m_block; }

 private:
  // Offset of pointer from the block start, as an unsigned number (huge when before it).
  std::uint64_t offsetOf(const void* pointer) const {
    return reinterpret_cast<std::uintptr_t>(pointer) - reinterpret_cast<std::uintptr_t>(m_block);
  }
  // offset * ceil(2^64 / itemSize): its low half tells an item start (see isItem), its high half
  // is the item's number, offset / itemSize.
  unsigned __int128 scaledOffset(const void* pointer) const {
    return static_cast<unsigned __int128>(offsetOf(pointer)) * m_divisibility;
  }
  inline void* take();

  std::uint32_t m_itemSize = 0;
  std::uint32_t m_count = 0;
  std::uint32_t m_freeCount = 0;
  std::uint32_t m_highWater = 0;
  unsigned char* m_block = nullptr;
  void* m_freeHead = nullptr;
  std::uint8_t* m_inUse = nullptr;  // byte i is 1 while item i is handed out
  std::uint64_t m_divisibility = 0;  // ceil(2^64 / itemSize), see isItem
};
