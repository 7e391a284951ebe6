// The swatch button: two-state styles and named groups (a destroyed button leaves its group),
// the fill colour or face bitmap, the disabled overlay's tint against Pillow, the split part,
// hover tracking, and the pictures of its styles in their states.
#include "common/controls/ColorButton.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/controls/ControlResources.h"
#include "platform/resources.h"
#include "platform/system_params.h"
#include "support/control_page.h"
#include "support/python_reference.h"

namespace {

constexpr SIZE kButton{60, 30};

// Cells repeat every 68 pixels across and 38 down, so cell 1 of row 1 starts at (76, 46).
RECT cellRect(int i, int row = 0) {
  const int left = 8 + i * (kButton.cx + 8);
  const int top = 8 + row * (kButton.cy + 8);
  return RECT{left, top, left + kButton.cx, top + kButton.cy};
}

// Relative to the rectangle's own corner, as client coordinates are: a 60 x 30 button gives (30,
// 15) wherever it stands.
POINT centreOf(const RECT& r) { return POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2}; }

// The order of the members matters. The input script is made from the page, so the page comes
// first; the buttons come last and are destroyed first, while their page still exists.
class ColorButtonTest : public ::testing::Test {
 protected:
  ColorButtonTest() : m_page(SIZE{520, 200}), m_input(m_page.input()) {}

  // Places seven buttons to a row. The window is made before the style is set. The returned
  // reference stays good as more are added, because the vector moves the pointers and not the
  // buttons.
  ColorButton& add(int style, const char16_t* text = u"", DWORD buttonStyle = BS_PUSHBUTTON) {
    auto button = std::make_unique<ColorButton>();
    const int i = static_cast<int>(m_buttons.size());
    m_page.place(*button, u"Button", text, buttonStyle, cellRect(i % 7, i / 7), 100 + i);
    button->SetStyle(style);
    m_buttons.push_back(std::move(button));
    return *m_buttons.back();
  }
  void click(ColorButton& button) {
    RECT r{};
    button.GetClientRect(&r);
    m_input.click(button.m_hWnd, centreOf(r));
  }
  // The button's window rectangle indexes the page's picture directly, so both must share an
  // origin. Pixel (x, y) of the button is element y * width + x.
  std::vector<std::uint32_t> pixelsOf(const ColorButton& button) {
    CRect r;
    button.GetWindowRect(&r);
    const platform::Image picture = m_page.picture();
    std::vector<std::uint32_t> out;
    for (LONG y = r.top; y < r.bottom; ++y) {
      for (LONG x = r.left; x < r.right; ++x) out.push_back(picture.at(x, y) & 0xFFFFFFu);
    }
    return out;
  }

  test::ControlPage m_page;
  platform::InputScript m_input;
  std::vector<std::unique_ptr<ColorButton>> m_buttons;
};

TEST_F(ColorButtonTest, ButtonsOfAGroupTurnEachOtherOff) {
  ColorButton& first = add(7);
  ColorButton& second = add(7);
  ASSERT_TRUE(first.SetGroup(u"colours"));
  ASSERT_TRUE(second.SetGroup(u"colours"));
  // An empty name is refused and the button keeps its group, as the clicks below show: the second
  // button still turns the first one off.
  EXPECT_FALSE(first.SetGroup(u""));
  click(first);
  EXPECT_TRUE(first.GetCheck());
  click(second);
  EXPECT_TRUE(second.GetCheck());
  EXPECT_FALSE(first.GetCheck());
  click(second);  // a grouped button stays on
  EXPECT_TRUE(second.GetCheck());
}

TEST_F(ColorButtonTest, AToggleFlipsAndARadioButtonStaysOn) {
  ColorButton& toggle = add(7);
  // This one has no group, so staying on after a second click comes from its style. A button of
  // style 7 stays on only when it is in a group.
  ColorButton& radio = add(10, u"Red", BS_PUSHBUTTON);
  ColorButton& push = add(1);
  click(toggle);
  EXPECT_TRUE(toggle.GetCheck());
  click(toggle);
  EXPECT_FALSE(toggle.GetCheck());
  click(radio);
  click(radio);
  EXPECT_TRUE(radio.GetCheck());
  click(push);
  EXPECT_FALSE(push.GetCheck());
  toggle.SetCheck(true);
  toggle.SetStyle(4);  // a style that is not a toggle puts it up
  EXPECT_FALSE(toggle.GetCheck());
}

TEST_F(ColorButtonTest, ADestroyedButtonLeavesItsGroupAndTheLastButtonFreesTheGroups) {
  ColorButton& first = add(7);
  ColorButton& second = add(7);
  first.SetGroup(u"shades");
  second.SetGroup(u"shades");
  ASSERT_EQ(ColorButton::groups().members(u"shades").size(), 2u);
  // Saved before the window goes, so that the group can still be asked about the old handle.
  const HWND gone = first.m_hWnd;
  first.DestroyWindow();
  EXPECT_EQ(ColorButton::groups().members(u"shades"), std::vector<HWND>{second.m_hWnd});
  EXPECT_FALSE(ColorButton::groups().leave(u"shades", gone));  // not held, not even dead
  second.SetCheck(true);  // with the other one gone
  EXPECT_TRUE(second.GetCheck());
  EXPECT_TRUE(second.RemoveFromGroup());
  EXPECT_FALSE(second.RemoveFromGroup());
  second.SetGroup(u"shades");
  // Destroys both buttons, so the references first and second must not be used from here on.
  m_buttons.clear();
  EXPECT_FALSE(ColorButton::groups().exists(u"shades"));
}

TEST_F(ColorButtonTest, AFillColourFillsTheFaceAndNoneShowsTheFaceBitmap) {
  ColorButton& filled = add(1);
  ColorButton& empty = add(1);
  ColorButton& black = add(1);
  filled.m_fillColor = RGB(0, 128, 255);
  black.m_fillColor = RGB(0, 0, 0);  // 0 means none: black cannot be shown as a fill
  m_page.paint();
  const std::vector<std::uint32_t> f = pixelsOf(filled);
  // Row 15, column 30: the centre of the button. The fill's red, green and blue read 00, 80, FF in
  // the picture's order.
  EXPECT_EQ(f[static_cast<std::size_t>(15 * kButton.cx + 30)], 0x0080FFu);
  // The face bitmap's red stroke runs through the middle of the face.
  const std::vector<std::uint32_t> e = pixelsOf(empty);
  int red = 0;
  for (const std::uint32_t p : e) red += p == 0xC80000u;
  EXPECT_GT(red, 10);
  // Same style and no caption on either, so the two pictures must agree pixel by pixel.
  EXPECT_EQ(pixelsOf(black), e);
}

TEST_F(ColorButtonTest, ADisabledButtonTintsItsLightPixelsAsPillowDoes) {
  // No captions: they are drawn after the tint.
  ColorButton& plain = add(1);
  ColorButton& tinted = add(1);
  // Both get the same fill, leaving m_backColor as the one difference: the plain button then
  // serves as the untinted input for the reference.
  plain.m_fillColor = RGB(250, 250, 250);
  tinted.m_fillColor = RGB(250, 250, 250);
  tinted.m_backColor = RGB(255, 200, 120);
  plain.EnableWindow(FALSE);
  tinted.EnableWindow(FALSE);
  m_page.paint();
  // The untinted button as a picture, tinted by the reference.
  CRect r;
  plain.GetWindowRect(&r);
  const platform::Image whole = m_page.picture();
  platform::Image before;
  before.width = r.Width();
  before.height = r.Height();
  for (LONG y = r.top; y < r.bottom; ++y) {
    for (LONG x = r.left; x < r.right; ++x) before.pixels.push_back(whole.at(x, y));
  }
  const std::string png = "/tmp/ryl_disabled_swatch_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(platform::writePng(before, png));
  // FFC878 is the tinted button's m_backColor, 255, 200, 120, in hexadecimal.
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/common/controls/references/recolour_reference.py"),
                           "image " + png + "\nmultiply FFC878 500\n");
  std::remove(png.c_str());
  std::istringstream expected(reference.output);
  const std::vector<std::uint32_t> ours = pixelsOf(tinted);
  // The overlay bitmap keys its own white away on the plain button only: compare outside it.
  for (int y = 0; y < kButton.cy; ++y) {
    for (int x = 0; x < kButton.cx; ++x) {
      // One word is read for every pixel, including those skipped below; otherwise the reference's
      // words would fall out of step with the positions.
      std::string word;
      ASSERT_TRUE(expected >> word);
      if (x >= 1 && x < 27 && y >= 1 && y < 25) continue;
      EXPECT_EQ(ours[static_cast<std::size_t>(y * kButton.cx + x)], std::stoul(word, nullptr, 16)) << x << "," << y;
    }
  }
}

TEST_F(ColorButtonTest, APressOnTheRightPartOfASplitButtonFallsOnTheSplit) {
  ColorButton& split = add(5, u"More");
  RECT r{};
  split.GetClientRect(&r);
  // On a button 60 wide this is x = 55, in the split part. The split counts only during the press:
  // the release clears it.
  m_page.input().press(split.m_hWnd, POINT{r.right - 5, 10});
  EXPECT_TRUE(split.isOverSplit());
  m_page.input().release(split.m_hWnd, POINT{r.right - 5, 10});
  EXPECT_FALSE(split.isOverSplit());
  m_page.input().press(split.m_hWnd, POINT{5, 10});
  EXPECT_FALSE(split.isOverSplit());
  m_page.input().release(split.m_hWnd, POINT{5, 10});
}

TEST_F(ColorButtonTest, AFlatButtonTracksTheMouseUntilItLeaves) {
  ColorButton& flat = add(2, u"Flat");
  ColorButton& other = add(1);
  m_page.input().moveTo(flat.m_hWnd, POINT{10, 10});
  EXPECT_TRUE(flat.isTracking());
  m_page.input().moveTo(other.m_hWnd, POINT{10, 10});
  EXPECT_FALSE(flat.isTracking());
  EXPECT_FALSE(other.isTracking());  // framed buttons do not track
}

TEST_F(ColorButtonTest, ATypeOtherThanAPushButtonMarksTheDefault) {
  ColorButton& normal = add(1);
  ColorButton& byDefault = add(1, u"OK", BS_DEFPUSHBUTTON);
  EXPECT_FALSE(normal.isDefault());
  EXPECT_TRUE(byDefault.isDefault());
  // Owner drawing takes over the type bits that held BS_DEFPUSHBUTTON, so the style no longer
  // tells a default button; isDefault() has to be asked.
  EXPECT_EQ(byDefault.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  EXPECT_EQ(byDefault.ShowMenu(nullptr), 0);
}

// Copies the button's part of the page's picture into `into`.
void copyCell(const test::ControlPage& page, const ColorButton& button, platform::Image& into) {
  // Takes a new picture on each call, so the button must already be drawn in the wanted state. The
  // pixels keep their position, so the target has to be laid out like the page's picture.
  const platform::Image now = page.picture();
  CRect r;
  button.GetWindowRect(&r);
  for (LONG y = r.top; y < r.bottom; ++y) {
    for (LONG x = r.left; x < r.right; ++x) {
      into.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(into.width) + static_cast<std::size_t>(x)] = now.at(x, y);
    }
  }
}

TEST_F(ColorButtonTest, PicturesOfTheStylesInTheirStates) {
  // One row per state (normal, hot, pressed, checked, disabled, focused), one column per style.
  constexpr int kStyles = ColorButton::kStyleCount;
  for (int row = 0; row < 6; ++row) {
    for (int style = 0; style < kStyles; ++style) {
      auto button = std::make_unique<ColorButton>();
      const int left = 8 + style * 68;
      const int top = 8 + row * 38;
      // The ids leave 20 numbers to a row, which keeps them distinct for up to 20 styles.
      m_page.place(*button, u"Button", style >= 9 ? u"Mark" : u"Swatch", BS_PUSHBUTTON,
                   RECT{left, top, left + 60, top + 30}, 500 + row * 20 + style);
      button->SetStyle(style);
      button->SetFocusMode(2);
      if (style % 3 == 1) button->m_fillColor = RGB(40, 160, 90);
      m_buttons.push_back(std::move(button));
    }
  }
  // Relies on the buttons having been added row by row, with kStyles to a row.
  auto at = [&](int row, int style) -> ColorButton& { return *m_buttons[static_cast<std::size_t>(row * kStyles + style)]; };
  // The fixture's page is 200 high, while six rows need 8 + 6 * 38 = 236, so it grows before it is
  // painted.
  m_page.MoveWindow(0, 0, 8 + kStyles * 68, 8 + 6 * 38);
  for (int style = 0; style < kStyles; ++style) {
    at(3, style).SetCheck(true);
    at(4, style).Enable(false);
  }
  m_page.paint();
  // The base picture has the normal, checked and disabled rows in their final form; the loop below
  // replaces the cells of the other three.
  platform::Image picture = m_page.picture();
  // The states that only one button can have at a time, each taken as it is drawn.
  for (int style = 0; style < kStyles; ++style) {
    ColorButton& hot = at(1, style);
    RECT r{};
    hot.GetClientRect(&r);
    m_page.input().moveTo(hot.m_hWnd, centreOf(r));
    // Drawn at once, so that the copy shows the state just set.
    hot.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    copyCell(m_page, hot, picture);
    ColorButton& pressed = at(2, style);
    // Sets the pressed look without a click, so no check changes; it is taken back after the copy.
    pressed.SendMessage(BM_SETSTATE, TRUE);
    pressed.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    copyCell(m_page, pressed, picture);
    pressed.SendMessage(BM_SETSTATE, FALSE);
    ColorButton& focused = at(5, style);
    focused.SetFocus();
    m_page.pump();
    copyCell(m_page, focused, picture);
  }
  m_page.input().moveTo(m_page.m_hWnd, POINT{1, 1});
  EXPECT_TRUE(platform::writePng(picture, test::controlPicturePath("color_button")));
  auto cell = [&](int row, int style) {
    std::vector<std::uint32_t> out;
    // The same geometry as the placing above: 30 rows from 8 + row * 38, and 60 columns from 8 +
    // style * 68.
    for (int y = 8 + row * 38; y < 38 + row * 38; ++y) {
      for (int x = 8 + style * 68; x < 68 + style * 68; ++x) out.push_back(picture.at(x, y) & 0xFFFFFFu);
    }
    return out;
  };
  for (int style = 0; style < kStyles; ++style) {
    SCOPED_TRACE(style);
    EXPECT_NE(cell(4, style), cell(0, style));  // disabled
    // The lower styles are not compared here, since a push button does not hold a check.
    if (style >= 7) {
      EXPECT_NE(cell(3, style), cell(0, style));  // checked
    }
    if (style != 0 && style != 2 && style != 4 && style != 6 && style != 8) {
      EXPECT_NE(cell(2, style), cell(0, style));  // pressed, where a frame shows it
    }
  }
  for (int style : {2, 4, 6, 8}) EXPECT_NE(cell(1, style), cell(0, style)) << style;  // flat: the frame shows when hot
  for (int style : {1, 3, 5}) EXPECT_NE(cell(5, style), cell(0, style)) << style;    // focus rectangle
}

}  // namespace
