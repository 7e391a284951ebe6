// The colour label: the row of swatches, their pitch and width, the overlay of the inactive
// label, a label too narrow for swatches and one without colours; a picture of its states.
#include "common/controls/ColorLabel.h"

#include <gtest/gtest.h>

#include "common/controls/ColorScheme.h"
#include "support/control_page_tools.h"

namespace {

std::uint32_t pixel(const platform::Image& picture, int x, int y) { return picture.at(x, y) & 0xFFFFFFu; }

void fill(CColorLabel& label, int count, std::uint8_t base) {
  for (int i = 0; i < count; ++i) {
    ColorEntry entry;
    entry.weight = static_cast<std::uint8_t>(100 / count);
    entry.r = static_cast<std::uint8_t>(base + 8 * i);
    entry.g = 0x30;
    entry.b = static_cast<std::uint8_t>(0xC0 - 4 * i);
    label.colors().entries().push_back(entry);
  }
}

std::uint32_t swatchColour(int i, std::uint8_t base) {
  return static_cast<std::uint32_t>(base + 8 * i) << 16 | 0x30u << 8 | static_cast<std::uint32_t>(0xC0 - 4 * i);
}

class CColorLabelTest : public ::testing::Test {
 protected:
  test::ControlPage page{SIZE{200, 130}};
  const std::uint32_t m_back = colorrefToDibPixel(ColorScheme::instance()->getColor(kBackWizardBody));
};

TEST_F(CColorLabelTest, SwatchesStandAtTheirPitchWithAGapOfTwoPixels) {
  CColorLabel five, thirty;
  const RECT a{10, 10, 114, 30};  // 104 wide: step (104 - 4) / 5 = 20, swatches 18
  const RECT b{10, 40, 174, 60};  // 164 wide, 30 colours: 20 swatches, step 8, width 6
  ASSERT_TRUE(test::attach(page, five, u"Static", u"", SS_LEFT, a, 90));
  ASSERT_TRUE(test::attach(page, thirty, u"Static", u"", SS_LEFT, b, 91));
  fill(five, 5, 0x40);
  fill(thirty, 30, 0x10);
  five.setActive(true);
  thirty.setActive(true);
  const platform::Image picture = test::repaintedPicture(page);
  for (int i = 0; i < 5; ++i) {
    const int x = a.left + 20 * i;
    EXPECT_EQ(pixel(picture, x, a.top + 10), swatchColour(i, 0x40)) << i;
    EXPECT_EQ(pixel(picture, x + 17, a.top + 10), swatchColour(i, 0x40)) << i;
    EXPECT_EQ(pixel(picture, x + 18, a.top + 10), m_back) << i;
    EXPECT_EQ(pixel(picture, x + 19, a.top + 10), m_back) << i;
  }
  EXPECT_EQ(pixel(picture, a.left + 100, a.top + 10), m_back);
  for (int i = 0; i < 20; ++i) {
    const int x = b.left + 8 * i;
    EXPECT_EQ(pixel(picture, x + 5, b.top + 10), swatchColour(i, 0x10)) << i;
    EXPECT_EQ(pixel(picture, x + 6, b.top + 10), m_back) << i;
  }
  EXPECT_EQ(pixel(picture, b.left + 8 * 20 + 2, b.top + 10), m_back);  // the 21st is not drawn
}

TEST_F(CColorLabelTest, AnInactiveLabelOverlaysEverySwatchButTheBackgroundColoured) {
  CColorLabel active, inactive, narrow, empty;
  const RECT a{10, 10, 114, 40};
  const RECT b{10, 50, 114, 80};
  ASSERT_TRUE(test::attach(page, active, u"Static", u"", SS_LEFT, a, 92));
  ASSERT_TRUE(test::attach(page, inactive, u"Static", u"", SS_LEFT, b, 93));
  ASSERT_TRUE(test::attach(page, narrow, u"Static", u"", SS_LEFT, RECT{120, 10, 123, 40}, 94));
  ASSERT_TRUE(test::attach(page, empty, u"Static", u"No colours", SS_LEFT, RECT{10, 90, 114, 110}, 95));
  for (CColorLabel* label : {&active, &inactive, &narrow}) {
    fill(*label, 4, 0x60);
    // The last swatch has the colour of the page background.
    ColorEntry& last = label->colors().entries().back();
    last.r = GetRValue(ColorScheme::instance()->getColor(kBackWizardBody));
    last.g = GetGValue(ColorScheme::instance()->getColor(kBackWizardBody));
    last.b = GetBValue(ColorScheme::instance()->getColor(kBackWizardBody));
  }
  active.setActive(true);
  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(picture, test::controlPicturePath("color_label")));
  // Step 20 (at most), swatches 18: the overlay covers part of each inactive swatch, none of the active.
  auto countOf = [](const platform::Image& image, const RECT& r, int swatch, std::uint32_t rgb) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left + 20 * swatch; x < r.left + 20 * swatch + 18; ++x) n += pixel(image, x, y) == rgb ? 1 : 0;
    }
    return n;
  };
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(countOf(picture, a, i, swatchColour(i, 0x60)), 18 * 30) << i;
    EXPECT_LT(countOf(picture, b, i, swatchColour(i, 0x60)), 18 * 30) << i;
    EXPECT_GT(countOf(picture, b, i, swatchColour(i, 0x60)), 0) << i;
  }
  EXPECT_EQ(countOf(picture, b, 3, m_back), 18 * 30);  // the background-coloured swatch stays plain
  EXPECT_EQ(pixel(picture, 121, 20), m_back);           // 3 pixels wide: the background only
  // Switching repaints at once.
  active.setActive(false);
  page.pump();
  EXPECT_LT(countOf(platform::composeWindow(page.m_hWnd), a, 0, swatchColour(0, 0x60)), 18 * 30);
  active.setActive(true);
  page.pump();
  EXPECT_EQ(countOf(platform::composeWindow(page.m_hWnd), a, 0, swatchColour(0, 0x60)), 18 * 30);
}

}  // namespace
