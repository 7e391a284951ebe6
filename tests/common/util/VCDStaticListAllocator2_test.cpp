/*
 * Exercises a pool of equal-sized items that takes its memory once, at creation, and then hands
 * items out from a linked list of free ones. Creation makes two heap calls, one for the item block
 * and one for a map of the items in use. Freeing checks a pointer against the block, the item
 * starts and that map before the item returns to the list, and it traces an error when it refuses.
 * The spy records or fails the heap calls, and the capture collects the traced errors.
 */
#include "common/util/VCDStaticListAllocator2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "support/VCDAllocSpy.h"
#include "support/VCDTraceCapture.h"

namespace {

TEST(VCDStaticListAllocator2, HandsOutItemsLastInFirstOut) {
  C_VCDStaticListAllocator2 pool;
  // The arguments are item size, item count and alignment. Three items of 16 bytes start at
  // offsets 0, 16 and 32.
  ASSERT_TRUE(pool.create(16, 3, 8));
  auto* base = static_cast<const unsigned char*>(pool.getBlock());
  void* a = pool.allocate();
  void* b = pool.allocate();
  void* c = pool.allocate();
  EXPECT_EQ(a, base + 32) << "the last item comes first";
  EXPECT_EQ(b, base + 16);
  EXPECT_EQ(c, base);
  EXPECT_EQ(pool.allocate(), nullptr);
  EXPECT_EQ(pool.getFreeCount(), 0u);

  pool.free(b);
  EXPECT_EQ(pool.getFreeCount(), 1u);
  EXPECT_EQ(pool.alloc(), b);
  pool.free(a);
  pool.free(c);
  // c was freed last and so comes back first, then a.
  EXPECT_EQ(pool.allocateUnchecked(), c);
  EXPECT_EQ(pool.allocate(), a);
}

TEST(VCDStaticListAllocator2, HighWaterMarkKeepsThePeak) {
  C_VCDStaticListAllocator2 pool;
  ASSERT_TRUE(pool.create(8, 5, 0));
  EXPECT_EQ(pool.highWaterMark(), 0u);
  void* items[3];
  for (void*& item : items) item = pool.allocate();
  pool.free(items[0]);
  pool.free(items[1]);
  void* again = pool.allocate();
  // Three items were out at once. Two went back and one was taken again, so two are in use while
  // the mark stays at 3.
  EXPECT_EQ(pool.highWaterMark(), 3u);
  EXPECT_EQ(pool.capacity(), 5u);
  EXPECT_EQ(pool.getUsedCount(), 2u);
  pool.free(again);
  pool.free(items[2]);
}

TEST(VCDStaticListAllocator2, RoundsItemSizeAndAllocatesOneAlignedBlockThroughTheHooks) {
  C_VCDAllocSpy spy;
  {
    C_VCDStaticListAllocator2 pool;
    // 10 bytes are rounded up to 12, so four items take 48. An alignment of 0 becomes 8.
    ASSERT_TRUE(pool.create(10, 4, 0));
    EXPECT_EQ(pool.getItemSize(), 12u);
    auto calls = spy.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].size, 48u) << "the item block";
    EXPECT_EQ(calls[0].alignment, 8u);
    EXPECT_EQ(calls[0].kind, kVcdAllocKindCore);
    EXPECT_EQ(calls[1].size, 4u) << "the in-use map, a byte an item";

    // A larger alignment is passed on.
    C_VCDStaticListAllocator2 wide;
    ASSERT_TRUE(wide.create(32, 2, 64));
    EXPECT_EQ(spy.calls().at(2).alignment, 64u);

    // After creation the pool never calls the heap.
    spy.clear();
    // Emptying and refilling the pool several times must work on the list alone.
    for (int round = 0; round < 3; ++round) {
      void* items[4];
      for (void*& item : items) item = pool.allocate();
      for (void* item : items) pool.free(item);
    }
    EXPECT_TRUE(spy.calls().empty());
  }
  // Both pools are gone at the end of the inner scope, so block and map must have been returned.
  EXPECT_EQ(spy.live(), 0u) << "the destructor gives the block back";
}

TEST(VCDStaticListAllocator2, EmptyAndFailedPoolsServeNothing) {
  C_VCDAllocSpy spy;
  C_VCDStaticListAllocator2 never;
  EXPECT_EQ(never.allocate(), nullptr);

  C_VCDStaticListAllocator2 empty;
  // Zero items count as success, yet the pool has nothing to hand out.
  EXPECT_TRUE(empty.create(16, 0, 8));
  EXPECT_TRUE(spy.calls().empty()) << "no block for zero items";
  EXPECT_EQ(empty.allocate(), nullptr);

  spy.failAll();
  C_VCDStaticListAllocator2 failed;
  EXPECT_FALSE(failed.create(16, 4, 8));
  EXPECT_EQ(failed.allocate(), nullptr);
  // A failed creation leaves all counts at zero, as if it had never been tried.
  EXPECT_EQ(failed.getFreeCount(), 0u);
  EXPECT_EQ(failed.capacity(), 0u);
  int outside = 0;
  C_VCDTraceCapture capture;
  failed.free(&outside);  // refused: the pool has no block
  EXPECT_EQ(failed.getFreeCount(), 0u);
  EXPECT_TRUE(capture.contains("ERROR in allocator::destroy!"));

  // The in-use map fails after the block was had: the block goes back, the pool stays empty.
  spy.failAfter(1);
  C_VCDStaticListAllocator2 withoutMap;
  EXPECT_FALSE(withoutMap.create(16, 4, 8));
  EXPECT_EQ(withoutMap.allocate(), nullptr);
  // The one call that succeeded was for the block, and it has been given back.
  EXPECT_EQ(spy.live(), 0u);

  spy.clear();
  spy.succeed();
  C_VCDStaticListAllocator2 tooBig;
  // 0x10000 * 0x10000 is 2^32, which would wrap to 0 in 32 bits. The request is refused before the
  // heap is asked.
  EXPECT_FALSE(tooBig.create(0x10000, 0x10000, 8)) << "count x size beyond 32 bits";
  EXPECT_EQ(spy.allocations(), 0u);
}

TEST(VCDStaticListAllocator2, CreatingTwiceIsRefusedAndKeepsTheFirstBlock) {
  C_VCDStaticListAllocator2 pool;
  ASSERT_TRUE(pool.create(8, 2, 8));
  const void* block = pool.getBlock();
  // Replacing the block would leave items already handed out pointing into freed memory.
  EXPECT_FALSE(pool.create(8, 4, 8));
  EXPECT_EQ(pool.getBlock(), block);
  EXPECT_EQ(pool.capacity(), 2u);
}

TEST(VCDStaticListAllocator2, FreeOfForeignPointerIsRefusedAndTraced) {
  C_VCDTraceCapture capture;
  C_VCDStaticListAllocator2 pool;
  ASSERT_TRUE(pool.create(16, 2, 8));
  void* item = pool.allocate();
  // An array on the stack, so its address lies outside the pool's block.
  std::uint64_t outside[4];
  pool.free(outside);
  // One of two items is out, and the refused pointer must not raise the count.
  EXPECT_EQ(pool.getFreeCount(), 1u);
  EXPECT_EQ(capture.text(), "ERROR in allocator::destroy!\n");
  pool.free(nullptr);
  EXPECT_EQ(capture.text(), "ERROR in allocator::destroy!\n") << "null is silently ignored";
  pool.free(item);
}

TEST(VCDStaticListAllocator2, FreeOfAddressInsideAnItemIsRefused) {
  // Sizes that are no power of two are included, because the check for an item start has to work
  // for them too.
  for (std::uint32_t size : {16u, 12u, 100u, 16388u}) {
    C_VCDTraceCapture capture;
    C_VCDStaticListAllocator2 pool;
    ASSERT_TRUE(pool.create(size, 3, 8));
    auto* item = static_cast<unsigned char*>(pool.allocate());
    // None of these offsets is a multiple of the item size. The last two lie inside the second
    // item.
    const std::uint32_t offsets[] = {1, 4, 8, size - 1, size + 4, 2 * size - 4};
    for (std::uint32_t offset : offsets) {
      // Going back two items from the last one gives the start of the block, to which the offset
      // is added.
      pool.free(item - 2 * size + offset);  // the item handed out first is the last one
      EXPECT_EQ(pool.getFreeCount(), 2u) << size << " offset " << offset;
    }
    // Each of the six refused addresses traces one message.
    EXPECT_EQ(capture.text().size(), 6 * std::strlen("ERROR in allocator::destroy!\n")) << size;
    // The free list is intact: the two untouched items and then nothing.
    void* x = pool.allocate();
    void* y = pool.allocate();
    EXPECT_TRUE(pool.isItem(x) && pool.isItem(y)) << size;
    EXPECT_NE(x, item);
    EXPECT_NE(y, item);
    EXPECT_NE(x, y);
    EXPECT_EQ(pool.allocate(), nullptr);
    // All three items are out by now, so freeing this one leaves exactly one free.
    pool.free(item - 2 * size + size);  // the middle item, a true start
    EXPECT_EQ(pool.getFreeCount(), 1u) << size;
  }
}

TEST(VCDStaticListAllocator2, DoubleFreeIsRefusedAndTheFreeListStaysSound) {
  C_VCDTraceCapture capture;
  C_VCDStaticListAllocator2 pool;
  ASSERT_TRUE(pool.create(24, 3, 8));
  void* a = pool.allocate();
  void* b = pool.allocate();
  pool.free(a);
  pool.free(a);  // again
  // One item was never handed out and a came back once, which makes two; the second free adds
  // nothing.
  EXPECT_EQ(pool.getFreeCount(), 2u);
  EXPECT_TRUE(capture.contains("already free"));
  pool.free(const_cast<void*>(pool.getBlock()));  // the first item, handed out to nobody yet
  EXPECT_EQ(pool.getFreeCount(), 2u);
  // Three items, each handed out once: no item comes twice.
  void* x = pool.allocate();
  void* y = pool.allocate();
  EXPECT_EQ(pool.allocate(), nullptr);
  // Had a been linked twice, x and y would be the same address.
  EXPECT_EQ(std::set<void*>({x, y, b}).size(), 3u);
  pool.free(b);
  pool.free(x);
  pool.free(y);
  EXPECT_EQ(pool.getFreeCount(), 3u);
}

TEST(VCDStaticListAllocator2, UncheckedAllocationFromAnEmptyPoolFails) {
  C_VCDStaticListAllocator2 never;
  EXPECT_EQ(never.allocateUnchecked(), nullptr);
  C_VCDStaticListAllocator2 pool;
  ASSERT_TRUE(pool.create(8, 1, 8));
  void* only = pool.allocateUnchecked();
  ASSERT_NE(only, nullptr);
  // Despite its name this call still answers null when the list is empty.
  EXPECT_EQ(pool.allocateUnchecked(), nullptr);
  EXPECT_EQ(pool.getFreeCount(), 0u);
  pool.free(only);
  EXPECT_EQ(pool.allocateUnchecked(), only);
}

TEST(VCDStaticListAllocator2, FreeListLinksHoldFullPointers) {
  // Items of 4 and 12 bytes still hold a whole 64-bit link; heap addresses here lie above 4 GiB,
  // so a 32-bit link would send later allocations to wrong addresses.
  for (std::uint32_t size : {1u, 4u, 12u, 100u}) {
    C_VCDStaticListAllocator2 pool;
    ASSERT_TRUE(pool.create(size, 16, 8)) << size;
    std::set<void*> first;
    // The first round uses the list that creation built, the second the one that the frees built.
    for (int round = 0; round < 2; ++round) {
      std::vector<void*> items;
      // The loop ends when the empty pool returns null.
      while (void* item = pool.allocate()) {
        EXPECT_TRUE(pool.isItem(item)) << size;
        // This overwrites whatever link the item held, so freeing has to write a new one.
        std::memset(item, 0x5A, pool.getItemSize());  // callers own the whole item
        items.push_back(item);
      }
      ASSERT_EQ(items.size(), 16u) << size;
      std::set<void*> distinct(items.begin(), items.end());
      EXPECT_EQ(distinct.size(), 16u) << size;
      if (round == 0) {
        first = distinct;
      } else {
        // The second round must hand out the same 16 addresses, which a damaged link would not.
        EXPECT_EQ(distinct, first) << size;
      }
      for (void* item : items) pool.free(item);
    }
  }
}

}  // namespace
