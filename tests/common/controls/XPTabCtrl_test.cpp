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

// Builds tab controls on test pages, fills them through window messages, paints them and compares
// pixels, recorded draw calls or item rectangles. Visual styles and the colour scheme are shared
// by the whole process, so they are set before a control is placed and painted, and put back by
// the fixture's and SchemeColours' destructors even when an ASSERT leaves a test early. Where
// looks are compared, each gets its own page with the same layout, so pixels at equal places can
// be matched. Item rectangles are relative to the control, and the tests add its offset of 10 to
// reach page pixels.
const char16_t* const kNames[] = {u"General", u"Tracking", u"Sensitivity"};

// Works on a bare handle, so the standard control and the subclassed one are filled in the same
// way. The names array must hold at least count entries.
void fill(HWND tabs, int count = 3, const char16_t* const* names = kNames) {
  for (int i = 0; i < count; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(names[i]);
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
}

// Flattens the rectangle row by row, right and bottom excluded and the top byte dropped. Two
// results can be compared only if their rectangles have the same size.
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
  // Earlier values are not saved: the built-in scheme is applied instead, so an object that
  // overlaps another's life would undo its colours as well.
  ~SchemeColours() { ColorScheme::instance(-1)->applyBuiltInScheme(0); }
};

class OwnerDrawnTabs : public CXPTabCtrl {
 public:
  // Records the index and draws nothing, so the list shows both which tabs were handed over and in
  // what order.
  void DrawItem(LPDRAWITEMSTRUCT item) override { drawn.push_back(static_cast<int>(item->itemID)); }
  std::vector<int> drawn;
};

class XPTabCtrlTest : public ::testing::Test {
 protected:
  XPTabCtrlTest() : m_page(SIZE{480, 200}) {}
  // Runs after a failed ASSERT too, so the next test starts with the classic look.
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
  // Both rectangles are 220 by 100 pixels, so the lists line up pixel for pixel.
  EXPECT_EQ(area(picture, RECT{10, 10, 230, 110}), area(picture, RECT{240, 10, 460, 110}));
}

TEST_F(XPTabCtrlTest, ThemedTabsKeepTheirColoursUnderAWhiteHeaderAndTintOnlyLightPixelsOtherwise) {
  platform::setVisualStyles(true);
  std::vector<std::uint32_t> white;
  std::vector<std::uint32_t> tinted;
  const COLORREF header = RGB(200, 220, 255);
  for (const COLORREF colour : {RGB(255, 255, 255), header}) {
    // Has to live until the page is painted below, since its destructor puts the header colour
    // back at the end of each pass.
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
    // The channel sum reaches at most 765. A grey of 200 gives exactly 600 and does not count as
    // light, while 201 gives 603 and does.
    const bool light = pixeltint::red(p) + pixeltint::green(p) + pixeltint::blue(p) > 600;
    // Texts are drawn after the tint; the pixels they cover are left out.
    if (tinted[i] == p && !light) continue;
    if (light) {
      // A light pixel that differs from the expected tint is not a failure, since text may cover
      // it; it is just not counted.
      if (tinted[i] == pixeltint::multiply(p, header)) ++changed;
    } else {
      // Reached only by a darker pixel that did change, so it fails and reports the pixel's index.
      EXPECT_EQ(tinted[i], p) << i;
    }
  }
  // Out of 220 * 100 = 22000 pixels, enough must show the exact tint to prove that it was applied
  // at all.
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
  // x is 397, three pixels inside the control's right edge at 400 and beyond the last tab. The
  // next line samples inside that tab, to show that the body colour stays out of it.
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
  // Passing FALSE reads the update region without erasing it. A page with nothing to repaint makes
  // the call return zero and ends the test here.
  ASSERT_TRUE(GetUpdateRect(m_page.m_hWnd, &dirty, FALSE));
  CRect first;
  tabs.GetItemRect(0, &first);
  // The selected tab is drawn two pixels larger on each side, so its old area spills over its item
  // rectangle. The offset below turns control coordinates into page coordinates.
  first.InflateRect(2, 2);
  first.OffsetRect(10, 10);
  EXPECT_EQ(CRect(dirty), first);
  // The parent hears of both notifications too.
  int changes = 0;
  for (const test::PageCommand& c : m_page.commands) {
    // The pointer is only tested for null and not followed, because the sender's header may be
    // gone once the message has returned.
    if (c.message == WM_NOTIFY) changes += reinterpret_cast<const NMHDR*>(c.lParam) != nullptr;
  }
  EXPECT_GE(changes, 2);
}

// A caption is drawn whole, whatever its length, and cut with an ellipsis only where its tab is
// narrower than it.
TEST_F(XPTabCtrlTest, ACaptionIsDrawnWholeAndCutWithAnEllipsisOnlyWhereItsTabIsNarrower) {
  std::u16string long300;
  for (int i = 0; i < 300; ++i) long300.push_back(static_cast<char16_t>(u'a' + i % 26));
  const struct {
    std::u16string caption;
    int fixedWidth;  // 0: the tab's own width
    bool ellipsis;
  } cases[] = {
      {u"Insensitive areas and idle objects", 60, true},
      {long300, 60, true},
      {long300, 0, false},
      {long300.substr(0, 127), 0, false},
  };
  platform::setVisualStyles(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.caption.size() << " characters, width " << c.fixedWidth);
    test::ControlPage page(SIZE{480, 200});
    CXPTabCtrl tabs;
    // A tab control takes the width given to SetItemSize only with the fixed-width style; without
    // it tabs are sized to their text.
    page.place(tabs, WC_TABCONTROLW, u"", WS_TABSTOP | (c.fixedWidth > 0 ? TCS_FIXEDWIDTH : 0), RECT{10, 10, 400, 110}, 100);
    if (c.fixedWidth > 0) tabs.SetItemSize(CSize(c.fixedWidth, 20));
    const char16_t* names[] = {c.caption.c_str()};
    fill(tabs.m_hWnd, 1, names);
    // Must exist before the paint, or the text calls would go unrecorded.
    platform::DrawRecorder recorder;
    page.paint();
    std::u16string drawn;
    for (const platform::DrawCall& call : recorder.callsNamed("DrawText")) {
      // The flags are the last argument. Calls with DT_CALCRECT only measure, so they are skipped
      // and the last text really drawn is kept.
      if ((call.integer(call.args.size() - 1) & DT_CALCRECT) == 0) drawn = call.string(1);
    }
    if (c.ellipsis) {
      // Stops here on a short text, because size() - 3 is unsigned and would wrap around in the
      // lines below.
      ASSERT_GT(drawn.size(), 3u);
      EXPECT_EQ(drawn.substr(drawn.size() - 3), u"...");
      EXPECT_EQ(drawn.substr(0, drawn.size() - 3), c.caption.substr(0, drawn.size() - 3));
    } else {
      EXPECT_EQ(drawn, c.caption);
    }
    // The text shows in the part of the tab that is on screen.
    CRect tab;
    tabs.GetItemRect(0, &tab);
    // The 300-letter caption makes a tab wider than the control, so the rectangle is cut to the
    // 390 by 100 client area before its pixels are read.
    tab.IntersectRect(&tab, CRect(0, 0, 390, 100));
    tab.OffsetRect(10, 10);
    int textPixels = 0;
    const std::uint32_t ink = colorrefToDibPixel(ColorScheme::instance(-1)->getColor(kForeText)) & 0xFFFFFFu;
    for (std::uint32_t p : area(page.picture(), tab)) textPixels += (p == ink);
    EXPECT_GT(textPixels, 20);
  }
}

TEST_F(XPTabCtrlTest, OwnerDrawnTabsAreHandedToDrawItem) {
  platform::setVisualStyles(true);
  OwnerDrawnTabs tabs;
  m_page.place(tabs, WC_TABCONTROLW, u"", WS_TABSTOP | TCS_OWNERDRAWFIXED, RECT{10, 10, 400, 110}, 100);
  fill(tabs.m_hWnd);
  tabs.SetCurSel(2);
  // Drops anything recorded while filling and selecting, so the list below comes from the paint
  // alone.
  tabs.drawn.clear();
  m_page.paint();
  EXPECT_EQ(tabs.drawn, (std::vector<int>{0, 1, 2}));  // the selected one last
  // Visual styles are still on here, so the control's own switch must be enough to turn theming
  // off.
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
  // A different bitmap is asked for, yet the handle must stay the same: the first list is kept.
  tabs.SetImageListFromBitmap(kBitmapPrecision);
  EXPECT_EQ(tabs.GetImageList(), first);
  tabs.IsThemed();
  EXPECT_EQ(tabs.orientation(), CXPTabCtrl::kBottom);
}

TEST_F(XPTabCtrlTest, PicturesThemedAndClassic) {
  std::vector<platform::Image> rows;
  for (const int look : {0, 1, 2}) {  // classic, themed, themed under a header colour
    platform::setVisualStyles(look != 0);
    // The header is white in the first two passes, so the second and third pictures differ only
    // through the header colour.
    SchemeColours scheme({{kBackHeader, look == 2 ? RGB(190, 215, 250) : RGB(255, 255, 255)}});
    test::ControlPage page(SIZE{480, 120}, ColorScheme::instance(-1)->getColor(kBackBody));
    CXPTabCtrl tabs;
    page.place(tabs, WC_TABCONTROLW, u"", WS_TABSTOP, RECT{10, 10, 470, 110}, 100);
    fill(tabs.m_hWnd);
    tabs.SetCurSel(1);
    page.paint();
    CRect hot;
    tabs.GetItemRect(2, &hot);
    // Tab 2 is under the pointer while tab 1 is selected, so one picture holds a selected, a hot
    // and a plain tab.
    page.input().moveTo(tabs.m_hWnd, hot.CenterPoint());
    tabs.RedrawWindow();
    page.pump();
    rows.push_back(page.picture());
  }
  EXPECT_TRUE(platform::writePng(test::stackPictures(rows), test::controlPicturePath("tab_control")));
  EXPECT_NE(area(rows[0], RECT{10, 10, 470, 110}), area(rows[1], RECT{10, 10, 470, 110}));
  EXPECT_NE(area(rows[1], RECT{10, 10, 470, 110}), area(rows[2], RECT{10, 10, 470, 110}));
}

// A row wider than the control scrolls with the standard control's arrows; themed, the strip
// beyond the arrows' left edge keeps the body colour, so no tab shows above them.
TEST_F(XPTabCtrlTest, PicturesOfAScrolledRowThemedAndClassic) {
  const char16_t* names[] = {u"Calibration", u"Global Settings", u"Sensitive Area",
                             u"Tracking",    u"Idle/Removed",    u"Crowd Fields"};
  const COLORREF body = ColorScheme::instance(-1)->getColor(kBackBody);
  std::vector<platform::Image> rows;
  for (const bool themed : {false, true}) {
    platform::setVisualStyles(themed);
    test::ControlPage page(SIZE{480, 120}, body);
    CXPTabCtrl tabs;
    page.place(tabs, WC_TABCONTROLW, u"", WS_TABSTOP, RECT{10, 10, 250, 110}, 100);
    fill(tabs.m_hWnd, 6, names);
    // Six tabs do not fit into 240 pixels, and selecting the third makes the control scroll.
    tabs.SetCurSel(2);
    page.paint();
    rows.push_back(page.picture());
    // The scroll arrows are a child window of the tab control, which creates them only when the
    // row is too wide.
    CWnd* arrows = tabs.GetWindow(GW_CHILD);
    ASSERT_NE(arrows, nullptr);
    ASSERT_TRUE(arrows->IsWindowVisible());
    CRect r;
    arrows->GetWindowRect(&r);
    tabs.ScreenToClient(&r);
    CRect first;
    tabs.GetItemRect(1, &first);
    EXPECT_EQ(first.left, 2);  // scrolled by one tab to show the selected one whole
    if (!themed) continue;
    // In page pixels: from the arrows' left edge to the control's right edge at 250, and from two
    // pixels above the tabs, where an enlarged tab would reach, down to the arrows' top.
    const CRect above(r.left + 10, 10 + first.top - 2, 10 + 240, 10 + r.top);
    for (std::uint32_t p : area(rows.back(), above)) EXPECT_EQ(p, colorrefToDibPixel(body) & 0xFFFFFFu);
  }
  EXPECT_TRUE(platform::writePng(test::stackPictures(rows), test::controlPicturePath("tab_control_scrolled")));
}

}  // namespace
