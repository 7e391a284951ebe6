/*
 * Checks a 32-bit mask of used ids, searched for a free id from either end, and then the groups of
 * three masks in which an id counts as free only if no mask of the group has it.
 */
#include "common/util/IdMask.h"

#include <gtest/gtest.h>

TEST(IdMask, SetsAndFindsIdsOneToThirtyTwo) {
  IdMask mask;
  EXPECT_EQ(mask.findFreeId(true), 1);
  EXPECT_EQ(mask.findFreeId(false), 32);
  mask.set(1, true);
  mask.set(2, true);
  mask.set(3, true);
  // Id n occupies bit n - 1, so ids 1, 2 and 3 give 0x7.
  EXPECT_EQ(mask.value(), 0x7u);
  EXPECT_EQ(mask.findFreeId(true), 4);
  mask.set(2, false);
  EXPECT_EQ(mask.findFreeId(true), 2);
  mask.set(32, true);
  EXPECT_EQ(mask.value(), 0x80000005u);
  EXPECT_EQ(mask.findFreeId(false), 31);
  // Ids outside 1 to 32 must leave the mask unchanged.
  for (int bad : {0, 33, -1, 1000}) mask.set(bad, true);
  EXPECT_EQ(mask.value(), 0x80000005u);
  for (int id = 1; id <= 32; ++id) mask.set(id, true);
  // 0 can mean "none free" because ids start at 1.
  EXPECT_EQ(mask.findFreeId(true), 0);
  EXPECT_EQ(mask.findFreeId(false), 0);
}

TEST(IdMask, TripleNeedsAnIdFreeInAllThree) {
  IdMaskTriple triple;
  triple.mask(0).set(1, true);
  triple.mask(1).set(2, true);
  triple.mask(2).set(32, true);
  EXPECT_EQ(triple.findFreeId(true), 3);
  EXPECT_EQ(triple.findFreeId(false), 31);

  IdMaskSet set;
  for (int t = 0; t < IdMaskSet::kTriples; ++t) {
    for (int m = 0; m < IdMaskTriple::kMasks; ++m) EXPECT_EQ(set.triple(t).mask(m).value(), 0u);
  }
  set.triple(1).mask(2).set(5, true);
  set.triple(0).mask(0).set(9, true);
  set.clear();
  EXPECT_EQ(set.triple(1).mask(2).value(), 0u);
  EXPECT_EQ(set.triple(0).mask(0).value(), 0u);
}
