// The combo box: the drop-down list and the edit child, their notifications, keys, the field
// height and the colours of its parts.
#include <gtest/gtest.h>

#include "platform/controls/control_support.h"
#include "platform/controls/controls.h"
#include "platform/dialog.h"
#include "platform/gdi_objects.h"
#include "platform/system_params.h"
#include "support/control_host.h"

namespace {

// Exercises a combo box together with its two helper windows: the list, a top-level popup found by
// dropList(), and the edit, a child found by kComboEditId. Tests act on whichever window a user
// would, then check that the host hears of it under the combo box's own id. add() fills each box
// with Low, Medium and High at indexes 0 to 2, which the expected selections rely on. Codes gather
// in the host from creation on, so clear() marks where the expected sequence begins.
class ComboBox : public ::testing::Test {
 protected:
  test::ControlHost host;
  HWND add(DWORD style, int id = 3, RECT r = RECT{10, 10, 160, 110}) {
    const HWND combo = host.add(WC_COMBOBOX, u"", style | WS_TABSTOP | WS_VSCROLL, r, id);
    for (const char16_t* t : {u"Low", u"Medium", u"High"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    return combo;
  }
  static std::u16string text(HWND w) {
    // Holds 63 characters and the terminator, so a longer text would be cut; the zero fill leaves
    // an empty string if nothing is written.
    WCHAR buffer[64] = {};
    GetWindowTextW(w, buffer, 64);
    return buffer;
  }
  // The drop-down list: the popup owned by the combo box's window.
  static HWND dropList() {
    // Goes through the top-level windows from the top and takes the first of the list's class,
    // shown or hidden. It cannot tell two combo boxes apart, so a test should have just one when
    // it calls this.
    for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
      WCHAR name[32] = {};
      GetClassNameW(w, name, 32);
      if (std::u16string(name) == WC_COMBOLBOX) return w;
    }
    return nullptr;
  }
};

TEST_F(ComboBox, TheFieldTakesItsFontsHeightAndProgrammaticSelectionSendsNothing) {
  const HWND combo = add(CBS_DROPDOWNLIST);
  RECT r{};
  GetWindowRect(combo, &r);
  // The rectangle passed to add() is 100 high, but the window keeps only the field: the font's
  // height plus 8.
  EXPECT_EQ(r.bottom - r.top, platform::controls::fontHeightOf(host.font()) + 8);
  host.clear();
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(text(combo), u"Medium");
  // Index -1 clears the selection, and CB_ERR is the normal answer to that as well as to the
  // out-of-range 7 below; CB_GETCURSEL shows the effect.
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 7, 0), CB_ERR);
  // Without an edit, setting the text means selecting the item that reads so: High gives index 2,
  // while None matches no item and fails.
  EXPECT_EQ(SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"High")), TRUE);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"None")), CB_ERR);
  EXPECT_TRUE(host.codesOf(3).empty());
}

TEST_F(ComboBox, PickingFromTheDroppedListNotifiesChangeThenCloses) {
  const HWND combo = add(CBS_DROPDOWNLIST);
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  auto input = host.input();
  host.clear();
  input.click(combo, POINT{100, 5});
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  const HWND list = dropList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_EQ(GetFocus(), combo);  // the list does not take the focus
  int selectionAtChange = -1;
  // Starts as TRUE, and the selection as -1, so that the checks below fail if CBN_SELCHANGE never
  // arrives.
  BOOL droppedAtChange = TRUE;
  host.handler = [&](UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_COMMAND && HIWORD(wp) == CBN_SELCHANGE) {
      selectionAtChange = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
      droppedAtChange = static_cast<BOOL>(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    }
    return std::nullopt;
  };
  RECT item{};
  SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
  // The item's rectangle is in the list's client coordinates; two pixels below its top is inside
  // the row.
  input.click(list, POINT{5, item.top + 2});
  // The first two codes come from the click that opened the list, the rest from the pick. The list
  // already counts as closed at CBN_SELCHANGE, although CBN_CLOSEUP is reported last.
  EXPECT_EQ(host.codesOf(3), (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(selectionAtChange, 2);
  EXPECT_FALSE(droppedAtChange);
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(text(combo), u"High");
}

TEST_F(ComboBox, KeysChangeAClosedListsSelectionAndEscapeCancelsADroppedOne) {
  const HWND combo = add(CBS_DROPDOWNLIST);
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  SetFocus(combo);
  // Cleared after SetFocus, so CBN_SETFOCUS is not part of the sequences below.
  host.clear();
  auto input = host.input();
  input.key(VK_DOWN);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(host.codesOf(3), (std::vector<UINT>{CBN_SELCHANGE}));
  host.clear();
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  // Closing by message without a pick counts as a cancel, and the selection stays at 1.
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_EQ(host.codesOf(3), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  // A dropped list asks for every key, so the dialog leaves Enter and Escape to it.
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(SendMessageW(combo, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
  input.key(VK_ESCAPE);
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboBox, TheEditPartReportsTypingAndFocusAsTheComboBox) {
  const HWND combo = add(CBS_DROPDOWN | CBS_AUTOHSCROLL);
  const HWND edit = GetDlgItem(combo, kComboEditId);
  ASSERT_NE(edit, nullptr);
  // The combo box hands the focus on to its edit, and the host hears of it as a single
  // CBN_SETFOCUS.
  SetFocus(combo);
  EXPECT_EQ(GetFocus(), edit);
  host.input().type(u"Lo");
  // Each typed character gives one update and change pair, so two characters give four codes.
  EXPECT_EQ(host.codesOf(3),
            (std::vector<UINT>{CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
  EXPECT_EQ(text(combo), u"Lo");
  host.clear();
  SendMessageW(combo, CB_SETCURSEL, 1, 0);  // writes the edit's text without CBN_EDIT*
  EXPECT_EQ(text(edit), u"Medium");
  EXPECT_TRUE(host.codesOf(3).empty());
  host.input().key(VK_DOWN);  // the edit leaves the list's keys to the combo box
  EXPECT_EQ(text(edit), u"High");
  EXPECT_EQ(host.codesOf(3), (std::vector<UINT>{CBN_SELCHANGE}));
  const HWND other = host.add(WC_BUTTON, u"OK", BS_PUSHBUTTON, RECT{200, 10, 260, 30}, 1);
  host.clear();
  SetFocus(other);
  EXPECT_EQ(host.codesOf(3), (std::vector<UINT>{CBN_KILLFOCUS}));
}

TEST_F(ComboBox, ThePartsAskTheComboBoxForColoursAndItsParentAnswers) {
  const HWND combo = add(CBS_DROPDOWN);
  // A brush made here, so that getting this very handle back shows that the answer came from the
  // host's handler.
  const HBRUSH grey = CreateSolidBrush(RGB(200, 200, 200));
  std::vector<UINT> asked;
  host.handler = [&](UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CTLCOLOREDIT || m == WM_CTLCOLORLISTBOX) {
      asked.push_back(m);
      return reinterpret_cast<LRESULT>(grey);
    }
    return std::nullopt;
  };
  const HWND edit = GetDlgItem(combo, kComboEditId);
  // The edit's parent is the combo box, so the host can answer only if the combo box passes the
  // question on.
  EXPECT_EQ(platform::controlColorBrush(edit, nullptr, WM_CTLCOLOREDIT), grey);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  // The list asks for its colours when it paints, so the paint is forced before the record is
  // searched.
  UpdateWindow(dropList());
  EXPECT_NE(std::find(asked.begin(), asked.end(), WM_CTLCOLORLISTBOX), asked.end());
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  DeleteObject(grey);
}

TEST_F(ComboBox, TheScrollBarAskedForBelongsToTheDroppedList) {
  const HWND combo = add(CBS_DROPDOWNLIST);
  EXPECT_FALSE(GetWindowLongW(combo, GWL_STYLE) & WS_VSCROLL);  // the box itself has none
  RECT field{};
  GetClientRect(combo, &field);
  // 160 - 10 = 150: the client area has the full width, with nothing taken off for a bar.
  EXPECT_EQ(field.right, 150);
  const HWND list = dropList();
  ASSERT_NE(list, nullptr);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);  // three items fit
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  // With the first three this makes 15 items, more than the dropped list shows at once.
  for (int i = 0; i < 12; ++i) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"More"));
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
  // Its down arrow scrolls the list, which stays open.
  RECT r{};
  GetWindowRect(list, &r);
  // Eight pixels in from the right and bottom edges of the window is on the bar's down arrow. One
  // click moves the top index from 0 to 1.
  POINT arrow{r.right - 8, r.bottom - 8};
  ScreenToClient(list, &arrow);
  host.input().click(list, arrow);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
}

}  // namespace

namespace {

TEST_F(ComboBox, AnOwnerDrawnComboBoxHasItsFieldAndItemsDrawnByItsParent) {
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<MEASUREITEMSTRUCT> measured;
  host.handler = [&](UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_DRAWITEM) drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    if (message == WM_MEASUREITEM) {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Copied before the height is filled in, so the record holds what the control sent.
      measured.push_back(*measure);
      measure->itemHeight = 17;
      return TRUE;
    }
    return std::nullopt;
  };
  // The handler is installed before the box is created, so that it can also answer a measure
  // request made during creation.
  const HWND combo = add(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 5);
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  SendMessageW(combo, CB_SETITEMDATA, 1, 77);
  UpdateWindow(combo);
  ASSERT_FALSE(drawn.empty());
  // The latest draw is the one that reflects the selection and the item data set above.
  const DRAWITEMSTRUCT field = drawn.back();
  EXPECT_EQ(field.CtlType, ODT_COMBOBOX);
  EXPECT_EQ(field.CtlID, 5u);
  EXPECT_EQ(field.itemID, 1u);
  EXPECT_EQ(field.itemData, 77u);
  EXPECT_TRUE(field.itemState & ODS_COMBOBOXEDIT);
  EXPECT_EQ(field.hwndItem, combo);
  EXPECT_EQ(text(combo), u"Medium");  // the texts are kept (CBS_HASSTRINGS)

  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  drawn.clear();
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  const HWND list = dropList();
  ASSERT_NE(list, nullptr);
  // Only the list is updated after the record was emptied, so the three draws expected are its
  // three items, without the field.
  UpdateWindow(list);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), 17);
  ASSERT_FALSE(measured.empty());
  EXPECT_EQ(measured.back().CtlType, ODT_COMBOBOX);
  EXPECT_EQ(measured.back().CtlID, 5u);
  ASSERT_EQ(drawn.size(), 3u);
  for (UINT i = 0; i < 3; ++i) {
    EXPECT_EQ(drawn[i].CtlType, ODT_COMBOBOX);
    EXPECT_EQ(drawn[i].itemID, i);
    // The items are drawn in the list, but the parent is given the combo box as their window.
    EXPECT_EQ(drawn[i].hwndItem, combo);
    EXPECT_FALSE(drawn[i].itemState & ODS_COMBOBOXEDIT);
    EXPECT_EQ(drawn[i].rcItem.bottom - drawn[i].rcItem.top, 17);
  }
  EXPECT_TRUE(drawn[0].itemState & ODS_SELECTED);
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  // The handler refers to this test's local vectors, which are gone before the fixture's host is
  // destroyed; a late message must not reach them.
  host.handler = nullptr;
}

}  // namespace
