// The edit control: notifications of set and typed text, the text limit, read-only, selection,
// caret keys, the clipboard, undo, and the edit's text model.
#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "platform/controls/controls.h"
#include "platform/controls/edit_text.h"
#include "support/control_host.h"

namespace {

using platform::controls::EditText;

// Each test gets its own host window and talks to an edit with id 7. The host gathers the
// notifications that the edit sends its parent, so a test calls host.clear() after its setup and
// then compares host.codesOf(7) with what one action sent.
class Edit : public ::testing::Test {
 protected:
  // The clipboard lives outside the fixture, so text copied by one test would otherwise be there
  // for the next.
  void SetUp() override { platform::clearClipboard(); }
  test::ControlHost host;
  HWND add(DWORD style = ES_AUTOHSCROLL, RECT r = RECT{10, 10, 210, 31}) {
    return host.add(WC_EDIT, u"", style | WS_BORDER | WS_TABSTOP, r, 7);
  }
  // The buffer holds 255 units and the terminator; a longer text would come back cut.
  static std::u16string text(HWND e) {
    WCHAR buffer[256] = {};
    GetWindowTextW(e, buffer, 256);
    return buffer;
  }
  // The positions come through the two pointers as full 32-bit values, lower end first whichever
  // end the caret is on.
  static std::pair<DWORD, DWORD> selection(HWND e) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
};

TEST_F(Edit, SettingTheTextNotifiesUpdateThenChangeBeforeItReturns) {
  const HWND e = add();
  host.clear();
  std::u16string seenAtChange;
  // The handler runs while SetWindowTextW is still executing and reads the text back, so
  // seenAtChange gets "12.5" only if the edit stores the text before it sends EN_CHANGE.
  host.handler = [&](UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_COMMAND && HIWORD(wp) == EN_CHANGE) seenAtChange = text(e);
    return std::nullopt;
  };
  SetWindowTextW(e, u"12.5");
  EXPECT_EQ(host.codesOf(7), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(seenAtChange, u"12.5");
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{0, 0}));
  EXPECT_FALSE(SendMessageW(e, EM_GETMODIFY, 0, 0));  // set text is not a user's change
}

TEST_F(Edit, TypingNotifiesEachCharacterAfterTheTextChanged) {
  const HWND e = add();
  SetFocus(e);
  // Cleared after SetFocus so that the focus notification does not count as one of typing's.
  host.clear();
  host.input().type(u"a1");
  EXPECT_EQ(host.codesOf(7), (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(text(e), u"a1");
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{2, 2}));
  EXPECT_TRUE(SendMessageW(e, EM_GETMODIFY, 0, 0));
  host.clear();
  host.input().key(VK_BACK);
  EXPECT_EQ(text(e), u"a");
  EXPECT_EQ(host.codesOf(7), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
  host.clear();
  host.input().key(VK_HOME);
  host.input().key(VK_BACK);  // nothing before the caret: no change, no notification
  EXPECT_TRUE(host.codesOf(7).empty());
}

TEST_F(Edit, TheLimitHoldsForTypingAndPastingButNotForSetText) {
  const HWND e = add();
  SendMessageW(e, EM_LIMITTEXT, 3, 0);
  SetWindowTextW(e, u"12345");
  EXPECT_EQ(text(e), u"12345");  // a value written by the program is written whole
  // Leaves room for one more unit under the limit of 3: of the typed "34", the 3 goes in and the 4
  // is refused.
  SetWindowTextW(e, u"12");
  SetFocus(e);
  // Setting the text puts the caret at 0, so it is moved behind "12" before typing.
  SendMessageW(e, EM_SETSEL, 2, 2);
  host.clear();
  host.input().type(u"34");
  EXPECT_EQ(text(e), u"123");
  // The refused character still notifies, with the text unchanged.
  EXPECT_EQ(host.codesOf(7), (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_MAXTEXT, EN_UPDATE, EN_CHANGE}));
  platform::setClipboardText(u"abcdef");
  // Selects the "2" of "123". The two units that stay leave room for one under the limit of 3, so
  // "abcdef" contributes just its "a".
  SendMessageW(e, EM_SETSEL, 1, 2);
  SendMessageW(e, WM_PASTE, 0, 0);
  EXPECT_EQ(text(e), u"1a3");  // the selection's place and what fits of the paste
  // With the whole text selected nothing stays, so three units of "wxyz" fit. The limit binds
  // EM_REPLACESEL too, unlike SetWindowTextW.
  SendMessageW(e, EM_SETSEL, 0, -1);
  SendMessageW(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"wxyz"));
  EXPECT_EQ(text(e), u"wxy");
  EXPECT_EQ(SendMessageW(e, EM_GETLIMITTEXT, 0, 0), 3);
  // A limit of 0 does not forbid text; it asks for the largest limit.
  SendMessageW(e, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(static_cast<UINT>(SendMessageW(e, EM_GETLIMITTEXT, 0, 0)), kEditMaximumLimit);
}

TEST_F(Edit, ReadOnlyEditsRefuseTypingButCopy) {
  const HWND e = add(ES_AUTOHSCROLL | ES_READONLY);
  // ES_READONLY binds the user, not the program, so setting the text still works.
  SetWindowTextW(e, u"fixed");
  SetFocus(e);
  SendMessageW(e, EM_SETSEL, 0, -1);
  host.clear();
  host.input().type(u"x");
  host.input().key(VK_DELETE);
  SendMessageW(e, WM_CUT, 0, 0);
  SendMessageW(e, WM_PASTE, 0, 0);
  EXPECT_EQ(text(e), u"fixed");
  EXPECT_TRUE(host.codesOf(7).empty());
  // The two flags after the key are Shift and Ctrl, so this is Ctrl+C.
  host.input().key('C', false, true);
  EXPECT_EQ(platform::clipboardText(), std::optional<std::u16string>(u"fixed"));
}

TEST_F(Edit, ShiftArrowsSelectAndTheClipboardKeysCutAndPaste) {
  const HWND e = add();
  SetWindowTextW(e, u"one two");
  SetFocus(e);
  // Fixes the anchor at 0; each Shift+Right then moves the caret alone, giving 0 to 3, which is
  // "one".
  SendMessageW(e, EM_SETSEL, 0, 0);
  auto input = host.input();
  input.key(VK_RIGHT, true);
  input.key(VK_RIGHT, true);
  input.key(VK_RIGHT, true);
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{0, 3}));
  input.key('X', false, true);
  EXPECT_EQ(text(e), u" two");
  EXPECT_EQ(platform::clipboardText(), std::optional<std::u16string>(u"one"));
  // The cut leaves the caret at the front, so End is needed for the paste to land behind " two".
  input.key(VK_END);
  input.key('V', false, true);
  EXPECT_EQ(text(e), u" twoone");
  input.key('Z', false, true);  // undo the paste
  EXPECT_EQ(text(e), u" two");
  input.key(VK_LEFT, false, true);  // a word back
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{1, 1}));
}

// A subclass of the edit that takes every paste over: it inserts "P" instead.
WNDPROC g_editProcedure = nullptr;
// Answers WM_PASTE itself and hands other messages to the procedure saved in g_editProcedure,
// which must therefore be set while this one is installed. EM_REPLACESEL inserts at the selection,
// with TRUE making it undoable.
LRESULT CALLBACK pasteTakingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PASTE) {
    SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"P"));
    return 0;
  }
  return CallWindowProcW(g_editProcedure, window, message, wParam, lParam);
}

TEST_F(Edit, ThePasteKeysPasteThroughWmPasteSoThatASubclassSeesThem) {
  const HWND e = add();
  // SetWindowLongPtrW returns the procedure it replaces, which is the one the subclass has to
  // forward to.
  g_editProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&pasteTakingProcedure)));
  platform::setClipboardText(u"clip");
  SetFocus(e);
  auto input = host.input();
  input.key('V', false, true);        // Ctrl+V
  input.key(VK_INSERT, true, false);  // Shift+Insert
  // One "P" for each key combination. If a key pasted without sending WM_PASTE, "clip" would show
  // up here.
  EXPECT_EQ(text(e), u"PP");
  // With the edit's own procedure back, the same key inserts the real clipboard text behind "PP".
  SetWindowLongPtrW(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editProcedure));
  input.key('V', false, true);
  EXPECT_EQ(text(e), u"PPclip");
}

TEST_F(Edit, SelectionMessagesFollowTheirConventions) {
  const HWND e = add();
  SetWindowTextW(e, u"abcdef");
  SendMessageW(e, EM_SETSEL, 4, 1);  // anchor 4, caret 1
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{1, 4}));
  // Without pointers the result still carries both ends, start in the low word and end in the high
  // word.
  EXPECT_EQ(SendMessageW(e, EM_GETSEL, 0, 0), MAKELRESULT(1, 4));
  // An end of -1 stands for the end of the text, here 6, and leaves the caret there for the next
  // step.
  SendMessageW(e, EM_SETSEL, 0, -1);
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{0, 6}));
  SendMessageW(e, EM_SETSEL, static_cast<WPARAM>(-1), 0);  // removes the selection, the caret stays
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{6, 6}));
  // A position past the end is clipped to the length, so 100 becomes 6.
  SendMessageW(e, EM_SETSEL, 2, 100);
  EXPECT_EQ(selection(e), (std::pair<DWORD, DWORD>{2, 6}));
}

TEST_F(Edit, FiltersAndWidthLimitsApplyToWhatIsTyped) {
  const HWND digits = add(ES_NUMBER | ES_AUTOHSCROLL);
  SetFocus(digits);
  host.input().type(u"4a2");
  EXPECT_EQ(text(digits), u"42");
  const HWND upper = host.add(WC_EDIT, u"", ES_UPPERCASE | ES_AUTOHSCROLL, RECT{10, 40, 210, 61}, 8);
  SetFocus(upper);
  host.input().type(u"ab");
  EXPECT_EQ(text(upper), u"AB");
  // Without ES_AUTOHSCROLL an edit takes no more than it can show.
  const HWND narrow = host.add(WC_EDIT, u"", 0, RECT{10, 70, 40, 91}, 9);
  SetFocus(narrow);
  host.clear();
  host.input().type(u"123456789");
  const std::u16string shown = text(narrow);
  // The number of digits that fit in the 30-pixel edit depends on the font, so the test checks
  // bounds instead of an exact count.
  EXPECT_GT(shown.size(), 1u);
  EXPECT_LT(shown.size(), 9u);
  // What was taken must be the beginning of the input: later digits are refused and earlier ones
  // do not scroll away.
  EXPECT_EQ(std::u16string(u"123456789").substr(0, shown.size()), shown);
  const auto codes = host.codesOf(9);
  EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());
}

TEST_F(Edit, FocusNotifiesAndAClickPlacesTheCaret) {
  const HWND first = add();
  const HWND second = host.add(WC_EDIT, u"abc", ES_AUTOHSCROLL, RECT{10, 40, 210, 61}, 8);
  SetFocus(first);
  host.clear();
  host.input().click(second, POINT{100, 5});
  std::vector<std::pair<int, UINT>> order;
  // codesOf looks at one id at a time, so the order between the two edits is read from the raw
  // list, keeping just the WM_COMMAND entries.
  for (const auto& n : host.notifications) {
    if (n.message == WM_COMMAND) order.emplace_back(n.id, n.code);
  }
  EXPECT_EQ(order, (std::vector<std::pair<int, UINT>>{{7, EN_KILLFOCUS}, {8, EN_SETFOCUS}}));
  EXPECT_EQ(selection(second), (std::pair<DWORD, DWORD>{3, 3}));  // the click is right of the text
  EXPECT_EQ(SendMessageW(second, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

TEST(EditText, ReplacesDeletesAndUndoesByCharacters) {
  EditText t;
  // Positions count UTF-16 units: a is at 0, the pair takes 1 and 2, b is at 3.
  t.setText(u"a\U0001F600b");  // a, a surrogate pair, b
  t.moveCaret(2, false);        // inside the pair: moved before it
  EXPECT_EQ(t.caret(), 1u);
  t.moveCaret(3, false);
  // Position 3 is just behind the pair, and both of its units go in one step; half a pair is never
  // left behind.
  EXPECT_TRUE(t.deleteBackward());
  EXPECT_EQ(t.text(), u"ab");
  EXPECT_TRUE(t.undo());
  EXPECT_EQ(t.text(), u"a\U0001F600b");
  EXPECT_TRUE(t.undo());  // undoing again redoes
  EXPECT_EQ(t.text(), u"ab");
  t.select(0, -1);
  // The second argument is the limit for the whole text. "ab" is selected and goes, so two units
  // of "xyz" fit and the third is dropped, which makes the change both changed and truncated.
  auto change = t.replaceSelection(u"xyz", 2);
  EXPECT_TRUE(change.changed);
  EXPECT_TRUE(change.truncated);
  EXPECT_EQ(t.text(), u"xy");
  change = t.replaceSelection(u"\U0001F600", 3);  // a pair does not fit in the one unit left
  EXPECT_FALSE(change.changed);
  EXPECT_TRUE(change.truncated);
  EXPECT_EQ(t.text(), u"xy");
  // "two" starts at 5 behind two spaces and "three" at 9. nextWord(0) skips the whole gap, and
  // previousWord(9) goes back a word since 9 is already a word's start.
  t.setText(u"one  two three");
  EXPECT_EQ(t.nextWord(0), 5u);
  EXPECT_EQ(t.previousWord(9), 5u);
  t.selectWordAt(6);
  EXPECT_EQ(t.selectedText(), u"two");
}

}  // namespace
