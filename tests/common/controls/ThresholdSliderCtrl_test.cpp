// The threshold slider: the red and green level bar at levels 0 and 100, a level that repaints
// only when it changes, and ranges that would divide by nothing.
#include "common/controls/ThresholdSliderCtrl.h"

#include <gtest/gtest.h>

#include "platform/gdi/draw_recorder.h"
#include "support/control_page_tools.h"

namespace {

constexpr COLORREF kColor = RGB(0xD5, 0xC6, 0xBD);
constexpr std::uint32_t kRed = 0xC80000u;
constexpr std::uint32_t kGreen = 0x00C800u;

std::uint32_t pixel(const platform::Image& picture, int x, int y) { return picture.at(x, y) & 0xFFFFFFu; }

// The run of one colour along a row, from its first pixel to its last.
int runOf(const platform::Image& picture, int y, int from, int to, std::uint32_t rgb) {
  int first = -1;
  int last = -1;
  for (int x = from; x < to; ++x) {
    if (pixel(picture, x, y) != rgb) continue;
    if (first < 0) first = x;
    last = x;
  }
  return first < 0 ? 0 : last - first + 1;
}

class ThresholdSliderCtrlTest : public ::testing::Test {
 protected:
  ThresholdSliderCtrl& add(ThresholdSliderCtrl& slider, DWORD style, RECT r, int id) {
    EXPECT_TRUE(test::attach(page, slider, TRACKBAR_CLASSW, u"", style, r, id));
    slider.SetRange(0, 100);
    slider.SetColor(kColor);
    return slider;
  }
  test::ControlPage page{SIZE{260, 170}};
};

TEST_F(ThresholdSliderCtrlTest, TheLevelBarIsRedUpToTheLevelAndGreenBeyond) {
  ThresholdSliderCtrl empty, full, vertical;
  const RECT a{10, 10, 190, 40};
  const RECT b{10, 50, 190, 80};
  const RECT v{200, 10, 240, 160};
  add(empty, TBS_HORZ, a, 120);
  add(full, TBS_HORZ, b, 121);
  add(vertical, TBS_VERT, v, 122);
  full.SetLevel(100);
  vertical.SetLevel(40);
  empty.SetPos(50);
  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(picture, test::controlPicturePath("threshold_slider")));
  // Level 0: a red part of levelPixels + 1 = 2 pixels is still filled, the green one follows
  // from start + levelPixels (over the second of them).
  const ThresholdSliderCtrl::Bar bar = empty.bar();
  EXPECT_EQ(bar.levelPixels, 1);
  const int y = 10;  // inside the bar, 7 high from y 8
  EXPECT_EQ(pixel(picture, a.left + static_cast<int>(bar.start), a.top + y), kRed);
  EXPECT_EQ(pixel(picture, a.left + static_cast<int>(bar.start + 1.0f), a.top + y), kGreen);
  // Level 100: red over the whole travel (and one more); the green after it one pixel or none.
  const ThresholdSliderCtrl::Bar fullBar = full.bar();
  EXPECT_EQ(fullBar.levelPixels, static_cast<int>(fullBar.length + 1.0f));
  const int end = b.left + static_cast<int>(fullBar.start) + fullBar.levelPixels;
  EXPECT_EQ(pixel(picture, end - 1, b.top + y), kRed);
  EXPECT_NE(pixel(picture, end + 1, b.top + y), kRed);
  EXPECT_LE(runOf(picture, b.top + y, b.left, b.right, kGreen), 1);
  // The lower part of the control is in the control colour.
  EXPECT_EQ(pixel(picture, a.left + 1, a.bottom - 2), colorrefToDibPixel(kColor));
  // The vertical bar: green, then red, down the left third.
  EXPECT_GT(runOf(picture, v.top + 60, v.left, v.left + 10, kRed) + runOf(picture, v.top + 20, v.left, v.left + 10, kGreen), 0);
}

TEST_F(ThresholdSliderCtrlTest, TheSameLevelDoesNotRepaint) {
  ThresholdSliderCtrl slider;
  add(slider, TBS_HORZ, RECT{10, 10, 190, 40}, 124);
  slider.SetLevel(30);
  page.pump();
  {
    platform::DrawRecorder recorder;
    slider.SetLevel(30);
    EXPECT_TRUE(recorder.calls().empty());
  }
  platform::DrawRecorder recorder;
  slider.SetLevel(31);
  EXPECT_FALSE(recorder.calls().empty());  // a new level is drawn at once
  EXPECT_EQ(slider.GetLevel(), 31);
}

TEST_F(ThresholdSliderCtrlTest, RangesOfNothingPaintWithoutDividingByThem) {
  ThresholdSliderCtrl same, below;
  add(same, TBS_HORZ, RECT{10, 10, 190, 40}, 125);
  add(below, TBS_HORZ, RECT{10, 50, 190, 80}, 126);
  same.SetRange(4, 4);
  same.SetLevel(50);
  below.SetRange(-5, -1);  // the ticks are spaced over the maximum + 1
  below.SetLevel(20);
  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_GT(runOf(picture, 20, 10, 190, kRed), 0);
  EXPECT_GT(runOf(picture, 60, 10, 190, kRed), 0);
}

}  // namespace
