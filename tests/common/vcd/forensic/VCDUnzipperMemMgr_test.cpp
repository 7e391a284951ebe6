/*
 * Checks the memory behind the unzipper: one object holding a fixed-size pool for each kind of
 * record, sized once from the wanted data types. A type that is not wanted leaves its pools at 0
 * items, and an empty or exhausted pool answers with null instead of growing. Records are handed
 * out in their initial state and have to be released to the same pool object. Creation is all or
 * nothing, so a single failed block undoes the others. The last test covers the list allocator on
 * its own.
 */
#include "common/vcd/forensic/VCDUnzipperMemMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/util/VCDAlloc.h"
#include "common/vcd/stream/VCDObjectTags.h"
#include "support/VCDTraceCapture.h"
#include "support/VCDAllocSpy.h"

namespace {

using Pool = C_VCDUnzipMemPool::Pool;

// The pool sizes depend only on which flags are set, so the order of the list does not matter.
C_ZamTypes typesWith(std::initializer_list<E_ZamType> flags) {
  C_ZamTypes types;
  for (E_ZamType f : flags) types.setFlag(f);
  return types;
}

// Lets a unique_ptr delete the pool that makeVCDUnzipMemPool() returns, also when an assertion
// leaves the test early.
struct PoolDeleter {
  void operator()(C_VCDUnzipMemPool* pool) const { delete pool; }
};
using PoolPtr = std::unique_ptr<C_VCDUnzipMemPool, PoolDeleter>;

PoolPtr makePool(const C_ZamTypes& types) { return PoolPtr(makeVCDUnzipMemPool(&types)); }

// Objects alone already need points, positions, merges and splits. The 10112 property items match
// the 10112 global positions, because each stored property needs an item to carry it through the
// heaps.
TEST(C_VCDUnzipMemPool, ObjectsAloneCreateTheObjectPools) {
  PoolPtr pool = makePool(typesWith({kZamObjects}));
  ASSERT_TRUE(pool);
  EXPECT_EQ(pool->figures(Pool::ControlPoints).count, 10112u);
  EXPECT_EQ(pool->figures(Pool::GlobalPosProperties).count, 10112u);
  EXPECT_EQ(pool->figures(Pool::SplitItems).count, 1000u);
  EXPECT_EQ(pool->figures(Pool::MergeItems).count, 1000u);
  EXPECT_EQ(pool->figures(Pool::ObjPropItems).count, 10112u);
  EXPECT_EQ(pool->figures(Pool::Trajectories).count, 2000u);
  EXPECT_EQ(pool->figures(Pool::AlarmItems).count, 316u);
  EXPECT_EQ(pool->figures(Pool::SyncItems).count, 316u);
  for (Pool empty : {Pool::ClassProperties, Pool::HsvProperties, Pool::FaceTrajectories,
                     Pool::FaceControlPoints, Pool::HeadProps, Pool::HeadPropItems, Pool::PolarMaps,
                     Pool::MotionMaps, Pool::Crowds, Pool::CrowdItems, Pool::EmptyItems})
    EXPECT_EQ(pool->figures(empty).count, 0u) << static_cast<int>(empty);
}

// Classes, sizes and velocities share one pool: 3 * 5000 = 15000 records. The property items cover
// these and the global positions, 15000 + 10112 = 25112.
TEST(C_VCDUnzipMemPool, EachSmallPropertyKindAddsFiveThousandClassProperties) {
  PoolPtr pool = makePool(typesWith({kZamObjects, kZamObjectClasses, kZamObjectSize, kZamVelocity}));
  ASSERT_TRUE(pool);
  EXPECT_EQ(pool->figures(Pool::ClassProperties).count, 15000u);
  EXPECT_EQ(pool->figures(Pool::ObjPropItems).count, 25112u);
  EXPECT_EQ(pool->getObjPropTotal(), 25112u);
}

// Motion, flow and crowd data belong to the whole picture and get their pools without objects.
// Colour is stored per object, so asking for it alone creates nothing.
TEST(C_VCDUnzipMemPool, WithoutObjectsOnlyTheStreamWidePoolsExist) {
  PoolPtr pool = makePool(typesWith({kZamColour, kZamMotion, kZamCrowdDensity, kZamFlow}));
  ASSERT_TRUE(pool);
  EXPECT_EQ(pool->figures(Pool::ControlPoints).count, 0u);
  EXPECT_EQ(pool->figures(Pool::HsvProperties).count, 0u) << "colour needs objects";
  EXPECT_EQ(pool->figures(Pool::MotionMaps).count, 316u);
  EXPECT_EQ(pool->figures(Pool::PolarMapItems).count, 316u);
  EXPECT_EQ(pool->figures(Pool::Crowds).count, 316u);
  EXPECT_EQ(pool->allocTrajectory(), nullptr) << "a pool without items hands out nothing";
}

// Both ways in refuse null: create() returns false and the factory returns no pool.
TEST(C_VCDUnzipMemPool, NullTypesAreRefused) {
  C_VCDUnzipMemPool pool;
  EXPECT_FALSE(pool.create(nullptr));
  EXPECT_EQ(makeVCDUnzipMemPool(nullptr), nullptr);
}

// The first pass counts the blocks of a successful creation; the second lets creation fail at each
// of them in turn. Every failure must return null and leave no live block.
TEST(C_VCDUnzipMemPool, AnyFailedBlockLeavesNothingAllocated) {
  const C_ZamTypes all = typesWith({kZamObjects, kZamFlow, kZamMotion, kZamColour, kZamCrowdDensity,
                                    kZamFaces, kZamFlag6, kZamObjectClasses, kZamObjectSize,
                                    kZamVelocity, kZamLoitering});
  std::size_t blocks = 0;
  {
    C_VCDAllocSpy spy;
    PoolPtr pool = makePool(all);
    ASSERT_TRUE(pool);
    blocks = spy.allocations();
    // Deleted while the spy is still counting, so that live() sees the blocks go.
    pool.reset();
    EXPECT_EQ(spy.live(), 0u);
  }
  ASSERT_GT(blocks, 20u) << "the pool object and one block per pool";
  for (std::size_t successes = 0; successes < blocks; ++successes) {
    C_VCDTraceCapture trace;
    C_VCDAllocSpy spy;
    spy.failAfter(successes);
    EXPECT_EQ(makeVCDUnzipMemPool(&all), nullptr) << successes;
    EXPECT_EQ(spy.live(), 0u) << successes;
    // The message is asked for only once the first allocation has succeeded.
    if (successes > 0) {
      EXPECT_TRUE(trace.contains("Cannot create C_VCDUnzipMemPool")) << successes;
    }
  }
}

// The tag type chooses the pool and the record size there sets the limit: 84 bytes for HSV, 33 for
// global positions, 4 for class properties. The metric size is accepted although its flag is not
// set, because the allocation looks at the pool and not at the wanted types.
TEST(C_VCDUnzipMemPool, PropertiesGoToThePoolOfTheirType) {
  PoolPtr pool = makePool(typesWith({kZamObjects, kZamColour, kZamObjectClasses}));
  ASSERT_TRUE(pool);
  const std::uint8_t data[84] = {1, 2, 3};
  struct Case {
    std::uint8_t type;
    std::uint32_t length;
    Pool pool;
    bool taken;
  };
  const Case cases[] = {
      {VCD_ObjectHSVHistogramTag, 84, Pool::HsvProperties, true},
      {VCD_ObjectHSVHistogramTag, 85, Pool::HsvProperties, false},
      {VCD_ObjectHeadPropertiesTag, 33, Pool::GlobalPosProperties, true},
      {VCD_ObjectHeadPropertiesTag, 34, Pool::GlobalPosProperties, false},
      {VCD_ObjectClassTag, 2, Pool::ClassProperties, true},
      {VCD_ObjectMetricSizeTag, 4, Pool::ClassProperties, true},
      {VCD_ObjectMetricMotionTag, 5, Pool::ClassProperties, false},
  };
  for (const Case& c : cases) {
    // Larger than the longest request of 85 bytes, so a refused length still describes memory that
    // exists.
    std::uint8_t copy[100] = {};
    std::memcpy(copy, data, sizeof data);
    ObjectProperty* p = pool->allocProperty(c.type, 77, copy, c.length);
    ASSERT_EQ(p != nullptr, c.taken) << int(c.type) << " " << c.length;
    if (p == nullptr) continue;
    EXPECT_EQ(pool->figures(c.pool).used, 1u);
    EXPECT_EQ(p->getType(), c.type);
    EXPECT_EQ(p->getLength(), c.length);
    EXPECT_EQ(p->getTime(), 77u);
    EXPECT_EQ(0, std::memcmp(p->getData(), data, c.length));
    // Only the property is passed, so the pool object has to find the right pool from it; the use
    // count falling back to 0 shows that it did.
    EXPECT_TRUE(pool->releaseProperty(p));
    EXPECT_EQ(pool->figures(c.pool).used, 0u);
  }
  EXPECT_EQ(pool->allocProperty(7, 0, data, 1), nullptr) << "a type without a pool";
}

// A released record keeps no trace for its next user. The test dirties an item, releases it and
// takes it again; it relies on getting the same item, since a fresh one would prove nothing.
TEST(C_VCDUnzipMemPool, RecordsComeCleared) {
  PoolPtr pool = makePool(typesWith({kZamFlow, kZamMotion, kZamCrowdDensity}));
  ASSERT_TRUE(pool);
  BlockTrackingMapPolar* polar = pool->allocPolarMap();
  ASSERT_NE(polar, nullptr);
  polar->header.columns = 9;
  polar->w1 = 7;
  polar->cells[5] = 0x80;
  pool->releasePolarMap(polar);
  polar = pool->allocPolarMap();  // the same item again (last in, first out)
  EXPECT_EQ(polar->header.columns, 0u);
  // Cleared means the initial values, which are not all zero: w1 starts at 2 and w2 at 5.
  EXPECT_EQ(polar->w1, 2);
  EXPECT_EQ(polar->w2, 5);
  EXPECT_EQ(polar->cells[5], 0);
  pool->releasePolarMap(polar);

  C_VCDCrowdRecord* crowd = pool->allocCrowd();
  ASSERT_NE(crowd, nullptr);
  crowd->count = 3;
  pool->releaseCrowd(crowd);
  crowd = pool->allocCrowd();
  EXPECT_EQ(crowd->count, 0);
  pool->releaseCrowd(crowd);
}

// One trajectory is taken before printing, so its line shows 2000 items, 1 in use and a maximum of
// 1, while the control points still show a maximum of 0. Pools without items do not appear.
TEST(C_VCDUnzipMemPool, StatisticsListOnlyPoolsWithItems) {
  PoolPtr pool = makePool(typesWith({kZamObjects, kZamObjectClasses}));
  ASSERT_TRUE(pool);
  C_VCDTrajectory* t = pool->allocTrajectory();
  ASSERT_NE(t, nullptr);
  char text[4096];
  int n = 0;
  {
    // The text is produced only while the capture is alive; the same call after this block returns
    // 0.
    C_VCDTraceCapture trace;
    n = pool->printStatistics(text, sizeof text);
  }
  pool->releaseTrajectory(t);
  ASSERT_GT(n, 0);
  // Built from the returned length, so the checks see only what was written.
  const std::string s(text, static_cast<std::size_t>(n));
  EXPECT_EQ(s.rfind("Default Allocator\nDescription:         N:     curr:    max:   ItemSize\n", 0), 0u);
  EXPECT_NE(s.find("Controlpoints    \t\tN: 10112\tmax: 0; ItemSize: "), std::string::npos);
  EXPECT_NE(s.find("Trajectory        Number    Used      Max    Size\n   2000       1        1 "),
            std::string::npos);
  EXPECT_LT(s.find("ObjPropGlobalPos "), s.find("ObjPropClass     "));
  for (const char* absent : {"FaceControlpoints", "ObjPropHSV", "Polar Maps", "CrowdItems", "EmptyItems"})
    EXPECT_EQ(s.find(absent), std::string::npos) << absent;
  EXPECT_EQ(pool->printStatistics(text, sizeof text), 0) << "the default formatter writes nothing";
}

// The list allocator owns one block of fixed size, here 2 items, so the third request gets null.
// The high water mark records the largest number in use at one time and does not fall when items
// are freed.
TEST(C_VCDStaticListAllocator, HandsOutClearedItemsAndKnowsItsBlock) {
  C_VCDControlPointAllocator allocator;
  ASSERT_TRUE(allocator.createBlock(2));
  EXPECT_FALSE(allocator.createBlock(2)) << "a second block is refused";
  auto* a = allocator.allocate();
  ASSERT_NE(a, nullptr);
  // Leaves a link in the item to show that the next allocation clears it.
  a->next = a;
  allocator.free(a);
  a = allocator.allocate();
  EXPECT_EQ(a->next, nullptr);
  auto* b = allocator.allocate();
  EXPECT_EQ(allocator.allocate(), nullptr);
  EXPECT_EQ(allocator.highWaterMark(), 2u);
  EXPECT_TRUE(allocator.contains(a));
  EXPECT_TRUE(allocator.contains(b));
  int elsewhere = 0;
  EXPECT_FALSE(allocator.contains(&elsewhere));
  // Freeing null is ignored; otherwise the free count below would not end at 2.
  allocator.free(nullptr);
  allocator.free(a);
  allocator.free(b);
  EXPECT_EQ(allocator.getFreeCount(), 2u);
  EXPECT_EQ(allocator.highWaterMark(), 2u);
}

}  // namespace
