// The trace capture seam itself.
#include "support/VCDTraceCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(VCDTraceCapture, CollectsTracesAndFormatsInStepsWithinTheBuffer) {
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
  // Only 8 of the 12 bytes are offered; the '#' bytes behind them reveal an overrun.
  unsigned int left = 8;
  for (int i = 0; i < 4; ++i) {
    int n = traceFormat(p, left, "[%d]", i);
    p += n;
    // Relies on traceFormat returning the characters stored, not the length wanted: 3 returned
    // with 2 left would wrap the unsigned count.
    left -= static_cast<unsigned int>(n);
  }
  // Two full pieces take 6 bytes, leaving 2 for a "[" and the terminator.
  EXPECT_STREQ(buffer, "[0][1][");
  EXPECT_EQ(buffer[8], '#');

  capture.clear();
  EXPECT_EQ(capture.text(), "");
}

TEST(VCDTraceCapture, RestoresThePreviousHooksWhenItEnds) {
  {
    C_VCDTraceCapture outer;
    {
      C_VCDTraceCapture inner(0, false);
      tracePrintf("inner");
      char buffer[8] = "keep";
      EXPECT_EQ(traceFormat(buffer, sizeof buffer, "%s", "new"), 0);
      EXPECT_STREQ(buffer, "keep");
      EXPECT_EQ(inner.text(), "inner");
    }
    tracePrintf("outer");
    // Equality also proves that the inner text never reached the outer capture.
    EXPECT_EQ(outer.text(), "outer");
  }
  // The outer capture's limit would allow level 0, so a 0 here shows that it is uninstalled.
  EXPECT_EQ(traceEnabled(0), 0);
}

}  // namespace
