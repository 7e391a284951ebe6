/*
 * Checks the heap and trace hooks: what the defaults do, how the bounded formatter cuts its text,
 * and how vcdNew and vcdDelete use the heap. A spy or capture object takes over the hooks while it
 * is in scope, so the first test, which creates none, sees the defaults.
 */
#include "common/util/VCDAlloc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/VCDAllocSpy.h"
#include "support/VCDTraceCapture.h"
#include "support/CommaLocale.h"

namespace {

TEST(VCDAlloc, DefaultsServeTheHeapAndDiscardTraces) {
  void* p = vcdMalloc(__FILE__, __LINE__, 64, 8, kVcdAllocKindCore, kVcdAllocFlagsCore);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0xAB, 64);
  vcdFree(__FILE__, __LINE__, p);
  // Freeing null is allowed and does nothing.
  vcdFree(__FILE__, __LINE__, nullptr);

  EXPECT_EQ(traceEnabled(0), 0);
  EXPECT_EQ(traceEnabled(-5), 0);
  EXPECT_EQ(tracePrintf("x %d\n", 1), 0);
  EXPECT_EQ(tracePuts("text"), 0);
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(traceFormat(buffer, sizeof buffer, "%s", "abc"), 0);
  EXPECT_EQ(buffer[0], '#') << "the default format hook writes nothing";
}

TEST(VCDAlloc, BoundedFormatNeverWritesPastRoomAndCountsWhatItWrote) {
  struct Case {
    unsigned int room;
    const char* text;
    int written;
  } cases[] = {{0, "", 0}, {1, "", 0}, {4, "hel", 3}, {6, "hello", 5}, {20, "hello", 5}};
  for (const Case& c : cases) {
    char buffer[24];
    std::memset(buffer, '#', sizeof buffer);
    // The result is the number of characters stored, not the full length that snprintf would
    // return: room 4 keeps "hel" and gives 3.
    EXPECT_EQ(vcdBoundedFormat(buffer, c.room, "%s", "hello"), c.written) << c.room;
    // With room 0 no terminator is written, so the buffer is no string to compare.
    if (c.room > 0) {
      EXPECT_STREQ(buffer, c.text);
    }
    EXPECT_EQ(buffer[c.room], '#') << "byte past room touched, room " << c.room;
  }
}

TEST(VCDAlloc, BoundedFormatIgnoresTheProcessLocale) {
  if (!test_locale::setCommaNumericLocale()) GTEST_SKIP() << "no locale with a decimal comma";
  char buffer[32];
  EXPECT_EQ(vcdBoundedFormat(buffer, sizeof buffer, "Point(%.2f, %.2f)", 1.5, 2.0), 17);
  EXPECT_STREQ(buffer, "Point(1.50, 2.00)");
  {
    // Text that goes through the capture must keep the full stop under the comma locale too.
    C_VCDTraceCapture capture;
    tracePrintf("%.1f", 0.5);
    EXPECT_EQ(capture.text(), "0.5");
  }
  test_locale::restoreNumericLocale();
}

// Counts the living objects, so a test can see whether constructor and destructor ran.
struct Counted {
  static int alive;
  int value;
  explicit Counted(int v) : value(v) { ++alive; }
  ~Counted() { --alive; }
};
int Counted::alive = 0;

TEST(VCDAlloc, VcdNewConstructsThroughTheHooksAndFailsWithNull) {
  C_VCDAllocSpy spy;
  Counted* c = vcdNew<Counted>(__FILE__, __LINE__, 5);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->value, 5);
  EXPECT_EQ(Counted::alive, 1);
  EXPECT_EQ(spy.calls().at(0).size, sizeof(Counted));
  vcdDelete(__FILE__, __LINE__, c);
  EXPECT_EQ(Counted::alive, 0);
  // Deleting runs the destructor and also gives the memory back through the hooks.
  EXPECT_EQ(spy.live(), 0u);

  spy.failAll();
  EXPECT_EQ(vcdNew<Counted>(__FILE__, __LINE__, 1), nullptr);
  EXPECT_EQ(Counted::alive, 0) << "no object is constructed without memory";
}

}  // namespace
