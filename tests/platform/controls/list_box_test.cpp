// The list box: items and their data, selection modes, notifications of clicks and keys,
// owner drawing, multi-column layout and hit testing.
#include <gtest/gtest.h>

#include "platform/controls/controls.h"
#include "support/control_host.h"

namespace {

class ListBox : public ::testing::Test {
 protected:
  test::ControlHost host;
  HWND add(DWORD style, RECT r = RECT{10, 10, 210, 140}, int id = 4) {
    return host.add(WC_LISTBOX, u"", style | WS_BORDER | WS_TABSTOP, r, id);
  }
  static void fill(HWND list, std::initializer_list<const char16_t*> texts) {
    for (const char16_t* t : texts) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  }
  static std::u16string item(HWND list, int i) {
    WCHAR buffer[64] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  // The client point inside item i of a single-column list.
  static POINT at(HWND list, int i) {
    RECT r{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return POINT{r.left + 5, r.top + 2};
  }
};

TEST_F(ListBox, ItemsKeepTextDataAndSortOrder) {
  const HWND sorted = add(LBS_NOTIFY | LBS_SORT);
  fill(sorted, {u"pear", u"Apple", u"fig"});
  EXPECT_EQ(item(sorted, 0), u"Apple");
  EXPECT_EQ(item(sorted, 1), u"fig");
  EXPECT_EQ(item(sorted, 2), u"pear");
  EXPECT_EQ(SendMessageW(sorted, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"F")), 1);
  EXPECT_EQ(SendMessageW(sorted, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"PEAR")), 2);
  EXPECT_EQ(SendMessageW(sorted, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"pea")), LB_ERR);
  SendMessageW(sorted, LB_SETITEMDATA, 1, 0x1234);
  SendMessageW(sorted, LB_SETCURSEL, 2, 0);
  SendMessageW(sorted, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zero"));
  EXPECT_EQ(SendMessageW(sorted, LB_GETITEMDATA, 2, 0), 0x1234);  // the data moved with its item
  EXPECT_EQ(SendMessageW(sorted, LB_GETCURSEL, 0, 0), 3);          // so did the selection
  EXPECT_EQ(SendMessageW(sorted, LB_DELETESTRING, 3, 0), 3);
  EXPECT_EQ(SendMessageW(sorted, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(sorted, LB_GETTEXTLEN, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(sorted, LB_GETITEMDATA, 9, 0), LB_ERR);
  // An owner-drawn list without strings keeps LB_ADDSTRING's argument as the item data.
  const HWND data = add(LBS_OWNERDRAWFIXED, RECT{220, 10, 420, 140}, 5);
  SendMessageW(data, LB_ADDSTRING, 0, 0x55);
  EXPECT_EQ(SendMessageW(data, LB_GETITEMDATA, 0, 0), 0x55);
}

TEST_F(ListBox, SettingTheSelectionSendsNothingAndClicksNotifyOnRelease) {
  const HWND list = add(LBS_NOTIFY);
  fill(list, {u"one", u"two", u"three"});
  host.clear();
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);  // cleared, and LB_ERR
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_TRUE(host.codesOf(4).empty());
  auto input = host.input();
  input.press(list, at(list, 2));
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_TRUE(host.codesOf(4) == (std::vector<UINT>{LBN_SETFOCUS}));
  input.release(list, at(list, 2));
  EXPECT_EQ(host.codesOf(4), (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE}));
  host.clear();
  input.wait(GetDoubleClickTime() + 1);
  input.click(list, at(list, 2));  // the same item again: no change, no notification
  EXPECT_TRUE(host.codesOf(4).empty());
  input.doubleClick(list, at(list, 0));
  EXPECT_EQ(host.codesOf(4), (std::vector<UINT>{LBN_SELCHANGE, LBN_DBLCLK}));
}

TEST_F(ListBox, KeysMoveTheSelectionAndNotifyAtOnce) {
  const HWND list = add(LBS_NOTIFY);
  fill(list, {u"one", u"two", u"three"});
  SetFocus(list);
  host.clear();
  auto input = host.input();
  input.key(VK_DOWN);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);  // from no selection to the first item
  input.key(VK_END);
  input.key(VK_DOWN);  // already at the end
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(host.codesOf(4), (std::vector<UINT>{LBN_SELCHANGE, LBN_SELCHANGE}));
  input.type(u"t");  // the next item starting with t
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListBox, KeyboardInputIsOfferedToTheParentFirst) {
  const HWND list = add(LBS_NOTIFY | LBS_WANTKEYBOARDINPUT);
  fill(list, {u"one", u"two", u"three"});
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  SetFocus(list);
  LRESULT answer = -2;
  host.handler = [&](UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_VKEYTOITEM) return answer;
    return std::nullopt;
  };
  host.clear();
  host.input().key(VK_DOWN);
  ASSERT_FALSE(host.notifications.empty());
  EXPECT_EQ(host.notifications[0].message, static_cast<UINT>(WM_VKEYTOITEM));
  EXPECT_EQ(host.notifications[0].code, VK_DOWN);
  EXPECT_EQ(HIWORD(host.notifications[0].wParam), 0);  // the caret
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);  // -2: the parent did it all
  answer = -1;
  host.input().key(VK_DOWN);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);  // -1: the default action
}

TEST_F(ListBox, MultipleAndExtendedSelections) {
  const HWND multiple = add(LBS_NOTIFY | LBS_MULTIPLESEL);
  fill(multiple, {u"a", u"b", u"c", u"d"});
  auto input = host.input();
  input.click(multiple, at(multiple, 1));
  input.click(multiple, at(multiple, 3));
  input.click(multiple, at(multiple, 1));
  int items[4] = {};
  ASSERT_EQ(SendMessageW(multiple, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 1);
  EXPECT_EQ(items[0], 3);
  EXPECT_EQ(SendMessageW(multiple, LB_GETSELCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(multiple, LB_SETCURSEL, 0, 0), LB_ERR);  // single selection only
  SendMessageW(multiple, LB_SETSEL, TRUE, -1);
  EXPECT_EQ(SendMessageW(multiple, LB_GETSELCOUNT, 0, 0), 4);
  const HWND extended = add(LBS_NOTIFY | LBS_EXTENDEDSEL, RECT{220, 10, 420, 140}, 5);
  fill(extended, {u"a", u"b", u"c", u"d"});
  input.click(extended, at(extended, 1));
  input.keyDown(VK_SHIFT);
  input.click(extended, at(extended, 3));
  input.keyUp(VK_SHIFT);
  EXPECT_EQ(SendMessageW(extended, LB_GETSELCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(extended, LB_GETSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageW(extended, LB_GETSEL, 2, 0), 1);
}

TEST_F(ListBox, FixedOwnerDrawnListsAskForTheirHeightWhenFirstNeeded) {
  int measured = 0;
  host.handler = [&](UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_MEASUREITEM) {
      ++measured;
      reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 40;
      return TRUE;
    }
    return std::nullopt;
  };
  const HWND list = add(LBS_OWNERDRAWFIXED | LBS_NOTIFY);
  EXPECT_EQ(measured, 0);  // not at creation: a dialog's control object is not attached yet
  SendMessageW(list, LB_ADDSTRING, 0, 1);
  SendMessageW(list, LB_ADDSTRING, 0, 2);
  RECT r{};
  SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(measured, 1);
  EXPECT_EQ(r, (RECT{0, 40, 198, 80}));
  std::vector<DRAWITEMSTRUCT> draws;
  host.handler = [&](UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_DRAWITEM) draws.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
    return std::nullopt;
  };
  UpdateWindow(list);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[1].itemID, 1u);
  EXPECT_EQ(draws[1].itemAction, ODA_DRAWENTIRE);
  EXPECT_EQ(draws[1].itemData, 2u);
  draws.clear();
  SendMessageW(list, LB_SETCURSEL, 1, 0);  // a selection change redraws the item at once
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].itemAction, ODA_SELECT);
  EXPECT_EQ(draws[0].itemState, ODS_SELECTED);
}

TEST_F(ListBox, HitTestsFindTheNearestItemAndSayWhenOutside) {
  const HWND list = add(LBS_NOTIFY);
  fill(list, {u"a", u"b"});
  const int h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, h + 2)), MAKELRESULT(1, 0));
  EXPECT_EQ(SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 5 * h)), MAKELRESULT(1, 1));  // below the last
  const HWND columns = add(LBS_MULTICOLUMN, RECT{220, 10, 420, 10 + 2 * h + 2}, 5);
  fill(columns, {u"a", u"b", u"c", u"d", u"e"});
  SendMessageW(columns, LB_SETCOLUMNWIDTH, 60, 0);
  RECT r{};
  SendMessageW(columns, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r, (RECT{60, h, 120, 2 * h}));  // two rows per column
  EXPECT_EQ(SendMessageW(columns, LB_ITEMFROMPOINT, 0, MAKELPARAM(125, 1)), MAKELRESULT(4, 0));
}

// The list's own frame coordinates to the client coordinates the input script takes.
POINT frameToClient(HWND list, POINT windowPoint) {
  RECT r{};
  GetWindowRect(list, &r);
  POINT p{r.left + windowPoint.x, r.top + windowPoint.y};
  ScreenToClient(list, &p);
  return p;
}

TEST_F(ListBox, AListWhoseItemsOverflowShowsItsScrollBarAndScrolls) {
  // 13-pixel rows in a 66-pixel field (a 1-pixel border): five rows show.
  const HWND list = add(LBS_NOTIFY | WS_VSCROLL, RECT{10, 10, 130, 78});
  fill(list, {u"Person", u"Car", u"Bicycle"});
  EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);  // everything fits: no bar
  RECT client{};
  GetClientRect(list, &client);
  EXPECT_EQ(client.right, 118);
  fill(list, {u"Truck", u"Bus", u"Train", u"Boat", u"Plane", u"Horse", u"Dog"});
  EXPECT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(list, &client);
  EXPECT_EQ(client.right, 102);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 9);
  EXPECT_EQ(si.nPage, 5u);
  EXPECT_EQ(si.nPos, 0);
  auto top = [&] { return SendMessageW(list, LB_GETTOPINDEX, 0, 0); };
  // The arrows, the page areas and the thumb move the top index and the bar with it.
  auto input = host.input();
  input.click(list, frameToClient(list, POINT{110, 60}));  // down arrow
  EXPECT_EQ(top(), 1);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
  input.click(list, frameToClient(list, POINT{110, 45}));  // below the thumb
  EXPECT_EQ(top(), 5);                                     // the last page: items 5 to 9
  input.click(list, frameToClient(list, POINT{110, 5}));   // up arrow
  EXPECT_EQ(top(), 4);
  platform::ScrollBarLook look;
  ASSERT_TRUE(platform::scrollBarLook(list, SB_VERT, look));
  const POINT grab{110, (look.thumb.top + look.thumb.bottom) / 2};
  input.drag(list, frameToClient(list, grab), frameToClient(list, POINT{110, -50}), 3);
  EXPECT_EQ(top(), 0);
  RECT first{};
  SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  EXPECT_EQ(first.top, 0);
  // The bar sends no notification to the parent, and clicks in the field still select.
  EXPECT_TRUE(host.scrollCodes().empty());
  host.clear();
  input.click(list, at(list, 2));
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
  // Keys that move past the last shown row scroll the list and its bar.
  SetFocus(list);
  input.key(VK_END);
  EXPECT_EQ(top(), 5);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 5);
  // The top index never leaves the last page; emptying the list hides the bar.
  SendMessageW(list, LB_SETTOPINDEX, 9, 0);
  EXPECT_EQ(top(), 5);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ListBox, DisableNoScrollKeepsADisabledBarWhileEverythingFits) {
  const HWND list = add(LBS_NOTIFY | WS_VSCROLL | LBS_DISABLENOSCROLL, RECT{10, 10, 130, 78});
  fill(list, {u"Person", u"Car"});
  ASSERT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
  platform::ScrollBarLook look;
  ASSERT_TRUE(platform::scrollBarLook(list, SB_VERT, look));
  EXPECT_TRUE(look.firstDisabled);
  EXPECT_TRUE(platform::isEmpty(look.thumb));
}

}  // namespace
