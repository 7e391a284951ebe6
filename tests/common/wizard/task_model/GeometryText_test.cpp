/*
 * Compares the text written for a geometry record, character by character, with the expected
 * script text. Small builders make records and coordinate frames by hand, and one wrapper runs the
 * generator and checks that the returned number is the length of the text. The cases cover pixels,
 * frames of their own, options that are left out at zero, and failures, which empty the buffer and
 * return its size. The locale case changes process-wide state, so it collects its strings first
 * and restores the locale before comparing.
 */
#include "common/wizard/task_model/GeometryText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "support/CommaLocale.h"
#include "support/geometry_records.h"

namespace {

GeometryRecord triangle(std::uint8_t flags) {
  GeometryRecord r;
  r.kind = geometrykind::Field;
  r.setId(2);
  r.field.pointCount = 3;
  const std::uint16_t xs[] = {1, 50, 10};
  const std::uint16_t ys[] = {2, 3, 40};
  for (int i = 0; i < 3; ++i) {
    r.field.x[i] = xs[i];
    r.field.y[i] = ys[i];
  }
  r.field.flags = flags;
  return r;
}

// Point i is (10 * i, 5 + i) with distance 3 + i, so each number in the expected text shows which
// point it came from.
GeometryRecord route(int points) {
  GeometryRecord r;
  r.kind = geometrykind::Route;
  r.setId(4);
  r.route.pointCount = static_cast<std::uint8_t>(points);
  for (int i = 0; i < points; ++i) {
    r.route.x[i] = static_cast<std::uint16_t>(10 * i);
    r.route.y[i] = static_cast<std::uint16_t>(5 + i);
    r.route.distance[i] = static_cast<std::uint16_t>(3 + i);
  }
  return r;
}

// A null frame means plain pixels. On failure the generator returns the buffer size, which cannot
// equal the length of a terminated text, so the check inside catches that as well.
std::string generate(const GeometryRecord& r, const CoordinateScaler* frame = nullptr) {
  char buffer[1024];
  const int n = generateGeometryText(r, buffer, sizeof buffer, frame);
  EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
  return buffer;
}

// The target size matters as much as the limits, because both decide how many decimals are
// printed: -1 to 1 gives three decimals at 176 x 144 and four at 1920 x 1080.
CoordinateScaler frame(int w, int h, int left, int top, int right, int bottom) {
  CoordinateScaler f;
  f.setTargetResolution(w, h);
  f.setMin(left, top);
  f.setMax(right, bottom);
  return f;
}

}  // namespace

// Milliseconds are printed as seconds, 1500 as 1.50. A debounce or direction of zero leaves its
// option out entirely.
TEST(GeometryText, LineInPixelsWithDebounceAndDirection) {
  EXPECT_EQ(generate(ryl_test::lineRecord(1, 10, 20, 30, 40, 1500, 1)),
            "Line #1 := { Point(10, 20) Point(30, 40) DebounceTime(1.50) Direction(1) };");
  EXPECT_EQ(generate(ryl_test::lineRecord(7, 0, 0, 175, 143, 0, 0)), "Line #7 := { Point(0, 0) Point(175, 143) };");
}

// Two decimals are the minimum and a third appears when it is not zero: 1234 gives 1.234, while
// 4294967290 gives 4294967.29. The largest 32-bit value has ten digits, more than a float could
// carry.
TEST(GeometryText, DebounceKeepsEveryMillisecond) {
  EXPECT_EQ(generate(ryl_test::lineRecord(1, 0, 0, 1, 1, 1234, 0)),
            "Line #1 := { Point(0, 0) Point(1, 1) DebounceTime(1.234) };");
  EXPECT_EQ(generate(ryl_test::lineRecord(1, 0, 0, 1, 1, 4294967295u, 0)),
            "Line #1 := { Point(0, 0) Point(1, 1) DebounceTime(4294967.295) };");
  EXPECT_EQ(generate(ryl_test::lineRecord(1, 0, 0, 1, 1, 4294967290u, 0)),
            "Line #1 := { Point(0, 0) Point(1, 1) DebounceTime(4294967.29) };");
}

// Bit 1 is Covering, bit 2 BoundingBox and bit 4 FootPoint. Covering is printed only beside
// BoundingBox, so flags 1 give no option at all, while 3 gives both and 6 gives two ObjectSet
// options.
TEST(GeometryText, FieldFlagsPrintTheirOptions) {
  const std::string points = "Field #2 := { Point(1, 2) Point(50, 3) Point(10, 40)";
  EXPECT_EQ(generate(triangle(3)), points + " ObjectSet(BoundingBox) SetRelation(Covering) };");
  EXPECT_EQ(generate(triangle(1)), points + " };");
  EXPECT_EQ(generate(triangle(6)), points + " ObjectSet(BoundingBox) ObjectSet(FootPoint) };");
  EXPECT_EQ(generate(triangle(4)), points + " ObjectSet(FootPoint) };");
}

TEST(GeometryText, RouteBreaksLinesAndCarriesItsDebounceBeforeItsOptions) {
  GeometryRecord r = route(5);
  r.route.debounceTime = 2000;
  r.route.direction = 2;
  r.route.minPercentage = 60;
  r.route.maxGap = 15;
  // A line break and a tab follow each second point when more points come after it, here after
  // points 2 and 4 of 5.
  EXPECT_EQ(generate(r),
            "Route #4 := { Point(0, 5) Distance(3) Point(10, 6) Distance(4)\n\t Point(20, 7) "
            "Distance(5) Point(30, 8) Distance(6)\n\t Point(40, 9) Distance(7) DebounceTime(2.00) "
            "Direction(2) MinPercentage(60) MaxGap(15) };");
}

TEST(GeometryText, FrameCoordinatesAndCounterPosition) {
  const CoordinateScaler f = frame(176, 144, -1, -1, 1, 1);
  GeometryRecord r = ryl_test::lineRecord(3, 88, 72, 0, 144, 0, 0);
  // A pixel maps to min + pixel * (max - min) / size: 88 of 176 gives -1 + 176 / 176 = 0, and 144
  // of 144 gives 1.
  EXPECT_EQ(generate(r, &f), "Line #3 := { Point(0.000, 0.000) Point(-1.000, 1.000) };");
  GeometryRecord counter;
  counter.kind = geometrykind::CounterPosition;
  counter.setId(5);
  counter.counter.x = 12;
  counter.counter.y = 34;
  EXPECT_EQ(generate(counter), "TopLeft(12,34)");
  // 12 * 2 / 176 - 1 is -0.864 and 34 * 2 / 144 - 1 is -0.528. The position has no space after its
  // comma, unlike a Point.
  EXPECT_EQ(generate(counter, &f), "TopLeft(-0.864,-0.528)");
  // A frame whose precision keeps four decimals prints four.
  const CoordinateScaler hd = frame(1920, 1080, -1, -1, 1, 1);
  EXPECT_EQ(generate(ryl_test::lineRecord(3, 1, 1, 1919, 1079, 0, 0), &hd),
            "Line #3 := { Point(-0.9990, -0.9981) Point(0.9990, 0.9981) };");
}

TEST(GeometryText, KindWithoutTextAndShortBufferFail) {
  GeometryRecord crowd;
  crowd.kind = geometrykind::CrowdField;
  crowd.setId(1);
  char buffer[64] = "x";
  // Returning the full buffer size is the failure signal. The buffer starts with "x" so that the
  // empty text proves it was cleared.
  EXPECT_EQ(generateGeometryText(crowd, buffer, sizeof buffer, nullptr), 64);
  EXPECT_STREQ(buffer, "");
  std::strcpy(buffer, "x");
  // The size passed here is 20, not the real 64, and the result follows the size passed.
  EXPECT_EQ(generateGeometryText(ryl_test::lineRecord(1, 10, 20, 30, 40, 1500, 1), buffer, 20, nullptr), 20);
  EXPECT_STREQ(buffer, "");
}

TEST(GeometryText, NumbersIgnoreACommaLocale) {
  if (!test_locale::setCommaNumericLocale()) GTEST_SKIP() << "no decimal-comma locale";
  const CoordinateScaler f = frame(176, 144, -1, -1, 1, 1);
  const std::string pixels = generate(ryl_test::lineRecord(1, 10, 20, 30, 40, 1500, 1));
  const std::string framed = generate(ryl_test::lineRecord(1, 10, 20, 30, 40, 1500, 1), &f);
  char resolution[128];
  formatResolutionLine(f, resolution, sizeof resolution);
  // This ordinary print shows that the comma locale was really active while the texts were made;
  // otherwise the test would prove nothing.
  char check[8];
  std::snprintf(check, sizeof check, "%.1f", 0.5);
  // The locale belongs to the whole process, so it is put back before the results are compared and
  // before other tests run.
  test_locale::restoreNumericLocale();
  EXPECT_STREQ(check, "0,5");  // the host's locale stayed in force
  EXPECT_EQ(pixels, "Line #1 := { Point(10, 20) Point(30, 40) DebounceTime(1.50) Direction(1) };");
  EXPECT_EQ(framed,
            "Line #1 := { Point(-0.886, -0.722) Point(-0.659, -0.444) DebounceTime(1.50) Direction(1) };");
  EXPECT_STREQ(resolution, "Resolution := { Min(-1, -1) Max(1, 1) };\n");
}
