/*
 * Joins three pieces of text through a C_TraceAppender and checks that the result is cut to the
 * given room, is terminated and is counted correctly. Each test first creates an object that
 * supplies the formatting, either a capture or one that overstates its count.
 */
#include "common/util/TraceAppender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/VCDTraceCapture.h"
#include "support/lying_trace_format.h"

namespace {

// Three pieces of 10 characters each.
std::uint32_t appendThree(char* buffer, std::uint32_t room) {
  C_TraceAppender out(buffer, room);
  out.text("0123456789");
  out.append("%s%d", "abcdefgh", 42);
  out.append("%c%s", 'X', "YZ.......");
  return out.written();
}

TEST(C_TraceAppender, PiecesFollowEachOtherUpToTheRoom) {
  C_VCDTraceCapture formatting;
  char text[64];
  EXPECT_EQ(appendThree(text, sizeof text), 30u);
  EXPECT_STREQ(text, "0123456789abcdefgh42XYZ.......");
  // Room 16 takes the first piece, five characters of the second and the terminator, so the count
  // is 15.
  EXPECT_EQ(appendThree(text, 16), 15u);
  EXPECT_STREQ(text, "0123456789abcde");
}

// However much more a host formatter answers than it wrote, the count is that of the
// terminated text, and nothing is written past the room.
TEST(C_TraceAppender, ACountThatTheFormatterOverstatesIsThatOfTheTextWritten) {
  for (int extra : {0, 1, 1000}) {
    C_LyingTraceFormat lying(extra);
    // Room 11 fits exactly one piece with its terminator, 25 cuts the third piece after four
    // characters, and 64 fits all 30.
    for (std::uint32_t room : {0u, 1u, 2u, 11u, 25u, 64u}) {
      char text[80];
      std::memset(text, '#', sizeof text);
      const std::uint32_t n = appendThree(text, room);
      const std::string whole = "0123456789abcdefgh42XYZ.......";
      if (room == 0) {
        // With no room not even a terminator may be written.
        EXPECT_EQ(text[0], '#');
        continue;
      }
      EXPECT_EQ(n, std::min<std::uint32_t>(30, room - 1)) << "extra " << extra << " room " << room;
      EXPECT_EQ(std::string(text), whole.substr(0, n)) << "extra " << extra << " room " << room;
      EXPECT_EQ(text[room], '#');
    }
  }
}

TEST(C_TraceAppender, NoBufferTakesNothing) {
  C_VCDTraceCapture formatting;
  EXPECT_EQ(appendThree(nullptr, 100), 0u);
}

}  // namespace
