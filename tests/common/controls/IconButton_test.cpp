// The icon button: toggles in groups with the double-click lock, the placing of icon and
// caption, the mnemonic, the tinted themed face, WM_SETICON, the tooltip on the parent, and the
// pictures of its states, classic and themed.
#include "common/controls/IconButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/controls/PixelTints.h"
#include "platform/gdi/draw_recorder.h"
#include "platform/image_objects.h"
#include "platform/registry.h"
#include "platform/system_params.h"
#include "support/control_page.h"

namespace {

// Puts owner-drawn icon buttons on a test page, works them with scripted mouse input and messages,
// and judges them by their state and by the pixels of the page's picture. The fixture owns the
// page, one icon and the buttons; add() creates a button's window before sending it the icon. The
// icon has a colour of its own, which lets iconBox() find it in a picture. Button groups, visual
// styles and the registry are shared beyond a single button, so the fixture's destructor clears
// them between tests.
constexpr std::uint32_t kIconColour = 0x2060E0;  // DIB pixel of the test icon

// A 16 x 16 icon of one colour with a transparent border of two pixels.
HICON makeIcon(std::uint32_t colour = kIconColour) {
  platform::Image image;
  image.width = 16;
  image.height = 16;
  std::vector<std::uint8_t> mask(256, 1);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Coordinates 2 to 13 are inside, a block of 12 x 12. Pixel and mask must agree: inside,
      // alpha is full and the mask 0; in the border, alpha is 0 and the mask 1.
      const bool inside = x >= 2 && x < 14 && y >= 2 && y < 14;
      image.pixels.push_back(inside ? (0xFF000000u | colour) : 0u);
      mask[static_cast<std::size_t>(y * 16 + x)] = inside ? 0 : 1;
    }
  }
  return platform::createIcon(image, mask, POINT{8, 8}, true, false);
}

class IconButtonTest : public ::testing::Test {
 protected:
  IconButtonTest() : m_page(SIZE{420, 160}, RGB(240, 240, 240)), m_input(m_page.input()) {
    platform::registrySetString("HKEY_CURRENT_USER\\Control Panel\\Appearance", "Current", "Windows XP");
    m_icon = makeIcon();
  }
  ~IconButtonTest() override {
    // The buttons go before the icon they draw with, and their going also takes them out of their
    // groups.
    m_buttons.clear();
    DestroyIcon(m_icon);
    platform::setVisualStyles(false);
    platform::registryClear();
  }

  // The returned reference stays valid when more buttons are added: the vector may move its
  // pointers, but the buttons themselves stay where they are on the heap. Ids count up from 100 in
  // the order of adding.
  CIconButton& add(const char16_t* caption, RECT r) {
    auto button = std::make_unique<CIconButton>();
    m_page.place(*button, u"Button", caption, BS_OWNERDRAW, r, 100 + static_cast<int>(m_buttons.size()));
    button->m_iconWidth = 16;
    button->m_iconHeight = 16;
    button->SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    m_buttons.push_back(std::move(button));
    return *m_buttons.back();
  }
  void click(CIconButton& button) { m_input.click(button.m_hWnd, POINT{5, 5}); }
  // The bounding box of the icon's colour in the page's picture.
  RECT iconBox(const RECT& within) {
    const platform::Image picture = m_page.picture();
    // The box starts inside out, so that the first matching pixel sets all four sides. If none
    // matches it stays that way, and its right side equals within.left; the disabled-button test
    // reads that as "no icon". Right and bottom are exclusive.
    RECT box{within.right, within.bottom, within.left, within.top};
    for (LONG y = within.top; y < within.bottom; ++y) {
      for (LONG x = within.left; x < within.right; ++x) {
        // The top byte is masked off, so only the colour counts and not the alpha.
        if ((picture.at(x, y) & 0xFFFFFFu) != kIconColour) continue;
        box = RECT{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
      }
    }
    return box;
  }

  // Must stay declared before m_input, which the constructor initialises from this page.
  test::ControlPage m_page;
  platform::InputScript m_input;
  HICON m_icon = nullptr;
  std::vector<std::unique_ptr<CIconButton>> m_buttons;
};

TEST_F(IconButtonTest, TwoTogglesOfAGroupPutEachOtherUp) {
  CIconButton& first = add(u"", RECT{10, 10, 50, 50});
  CIconButton& second = add(u"", RECT{60, 10, 100, 50});
  for (CIconButton* b : {&first, &second}) {
    b->m_toggle = true;
    b->SetStyle(3);
    ASSERT_TRUE(b->SetGroup(u"tools"));
  }
  click(first);
  EXPECT_TRUE(first.IsChecked());
  // Checking the second button puts the first one up through their common group. The next click
  // finds the second already down and puts it up, so a group of toggles may end with no button
  // down.
  click(second);
  EXPECT_TRUE(second.IsChecked());
  EXPECT_FALSE(first.IsChecked());
  click(second);
  EXPECT_FALSE(second.IsChecked());  // a toggle flips
}

TEST_F(IconButtonTest, ADoubleClickLocksAButtonThatIsDownUntilTheNextClick) {
  CIconButton& button = add(u"", RECT{10, 10, 50, 50});
  button.m_toggle = true;
  button.SetStyle(3);
  button.SetGroup(u"tools");
  // Two separate clicks would leave a toggle up again; the double click leaves it down and locked.
  m_input.doubleClick(button.m_hWnd, POINT{5, 5});
  ASSERT_TRUE(button.IsChecked());
  EXPECT_TRUE(button.IsLocked());
  // The flag says whether locked buttons are put up as well. Without it the locked button stays
  // down and the answer is false, as it is below for an empty or unknown group name.
  EXPECT_FALSE(CIconButton::UncheckGroup(u"tools", false));
  EXPECT_TRUE(button.IsChecked());
  EXPECT_TRUE(CIconButton::UncheckGroup(u"tools", true));
  EXPECT_FALSE(button.IsChecked());
  // The forced release also took the lock away, so a plain click brings the button down unlocked
  // and the unforced call can put it up.
  click(button);
  EXPECT_TRUE(button.IsChecked());
  EXPECT_FALSE(button.IsLocked());
  EXPECT_TRUE(CIconButton::UncheckGroup(u"tools", false));
  EXPECT_FALSE(CIconButton::UncheckGroup(u"", true));
  EXPECT_FALSE(CIconButton::UncheckGroup(u"no such group", true));
}

TEST_F(IconButtonTest, StylesPutTheButtonUpExceptFourAndFive) {
  CIconButton& button = add(u"", RECT{10, 10, 50, 50});
  button.SetCheck(true);
  button.SetStyle(4);
  EXPECT_TRUE(button.IsChecked());
  button.SetStyle(1);
  EXPECT_FALSE(button.IsChecked());
  // SetCheck answers the state before the call: up the first time, down the second.
  EXPECT_FALSE(button.SetCheck(true));
  EXPECT_TRUE(button.SetCheck(true));
}

TEST_F(IconButtonTest, WithoutCaptionTheIconIsCentredAndWithOneItSitsAtTheLeft) {
  add(u"", RECT{10, 10, 50, 46});
  add(u"Line", RECT{60, 10, 160, 46});
  m_page.paint();
  const RECT centred = iconBox(RECT{10, 10, 50, 46});
  // (40 - 16) / 2 = 12 and (36 - 16 - 1) / 2 = 9, then the icon's two transparent pixels.
  EXPECT_EQ(centred.left, 10 + 12 + 2);
  EXPECT_EQ(centred.top, 10 + 9 + 2);
  const RECT left = iconBox(RECT{60, 10, 160, 46});
  EXPECT_EQ(left.left, 60 + 6 + 2);
  // Beside a caption the vertical rounding goes the other way: (36 - 16 + 1) / 2 = 10, one pixel
  // lower than the 9 of the icon alone. With the transparent border the colour starts at y = 22.
  EXPECT_EQ(left.top, 10 + (36 - 16 + 1) / 2 + 2);
}

TEST_F(IconButtonTest, TheMnemonicIsDrawnWithoutItsAmpersandAndUnderlinedInTheClassicLook) {
  CIconButton& plain = add(u"Line", RECT{10, 10, 110, 40});
  CIconButton& marked = add(u"&Line", RECT{10, 50, 110, 80});
  m_page.paint();
  const platform::Image picture = m_page.picture();
  int differences = 0;
  int underline = 0;
  // Both buttons have the same size and left edge and lie 40 pixels apart, so equal offsets can be
  // compared directly.
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 100; ++x) {
      const std::uint32_t a = picture.at(10 + x, 10 + y) & 0xFFFFFFu;
      const std::uint32_t b = picture.at(10 + x, 50 + y) & 0xFFFFFFu;
      if (a != b) {
        ++differences;
        if (b == colorrefToDibPixel(marked.m_textColor)) ++underline;
      }
    }
  }
  // The same text, plus a line under its first letter.
  EXPECT_GT(underline, 2);
  // If the ampersand were drawn or took up room, the letters would shift and leave differing
  // pixels that are not in the text colour.
  EXPECT_EQ(differences, underline);
  (void)plain;
}

TEST_F(IconButtonTest, AThemedFaceIsTintedByTheFaceColourWithTheRingInTheColourAround) {
  // Visual styles have to be on before the theme is opened, or there would be no theme to open.
  platform::setVisualStyles(true);
  CXPTheme theme;
  theme.Open(m_page.m_hWnd);
  ASSERT_TRUE(theme.isOpen());
  CIconButton& white = add(u"", RECT{10, 10, 60, 40});
  CIconButton& tinted = add(u"", RECT{70, 10, 120, 40});
  white.m_theme = &theme;
  tinted.m_theme = &theme;
  EXPECT_EQ(white.m_faceColor, 0xFFFFFFu);  // the scheme's button colour
  tinted.m_faceColor = RGB(255, 210, 160);
  tinted.m_backColor = RGB(10, 200, 30);
  // Without icons the whole face can be compared, pixel by pixel.
  white.SendMessage(WM_SETICON, ICON_BIG, 0);
  tinted.SendMessage(WM_SETICON, ICON_BIG, 0);
  m_page.paint();
  const platform::Image picture = m_page.picture();
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 50; ++x) {
      const std::uint32_t face = picture.at(10 + x, 10 + y) & 0xFFFFFFu;
      const std::uint32_t ours = picture.at(70 + x, 10 + y) & 0xFFFFFFu;
      // The buttons are 50 x 30, so the ring is the outermost row or column on each side. Inside
      // it, the white button's pixel at the same offset is the input from which the expected tint
      // is computed.
      const bool ring = x == 0 || y == 0 || x == 49 || y == 29;
      ASSERT_EQ(ours, ring ? colorrefToDibPixel(tinted.m_backColor) : pixeltint::greyTint(face, tinted.m_faceColor))
          << x << "," << y;
    }
  }
}

TEST_F(IconButtonTest, ADisabledButtonEmbossesItsCaptionAndIcon) {
  CIconButton& button = add(u"Tool", RECT{10, 10, 110, 40});
  button.Disable();
  // The recorder has to exist before the paint whose calls it is to collect.
  platform::DrawRecorder recorder;
  m_page.paint();
  const auto states = recorder.callsNamed("DrawState");
  ASSERT_EQ(states.size(), 2u);
  // The state flags are the last argument of DrawState; the two calls are one for the caption and
  // one for the icon.
  for (const auto& call : states) EXPECT_NE(call.integer(call.args.size() - 1) & DSS_DISABLED, 0) << call.text();
  EXPECT_EQ(iconBox(RECT{10, 10, 110, 40}).right, 10);  // the icon's colour is gone
  button.Enable();
  EXPECT_GT(iconBox(RECT{10, 10, 110, 40}).right, 10);
}

TEST_F(IconButtonTest, WMSetIconReplacesTheIconAndAnswersThePreviousOne) {
  CIconButton& button = add(u"", RECT{10, 10, 50, 50});
  const HICON other = makeIcon(0x10A040);
  EXPECT_EQ(reinterpret_cast<HICON>(button.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(other))), m_icon);
  m_page.paint();
  EXPECT_EQ(button.icon(), other);
  // The icon is placed at x = 10 + 12 = 22 and y = 10 + (40 - 16 - 1) / 2 = 21, so this is its
  // pixel (8, 8), well inside the coloured block.
  EXPECT_EQ(m_page.pixel(30, 29), 0x10A040u);
  DestroyIcon(other);
}

TEST_F(IconButtonTest, ADestroyedButtonLeavesItsGroup) {
  CIconButton& first = add(u"", RECT{10, 10, 50, 50});
  CIconButton& second = add(u"", RECT{60, 10, 100, 50});
  first.SetGroup(u"tools");
  second.SetGroup(u"tools");
  // Only the window goes; the C++ object stays in m_buttons. Leaving the group therefore hangs on
  // the window's end and not on the destructor.
  first.DestroyWindow();
  EXPECT_EQ(CIconButton::groups().members(u"tools"), std::vector<HWND>{second.m_hWnd});
  // With the last member gone the group itself must disappear, not remain as an empty entry.
  m_buttons.clear();
  EXPECT_FALSE(CIconButton::groups().exists(u"tools"));
}

TEST_F(IconButtonTest, TheTooltipIsDrawnOnTheParentAndTakenAwayAgain) {
  CIconButton& button = add(u"", RECT{10, 10, 50, 50});
  m_page.paint();
  const platform::Image before = m_page.picture();
  button.SetTooltip(u"Draw a line", true);
  button.m_tooltipPosition = POINT{380, 60};  // passes the right edge: moved left
  button.ShowTooltip();
  EXPECT_TRUE(button.isTooltipShown());
  const platform::Image shown = m_page.picture();
  // This point lies left of the x = 380 asked for, so yellow here shows that the tooltip was
  // moved.
  EXPECT_EQ(shown.at(370, 70) & 0xFFFFFFu, 0xFFFF00u);  // yellow
  // The page is 420 wide; its last column is unchanged, so the moved tooltip ends before the edge.
  EXPECT_EQ(shown.at(419, 62) & 0xFFFFFFu, before.at(419, 62) & 0xFFFFFFu);
  button.HideTooltip();
  // The tooltip covers the parent's own pixels, so hiding it must bring back every one of them.
  EXPECT_EQ(m_page.picture().pixels, before.pixels);
}

TEST_F(IconButtonTest, AThemeChangeReopensTheThemeAndRepaints) {
  platform::setVisualStyles(true);
  CXPTheme theme;
  theme.Open(m_page.m_hWnd);
  CIconButton& button = add(u"", RECT{10, 10, 50, 50});
  button.m_theme = &theme;
  // Painting first leaves nothing waiting to be redrawn, so the update region found below comes
  // from the theme message.
  m_page.paint();
  button.SendMessage(WM_THEMECHANGED);
  EXPECT_TRUE(theme.isOpen());
  RECT dirty{};
  EXPECT_TRUE(GetUpdateRect(button.m_hWnd, &dirty, FALSE));
}

TEST_F(IconButtonTest, PicturesOfItsStatesClassicAndThemed) {
  std::vector<platform::Image> rows;
  for (const bool themed : {false, true}) {
    platform::setVisualStyles(themed);
    test::ControlPage page(SIZE{8 + 6 * 88, 48}, RGB(255, 255, 255));
    CXPTheme theme;
    theme.Open(page.m_hWnd);
    // Declared after the page and the theme and so destroyed before them; the buttons keep a
    // pointer to that theme.
    std::vector<std::unique_ptr<CIconButton>> buttons;
    const char16_t* captions[] = {u"&Line", u"&Line", u"&Line", u"&Line", u"&Line", u"&Line"};
    for (int i = 0; i < 6; ++i) {
      auto button = std::make_unique<CIconButton>();
      // Buttons are 80 wide and start every 88 pixels; the sixth ends at 528, which leaves a
      // margin of 8 on a page of 536.
      page.place(*button, u"Button", captions[i], BS_OWNERDRAW, RECT{8 + i * 88, 8, 88 + i * 88, 40}, 100 + i);
      button->m_iconWidth = 16;
      button->m_iconHeight = 16;
      button->m_theme = &theme;
      button->SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
      buttons.push_back(std::move(button));
    }
    buttons[1]->SendMessage(BM_SETSTATE, TRUE);  // pressed
    buttons[2]->SetCheck(true);                   // down
    buttons[3]->Disable();
    buttons[5]->m_faceColor = RGB(255, 214, 170);  // a style's button colour
    buttons[5]->m_backColor = RGB(255, 255, 255);
    page.paint();
    // The focus is given after the first paint, so pump() has to deliver the repaint before the
    // picture is taken.
    buttons[4]->SetFocus();
    page.pump();
    rows.push_back(page.picture());
  }
  EXPECT_TRUE(platform::writePng(test::stackPictures(rows), test::controlPicturePath("icon_button")));
  for (const platform::Image& row : rows) {
    auto cell = [&](int i) {
      std::vector<std::uint32_t> out;
      for (int y = 8; y < 40; ++y) {
        for (int x = 8 + i * 88; x < 88 + i * 88; ++x) out.push_back(row.at(x, y) & 0xFFFFFFu);
      }
      return out;
    };
    // All captions and icons are alike, so a difference from the plain button 0 comes from the
    // state alone. The tinted button 5 is in the picture but is not compared.
    for (int i = 1; i < 5; ++i) EXPECT_NE(cell(i), cell(0)) << i;
  }
}

}  // namespace
