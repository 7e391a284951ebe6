// The brightness slider: its four grey bands along the thumb's travel and the control colour
// around them, horizontal and vertical; a range of nothing; the position callback and the
// dragging flag that all the library's sliders share.
#include "common/controls/ColorSliderCtrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/controls/ColorScheme.h"
#include "common/controls/PrecisionSliderCtrl.h"
#include "common/controls/ThresholdSliderCtrl.h"
#include "support/control_page_tools.h"

namespace {

// The three channels differ, so a swap of red and blue would show, and the colour equals none of
// the four band greys.
constexpr COLORREF kColor = RGB(0xC8, 0xD8, 0xE8);

// Drops the top byte, so comparisons look at red, green and blue alone.
std::uint32_t pixel(const platform::Image& picture, int x, int y) { return picture.at(x, y) & 0xFFFFFFu; }

struct Seen {
  DWORD word1, word2, position, dragging;
};
// The slider's callback is a plain function with no object to write to, so its calls are kept in
// this static list. It outlives a test, and a test that counts calls has to clear it first.
std::vector<Seen>& seen() {
  static std::vector<Seen> calls;
  return calls;
}
void record(DWORD word1, DWORD word2, DWORD position, DWORD dragging) { seen().push_back({word1, word2, position, dragging}); }

class CColorSliderCtrlTest : public ::testing::Test {
 protected:
  // The range 0 to 79 with a tick every 20 gives four equal parts, one for each band. The attach
  // result is checked with EXPECT because ASSERT returns without a value, which a function
  // returning a reference cannot do.
  CColorSliderCtrl& add(CColorSliderCtrl& slider, DWORD style, RECT r, int id) {
    EXPECT_TRUE(test::attach(page, slider, TRACKBAR_CLASSW, u"", style | TBS_AUTOTICKS, r, id));
    slider.SetRange(0, 79);
    slider.SetTicFreq(20);
    slider.SetColor(kColor);
    return slider;
  }
  test::ControlPage page{SIZE{260, 170}};
};

TEST_F(CColorSliderCtrlTest, FourGreyBandsRunAlongTheThumbsTravel) {
  CColorSliderCtrl horizontal, vertical;
  const RECT h{10, 10, 190, 40};
  const RECT v{200, 10, 240, 160};
  add(horizontal, TBS_HORZ, h, 100);
  add(vertical, TBS_VERT, v, 101);
  horizontal.SetPos(40);
  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(picture, test::controlPicturePath("color_slider")));

  // Horizontal: the bands over the top third, the band step S = travel (or travel + 1).
  CRect channel, thumb;
  horizontal.GetChannelRect(&channel);
  horizontal.GetThumbRect(&thumb);
  // Where the thumb's centre stands at the lowest position: half a thumb in from the channel's
  // start. The bands begin there, and the centre can move by the channel's length less one thumb.
  const int c = thumb.Width() / 2 + channel.left;
  const int travel = channel.Width() - thumb.Width();
  const std::uint32_t greys[] = {0xFFFFFFu, 0xAAAAAAu, 0x555555u, 0x000000u};
  for (int k = 0; k < 4; ++k) {
    // Samples the middle of each band, so a band step that is one pixel longer does not matter.
    // With a travel of 160 the bands are 40 wide and the samples lie 20, 60, 100 and 140 past the
    // start.
    EXPECT_EQ(pixel(picture, h.left + c + k * travel / 4 + travel / 8, h.top + 2), greys[k]) << k;  // mid-band
  }
  EXPECT_EQ(pixel(picture, h.left + 1, h.top + 2), colorrefToDibPixel(kColor));       // left of the travel
  EXPECT_EQ(pixel(picture, h.right - 2, h.top + 25), colorrefToDibPixel(kColor));     // right of it
  // Vertical: the bands down the left third.
  vertical.GetThumbRect(&thumb);
  vertical.GetChannelRect(&channel);  // answered in the horizontal form
  // The channel's left and width run along the slider even when it is vertical, whereas the
  // thumb's rectangle is in real coordinates, so its height is what counts here.
  const int cv = thumb.Height() / 2 + channel.left;
  const int travelV = channel.Width() - thumb.Height();
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(pixel(picture, v.left + 2, v.top + cv + k * travelV / 4 + travelV / 8), greys[k]) << k;
  }
  EXPECT_EQ(pixel(picture, v.left + 20, v.top + 1), colorrefToDibPixel(kColor));
}

TEST_F(CColorSliderCtrlTest, ARangeOfNothingPaintsWithoutFailing) {
  CColorSliderCtrl slider;
  add(slider, TBS_HORZ, RECT{10, 10, 190, 40}, 102);
  // Low equals high, so the range has a width of 0, which painting must not use as a divisor.
  slider.SetRange(5, 5);
  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_EQ(pixel(picture, 11, 12), colorrefToDibPixel(kColor));
}

TEST_F(CColorSliderCtrlTest, RepaintsReportNewPositionsToTheCallbackWithTheDraggingFlag) {
  seen().clear();
  CColorSliderCtrl slider;
  add(slider, TBS_HORZ, RECT{10, 10, 190, 40}, 103);
  slider.SetCallback(record, 7, 9);
  slider.SetPos(20);
  // The callback is driven by repaints, so the new position is reported here and the second
  // repaint finds nothing new.
  slider.RedrawWindow();
  slider.RedrawWindow();  // the same position: not reported again
  ASSERT_EQ(seen().size(), 1u);
  EXPECT_EQ(seen()[0].word1, 7u);
  EXPECT_EQ(seen()[0].word2, 9u);
  EXPECT_EQ(seen()[0].position, 20u);
  EXPECT_EQ(seen()[0].dragging, 0u);

  CRect thumb;
  slider.GetThumbRect(&thumb);
  auto input = page.input();
  input.press(slider.m_hWnd, thumb.CenterPoint());
  EXPECT_TRUE(slider.IsDragging());
  input.moveTo(slider.m_hWnd, CPoint(thumb.CenterPoint().x + 40, thumb.CenterPoint().y));
  slider.RedrawWindow();
  // A lower bound, since the move may cause a repaint of its own before the explicit one; the
  // checks then look at the latest call.
  ASSERT_GE(seen().size(), 2u);
  EXPECT_EQ(seen().back().dragging, 1u);
  EXPECT_GT(seen().back().position, 20u);
  input.release(slider.m_hWnd, CPoint(thumb.CenterPoint().x + 40, thumb.CenterPoint().y));
  EXPECT_FALSE(slider.IsDragging());
}

// The three sliders in rows, each normal, focused, held at its thumb and disabled.
TEST(SchemeSliders, PictureOfTheSlidersInTheirStates) {
  test::ControlPage page(SIZE{560, 130});
  CColorSliderCtrl colour[4];
  CPrecisionSliderCtrl precision[4];
  ThresholdSliderCtrl threshold[4];
  // Each column is one state: 0 normal, 1 focused, 2 held, 3 disabled. Columns are 136 apart for
  // sliders 128 wide, which leaves a gap of 8.
  for (int i = 0; i < 4; ++i) {
    const int x = 10 + 136 * i;
    auto setUp = [&](CSchemeSliderCtrl& s, DWORD style, int y, int id, int low, int high) {
      ASSERT_TRUE(test::attach(page, s, TRACKBAR_CLASSW, u"", style, RECT{x, y, x + 128, y + 34}, id));
      s.SetRange(low, high);
      s.SetColor(kColor);
      s.SetPos((low + high) / 2);
    };
    setUp(colour[i], TBS_HORZ | TBS_AUTOTICKS, 8, 130 + i, 0, 79);
    setUp(precision[i], TBS_HORZ | TBS_AUTOTICKS, 48, 140 + i, 0, 10);
    setUp(threshold[i], TBS_HORZ, 88, 150 + i, 0, 20);
    threshold[i].SetLevel(60);
  }
  // The casts to the common base give the list a single element type, which the loop needs.
  for (CSchemeSliderCtrl* s : {static_cast<CSchemeSliderCtrl*>(&colour[3]), static_cast<CSchemeSliderCtrl*>(&precision[3]),
                               static_cast<CSchemeSliderCtrl*>(&threshold[3])}) {
    s->EnableWindow(FALSE);
  }
  auto input = page.input();
  CRect thumb;
  colour[2].GetThumbRect(&thumb);
  input.press(colour[2].m_hWnd, thumb.CenterPoint());
  // Focus is set after the press, so that the press on the third slider cannot take it away before
  // the picture is made.
  colour[1].SetFocus();
  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(picture, test::controlPicturePath("scheme_sliders")));
  // Released only after the picture, because the third column has to be drawn while its thumb is
  // held.
  input.release(colour[2].m_hWnd, thumb.CenterPoint());
  // A disabled slider keeps the control colour around its travel.
  EXPECT_EQ(pixel(picture, 10 + 136 * 3 + 1, 8 + 30), colorrefToDibPixel(kColor));
}

}  // namespace
