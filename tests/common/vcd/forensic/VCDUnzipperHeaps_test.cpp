/*
 * Checks the order in which forensic items leave the heaps. Items are ordered by a sort time that
 * is compared across the wrap of the 32-bit clock. StandardHeap sorts what is pushed, ListHeap
 * keeps the push order, and TrajectoryHeap presents the points of an attached trajectory as items.
 * HeapMerger draws on such heaps by comparing only their top items, so a source has to be in time
 * order already. The heaps hold pointers, which is why the items in these tests outlive them.
 */
#include "common/vcd/forensic/VCDUnzipperHeaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "common/util/VCDStaticListAllocator2.h"
#include "common/vcd/stream/VCDFaceTrajectory.h"
#include "common/vcd/stream/VCDTrajectory.h"

namespace {

// The mask of each item is its index, so the push order can be read back after popping. The heaps
// take pointers into the returned vector, which must not grow or go away while they are in use.
std::vector<ItemAlarm> alarmsAt(const std::vector<std::uint32_t>& times) {
  std::vector<ItemAlarm> items;
  for (std::uint32_t i = 0; i < times.size(); ++i) items.emplace_back(times[i], i);
  return items;
}

// Pops everything and returns the masks (the push order) of what came out.
std::vector<std::uint32_t> drain(IHeap<Item*>& heap) {
  std::vector<std::uint32_t> order;
  while (heap.size() > 0) {
    // The cast holds only for heaps filled with ItemAlarm objects. The mask is read before pop(),
    // which takes the item off the heap.
    order.push_back(static_cast<ItemAlarm*>(heap.top())->getMask());
    heap.pop();
  }
  return order;
}

// In 32-bit arithmetic 0x100 - 0xFFFFFF00 is 0x200, so the second item is 512 ticks later although
// its number is smaller. An item is not before itself, as a strict ordering requires.
TEST(ItemCompare, ComparesAcrossTheClockWrap) {
  ItemAlarm beforeWrap(0xFFFFFF00u, 0), afterWrap(0x100u, 0);
  EXPECT_TRUE(ItemCompare()(&beforeWrap, &afterWrap));
  EXPECT_FALSE(ItemCompare()(&afterWrap, &beforeWrap));
  EXPECT_FALSE(ItemCompare()(&afterWrap, &afterWrap));
}

// With one common time of 9000 the point sorts 500 ticks earlier, at 8500, and the empty item
// 180000 ticks later, at 189000. The alarm falls between the two, so a position is known before
// anything else that happens at its time.
TEST(ItemCompare, ControlPointsSortBeforeOtherItemsOfTheirTime) {
  C_VCDTrajectoryControlPoint point;
  point.time = 9000;
  ItemControlPoint control;
  control.set(&point, 5, false);
  ItemAlarm alarm(9000, 0);
  ItemEmpty empty(9000);
  EXPECT_EQ(control.getSortTime(), 8500u);
  EXPECT_EQ(empty.getSortTime(), 189000u);
  EXPECT_TRUE(ItemCompare()(&control, &alarm));
  EXPECT_TRUE(ItemCompare()(&alarm, &empty));
}

TEST(StandardHeap, PopsInTimeOrderAcrossGrownChunks) {
  std::vector<std::uint32_t> times(200);
  // The fixed seed gives the same times on every run. Only the times are compared below, so the
  // order among equal keys is left open.
  std::mt19937 random(7);
  for (std::uint32_t& t : times) t = random() % 50;  // many equal keys
  std::vector<ItemAlarm> items = alarmsAt(times);
  StandardHeap<Item*, ItemCompare, 8> heap;  // 8 slots per chunk: grows 24 times
  for (ItemAlarm& item : items) ASSERT_TRUE(heap.push(&item));
  EXPECT_EQ(heap.size(), 200u);
  std::vector<std::uint32_t> seen;
  while (heap.size() > 0) {
    seen.push_back(heap.top()->getTime());
    heap.pop();
  }
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  heap.pop();  // popping an empty heap does nothing
  EXPECT_EQ(heap.size(), 0u);
}

// The times are deliberately unsorted: this heap does not compare them, so whoever fills it for a
// merge has to push in time order.
TEST(ListHeap, FirstInFirstOutWhateverTheTimes) {
  std::vector<ItemAlarm> items = alarmsAt({30, 10, 20, 10, 5, 40, 1, 2, 3, 4});
  ListHeap<Item*, 3> heap;
  for (ItemAlarm& item : items) ASSERT_TRUE(heap.push(&item));
  EXPECT_EQ(drain(heap), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ASSERT_TRUE(heap.push(&items[4]));
  EXPECT_EQ(drain(heap), (std::vector<std::uint32_t>{4})) << "an emptied heap is used again";
}

// The merger compares 10 with 20 and takes 10, then 40 with 20 and takes 20, then 30, and goes on
// with 40 against 80.
TEST(HeapMerger, MergesHeapsByTheirTopItems) {
  std::vector<ItemAlarm> a = alarmsAt({10, 40, 70});
  std::vector<ItemAlarm> b = alarmsAt({20, 30, 80});
  ListHeap<Item*, 316> first, second, empty;
  for (ItemAlarm& i : a) first.push(&i);
  for (ItemAlarm& i : b) second.push(&i);
  HeapMerger<Item*, ItemCompare, 300> merger;
  // addHeap() returns how many items the heap brings; an empty one brings 0.
  EXPECT_EQ(merger.addHeap(&empty), 0u);
  EXPECT_EQ(merger.addHeap(&first), 3u);
  EXPECT_EQ(merger.addHeap(&second), 3u);
  // Items reach the merger only through its heaps, so a direct push is refused and the count stays
  // at 6.
  EXPECT_FALSE(merger.push(&a[0]));
  EXPECT_EQ(merger.size(), 6u);
  std::vector<std::uint32_t> times;
  while (merger.size() > 0) {
    times.push_back(merger.top()->getTime());
    merger.pop();
  }
  EXPECT_EQ(times, (std::vector<std::uint32_t>{10, 20, 30, 40, 70, 80}));
  // A heap that has run empty leaves the merger, so none remain at the end.
  EXPECT_EQ(merger.heapCount(), 0u);
}

// The first heap is on top because 10 is before 20. Removing it takes its 2 items off the total of
// 3, and 20 becomes the next item.
TEST(HeapMerger, RemovingTheTopHeapDropsItsItemsFromTheCount) {
  std::vector<ItemAlarm> a = alarmsAt({10, 11}), b = alarmsAt({20});
  ListHeap<Item*, 316> first, second;
  for (ItemAlarm& i : a) first.push(&i);
  second.push(&b[0]);
  HeapMerger<Item*, ItemCompare, 300> merger;
  merger.addHeap(&first);
  merger.addHeap(&second);
  EXPECT_EQ(merger.removeTopHeap(), 2u);
  EXPECT_EQ(merger.size(), 1u);
  EXPECT_EQ(merger.top()->getTime(), 20u);
  EXPECT_EQ(first.size(), 2u) << "the heap keeps its items";
}

// Gives each test an empty trajectory of object 42 that draws its points from a pool of 8. The
// pool has to exist before it is set as allocator, and points can be appended only after that.
class TrajectoryHeapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(List<C_VCDTrajectoryControlPoint>::createPool(m_pool, 8));
    m_path.setAllocator(&m_pool);
    m_path.reset();
    m_path.objectId = 42;
  }
  void addPoints(std::initializer_list<std::uint32_t> times) {
    for (std::uint32_t t : times) {
      C_VCDTrajectoryControlPoint p;
      p.time = t;
      // The position follows from the time, so a point can be recognised: time 1000 gives x 100.
      p.x = static_cast<std::int16_t>(t / 10);
      ASSERT_TRUE(m_path.appendControlPoint(p));
    }
  }
  ItemControlPoint& topOf(TrajectoryHeap& heap) { return *static_cast<ItemControlPoint*>(heap.top()); }

  // Declared before the path, so it is destroyed after it.
  C_VCDStaticListAllocator2 m_pool;
  C_VCDTrajectory m_path;
};

// Three of the 8 pool entries are in use at first. Each pop returns its point to the pool at once,
// so 6 are free after the first pop and 8 after the third; walking a trajectory therefore consumes
// it.
TEST_F(TrajectoryHeapTest, WalksThePointsAndGivesThemBack) {
  addPoints({1000, 2000, 3000});
  TrajectoryHeap heap;
  heap.attach(&m_path);
  EXPECT_EQ(heap.size(), 3u);
  EXPECT_EQ(topOf(heap).getTime(), 1000u);
  EXPECT_EQ(topOf(heap).getSortTime(), 500u);
  EXPECT_EQ(topOf(heap).getObjectId(), 42u);
  EXPECT_EQ(topOf(heap).getControlPoint()->x, 100);
  // The content comes from the attached trajectory alone, so a push is refused.
  EXPECT_FALSE(heap.push(heap.top()));
  heap.pop();
  EXPECT_EQ(topOf(heap).getTime(), 2000u);
  EXPECT_EQ(m_pool.getFreeCount(), 6u);
  heap.pop();
  heap.pop();
  EXPECT_EQ(heap.size(), 0u);
  EXPECT_EQ(m_pool.getFreeCount(), 8u);
  heap.pop();
  EXPECT_EQ(heap.size(), 0u);
}

TEST_F(TrajectoryHeapTest, OnlyTheFirstItemCarriesTheSkippedMark) {
  addPoints({10, 20});
  m_path.flag7 = 1;
  TrajectoryHeap heap;
  heap.attach(&m_path);
  EXPECT_TRUE(topOf(heap).isSkipped());
  heap.pop();
  EXPECT_FALSE(topOf(heap).isSkipped());
}

// The last point of a track that ends is the object's last position: it keeps its object id.
TEST_F(TrajectoryHeapTest, TheLastPointOfAnEndingTrackKeepsItsObjectId) {
  addPoints({10, 20});
  m_path.flag6 = 1;
  TrajectoryHeap heap;
  heap.attach(&m_path);
  EXPECT_EQ(topOf(heap).getObjectId(), 42u);
  heap.pop();
  EXPECT_EQ(topOf(heap).getObjectId(), 42u);

  // With a single point the first is also the last, and it has to keep the id as well.
  C_VCDTrajectory single;
  single.setAllocator(&m_pool);
  single.reset();
  single.objectId = 7;
  single.flag6 = 1;
  C_VCDTrajectoryControlPoint p;
  ASSERT_TRUE(single.appendControlPoint(p));
  TrajectoryHeap one;
  one.attach(&single);
  EXPECT_EQ(static_cast<ItemControlPoint*>(one.top())->getObjectId(), 7u);
}

// Both a heap without a trajectory and one whose trajectory has no points report size 0, so top()
// must not be relied on before size() has been checked.
TEST_F(TrajectoryHeapTest, AnEmptyTrajectoryIsAnEmptyHeap) {
  TrajectoryHeap heap;
  EXPECT_EQ(heap.size(), 0u);
  heap.attach(&m_path);
  EXPECT_EQ(heap.size(), 0u);
  HeapMerger<Item*, ItemCompare, 300> merger;
  EXPECT_EQ(merger.addHeap(&heap), 0u);
}

}  // namespace
