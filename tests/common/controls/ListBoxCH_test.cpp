// The item list box: selection changes told to the parent (each list box with its own previous
// row), keyboard moves, in-place renaming through the edit helper, the row colours of the
// scheme, and its picture.
#include "common/controls/ListBoxCH.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/controls/ColorScheme.h"
#include "platform/clipboard.h"
#include "platform/image_objects.h"
#include "support/control_page.h"
#include "support/mfc_keyboard_hook.h"

namespace {

// LBS_NOTIFY is the style that makes a standard list box tell its parent about selection changes
// and double clicks. Tests that pass no style of their own to make() get this set.
constexpr DWORD kStyle = LBS_OWNERDRAWFIXED | LBS_WANTKEYBOARDINPUT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP;

// The zeroed mask leaves the whole square opaque, so its one colour 0x2080C0 can be looked up in
// the painted page by the row colour test.
HICON makeIcon() {
  platform::Image image;
  image.width = 24;
  image.height = 24;
  image.pixels.assign(24 * 24, 0xFF2080C0u);
  return platform::createIcon(image, std::vector<std::uint8_t>(24 * 24, 0), POINT{12, 12}, true, false);
}

// Holds a page that records the commands its controls send, an input script bound to that page,
// and the lists made so far. A test builds lists with make(), drives them by calls or input, then
// reads the recorded commands. Member order matters: m_input is built from m_page, and m_lists,
// declared last, is destroyed first, while the page still exists.
class ListBoxCHTest : public ::testing::Test {
 protected:
  ListBoxCHTest() : m_page(SIZE{400, 300}), m_input(m_page.input()) { m_icon = makeIcon(); }
  ~ListBoxCHTest() override { DestroyIcon(m_icon); }

  // The window is placed before the rows are added. The returned reference stays good when a later
  // call grows m_lists, because the vector moves the owning pointers and not the lists themselves.
  CListBoxCH& make(RECT r, int id, const std::vector<const char16_t*>& names, DWORD style = kStyle) {
    auto list = std::make_unique<CListBoxCH>();
    m_page.place(*list, u"ListBox", u"", style, r, id);
    for (const char16_t* name : names) list->AddItem(name, m_icon);
    m_lists.push_back(std::move(list));
    return *m_lists.back();
  }
  // The selection changes the page was told: (new row, previous row).
  std::vector<std::pair<int, int>> selectionChanges() const {
    // Filters the whole record in order of arrival without looking at which list sent a command,
    // so changes from two lists come out interleaved. Clearing m_page.commands starts a new count.
    std::vector<std::pair<int, int>> out;
    for (const test::PageCommand& c : m_page.commands) {
      if (c.message == WM_LISTBOXCH_SELCHANGE) out.emplace_back(static_cast<int>(c.wParam), static_cast<int>(c.lParam));
    }
    return out;
  }
  // Gives the renamed rows alone; the name travels in lParam, which a test has to read from the
  // commands itself.
  std::vector<int> renames() const {
    std::vector<int> out;
    for (const test::PageCommand& c : m_page.commands) {
      if (c.message == WM_LISTBOXCH_NAMECHANGED) out.push_back(static_cast<int>(c.wParam));
    }
    return out;
  }
  // The row is selected and the focus set before F2, since the key goes to the focused window and
  // edits its current row. Selecting may itself record a change, so tests that count commands
  // clear them afterwards. A failed ASSERT here leaves this helper, not the calling test.
  void openEditor(CListBoxCH& list, int row) {
    list.EnableRename(TRUE);
    list.SetCurSel(row);
    list.SetFocus();
    m_input.key(VK_F2);
    ASSERT_NE(list.editor().m_hWnd, nullptr);
  }

  test::ControlPage m_page;
  platform::InputScript m_input;
  HICON m_icon = nullptr;
  std::vector<std::unique_ptr<CListBoxCH>> m_lists;
};

TEST_F(ListBoxCHTest, EachListBoxKeepsItsOwnPreviousSelection) {
  CListBoxCH& a = make(RECT{10, 10, 190, 170}, 100, {u"Field", u"Line", u"Route"});
  CListBoxCH& b = make(RECT{200, 10, 380, 170}, 101, {u"Count", u"Crowd"});
  a.SetCurSel(1);  // the first step of a list box tells nothing
  EXPECT_TRUE(selectionChanges().empty());
  a.SetCurSel(2);
  b.SetCurSel(0);  // nor does b's first, whatever a did
  b.SetCurSel(1);
  // a went from 1 to 2 and b from 0 to 1. With one previous row shared by both, b's first step
  // would have been reported as a move from row 2.
  EXPECT_EQ(selectionChanges(), (std::vector<std::pair<int, int>>{{2, 1}, {1, 0}}));
  EXPECT_EQ(a.GetCurSel(), 2);
  EXPECT_EQ(a.GetCurSel(), a.CListBox::GetCurSel());
}

TEST_F(ListBoxCHTest, AClickSelectsTheNearestRowAlsoBelowTheLast) {
  CListBoxCH& list = make(RECT{10, 10, 190, 290}, 100, {u"Field", u"Line", u"Route"});
  list.SetCurSel(0);
  // 45 / 40 gives row 1. The three rows end at 120, so the click at 250 is still inside the 280
  // high list but on no row, and the nearest one is row 2.
  m_input.click(list.m_hWnd, POINT{20, 45});  // row 1 (40 high)
  m_input.click(list.m_hWnd, POINT{20, 250});  // below the last row
  EXPECT_EQ(selectionChanges(), (std::vector<std::pair<int, int>>{{1, 0}, {2, 1}}));
  EXPECT_EQ(list.GetCurSel(), 2);
}

TEST_F(ListBoxCHTest, ArrowKeysMoveTheSelectionWithinTheRows) {
  CListBoxCH& list = make(RECT{10, 10, 190, 170}, 100, {u"Field", u"Line"});
  list.SetCurSel(0);
  list.SetFocus();
  m_input.key(VK_UP);  // row 0: nothing
  EXPECT_TRUE(selectionChanges().empty());
  m_input.key(VK_DOWN);
  m_input.key(VK_DOWN);  // the last row: nothing
  EXPECT_EQ(selectionChanges(), (std::vector<std::pair<int, int>>{{1, 0}}));
  EXPECT_EQ(list.GetCurSel(), 1);
  // The list's own selection and the one the base class reports are checked separately, as the two
  // must stay in step after key moves.
  EXPECT_EQ(list.CListBox::GetCurSel(), 1);
}

TEST_F(ListBoxCHTest, RenamingTakesTheTypedNameAndTellsTheParent) {
  CListBoxCH& list = make(RECT{10, 10, 190, 170}, 100, {u"Field", u"Line"});
  openEditor(list, 1);
  EXPECT_TRUE(list.isEditing());
  CString text;
  list.editor().GetWindowText(text);
  EXPECT_EQ(text, CString(u"Line"));
  // Start 0 and end 4 cover all of "Line", so the typed name below replaces the old one instead of
  // being added to it.
  EXPECT_EQ(list.editor().GetSel(), MAKELONG(0, 4));
  EXPECT_EQ(CWnd::GetFocus()->m_hWnd, list.editor().m_hWnd);
  m_page.commands.clear();
  m_input.type(u"Fence");
  m_input.key(VK_RETURN);
  EXPECT_EQ(list.editor().m_hWnd, nullptr);
  EXPECT_FALSE(list.isEditing());
  EXPECT_EQ(std::u16string(list.item(1)->m_szItemName), u"Fence");
  EXPECT_EQ(renames(), std::vector<int>{1});
  // This loop would pass if no command matched; the check of renames() above guarantees that one
  // does. The text is read after the key has been handled, so lParam must point to storage that
  // outlives the message.
  for (const test::PageCommand& c : m_page.commands) {
    if (c.message == WM_LISTBOXCH_NAMECHANGED) {
      EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(c.lParam)), u"Fence");
    }
  }
}

TEST_F(ListBoxCHTest, AnUnchangedNameIsNoRenameAndMovesNothing) {
  CListBoxCH& list = make(RECT{10, 10, 190, 170}, 100, {u"Field", u"Line"});
  openEditor(list, 1);
  m_page.commands.clear();
  // Return closes the editor with "Line" untouched. The record was emptied after openEditor, so a
  // selection change seen below could come from nothing but this key.
  m_input.key(VK_RETURN);
  EXPECT_TRUE(renames().empty());
  EXPECT_TRUE(selectionChanges().empty());
  EXPECT_EQ(list.editor().m_hWnd, nullptr);
}

TEST_F(ListBoxCHTest, LosingTheFocusAcceptsANameAndDropsAnEmptyOne) {
  CListBoxCH& list = make(RECT{10, 10, 190, 170}, 100, {u"Field", u"Line"});
  CListBoxCH& other = make(RECT{200, 10, 380, 170}, 101, {u"Count"});
  openEditor(list, 0);
  m_input.type(u"Zone");
  // Moving the focus to the second list takes it from the editor, which ends the edit without a
  // key.
  other.SetFocus();
  EXPECT_EQ(std::u16string(list.item(0)->m_szItemName), u"Zone");
  openEditor(list, 1);
  list.editor().SetWindowText(u"");
  other.SetFocus();
  EXPECT_EQ(std::u16string(list.item(1)->m_szItemName), u"Line");
  openEditor(list, 1);
  m_input.type(u"X");
  // "X" had replaced the selected "Line", and losing the focus would have taken it as the name, so
  // Escape must discard the text before the editor goes.
  m_input.key(VK_ESCAPE);  // Escape drops
  EXPECT_EQ(std::u16string(list.item(1)->m_szItemName), u"Line");
}

TEST_F(ListBoxCHTest, TheDoubleQuoteCannotBeTypedAndHelpDoesNotEndTheEdit) {
  // The host's loop hands keys to the windows' PreTranslateMessage.
  CWinApp application(u"list box tests");
  // Declared after the application object, so it is destroyed before it.
  test::MfcKeyboardHook hook;
  CListBoxCH& list = make(RECT{10, 10, 190, 170}, 100, {u"Field"});
  openEditor(list, 0);
  m_input.type(u"a\"b");
  CString text;
  list.editor().GetWindowText(text);
  EXPECT_EQ(text, CString(u"ab"));
  HELPINFO help{sizeof help, HELPINFO_WINDOW, 1, list.editor().m_hWnd, 0, POINT{}};
  list.editor().SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
  EXPECT_NE(list.editor().m_hWnd, nullptr);
  EXPECT_EQ(CWnd::GetFocus()->m_hWnd, list.editor().m_hWnd);
  EXPECT_TRUE(list.isEditing());
}

TEST_F(ListBoxCHTest, NoDoubleQuoteReachesANameByPastingOrSettingTheText) {
  CListBoxCH& list = make(RECT{10, 10, 190, 170}, 100, {u"Field"});
  openEditor(list, 0);
  CEditHelper& editor = list.editor();
  auto text = [&] {
    CString t;
    editor.GetWindowText(t);
    return std::u16string(t.GetString());
  };
  platform::setClipboardText(u"\"Zo\"ne\"");
  // The editor opened with "Field" fully selected, so the paste replaces it; the two flags are
  // Shift and Ctrl.
  m_input.key('V', false, true);  // Ctrl+V replaces the selected name
  EXPECT_EQ(text(), u"Zone");
  m_input.key(VK_INSERT, true, false);  // Shift+Insert
  EXPECT_EQ(text(), u"ZoneZone");
  // Selects the second "Zone", which the paste replaces with the same four letters. An unchanged
  // text shows that the selection was overwritten; an insertion would have given twelve letters.
  editor.SetSel(4, 8);
  editor.SendMessage(WM_PASTE);
  EXPECT_EQ(text(), u"ZoneZone");
  editor.SetSel(0, -1);
  editor.ReplaceSel(u"\"Gate\"", TRUE);
  EXPECT_EQ(text(), u"Gate");
  editor.SetWindowText(u"Do\"or");
  EXPECT_EQ(text(), u"Door");
  // A paste stays within the limit (its quotes count until they are taken out).
  editor.LimitText(7);
  editor.SetSel(4, 4);
  platform::setClipboardText(u"s\"XYZ");
  // "Door" leaves room for 3 of the limit of 7, so s, the quote and X go in and YZ is cut. Taking
  // the quote out leaves "DoorsX", 6 letters.
  editor.SendMessage(WM_PASTE);
  EXPECT_EQ(text(), u"DoorsX");
  // The clipboard outlives the fixture, so the text is not left for a later test.
  platform::clearClipboard();
  m_input.key(VK_RETURN);
  EXPECT_EQ(std::u16string(list.item(0)->m_szItemName), u"DoorsX");
}

TEST_F(ListBoxCHTest, AnEmptiedListHasNoSelectionAndOpensNoEditor) {
  CListBoxCH& list = make(RECT{10, 10, 190, 170}, 100, {u"Field", u"Line", u"Route", u"Count"});
  openEditor(list, 3);
  // Emptied while row 3 is being edited: the editor must close without writing its text to a row
  // that no longer exists.
  list.ResetContent();
  EXPECT_EQ(list.GetCurSel(), -1);
  EXPECT_EQ(list.itemCount(), 0);
  EXPECT_EQ(list.editor().m_hWnd, nullptr);  // the edit of a row that went is dropped
  EXPECT_FALSE(list.isEditing());
  list.SetFocus();
  m_input.key(VK_F2);  // nothing to rename
  EXPECT_EQ(list.editor().m_hWnd, nullptr);
  EXPECT_FALSE(list.isEditing());
  m_input.key(VK_DOWN);  // and nothing to move to
  EXPECT_EQ(list.GetCurSel(), -1);
  // A new row makes selecting and renaming work again, which shows that the dropped edit left no
  // state behind that blocks the next one.
  list.AddItem(u"Crowd", m_icon);
  list.SetCurSel(0);
  list.SetFocus();
  m_input.key(VK_F2);
  EXPECT_TRUE(list.isEditing());
}

TEST_F(ListBoxCHTest, NamesAreCutTo255AndRenamingNeedsPermission) {
  const std::u16string longName(300, u'n');
  CListBoxCH& list = make(RECT{10, 10, 190, 170}, 100, {longName.c_str(), u"Line"});
  EXPECT_EQ(std::u16string(list.item(0)->m_szItemName).size(), 255u);
  list.SetCurSel(1);
  list.SetFocus();
  // EnableRename has not been called yet, so F2 on a valid selected row must do nothing.
  // openEditor grants the permission further down.
  m_input.key(VK_F2);
  EXPECT_EQ(list.editor().m_hWnd, nullptr);
  EXPECT_FALSE(list.isEditing());
  list.SetMaxNameLength(300);  // ignored
  openEditor(list, 1);
  EXPECT_EQ(list.editor().GetLimitText(), 255u);
  list.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);  // scrolling accepts the edit
  EXPECT_EQ(list.editor().m_hWnd, nullptr);
}

TEST_F(ListBoxCHTest, RowsAlternateTheSchemeColoursAndTheSelectionHasItsOwn) {
  CListBoxCH& list = make(RECT{10, 10, 190, 170}, 100, {u"Field", u"Line", u"Route"});
  list.SetItemSeparators(TRUE);
  // Row 2 would otherwise show one of the alternating colours; selecting it leaves rows 0 and 1 to
  // show theirs.
  list.SetCurSel(2);
  m_page.paint();
  const ColorScheme* scheme = ColorScheme::instance(-1);
  // A point right of the names, away from the icon, the text and the separator.
  EXPECT_EQ(m_page.pixel(180, 12), colorrefToDibPixel(scheme->getColor(kBackTextBox)));
  // The list starts at y = 10 and rows are 40 high, so y = 12, 52 and 92 each lie 2 pixels into
  // rows 0, 1 and 2.
  EXPECT_EQ(m_page.pixel(180, 52), colorrefToDibPixel(scheme->getColor(kBackTextBox2)));
  EXPECT_EQ(m_page.pixel(180, 92), colorrefToDibPixel(scheme->getColor(kBackSelected)));
  // The etched separator under the first row, and the icon at (2, 7) of its row.
  EXPECT_NE(m_page.pixel(100, 10 + 38), colorrefToDibPixel(scheme->getColor(kBackTextBox)));
  // One pixel in from the icon's corner, in page coordinates: the list's origin 10 plus the icon's
  // offset plus 1.
  EXPECT_EQ(m_page.pixel(10 + 2 + 1, 10 + 7 + 1), 0x2080C0u);
}

TEST_F(ListBoxCHTest, PictureOfTheListWithSeparatorsASelectionAndAnOpenEditor) {
  CListBoxCH& plain = make(RECT{10, 10, 190, 170}, 100, {u"Detect any object", u"Line crossing", u"Route"});
  CListBoxCH& editing = make(RECT{210, 10, 390, 170}, 101, {u"Detect any object", u"Line crossing", u"Route"});
  plain.SetItemSeparators(TRUE);
  editing.SetItemSeparators(TRUE);
  plain.SetCurSel(1);
  m_page.paint();
  openEditor(editing, 0);
  // Lets pending messages run so that the opened editor is in the picture.
  m_page.pump();
  EXPECT_TRUE(platform::writePng(m_page.picture(), test::controlPicturePath("list_box_ch")));
}

}  // namespace
