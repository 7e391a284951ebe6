// The icon label: its icons and state, its bitmaps with their masks and derived copies, colour
// offsets, image placement, the disabled look, hover tracking in flat mode and the button
// messages it answers; a picture of its states.
#include "common/controls/IconLabel.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/image_objects.h"
#include "platform/system_params.h"
#include "support/control_page_tools.h"

namespace {

constexpr std::uint32_t kRed = 0xFF0000u;
constexpr std::uint32_t kMagenta = 0xFF00FFu;

// A square icon of one colour (hot spot in its centre, as icons have).
HICON squareIcon(int side, std::uint32_t rgb) {
  platform::Image image;
  image.width = side;
  image.height = side;
  image.pixels.assign(static_cast<std::size_t>(side * side), 0xFF000000u | rgb);
  return platform::createIcon(image, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side), 0),
                              POINT{side / 2, side / 2}, true, false);
}

// A bitmap of `side` x `side`: its left half `left`, its right half `right`.
HBITMAP halvesBitmap(int side, std::uint32_t left, std::uint32_t right) {
  platform::Image image;
  image.width = side;
  image.height = side;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) image.pixels.push_back(0xFF000000u | (x < side / 2 ? left : right));
  }
  return platform::createBitmap(image, 32, false);
}

std::uint32_t pixel(const platform::Image& picture, int x, int y) { return picture.at(x, y) & 0xFFFFFFu; }

// The box of the pixels of one colour inside a rectangle; empty when none.
RECT boxOf(const platform::Image& picture, const RECT& area, std::uint32_t rgb) {
  RECT box{area.right, area.bottom, area.left, area.top};
  for (LONG y = area.top; y < area.bottom; ++y) {
    for (LONG x = area.left; x < area.right; ++x) {
      if (pixel(picture, x, y) != rgb) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box;
}

class CIconLabelTest : public ::testing::Test {
 protected:
  CIconLabel& add(CIconLabel& label, const char16_t* text, RECT r, int id, DWORD style = BS_PUSHBUTTON) {
    EXPECT_TRUE(test::attach(page, label, u"Button", text, style | WS_TABSTOP, r, id));
    return label;
  }
  test::ControlPage page{SIZE{420, 60}};
};

TEST_F(CIconLabelTest, TakesThreeIconsAndFreesWhatItReadsOfThem) {
  CIconLabel label;
  add(label, u"", RECT{10, 10, 50, 50}, 50);
  const std::size_t bitmaps = platform::liveBitmapCount();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(label.AddIconHandle(squareIcon(16, kRed)), CIconLabel::kOk);
  EXPECT_EQ(platform::liveBitmapCount(), bitmaps);  // the icon information's two bitmaps are freed
  const std::size_t icons = platform::liveIconCount();
  EXPECT_EQ(label.AddIconHandle(squareIcon(16, kRed)), CIconLabel::kOk);
  EXPECT_EQ(label.GetIconCount(), 3);  // the fourth is refused
  EXPECT_EQ(platform::liveIconCount(), icons);
  EXPECT_EQ(label.AddIconHandle(nullptr), CIconLabel::kInvalidResource);
  EXPECT_EQ(label.SetState(3), CIconLabel::kBadParam);
  EXPECT_EQ(label.GetState(), 0);
  EXPECT_EQ(label.SetState(2), CIconLabel::kOk);
  EXPECT_EQ(label.GetState(), 2);
}

TEST_F(CIconLabelTest, OffsetColorKeepsTheHueWithinTheRange) {
  struct Case {
    COLORREF color;
    short shade;
    COLORREF expected;
  };
  const Case cases[] = {
      {RGB(200, 100, 50), 100, RGB(255, 155, 105)},
      {RGB(30, 100, 200), -100, RGB(0, 70, 170)},
      {RGB(10, 20, 30), 40, RGB(50, 60, 70)},
      {RGB(255, 0, 0), 50, RGB(255, 0, 0)},
  };
  CIconLabel label;
  for (const Case& c : cases) {
    label.SetColor(CIconLabel::kColorBackOut, c.color, FALSE);
    EXPECT_EQ(label.OffsetColor(CIconLabel::kColorBackOut, c.shade, FALSE), CIconLabel::kOk);
    COLORREF result = 0;
    label.GetColor(CIconLabel::kColorBackOut, &result);
    EXPECT_EQ(result, c.expected);
  }
  EXPECT_EQ(label.OffsetColor(6, 10), CIconLabel::kInvalidIndex);
  EXPECT_EQ(label.OffsetColor(0, 256), CIconLabel::kBadParam);
  EXPECT_EQ(label.SetColor(6, 0), CIconLabel::kInvalidIndex);
  EXPECT_EQ(label.SetAlign(4), CIconLabel::kInvalidAlign);
}

TEST_F(CIconLabelTest, PlacesItsImageByTheAlignmentAndDrawsTheDisabledLookEmbossed) {
  CIconLabel centred, left, disabled, bitmap;
  const RECT a{10, 10, 60, 50};
  const RECT b{70, 10, 170, 50};
  const RECT c{180, 10, 280, 50};
  const RECT d{290, 10, 340, 50};
  add(centred, u"", a, 51);
  add(left, u"Good", b, 52);
  add(disabled, u"Good", c, 53);
  add(bitmap, u"", d, 54);
  for (CIconLabel* label : {&centred, &left, &disabled}) label->AddIconHandle(squareIcon(16, kRed));
  disabled.EnableWindow(FALSE);
  // Magenta is the transparent colour: the label's face shows there.
  EXPECT_EQ(bitmap.SetBitmaps(halvesBitmap(16, kMagenta, 0x0000FFu), RGB(255, 0, 255)), CIconLabel::kOk);

  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(picture, test::controlPicturePath("icon_label_align")));
  EXPECT_EQ(boxOf(picture, a, kRed), (RECT{27, 22, 43, 38}));  // centred both ways in 50 x 40
  EXPECT_EQ(boxOf(picture, b, kRed), (RECT{73, 22, 89, 38}));  // margin 3, centred vertically
  EXPECT_EQ(boxOf(picture, c, kRed).left, c.right);           // no red: the icon is greyed
  // The caption of the disabled label is embossed: shadow ink, no black.
  EXPECT_LT(boxOf(picture, c, colorrefToDibPixel(GetSysColor(COLOR_BTNSHADOW))).left, c.right);
  EXPECT_EQ(boxOf(picture, c, 0x000000u).left, c.right);
  const std::uint32_t face = colorrefToDibPixel(GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(pixel(picture, d.left + 17 + 2, d.top + 20), face);  // the transparent half
  EXPECT_EQ(pixel(picture, d.left + 17 + 12, d.top + 20), 0x0000FFu);
}

TEST_F(CIconLabelTest, SecondBitmapsAreDerivedCopiesThatKeepTheTransparentColour) {
  CIconLabel darker, grey;
  add(darker, u"", RECT{10, 10, 42, 42}, 55);
  add(grey, u"", RECT{50, 10, 82, 42}, 56);
  EXPECT_EQ(darker.SetBitmaps(halvesBitmap(16, kMagenta, 0xC08040u), RGB(255, 0, 255), CIconLabel::kBitmapDarker),
            CIconLabel::kOk);
  EXPECT_EQ(grey.SetBitmaps(halvesBitmap(16, kMagenta, 0xC08040u), RGB(255, 0, 255), CIconLabel::kBitmapGrey),
            CIconLabel::kOk);
  darker.SetState(1);  // no icons: the state follows the icon count only
  EXPECT_EQ(darker.GetState(), 0);
  EXPECT_EQ(darker.SetBitmaps(static_cast<HBITMAP>(nullptr), 0), CIconLabel::kOk);
  const std::size_t bitmaps = platform::liveBitmapCount();
  EXPECT_EQ(grey.SetBitmaps(halvesBitmap(8, 0, 0), 0, reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(0x7777))),
            CIconLabel::kInvalidResource);
  // The four bitmaps it held (two images, two masks) and the one given went; nothing is left over.
  EXPECT_EQ(platform::liveBitmapCount(), bitmaps - 4);
}

TEST_F(CIconLabelTest, TheHoverStateEndsWhenTheMouseLeavesOrTheLabelIsDisabled) {
  CIconLabel label;
  add(label, u"Hover", RECT{10, 10, 110, 40}, 57);
  HWND other = page.add(u"Static", u"x", SS_LEFT, RECT{200, 10, 260, 40}, 58);
  auto input = page.input();
  input.moveTo(label.m_hWnd, POINT{20, 10});
  EXPECT_TRUE(label.IsMouseOver());
  input.moveTo(other, POINT{5, 5});
  EXPECT_FALSE(label.IsMouseOver());
  input.moveTo(label.m_hWnd, POINT{20, 10});
  EXPECT_TRUE(label.IsMouseOver());
  label.SendMessage(WM_CANCELMODE);
  EXPECT_FALSE(label.IsMouseOver());
  input.moveTo(label.m_hWnd, POINT{25, 10});
  ASSERT_TRUE(label.IsMouseOver());
  label.EnableWindow(FALSE);
  EXPECT_FALSE(label.IsMouseOver());
}

TEST_F(CIconLabelTest, AnswersTheButtonMessagesAsALabel) {
  CIconLabel check, push;
  add(check, u"Check", RECT{10, 10, 110, 40}, 59, BS_AUTOCHECKBOX);
  add(push, u"Push", RECT{120, 10, 220, 40}, 60, BS_DEFPUSHBUTTON);
  EXPECT_EQ(check.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_TRUE(push.GetDefault());
  check.SendMessage(BM_SETCHECK, BST_INDETERMINATE);
  EXPECT_EQ(check.SendMessage(BM_GETCHECK), 1);
  push.SendMessage(BM_SETCHECK, BST_CHECKED);
  EXPECT_EQ(push.SendMessage(BM_GETCHECK), 0);  // not a check box
  push.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EXPECT_FALSE(push.GetDefault());
  EXPECT_EQ(push.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_TRUE(push.SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(push.SetLabelCursor(4242), CIconLabel::kInvalidResource);
}

TEST_F(CIconLabelTest, PictureOfItsStates) {
  CIconLabel normal, hot, focused, disabled, framed;
  const RECT cells[] = {{10, 10, 85, 50}, {90, 10, 165, 50}, {170, 10, 245, 50}, {250, 10, 325, 50}, {330, 10, 405, 50}};
  CIconLabel* labels[] = {&normal, &hot, &focused, &disabled, &framed};
  const char16_t* texts[] = {u"Good", u"Hot", u"Focus", u"Off", u"Frame"};
  for (int i = 0; i < 5; ++i) {
    add(*labels[i], texts[i], cells[i], 70 + i);
    labels[i]->AddIconHandle(squareIcon(16, i == 3 ? 0x008000u : 0x00A000u));
  }
  framed.SetFlat(FALSE);
  disabled.EnableWindow(FALSE);
  focused.SetFlatFocus(TRUE);
  focused.SetFocus();
  page.input().moveTo(hot.m_hWnd, POINT{30, 20});
  ASSERT_TRUE(hot.IsMouseOver());
  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(picture, test::controlPicturePath("icon_label")));
  // The hot label has its thin raised border, the normal one none.
  const std::uint32_t highlight = colorrefToDibPixel(GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(pixel(picture, cells[1].left + 5, cells[1].top), highlight);
  EXPECT_NE(pixel(picture, cells[0].left + 5, cells[0].top), highlight);
  // The label that is not flat has its raised 3-D edge of two lines.
  EXPECT_EQ(pixel(picture, cells[4].left, cells[4].top + 5), highlight);
  EXPECT_EQ(pixel(picture, cells[4].right - 1, cells[4].top + 5), colorrefToDibPixel(GetSysColor(COLOR_3DDKSHADOW)));
  EXPECT_EQ(pixel(picture, cells[4].right - 2, cells[4].top + 5), colorrefToDibPixel(GetSysColor(COLOR_BTNSHADOW)));
}

}  // namespace
