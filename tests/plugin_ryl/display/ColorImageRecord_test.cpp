// Record lines of the colour-image database: what is written, what reads back, and lines that
// are not records.
#include "plugin_ryl/display/ColorImageRecord.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The fixture behind the write, read-back and line-break tests: a change to its values also
// changes the exact line and the numbers they expect.
ColorImageRecord sample() {
  ColorImageRecord r;
  HsvHistogram measured, real;
  measured.at(0x2E) = 30;
  // Histograms are written as pairs of two hex digits, bin then count, in bin order: 200 in bin
  // 0x05 and 30 in bin 0x2E give 05c82e1e.
  measured.at(0x05) = 200;
  real.at(0x2E) = 255;
  // Time runs at 90 ticks a millisecond, so this is 3600 seconds, 250 milliseconds and 45 ticks
  // over.
  r.set(77, Time64{90000} * 3600 + 90 * 250 + 45, measured, real, "pictures/scene one.jpg");
  r.falseColors.at(0xB3) = 17;
  r.boxX = 1;
  r.boxY = 2;
  r.boxWidth = 30;
  r.boxHeight = 40;
  return r;
}

TEST(ColorImageRecord, WritesOneLineOfBlankSeparatedFields) {
  std::ostringstream out;
  ASSERT_TRUE(sample().write(out));
  // Milliseconds are truncated: 45 ticks are half a millisecond.
  EXPECT_EQ(out.str(), "C 77 3600 250 1 2 30 40 05c82e1e 2eff b311 pictures/scene one.jpg\n");
  std::ostringstream empty;
  ColorImageRecord blank;
  // 900 ticks are 10 milliseconds, the third field below; empty histograms come out as 0 and an
  // empty name as a dash, so each field keeps its place.
  blank.time = (Time64{0x1FFF} << 51) | 900;  // the bits above the tick count are not part of it
  ASSERT_TRUE(blank.write(empty));
  EXPECT_EQ(empty.str(), "C 0 0 10 0 0 0 0 0 0 0 -\n");
}

TEST(ColorImageRecord, ReadsBackWhatItWrote) {
  std::stringstream file;
  const ColorImageRecord written = sample();
  ASSERT_TRUE(written.write(file));
  ColorImageRecord read;
  ASSERT_TRUE(read.read(file));
  EXPECT_EQ(read.objectId, 77u);
  // The line holds whole milliseconds only, so 324022545 ticks come back as 324022500.
  EXPECT_EQ(read.time, Time64{90000} * 3600 + 90 * 250);  // rounded down to the millisecond
  EXPECT_EQ(read.boxWidth, 30u);
  EXPECT_EQ(read.boxHeight, 40u);
  EXPECT_EQ(std::string(read.measured.toText().c_str()), "05c82e1e");
  EXPECT_EQ(std::string(read.falseColors.toText().c_str()), "b311");
  // The name contains a blank, so it has to be the last field and run to the end of the line.
  EXPECT_STREQ(read.imageFile.c_str(), "pictures/scene one.jpg");
  EXPECT_FALSE(read.read(file));  // end of input
}

TEST(ColorImageRecord, SkipsCommentAndEmptyLinesAndTakesEmptyHistogramsAndNames) {
  // The #C line would be a full record without its first character; record 6 stops after its
  // histograms and still counts, with an empty name.
  std::istringstream file("# a database\n\n   \n#C 1 2 3 4 5 6 7 0 0 0 x.jpg\nC 5 1 2 3 4 5 6 0 0 0 -\nC 6 1 2 3 4 5 6 0 0 0\n");
  ColorImageRecord r;
  ASSERT_TRUE(r.read(file));
  EXPECT_EQ(r.objectId, 5u);
  EXPECT_EQ(std::string(r.measured.toText().c_str()), "");
  EXPECT_STREQ(r.imageFile.c_str(), "-");
  EXPECT_FALSE(r.isNamed());
  ASSERT_TRUE(r.read(file));
  EXPECT_EQ(r.objectId, 6u);
  EXPECT_TRUE(r.imageFile.empty());
}

TEST(ColorImageRecord, ALineThatIsNotAWholeRecordIsRefusedAndTheNextLineStaysReadable) {
  const char* broken[] = {
      "X 1 2 3 4 5 6 7 0 0 0 a.jpg",   // not a record
      "C 1 2 3",                        // cut short in the numbers
      "C 1 2 3 4 5 6 7",                // no histograms
      "C 1 2 3 4 5 6 7 0 0",            // only two histograms
      "C 1 two 3 4 5 6 7 0 0 0 a.jpg",  // not a number
      "C 1 2 3 4 5 6 99999999999 0 0 0 a.jpg",  // beyond 32 bits
  };
  for (const char* line : broken) {
    std::istringstream file(std::string(line) + "\nC 9 0 0 0 0 0 0 0 0 0 b.jpg\n");
    ColorImageRecord r;
    EXPECT_FALSE(r.read(file)) << line;
    // For the X line only the refusal is checked, not the read that follows.
    if (line[0] == 'C') {
      ASSERT_TRUE(r.read(file)) << line;
      EXPECT_EQ(r.objectId, 9u) << line;
    }
  }
  // An overlong field must be consumed up to its line break, or the next read would start inside
  // it.
  std::istringstream huge("C 1 2 3 4 5 6 7 " + std::string(100000, 'a') + "\nC 9 0 0 0 0 0 0 0 0 0 b.jpg\n");
  ColorImageRecord r;
  EXPECT_FALSE(r.read(huge));
  EXPECT_TRUE(r.read(huge));
}

TEST(ColorImageRecord, AnImageFileWithALineBreakIsNotWritten) {
  ColorImageRecord r = sample();
  // Written as it stands, the text after the break would read back as a record of its own.
  r.imageFile = "a.jpg\nC 1 2 3 4 5 6 7 0 0 0 injected.jpg";
  std::ostringstream out;
  EXPECT_FALSE(r.write(out));
  // The refusal has to come before any output, so that no partial line is left in the file.
  EXPECT_EQ(out.str(), "");
}

TEST(ColorImageRecord, ALineEndingInACarriageReturnKeepsItOutOfTheName) {
  std::istringstream file("C 1 0 0 0 0 0 0 0 0 0 a.jpg\r\n");
  ColorImageRecord r;
  ASSERT_TRUE(r.read(file));
  EXPECT_STREQ(r.imageFile.c_str(), "a.jpg");
}

}  // namespace
