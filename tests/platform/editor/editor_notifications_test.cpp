// Notifications to the parent: SCN_MODIFIED around every change, in order and at once, filtered
// by the event mask; SCN_CHARADDED after a typed character; listeners that try to change the
// text while a change is being reported are refused without harm to the text or the history.
#include "editor_fixture.h"

namespace {

using test::EditorFixture;

// The tests edit the text and compare what the parent was told with short lines such as "mod 2011
// 0 2 0 6162": flags, position, length, lines added and the bytes, with flags and bytes in hex and
// "-" for no bytes. A listener runs inside the notification, while the edit that caused it is
// still under way, so what it reads or attempts there tests the editor halfway through a change.
// Typed characters add a "char" line with the code point.
class EditorNotifications : public EditorFixture {};

TEST_F(EditorNotifications, SetTextReportsTheDeletionAndTheInsertionBeforeItReturns) {
  setText("old");
  events.clear();
  std::vector<std::string> seen;
  listener = [&](const SCNotification& scn) {
    if (scn.modificationType & SC_MOD_INSERTTEXT) seen.push_back(text());
  };
  send(SCI_SETMODEVENTMASK, 0xC03);
  setText("new\ntext");
  // The flags are sums: 0x810 is SC_MOD_BEFOREDELETE (0x800) with SC_PERFORMED_USER (0x10), and
  // 0x2012 is the deletion with SC_STARTACTION (0x2000). The insertion has 0x11 without that flag
  // because it belongs to the same undo step, and its last number is 1 for the one line end in the
  // new text.
  EXPECT_EQ(described(), (std::vector<std::string>{"mod 810 0 3 0 -", "mod 2012 0 3 0 6f6c64", "mod 410 0 8 0 -",
                                                    "mod 11 0 8 1 6e65770a74657874"}));
  // The listener of the insertion already reads the new text (the rule editor checks it there).
  EXPECT_EQ(seen, (std::vector<std::string>{"new\ntext"}));
}

TEST_F(EditorNotifications, TheEventMaskChoosesWhatIsReported) {
  struct Case {
    int mask;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases{
      {0, {}},
      {SC_MOD_INSERTTEXT, {"mod 2011 0 2 0 6162"}},
      {SC_MOD_BEFOREDELETE | SC_MOD_BEFOREINSERT, {"mod 410 0 2 0 -"}},
      {0xC03, {"mod 410 0 2 0 -", "mod 2011 0 2 0 6162"}},
  };
  for (const Case& c : cases) {
    // A fresh editor is empty, so setting "ab" deletes nothing; that is why a mask with
    // SC_MOD_BEFOREDELETE in it still expects no deletion line.
    recreate();
    send(SCI_SETMODEVENTMASK, static_cast<uptr_t>(c.mask));
    setText("ab");
    EXPECT_EQ(described(), c.expected) << "mask " << c.mask;
  }
}

TEST_F(EditorNotifications, TypingReportsTheInsertionThenTheCharacter) {
  send(SCI_SETMODEVENTMASK, 0xC03);
  SetFocus(editor);
  host.input().type(u"\u00e9; ");
  host.input().key(VK_RETURN);
  // "é" takes two bytes, so the next insertion is at 2, while SCN_CHARADDED gives the code point
  // 233. Only the first insertion has 0x2000, since the later ones join its undo step.
  EXPECT_EQ(described(), (std::vector<std::string>{"mod 410 0 2 0 -", "mod 2011 0 2 0 c3a9", "char 233",
                                                    "mod 410 2 1 0 -", "mod 11 2 1 0 3b", "char 59", "mod 410 3 1 0 -",
                                                    "mod 11 3 1 0 20", "char 32", "mod 410 4 1 0 -", "mod 11 4 1 1 0a",
                                                    "char 10"}));
  // Pasting and Backspace report no character.
  events.clear();
  platform::setClipboardText(u"x");
  host.input().key('V', false, true);
  host.input().key(VK_BACK);
  for (const auto& e : events) EXPECT_EQ(e.code, SCN_MODIFIED);
}

// Every way of changing the text, tried from inside a modification notification: all refused.
TEST_F(EditorNotifications, AListenerCannotChangeTheTextWhileAChangeIsReported) {
  setText("abc def");
  platform::setClipboardText(u"CLIP");
  send(SCI_SETMODEVENTMASK, 0xC03);
  std::vector<std::string> textsSeen;
  listener = [&](const SCNotification& scn) {
    if (scn.nmhdr.code != SCN_MODIFIED) return;
    sendText(SCI_INSERTTEXT, 0, "X");
    sendText(SCI_APPENDTEXT, 1, "Y");
    sendText(SCI_SETTEXT, 0, "Z");
    // Gives SCI_CLEAR and SCI_CUT something to remove, so that a change they made would show in
    // the text.
    send(SCI_SETSEL, 0, 3);
    send(SCI_CLEAR);
    send(SCI_CUT);
    send(SCI_PASTE);
    send(SCI_SETTARGETSTART, 0);
    send(SCI_SETTARGETEND, 2);
    sendText(SCI_REPLACETARGET, static_cast<uptr_t>(-1), "T");
    send(SCI_UNDO);
    send(SCI_REDO);
    send(SCI_CLEARALL);
    send(SCI_EMPTYUNDOBUFFER);
    textsSeen.push_back(text());
  };
  send(SCI_SETSEL, 4, 4);
  sendText(SCI_INSERTTEXT, 4, "new ");
  listener = nullptr;
  // One entry comes from the notification before the insertion and one from the notification after
  // it.
  EXPECT_EQ(textsSeen, (std::vector<std::string>{"abc def", "abc new def"}));
  EXPECT_EQ(text(), "abc new def");
  // The notifications describe exactly what happened, and the history holds the step.
  EXPECT_EQ(described().back(), "mod 2011 4 4 0 6e657720");
  send(SCI_UNDO);
  EXPECT_EQ(text(), "abc def");
  send(SCI_UNDO);
  EXPECT_EQ(text(), "");
}

TEST_F(EditorNotifications, AListenerInsideAnUndoLeavesTheUndoWhole) {
  setText("abc");
  SetFocus(editor);
  host.input().type(u"xy");
  send(SCI_SETMODEVENTMASK, 0xC03);
  events.clear();
  listener = [&](const SCNotification&) {
    sendText(SCI_SETTEXT, 0, "RE");
    send(SCI_UNDO);
  };
  send(SCI_UNDO);
  listener = nullptr;
  EXPECT_EQ(text(), "abc");
  // The two typed characters go back in one undo, last one first. 0xa2 is a deletion (0x2) by undo
  // (0x20) within several steps (0x80); 0x1a2 adds 0x100 for the last step.
  EXPECT_EQ(described(), (std::vector<std::string>{"mod 820 1 1 0 -", "mod a2 1 1 0 79", "mod 820 0 1 0 -",
                                                    "mod 1a2 0 1 0 78"}));
  send(SCI_REDO);
  EXPECT_EQ(text(), "xyabc");
  send(SCI_UNDO);
  send(SCI_UNDO);
  EXPECT_EQ(text(), "");
}

TEST_F(EditorNotifications, AListenerMayEditOnceTheCharacterIsAdded) {
  SetFocus(editor);
  listener = [&](const SCNotification& scn) {
    // Position -1 means the caret, which stays in front of the inserted text: "f(" becomes "f()"
    // with the caret at 2.
    if (scn.nmhdr.code == SCN_CHARADDED && scn.ch == '(') sendText(SCI_INSERTTEXT, static_cast<uptr_t>(-1), ")");
  };
  host.input().type(u"f(");
  EXPECT_EQ(text(), "f()");
  EXPECT_EQ(send(SCI_GETCURRENTPOS), 2);
}

TEST_F(EditorNotifications, AListenerMayStyleWhileAChangeIsReported) {
  setText("Line #1;");
  listener = [&](const SCNotification& scn) {
    if (!(scn.modificationType & SC_MOD_INSERTTEXT)) return;
    // Read first because SCI_STARTSTYLING moves this position; it is put back after the marking so
    // that styling goes on from where it was.
    const sptr_t styled = send(SCI_GETENDSTYLED);
    send(SCI_STARTSTYLING, 0, 0xE0);
    send(SCI_SETSTYLING, 4, INDIC0_MASK);
    send(SCI_STARTSTYLING, static_cast<uptr_t>(styled), 0x1F);
  };
  sendText(SCI_APPENDTEXT, 1, " ");
  EXPECT_EQ(send(SCI_GETSTYLEAT, 0), INDIC0_MASK);
  EXPECT_EQ(send(SCI_GETSTYLEAT, 4), 0);
}

TEST_F(EditorNotifications, AListenerThatDestroysTheEditorEndsTheChangeCleanly) {
  setText("abc");
  // Both are fetched while the window exists, since no message reaches it after DestroyWindow.
  const auto function = reinterpret_cast<SciFnDirect>(SendMessageW(editor, SCI_GETDIRECTFUNCTION, 0, 0));
  const auto pointer = static_cast<sptr_t>(SendMessageW(editor, SCI_GETDIRECTPOINTER, 0, 0));
  listener = [&](const SCNotification& scn) {
    if (scn.modificationType & SC_MOD_BEFOREINSERT) DestroyWindow(editor);
  };
  sendText(SCI_INSERTTEXT, 0, "x");
  listener = nullptr;
  EXPECT_FALSE(IsWindow(editor));
  // The pointer of a window that is gone answers nothing.
  EXPECT_EQ(function(pointer, SCI_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_EQ(function(pointer, SCI_SETTEXT, 0, reinterpret_cast<sptr_t>("abc")), 0);
}

}  // namespace
