// The tab control: items, the selection and its notifications, layout queries, a row that
// scrolls with its up-down control, rows of tabs, and owner drawing.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/comctl/commctrl.h"
#include "support/control_host.h"

namespace {

class TabControl : public ::testing::Test {
 protected:
  test::ControlHost host;
  HWND add(DWORD style = 0) {
    const HWND tabs = host.add(WC_TABCONTROLW, u"", style | WS_TABSTOP, RECT{10, 10, 410, 310}, 1093);
    for (const char16_t* t : {u"Calibration", u"Global Settings", u"Sensitive Area"}) insert(tabs, 99, t);
    return tabs;
  }
  static LRESULT insert(HWND tabs, int at, const char16_t* text) {
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<LPWSTR>(text);
    item.lParam = at;
    return SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
  }
  static RECT itemRect(HWND tabs, int i) {
    RECT r{};
    SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static LRESULT selection(HWND tabs) { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0); }
  // The settings window's six tabs in a control narrower than their row.
  HWND addSix(RECT r, DWORD style = 0) {
    const HWND tabs = host.add(WC_TABCONTROLW, u"", style | WS_TABSTOP, r, 1093);
    const char16_t* names[] = {u"Calibration", u"Global Settings", u"Sensitive Area",
                               u"Tracking",    u"Idle/Removed",    u"Crowd Fields"};
    for (int i = 0; i < 6; ++i) insert(tabs, i, names[i]);
    return tabs;
  }
  static HWND scrollerOf(HWND tabs) { return GetWindow(tabs, GW_CHILD); }
  static RECT clientOf(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return r;
  }
  // The scroller's place in the tab control's client coordinates.
  static RECT scrollerRect(HWND tabs) {
    RECT r{};
    GetWindowRect(scrollerOf(tabs), &r);
    MapWindowPoints(nullptr, tabs, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // Whether a tab shows whole between the control's left edge and the scroller.
  static bool showsWhole(HWND tabs, int i) {
    const RECT r = itemRect(tabs, i);
    const HWND scroller = scrollerOf(tabs);
    const LONG right = scroller != nullptr && IsWindowVisible(scroller) ? scrollerRect(tabs).left : clientOf(tabs).right;
    return r.left >= 0 && r.right <= right;
  }
};

TEST_F(TabControl, TheFirstTabIsSelectedAndSetCurSelSendsNothing) {
  const HWND tabs = add();
  EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(selection(tabs), 0);
  host.clear();
  EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 2, 0), 0);  // the previous selection
  EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 5, 0), -1);
  EXPECT_EQ(selection(tabs), 2);
  EXPECT_TRUE(host.notifications.empty());
  WCHAR text[8] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = text;
  item.cchTextMax = 8;
  ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(std::u16string(text), u"Global ");  // cut to the buffer
}

TEST_F(TabControl, InsertingAndDeletingKeepTheSelectedTab) {
  const HWND tabs = add();
  SendMessageW(tabs, TCM_SETCURSEL, 1, 0);
  insert(tabs, 0, u"New");
  EXPECT_EQ(selection(tabs), 2);  // still "Global Settings"
  SendMessageW(tabs, TCM_DELETEITEM, 0, 0);
  EXPECT_EQ(selection(tabs), 1);
  SendMessageW(tabs, TCM_DELETEITEM, 1, 0);
  EXPECT_EQ(selection(tabs), -1);  // the selected tab went: none is selected
  EXPECT_FALSE(SendMessageW(tabs, TCM_DELETEITEM, 9, 0));
}

TEST_F(TabControl, AClickAsksSelChangingThenReportsSelChange) {
  const HWND tabs = add();
  LRESULT refuse = FALSE;
  LRESULT seenAtChanging = -2;
  host.handler = [&](UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m != WM_NOTIFY) return std::nullopt;
    if (reinterpret_cast<const NMHDR*>(lp)->code == TCN_SELCHANGING) {
      seenAtChanging = selection(tabs);
      return refuse;
    }
    return std::nullopt;
  };
  const RECT second = itemRect(tabs, 1);
  host.input().click(tabs, POINT{second.left + 5, second.top + 5});
  EXPECT_EQ(host.codesOf(1093), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(seenAtChanging, 0);  // asked before the change
  EXPECT_EQ(selection(tabs), 1);
  EXPECT_EQ(GetFocus(), tabs);
  refuse = TRUE;
  host.clear();
  host.input().key(VK_RIGHT);
  EXPECT_EQ(host.codesOf(1093), (std::vector<UINT>{TCN_SELCHANGING}));
  EXPECT_EQ(selection(tabs), 1);  // refused
}

TEST_F(TabControl, AdjustRectMapsBetweenTheWindowAndItsDisplayArea) {
  const HWND tabs = add();
  RECT r{0, 0, 400, 300};
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  const RECT first = itemRect(tabs, 0);
  EXPECT_GT(r.top, first.bottom);
  EXPECT_LT(r.right, 400);
  SendMessageW(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r, (RECT{0, 0, 400, 300}));
  TCHITTESTINFO hit{POINT{first.left + 3, first.top + 3}, 0};
  EXPECT_EQ(SendMessageW(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
  EXPECT_EQ(hit.flags, TCHT_ONITEMLABEL);
  hit.pt = POINT{200, 200};
  EXPECT_EQ(SendMessageW(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  EXPECT_EQ(hit.flags, TCHT_NOWHERE);
}

TEST_F(TabControl, ARowWiderThanTheControlScrollsWithAnUpDownControlAtItsRightEnd) {
  const HWND tabs = addSix(RECT{10, 10, 310, 210});
  const HWND scroller = scrollerOf(tabs);
  ASSERT_NE(scroller, nullptr);
  ASSERT_TRUE(IsWindowVisible(scroller));
  WCHAR name[32] = {};
  GetClassNameW(scroller, name, 32);
  EXPECT_EQ(std::u16string(name), UPDOWN_CLASSW);
  const RECT arrows = scrollerRect(tabs);
  EXPECT_EQ(arrows.right, clientOf(tabs).right);
  EXPECT_EQ(arrows.bottom, itemRect(tabs, 0).bottom);  // on the row, above the pane
  EXPECT_TRUE(showsWhole(tabs, 0));
  EXPECT_FALSE(showsWhole(tabs, 5));
  // A tab's part under the arrows is not hit.
  TCHITTESTINFO hit{POINT{arrows.left + 2, itemRect(tabs, 0).top + 3}, 0};
  EXPECT_EQ(SendMessageW(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  // A wider control holds the row: the arrows go and the row starts at its first tab again.
  SendMessageW(tabs, TCM_SETCURSEL, 5, 0);
  EXPECT_LT(itemRect(tabs, 0).left, 0);
  MoveWindow(tabs, 10, 10, 470, 200, TRUE);
  EXPECT_FALSE(IsWindowVisible(scroller));
  EXPECT_EQ(itemRect(tabs, 0).left, 2);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(showsWhole(tabs, i)) << i;
}

TEST_F(TabControl, TheSelectedTabScrollsIntoViewWhetherKeysOrTheProgramSelectIt) {
  const HWND tabs = addSix(RECT{10, 10, 250, 210});
  SendMessageW(tabs, TCM_SETCURSEL, 5, 0);  // as the settings window's digit keys do
  EXPECT_TRUE(showsWhole(tabs, 5));
  EXPECT_FALSE(showsWhole(tabs, 0));
  SetFocus(tabs);
  host.input().key(VK_HOME);
  EXPECT_EQ(selection(tabs), 0);
  EXPECT_TRUE(showsWhole(tabs, 0));
  for (int i = 1; i < 6; ++i) {
    host.input().key(VK_RIGHT);
    EXPECT_EQ(selection(tabs), i);
    EXPECT_TRUE(showsWhole(tabs, i)) << i;
  }
  // The arrows' position is the tab at the left.
  const LRESULT first = SendMessageW(scrollerOf(tabs), UDM_GETPOS32, 0, 0);
  EXPECT_GT(first, 0);
  EXPECT_EQ(itemRect(tabs, static_cast<int>(first)).left, 2);
}

TEST_F(TabControl, ClicksOnTheArrowsReachTheLastTabAndTheFirstAgain) {
  const HWND tabs = addSix(RECT{10, 10, 250, 210});
  const HWND scroller = scrollerOf(tabs);
  const RECT arrows = scrollerRect(tabs);
  const POINT right{arrows.right - arrows.left - 4, (arrows.bottom - arrows.top) / 2};
  const POINT left{4, (arrows.bottom - arrows.top) / 2};
  int steps = 0;
  while (!showsWhole(tabs, 5) && steps < 10) {
    const LONG before = itemRect(tabs, 0).left;
    host.input().click(scroller, right);
    EXPECT_LT(itemRect(tabs, 0).left, before);  // one tab further each click
    ++steps;
  }
  EXPECT_LT(steps, 6);
  host.input().click(scroller, right);  // at the end: nothing moves
  EXPECT_TRUE(showsWhole(tabs, 5));
  // The tab scrolled out just before the first one shown ends at the row's left edge: nothing
  // there is hit.
  TCHITTESTINFO edge{POINT{0, itemRect(tabs, 5).top + 3}, 0};
  EXPECT_EQ(SendMessageW(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&edge)), -1);
  host.clear();
  const RECT last = itemRect(tabs, 5);
  host.input().click(tabs, POINT{(last.left + last.right) / 2, (last.top + last.bottom) / 2});
  EXPECT_EQ(selection(tabs), 5);
  EXPECT_EQ(host.codesOf(1093), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  for (int i = 0; i < steps; ++i) host.input().click(scroller, left);
  EXPECT_EQ(itemRect(tabs, 0).left, 2);
  EXPECT_TRUE(showsWhole(tabs, 0));
}

TEST_F(TabControl, MultilineTabsStandInFullRowsWithTheSelectedRowNextToThePane) {
  const HWND tabs = addSix(RECT{10, 10, 250, 210}, TCS_MULTILINE);
  EXPECT_EQ(scrollerOf(tabs), nullptr);
  const LRESULT rows = SendMessageW(tabs, TCM_GETROWCOUNT, 0, 0);
  ASSERT_GE(rows, 2);
  const RECT client = clientOf(tabs);
  const LONG pitch = itemRect(tabs, 0).bottom - itemRect(tabs, 0).top;
  std::vector<LONG> tops;
  for (int i = 0; i < 6; ++i) {
    const RECT r = itemRect(tabs, i);
    EXPECT_GE(r.left, 0) << i;
    EXPECT_LE(r.right, client.right) << i;
    if (std::find(tops.begin(), tops.end(), r.top) == tops.end()) tops.push_back(r.top);
    // Each row is filled: a row's last tab ends where the next row's first would not fit.
    if (i == 5 || itemRect(tabs, i + 1).top != r.top) {
      EXPECT_EQ(r.right, client.right - 2) << i;
    }
  }
  EXPECT_EQ(static_cast<LRESULT>(tops.size()), rows);
  // The first tab's row is next to the pane; the display area lies below all rows.
  EXPECT_EQ(itemRect(tabs, 0).top, 2 + (rows - 1) * pitch);
  RECT display = client;
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  EXPECT_GT(display.top, 2 + rows * pitch);
  // Selecting the last tab brings its row next to the pane.
  SendMessageW(tabs, TCM_SETCURSEL, 5, 0);
  EXPECT_EQ(itemRect(tabs, 5).top, 2 + (rows - 1) * pitch);
  EXPECT_LT(itemRect(tabs, 0).top, itemRect(tabs, 5).top);
  // With room for all, one row as without the style, its tabs at their own widths.
  MoveWindow(tabs, 10, 10, 470, 200, TRUE);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETROWCOUNT, 0, 0), 1);
  EXPECT_LT(itemRect(tabs, 5).right, clientOf(tabs).right - 2);
}

TEST_F(TabControl, OwnerDrawnTabsAreDrawnByTheParent) {
  const HWND tabs = add(TCS_OWNERDRAWFIXED);
  std::vector<DRAWITEMSTRUCT> draws;
  host.handler = [&](UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_DRAWITEM) draws.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
    return std::nullopt;
  };
  UpdateWindow(tabs);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].CtlType, ODT_TAB);
  EXPECT_EQ(draws[0].CtlID, 1093u);
  EXPECT_EQ(draws[2].itemID, 0u);  // the selected tab is drawn last, over the others
  EXPECT_EQ(draws[2].itemState, ODS_SELECTED);
  EXPECT_EQ(draws[0].itemData, 99u);
}

}  // namespace
