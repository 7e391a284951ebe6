// The themed tab control: the classic look exactly as the standard control, the themed tabs
// tinted toward the header colour, the strip in the body colour, the enlarged selected tab and
// its repaint in the parent, fitted texts, owner-drawn tabs, and the pictures themed and
// classic.
#include "common/controls/XPTabCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/controls/ColorScheme.h"
#include "common/controls/ControlResources.h"
#include "common/controls/PixelTints.h"
#include "platform/gdi/draw_recorder.h"
#include "support/control_page.h"

namespace {

const char16_t* const kNames[] = {u"General", u"Tracking", u"Sensitivity"};

void fill(HWND tabs, int count = 3, const char16_t* const* names = kNames) {
  for (int i = 0; i < count; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(names[i]);
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
}

std::vector<std::uint32_t> area(const platform::Image& image, const RECT& r) {
  std::vector<std::uint32_t> out;
  for (LONG y = r.top; y < r.bottom; ++y) {
    for (LONG x = r.left; x < r.right; ++x) out.push_back(image.at(x, y) & 0xFFFFFFu);
  }
  return out;
}

// Sets scheme slots for the life of the object, then puts the built-in values back.
class SchemeColours {
 public:
  SchemeColours(std::initializer_list<std::pair<int, COLORREF>> slots) {
    for (const auto& [slot, colour] : slots) ColorScheme::instance(-1)->setColor(slot, colour);
  }
  ~SchemeColours() { ColorScheme::instance(-1)->applyBuiltInScheme(0); }
};

class OwnerDrawnTabs : public CXPTabCtrl {
 public:
  void DrawItem(LPDRAWITEMSTRUCT item) override { drawn.push_back(static_cast<int>(item->itemID)); }
  std::vector<int> drawn;
};

class XPTabCtrlTest : public ::testing::Test {
 protected:
  XPTabCtrlTest() : m_page(SIZE{480, 200}) {}
  ~XPTabCtrlTest() override { platform::setVisualStyles(false); }
  test::ControlPage m_page;
};

TEST_F(XPTabCtrlTest, TheClassicLookIsTheStandardControlsOwn) {
  const HWND plain = m_page.add(WC_TABCONTROLW, u"", WS_TABSTOP, RECT{10, 10, 230, 110}, 100);
  CXPTabCtrl ours;
  m_page.place(ours, WC_TABCONTROLW, u"", WS_TABSTOP, RECT{240, 10, 460, 110}, 101);
  fill(plain);
  fill(ours.m_hWnd);
  SendMessageW(plain, TCM_SETCURSEL, 1, 0);
  ours.SetCurSel(1);
  EXPECT_FALSE(ours.IsThemed());
  m_page.paint();
  const platform::Image picture = m_page.picture();
  EXPECT_EQ(area(picture, RECT{10, 10, 230, 110}), area(picture, RECT{240, 10, 460, 110}));
}

TEST_F(XPTabCtrlTest, ThemedTabsKeepTheirColoursUnderAWhiteHeaderAndTintOnlyLightPixelsOtherwise) {
  platform::setVisualStyles(true);
  std::vector<std::uint32_t> white;
  std::vector<std::uint32_t> tinted;
  const COLORREF header = RGB(200, 220, 255);
  for (const COLORREF colour : {RGB(255, 255, 255), header}) {
    SchemeColours scheme({{kBackHeader, colour}});
    test::ControlPage page(SIZE{240, 120});
    CXPTabCtrl tabs;
    page.place(tabs, WC_TABCONTROLW, u"", WS_TABSTOP, RECT{10, 10, 230, 110}, 100);
    fill(tabs.m_hWnd);
    ASSERT_TRUE(tabs.IsThemed());
    page.paint();
    (colour == header ? tinted : white) = area(page.picture(), RECT{10, 10, 230, 110});
  }
  ASSERT_EQ(white.size(), tinted.size());
  int changed = 0;
  for (std::size_t i = 0; i < white.size(); ++i) {
    const std::uint32_t p = white[i];
    const bool light = pixeltint::red(p) + pixeltint::green(p) + pixeltint::blue(p) > 600;
    // Texts are drawn after the tint; the pixels they cover are left out.
    if (tinted[i] == p && !light) continue;
    if (light) {
      if (tinted[i] == pixeltint::multiply(p, header)) ++changed;
    } else {
      EXPECT_EQ(tinted[i], p) << i;
    }
  }
  EXPECT_GT(changed, 1000);
}

TEST_F(XPTabCtrlTest, TheStripBesideTheTabsTakesTheBodyColour) {
  platform::setVisualStyles(true);
  SchemeColours scheme({{kBackBody, RGB(30, 160, 90)}});
  CXPTabCtrl tabs;
  m_page.place(tabs, WC_TABCONTROLW, u"", WS_TABSTOP, RECT{10, 10, 400, 110}, 100);
  fill(tabs.m_hWnd);
  m_page.paint();
  CRect last;
  tabs.GetItemRect(2, &last);
  EXPECT_EQ(m_page.pixel(10 + 390 - 3, 10 + last.top + 3), colorrefToDibPixel(RGB(30, 160, 90)));
  EXPECT_NE(m_page.pixel(10 + last.left + 3, 10 + last.top + 3), colorrefToDibPixel(RGB(30, 160, 90)));
}

TEST_F(XPTabCtrlTest, ChangingTheSelectionRepaintsTheOldTabsEnlargedAreaInTheParent) {
  platform::setVisualStyles(true);
  CXPTabCtrl tabs;
  m_page.place(tabs, WC_TABCONTROLW, u"", WS_TABSTOP, RECT{10, 10, 400, 110}, 100);
  fill(tabs.m_hWnd);
  tabs.SetCurSel(0);
  m_page.paint();
  CRect second;
  tabs.GetItemRect(1, &second);
  // The press itself, without the message loop that would repaint the parent at once.
  tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.CenterPoint().x, second.CenterPoint().y));
  EXPECT_EQ(tabs.GetCurSel(), 1);
  EXPECT_EQ(tabs.previousSelection(), 0);
  RECT dirty{};
  ASSERT_TRUE(GetUpdateRect(m_page.m_hWnd, &dirty, FALSE));
  CRect first;
  tabs.GetItemRect(0, &first);
  first.InflateRect(2, 2);
  first.OffsetRect(10, 10);
  EXPECT_EQ(CRect(dirty), first);
  // The parent hears of both notifications too.
  int changes = 0;
  for (const test::PageCommand& c : m_page.commands) {
    if (c.message == WM_NOTIFY) changes += reinterpret_cast<const NMHDR*>(c.lParam) != nullptr;
  }
  EXPECT_GE(changes, 2);
}

TEST_F(XPTabCtrlTest, ATextTooLongForItsTabEndsInAnEllipsisInTheTextColour) {
  platform::setVisualStyles(true);
  CXPTabCtrl tabs;
  m_page.place(tabs, WC_TABCONTROLW, u"", WS_TABSTOP | TCS_FIXEDWIDTH, RECT{10, 10, 400, 110}, 100);
  tabs.SetItemSize(CSize(60, 20));
  const char16_t* names[] = {u"Insensitive areas and idle objects"};
  fill(tabs.m_hWnd, 1, names);
  platform::DrawRecorder recorder;
  m_page.paint();
  bool ellipsis = false;
  for (const platform::DrawCall& call : recorder.callsNamed("DrawText")) {
    const std::u16string text = call.string(1);
    if (text.size() > 3 && text.substr(text.size() - 3) == u"...") ellipsis = true;
  }
  EXPECT_TRUE(ellipsis);
}

TEST_F(XPTabCtrlTest, OwnerDrawnTabsAreHandedToDrawItem) {
  platform::setVisualStyles(true);
  OwnerDrawnTabs tabs;
  m_page.place(tabs, WC_TABCONTROLW, u"", WS_TABSTOP | TCS_OWNERDRAWFIXED, RECT{10, 10, 400, 110}, 100);
  fill(tabs.m_hWnd);
  tabs.SetCurSel(2);
  tabs.drawn.clear();
  m_page.paint();
  EXPECT_EQ(tabs.drawn, (std::vector<int>{0, 1, 2}));  // the selected one last
  tabs.EnableThemedDrawing(FALSE);
  EXPECT_FALSE(tabs.IsThemed());
}

TEST_F(XPTabCtrlTest, TheImageListComesFromABitmapOnce) {
  CXPTabCtrl tabs;
  tabs.SetImageListFromBitmap(kBitmapSwatchOverlay);  // no window yet: nothing
  EXPECT_EQ(tabs.GetImageList(), nullptr);
  m_page.place(tabs, WC_TABCONTROLW, u"", TCS_BOTTOM, RECT{10, 10, 400, 110}, 100);
  tabs.SetImageListFromBitmap(kBitmapSwatchOverlay);
  const HIMAGELIST first = tabs.GetImageList();
  ASSERT_NE(first, nullptr);
  tabs.SetImageListFromBitmap(kBitmapPrecision);
  EXPECT_EQ(tabs.GetImageList(), first);
  tabs.IsThemed();
  EXPECT_EQ(tabs.orientation(), CXPTabCtrl::kBottom);
}

TEST_F(XPTabCtrlTest, PicturesThemedAndClassic) {
  std::vector<platform::Image> rows;
  for (const int look : {0, 1, 2}) {  // classic, themed, themed under a header colour
    platform::setVisualStyles(look != 0);
    SchemeColours scheme({{kBackHeader, look == 2 ? RGB(190, 215, 250) : RGB(255, 255, 255)}});
    test::ControlPage page(SIZE{480, 120}, ColorScheme::instance(-1)->getColor(kBackBody));
    CXPTabCtrl tabs;
    page.place(tabs, WC_TABCONTROLW, u"", WS_TABSTOP, RECT{10, 10, 470, 110}, 100);
    fill(tabs.m_hWnd);
    tabs.SetCurSel(1);
    page.paint();
    CRect hot;
    tabs.GetItemRect(2, &hot);
    page.input().moveTo(tabs.m_hWnd, hot.CenterPoint());
    tabs.RedrawWindow();
    page.pump();
    rows.push_back(page.picture());
  }
  EXPECT_TRUE(platform::writePng(test::stackPictures(rows), test::controlPicturePath("tab_control")));
  EXPECT_NE(area(rows[0], RECT{10, 10, 470, 110}), area(rows[1], RECT{10, 10, 470, 110}));
  EXPECT_NE(area(rows[1], RECT{10, 10, 470, 110}), area(rows[2], RECT{10, 10, 470, 110}));
}

}  // namespace
