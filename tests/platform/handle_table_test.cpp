// Checked handles and regions: the shared bases of the window and drawing layers.
#include <gtest/gtest.h>

#include "platform/handle_table.h"
#include "platform/region.h"

namespace {

TEST(HandleTable, HandlesOfDeadOrForeignObjectsFindNothing) {
  platform::HandleTable<int> brushes(platform::HandleKind::Brush);
  platform::HandleTable<int> pens(platform::HandleKind::Pen);
  const UINT_PTR a = brushes.insert(std::make_shared<int>(1));
  const UINT_PTR p = pens.insert(std::make_shared<int>(2));
  ASSERT_NE(a, 0u);
  EXPECT_EQ(*brushes.find(a), 1);
  EXPECT_EQ(brushes.find(p), nullptr);  // a pen handle is no brush, though both are slot 0
  EXPECT_EQ(a & platform::kHandleIndexMask, p & platform::kHandleIndexMask);
  EXPECT_EQ(brushes.find(0), nullptr);
  EXPECT_EQ(brushes.find(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(brushes.find(a + 1), nullptr);  // a slot never used
  EXPECT_NE(brushes.erase(a), nullptr);
  EXPECT_EQ(brushes.erase(a), nullptr);
  EXPECT_EQ(brushes.find(a), nullptr);
  // The next object that takes the slot gets another generation, so `a` stays dead.
  const UINT_PTR b = brushes.insert(std::make_shared<int>(3));
  EXPECT_EQ(b & platform::kHandleIndexMask, a & platform::kHandleIndexMask);
  EXPECT_NE(b, a);
  EXPECT_EQ(brushes.find(a), nullptr);
  EXPECT_EQ(*brushes.find(b), 3);
}

TEST(HandleTable, ValuesFitIn31BitsAndFreedSlotsAreReusedOldestFirst) {
  platform::HandleTable<int> table(platform::HandleKind::Theme);
  std::vector<UINT_PTR> handles;
  for (int i = 0; i < 4; ++i) handles.push_back(table.insert(std::make_shared<int>(i)));
  for (UINT_PTR h : handles) {
    EXPECT_LT(h, 0x80000000u);
    EXPECT_GE(h, 1u << 27);  // never a small pseudo-handle value
  }
  table.erase(handles[2]);
  table.erase(handles[0]);
  const UINT_PTR next = table.insert(std::make_shared<int>(9));
  EXPECT_EQ(next & platform::kHandleIndexMask, handles[2] & platform::kHandleIndexMask);
  EXPECT_EQ(table.size(), 3u);
  EXPECT_EQ(table.handles().size(), 3u);
}

TEST(Region, UnionSubtractAndClipKeepTheArea) {
  platform::Region r(RECT{0, 0, 10, 10});
  r.add(RECT{5, 5, 15, 15});
  EXPECT_EQ(r.area(), 100 + 100 - 25);
  EXPECT_EQ(r.bounds(), (RECT{0, 0, 15, 15}));
  r.subtract(RECT{2, 2, 8, 8});
  EXPECT_EQ(r.area(), 175 - 36);
  EXPECT_FALSE(r.contains(POINT{4, 4}));
  EXPECT_TRUE(r.contains(POINT{1, 1}));
  EXPECT_TRUE(r.contains(POINT{14, 14}));
  EXPECT_FALSE(r.contains(POINT{15, 15}));  // right and bottom edges are outside
  r.clip(RECT{0, 0, 10, 10});
  EXPECT_EQ(r.area(), 100 - 36);
  platform::Region same(RECT{0, 0, 10, 10});
  same.subtract(RECT{2, 2, 8, 8});
  EXPECT_TRUE(r.sameArea(same));
  r.subtract(RECT{-5, -5, 50, 50});
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(r.bounds(), (RECT{0, 0, 0, 0}));
}

}  // namespace
