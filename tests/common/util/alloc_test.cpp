/*
 * Exercises the allocation and trace hooks, first with their defaults and then with scoped helpers
 * that replace them. While a C_VCDTraceCapture lives, the text of tracePrintf and tracePuts lands
 * in it; while a C_VCDAllocSpy lives, allocations are logged and can be made to fail. Both put the
 * earlier hooks back on destruction. Because the free functions share those hooks, each test keeps
 * its helper local, so the next test starts from the defaults.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/VCDAllocSpy.h"
#include "support/VCDTraceCapture.h"
#include "platform/test_comma_locale.h"

namespace {

TEST(AllocHooks, DefaultsServeTheHeapAndDiscardTraces) {
  void* p = vcdMalloc(__FILE__, __LINE__, 64, 8, kVcdAllocKindCore, kVcdAllocFlagsCore);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0xAB, 64);
  vcdFree(__FILE__, __LINE__, p);
  vcdFree(__FILE__, __LINE__, nullptr);

  EXPECT_EQ(traceEnabled(0), 0);
  EXPECT_EQ(traceEnabled(-5), 0);
  EXPECT_EQ(tracePrintf("x %d\n", 1), 0);
  EXPECT_EQ(tracePuts("text"), 0);
  char buffer[16];
  // The fill makes even a lone terminator written by the hook visible.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(traceFormat(buffer, sizeof buffer, "%s", "abc"), 0);
  EXPECT_EQ(buffer[0], '#') << "the default format hook writes nothing";
}

TEST(AllocHooks, BoundedFormatNeverWritesPastRoomAndCountsWhatItWrote) {
  struct Case {
    unsigned int room;
    const char* text;
    int written;
  } cases[] = {{0, "", 0}, {1, "", 0}, {4, "hel", 3}, {6, "hello", 5}, {20, "hello", 5}};
  for (const Case& c : cases) {
    char buffer[24];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(vcdBoundedFormat(buffer, c.room, "%s", "hello"), c.written) << c.room;
    if (c.room > 0) {
      EXPECT_STREQ(buffer, c.text);
    }
    // The largest room is 20 and the buffer has 24 bytes, so this index stays inside the array for
    // each case.
    EXPECT_EQ(buffer[c.room], '#') << "byte past room touched, room " << c.room;
  }
}

TEST(AllocHooks, BoundedFormatIgnoresTheProcessLocale) {
  if (!test_locale::setCommaNumericLocale()) GTEST_SKIP() << "no locale with a decimal comma";
  char buffer[32];
  // The count leaves out the terminator: "Point(" 6, "1.50" 4, ", " 2, "2.00" 4 and ")" 1 make 17.
  EXPECT_EQ(vcdBoundedFormat(buffer, sizeof buffer, "Point(%.2f, %.2f)", 1.5, 2.0), 17);
  EXPECT_STREQ(buffer, "Point(1.50, 2.00)");
  {
    C_VCDTraceCapture capture;
    tracePrintf("%.1f", 0.5);
    EXPECT_EQ(capture.text(), "0.5");
  }
  test_locale::restoreNumericLocale();
}

TEST(TraceCapture, CollectsTracesAndFormatsInStepsWithinTheBuffer) {
  C_VCDTraceCapture capture(10);
  EXPECT_EQ(traceEnabled(10), 1);
  EXPECT_EQ(traceEnabled(11), 0);
  tracePrintf("value %u\n", 42u);
  tracePuts("fixed");
  EXPECT_EQ(capture.text(), "value 42\nfixed");
  EXPECT_TRUE(capture.contains("42"));

  // The stepping idiom of callers stays inside the buffer when the text is cut.
  char buffer[12];
  std::memset(buffer, '#', sizeof buffer);
  char* p = buffer;
  // The steps write 3, 3, 1 and 0 characters, so left goes 8, 5, 2, 1, 1. One byte stays reserved
  // for the terminator, which keeps the unsigned left from wrapping below zero.
  unsigned int left = 8;
  for (int i = 0; i < 4; ++i) {
    int n = traceFormat(p, left, "[%d]", i);
    p += n;
    left -= static_cast<unsigned int>(n);
  }
  EXPECT_STREQ(buffer, "[0][1][");
  EXPECT_EQ(buffer[8], '#');

  capture.clear();
  EXPECT_EQ(capture.text(), "");
}

TEST(TraceCapture, RestoresThePreviousHooksWhenItEnds) {
  {
    C_VCDTraceCapture outer;
    {
      // With false as second argument the capture still collects traces, but traceFormat writes
      // nothing and returns 0.
      C_VCDTraceCapture inner(0, false);
      tracePrintf("inner");
      char buffer[8] = "keep";
      EXPECT_EQ(traceFormat(buffer, sizeof buffer, "%s", "new"), 0);
      EXPECT_STREQ(buffer, "keep");
      EXPECT_EQ(inner.text(), "inner");
    }
    tracePrintf("outer");
    // An exact match also shows that the text traced to inner did not reach outer.
    EXPECT_EQ(outer.text(), "outer");
  }
  EXPECT_EQ(traceEnabled(0), 0);
}

TEST(AllocSpy, RecordsEveryCallWithItsPlaceAndTags) {
  C_VCDAllocSpy spy;
  void* a = vcdMalloc("a.cpp", 7, 48, 32, kVcdAllocKindZlib, kVcdAllocFlagsZlib);
  void* b = VCD_MALLOC(16);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(spy.live(), 2u);
  auto calls = spy.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].file, "a.cpp");
  EXPECT_EQ(calls[0].line, 7);
  EXPECT_EQ(calls[0].size, 48u);
  EXPECT_EQ(calls[0].alignment, 32u);
  // Tags are compared as plain numbers, so renumbering the constants fails here.
  EXPECT_EQ(calls[0].kind, 4);
  EXPECT_EQ(calls[0].flags, 2);
  EXPECT_EQ(calls[1].kind, 1);
  EXPECT_EQ(calls[1].flags, 0);
  EXPECT_EQ(calls[1].alignment, 8u);
  VCD_FREE(a);
  VCD_FREE(b);
  EXPECT_EQ(spy.live(), 0u);
  EXPECT_EQ(spy.frees(), 2u);
}

TEST(AllocSpy, FailsAllocationsOnDemand) {
  C_VCDAllocSpy spy;
  // One more allocation succeeds, then each fails until succeed() is called.
  spy.failAfter(1);
  void* first = VCD_MALLOC(8);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(VCD_MALLOC(8), nullptr);
  EXPECT_EQ(VCD_MALLOC(8), nullptr);
  spy.succeed();
  void* later = VCD_MALLOC(8);
  EXPECT_NE(later, nullptr);
  // Only successful calls count as allocations: first and later. The two null results are counted
  // as failures.
  EXPECT_EQ(spy.allocations(), 2u);
  EXPECT_EQ(spy.failures(), 2u);
  VCD_FREE(first);
  VCD_FREE(later);
  spy.failAll();
  EXPECT_EQ(VCD_MALLOC(1), nullptr);
}

TEST(AllocSpy, GivesBackBlocksFromBeforeItWasInstalled) {
  void* early = VCD_MALLOC(32);
  {
    C_VCDAllocSpy spy;
    VCD_FREE(early);  // must reach free(); the sanitizer build reports a leak otherwise
    // The spy never handed this block out, so freeing it must not lower the live count.
    EXPECT_EQ(spy.live(), 0u);
  }
  // Defaults are back.
  void* p = VCD_MALLOC(4);
  EXPECT_NE(p, nullptr);
  VCD_FREE(p);
}

// alive is constructions minus destructions, which shows whether vcdNew and vcdDelete really ran
// the constructor and destructor.
struct Counted {
  static int alive;
  int value;
  explicit Counted(int v) : value(v) { ++alive; }
  ~Counted() { --alive; }
};
int Counted::alive = 0;

TEST(AllocHooks, VcdNewConstructsThroughTheHooksAndFailsWithNull) {
  C_VCDAllocSpy spy;
  Counted* c = vcdNew<Counted>(__FILE__, __LINE__, 5);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->value, 5);
  EXPECT_EQ(Counted::alive, 1);
  // The request is exactly the object's size, with no room added for a header.
  EXPECT_EQ(spy.calls().at(0).size, sizeof(Counted));
  vcdDelete(__FILE__, __LINE__, c);
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(spy.live(), 0u);

  spy.failAll();
  EXPECT_EQ(vcdNew<Counted>(__FILE__, __LINE__, 1), nullptr);
  EXPECT_EQ(Counted::alive, 0) << "no object is constructed without memory";
}

}  // namespace
