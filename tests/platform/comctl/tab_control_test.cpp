// The tab control: items, the selection and its notifications, layout queries and owner
// drawing.
#include <gtest/gtest.h>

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
