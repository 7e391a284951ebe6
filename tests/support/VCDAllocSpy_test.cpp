// The allocation spy seam itself.
#include "support/VCDAllocSpy.h"

#include <gtest/gtest.h>

namespace {

TEST(VCDAllocSpy, RecordsEveryCallWithItsPlaceAndTags) {
  C_VCDAllocSpy spy;
  void* a = vcdMalloc("a.cpp", 7, 48, 32, kVcdAllocKindZlib, kVcdAllocFlagsZlib);
  void* b = VCD_MALLOC(16);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(spy.live(), 2u);
  // This is a copy, so the frees below don't alter it.
  auto calls = spy.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].file, "a.cpp");
  EXPECT_EQ(calls[0].line, 7);
  EXPECT_EQ(calls[0].size, 48u);
  EXPECT_EQ(calls[0].alignment, 32u);
  EXPECT_EQ(calls[0].kind, 4);
  EXPECT_EQ(calls[0].flags, 2);
  // VCD_MALLOC supplies the tags itself: kind 1, flags 0 and alignment 8.
  EXPECT_EQ(calls[1].kind, 1);
  EXPECT_EQ(calls[1].flags, 0);
  EXPECT_EQ(calls[1].alignment, 8u);
  VCD_FREE(a);
  VCD_FREE(b);
  EXPECT_EQ(spy.live(), 0u);
  EXPECT_EQ(spy.frees(), 2u);
}

TEST(VCDAllocSpy, FailsAllocationsOnDemand) {
  C_VCDAllocSpy spy;
  // The first request uses the single success, so the next two fail until succeed() lifts the
  // limit.
  spy.failAfter(1);
  void* first = VCD_MALLOC(8);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(VCD_MALLOC(8), nullptr);
  EXPECT_EQ(VCD_MALLOC(8), nullptr);
  spy.succeed();
  void* later = VCD_MALLOC(8);
  EXPECT_NE(later, nullptr);
  // Two served (first, later) and two refused; the failAll() below would add a third failure, so
  // the counts are checked before it.
  EXPECT_EQ(spy.allocations(), 2u);
  EXPECT_EQ(spy.failures(), 2u);
  VCD_FREE(first);
  VCD_FREE(later);
  spy.failAll();
  EXPECT_EQ(VCD_MALLOC(1), nullptr);
}

TEST(VCDAllocSpy, GivesBackBlocksFromBeforeItWasInstalled) {
  void* early = VCD_MALLOC(32);
  {
    C_VCDAllocSpy spy;
    VCD_FREE(early);  // must reach free(); the sanitizer build reports a leak otherwise
    // The early block was never on the spy's list, so freeing it must not disturb the live count.
    EXPECT_EQ(spy.live(), 0u);
  }
  // Defaults are back.
  void* p = VCD_MALLOC(4);
  // With the spy gone, this pair goes through the restored hooks.
  EXPECT_NE(p, nullptr);
  VCD_FREE(p);
}

}  // namespace
