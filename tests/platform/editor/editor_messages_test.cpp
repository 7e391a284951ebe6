// The document messages beyond what the reference checks: positions clamped onto characters,
// text kept byte for byte, styling with the style-bit mask, the clipboard, key bindings and the
// answers of messages that are not built.
#include "editor_fixture.h"

namespace {

using test::EditorFixture;

class EditorMessages : public EditorFixture {
 protected:
  // The rule editor clears Ctrl with Q W E R I O P S D F G H J K L B N M and the keys 0xBA,
  // 0xBB, 0xE2, and Ctrl+Shift with every key from 0x30 to 0x7A.
  void clearRuleEditorKeys() {
    for (char c : std::string("QWERIOPSDFGHJKLBNM")) send(SCI_CLEARCMDKEY, static_cast<uptr_t>(c) | (2u << 16));
    for (uptr_t vk : {0xBAu, 0xBBu, 0xE2u}) send(SCI_CLEARCMDKEY, vk | (2u << 16));
    for (uptr_t k = 0x30; k <= 0x7A; ++k) send(SCI_CLEARCMDKEY, k | (3u << 16));
  }
};

// "a" é (2 bytes) € (3) 😀 (4) "b": character starts 0, 1, 3, 6, 10, 11.
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b";

TEST_F(EditorMessages, PositionsLandOnCharacterStarts) {
  struct Case {
    const char* name;
    UINT set;
    uptr_t position;
    UINT get;
    sptr_t expected;
  };
  const Case cases[] = {
      {"goto inside e-acute", SCI_GOTOPOS, 2, SCI_GETCURRENTPOS, 1},
      {"goto inside the euro sign", SCI_GOTOPOS, 5, SCI_GETCURRENTPOS, 3},
      {"goto inside the emoji", SCI_GOTOPOS, 9, SCI_GETCURRENTPOS, 6},
      {"goto past the end", SCI_GOTOPOS, 500, SCI_GETCURRENTPOS, 11},
      {"goto before the start", static_cast<UINT>(SCI_GOTOPOS), static_cast<uptr_t>(-7), SCI_GETCURRENTPOS, 0},
      {"selection start inside a character", SCI_SETSELECTIONSTART, 4, SCI_GETSELECTIONSTART, 3},
      {"selection end inside a character", SCI_SETSELECTIONEND, 8, SCI_GETSELECTIONEND, 6},
      {"anchor inside a character", SCI_SETANCHOR, 7, SCI_GETANCHOR, 6},
      {"target start inside a character", SCI_SETTARGETSTART, 2, SCI_GETTARGETSTART, 1},
      {"target end past the end", SCI_SETTARGETEND, 99, SCI_GETTARGETEND, 11},
  };
  for (const Case& c : cases) {
    setText(kMixed);
    send(c.set, c.position);
    EXPECT_EQ(send(c.get), c.expected) << c.name;
  }
  setText(kMixed);
  send(SCI_SETSEL, 2, 100);
  EXPECT_EQ(send(SCI_GETANCHOR), 1);
  EXPECT_EQ(send(SCI_GETCURRENTPOS), 11);
  // An insertion inside a character goes before it, never into it.
  sendText(SCI_INSERTTEXT, 4, "X");
  EXPECT_EQ(text(), "a\xC3\xA9X\xE2\x82\xAC\xF0\x9F\x98\x80" "b");
  sendText(SCI_INSERTTEXT, 1000, "Z");
  EXPECT_EQ(text().back(), 'Z');
}

TEST_F(EditorMessages, ATargetLeftBehindByAnEditIsHandedOutWithinTheText) {
  setText(kMixed);
  send(SCI_SETTARGETSTART, 6);
  send(SCI_SETTARGETEND, 11);
  setText("a\xC3\xA9");
  EXPECT_EQ(send(SCI_GETTARGETSTART), 3);
  EXPECT_EQ(send(SCI_GETTARGETEND), 3);
  sendText(SCI_REPLACETARGET, static_cast<uptr_t>(-1), "!");
  EXPECT_EQ(text(), "a\xC3\xA9!");
}

// A byte that starts no valid sequence is a character of its own, until an edit puts the bytes
// it lacks beside it: "\xD8" and a following "\xA9" join into one character (U+0629). A caret or
// anchor between them then moves back to the character's start; a replacement still goes where
// the text it replaces was.
TEST_F(EditorMessages, AnEditThatJoinsBytesIntoOneCharacterKeepsPositionsOnCharacters) {
  struct Case {
    const char* name;
    std::string before;
    std::function<void()> edit;
    std::string after;
    sptr_t caret;
    sptr_t anchor;
  };
  auto input = host.input();
  const Case cases[] = {
      {"appended bytes complete the lead byte before the caret", "L\xD8",
       [&] { send(SCI_GOTOPOS, 2); sendText(SCI_APPENDTEXT, 3, "\xA9:L"); }, "L\xD8\xA9:L", 1, 1},
      {"an inserted lead byte takes the bytes around the caret", "\x82\xAC!",
       [&] {
         send(SCI_SETSEL, 3, 1);
         send(SCI_SETTARGETSTART, 0);
         send(SCI_SETTARGETEND, 0);
         sendText(SCI_REPLACETARGET, static_cast<uptr_t>(-1), "\xE2");
       },
       "\xE2\x82\xAC!", 0, 4},
      {"deleting back brings a lead byte and a continuation together", "\xD8y\xA9",
       [&] { send(SCI_GOTOPOS, 2); send(SCI_DELETEBACK); }, "\xD8\xA9", 0, 0},
      {"an emptied target brings them together", "\xD8y\xA9z",
       [&] {
         send(SCI_SETSEL, 4, 2);
         send(SCI_SETTARGETSTART, 1);
         send(SCI_SETTARGETEND, 2);
         sendText(SCI_REPLACETARGET, static_cast<uptr_t>(-1), "");
       },
       "\xD8\xA9z", 0, 3},
      {"a replaced target keeps its place", "\xD8y\xA9",
       [&] {
         send(SCI_GOTOPOS, 3);
         send(SCI_SETTARGETSTART, 1);
         send(SCI_SETTARGETEND, 2);
         sendText(SCI_REPLACETARGET, static_cast<uptr_t>(-1), "xx");
       },
       "\xD8xx\xA9", 4, 4},
      {"typing over the selection keeps its place", "\xD8y\xA9",
       [&] { send(SCI_SETSEL, 1, 2); input.type(u"x"); }, "\xD8x\xA9", 2, 2},
      {"pasting over the selection keeps its place", "\xD8y\xA9",
       [&] {
         platform::setClipboardText(u"xx");
         send(SCI_SETSEL, 2, 1);
         send(SCI_PASTE);
       },
       "\xD8xx\xA9", 3, 3},
      {"a new line over the selection keeps its place", "\xD8y\xA9",
       [&] { send(SCI_SETSEL, 1, 2); send(SCI_NEWLINE); }, "\xD8\n\xA9", 2, 2},
  };
  SetFocus(editor);
  for (const Case& c : cases) {
    setText(c.before);
    c.edit();
    EXPECT_EQ(text(), c.after) << c.name;
    EXPECT_EQ(send(SCI_GETCURRENTPOS), c.caret) << c.name;
    EXPECT_EQ(send(SCI_GETANCHOR), c.anchor) << c.name;
  }
}

TEST_F(EditorMessages, GetTextWritesNoFurtherThanTheTextNeeds) {
  setText("hello");
  std::string buffer(16, '#');
  EXPECT_EQ(send(SCI_GETTEXT, buffer.size(), reinterpret_cast<sptr_t>(buffer.data())), 5);
  EXPECT_EQ(buffer, std::string("hello\0##########", 16));
  EXPECT_EQ(send(SCI_GETTEXT, 3, reinterpret_cast<sptr_t>(buffer.data())), 2);
  EXPECT_EQ(buffer.substr(0, 3), std::string("he\0", 3));
  EXPECT_EQ(send(SCI_GETTEXT, 0, 0), 6);
}

TEST_F(EditorMessages, QueriesOutsideTheTextAnswerWithoutReading) {
  setText("abc");
  EXPECT_EQ(send(SCI_GETCHARAT, 3), 0);
  EXPECT_EQ(send(SCI_GETCHARAT, static_cast<uptr_t>(-1)), 0);
  EXPECT_EQ(send(SCI_GETSTYLEAT, 1u << 30), 0);
  EXPECT_EQ(send(SCI_LINEFROMPOSITION, 1u << 30), 0);
  EXPECT_EQ(send(SCI_POSITIONFROMLINE, 1u << 30), INVALID_POSITION);
  EXPECT_EQ(send(SCI_GETLINEENDPOSITION, 1u << 30), 3);
  EXPECT_EQ(send(SCI_SETTEXT, 0, 0), 0);
  EXPECT_EQ(send(SCI_INSERTTEXT, 0, 0), 0);
  EXPECT_EQ(text(), "abc");
}

// Searches and markers are not built: through the window as through the direct function they
// answer "nothing found", whatever the text holds, and read no argument.
TEST_F(EditorMessages, SearchesThatAreNotBuiltFindNothing) {
  setText("find me");
  send(SCI_SETTARGETSTART, 0);
  send(SCI_SETTARGETEND, 7);
  EXPECT_EQ(sendText(SCI_SEARCHINTARGET, 4, "find"), INVALID_POSITION);
  EXPECT_EQ(send(SCI_FINDTEXT, 0, 0), INVALID_POSITION);
  EXPECT_EQ(SendMessageW(editor, SCI_SEARCHINTARGET, 4, reinterpret_cast<LPARAM>("find")), INVALID_POSITION);
  EXPECT_EQ(SendMessageW(editor, SCI_BRACEMATCH, 0, 0), INVALID_POSITION);
  // Other messages that are not built still answer 0.
  EXPECT_EQ(send(SCI_SEARCHINTARGET - 1, 0, 0), 0);
  EXPECT_EQ(text(), "find me");
}

TEST_F(EditorMessages, TextThatIsNotUtf8IsKeptByteForByte) {
  const std::string bytes = "\xFF\xFE \xC3( \xE2\x82 \x80 \xED\xA0\x80 \xF4\x90\x80\x80";
  setText(bytes);
  EXPECT_EQ(text(), bytes);
  EXPECT_EQ(send(SCI_GETCHARAT, 0), -1);
  // Each byte of an invalid sequence is a character of its own.
  send(SCI_GOTOPOS, 4);
  EXPECT_EQ(send(SCI_GETCURRENTPOS), 4);
  // Bytes with a zero among them arrive whole through SCI_APPENDTEXT.
  const std::string withZero("x\0y", 3);
  send(SCI_APPENDTEXT, 3, reinterpret_cast<sptr_t>(withZero.data()));
  EXPECT_EQ(text(), bytes + withZero);
  send(SCI_UNDO);
  EXPECT_EQ(text(), bytes);
}

// The marking pattern of the rule editor: indicators in the bits above five style bits, set with
// the mask 0xE0, then the styling position put back with the mask 0x1F; the lexer's colours stay.
TEST_F(EditorMessages, IndicatorBitsAndStyleBitsStyleApart) {
  sendText(SCI_SETLEXERLANGUAGE, 0, "evl");
  EXPECT_EQ(send(SCI_GETSTYLEBITSNEEDED), 5);
  send(SCI_SETSTYLEBITS, 5);
  sendText(SCI_SETKEYWORDS, 0, "Line");
  setText("Line #1 := x;");
  const std::vector<int> lexed = styles();
  const sptr_t styledEnd = send(SCI_GETENDSTYLED);
  EXPECT_EQ(styledEnd, 13);
  send(SCI_STARTSTYLING, 0, 0xE0);
  send(SCI_SETSTYLING, 4, INDIC1_MASK);
  send(SCI_STARTSTYLING, static_cast<uptr_t>(styledEnd), 0x1F);
  const std::vector<int> marked = styles();
  for (std::size_t i = 0; i < marked.size(); ++i) {
    EXPECT_EQ(marked[i] & 0x1F, lexed[i]) << i;
    EXPECT_EQ(marked[i] & 0xE0, i < 4 ? INDIC1_MASK : 0) << i;
  }
  EXPECT_EQ(send(SCI_GETSTYLEAT, 0), 5 | INDIC1_MASK);
  // An edit restyles the lexer's bits and leaves the marks of the text it did not touch.
  sendText(SCI_INSERTTEXT, 13, " ");
  EXPECT_EQ(send(SCI_GETSTYLEAT, 0), 5 | INDIC1_MASK);
  EXPECT_EQ(send(SCI_GETENDSTYLED), 14);
}

TEST_F(EditorMessages, StylingStopsAtTheEndOfTheText) {
  setText("abcdef");
  send(SCI_STARTSTYLING, 4, 0xFF);
  send(SCI_SETSTYLING, 1000, 7);
  EXPECT_EQ(send(SCI_GETENDSTYLED), 6);
  EXPECT_EQ(styles(), (std::vector<int>{0, 0, 0, 0, 7, 7}));
  send(SCI_STARTSTYLING, 1000, 0xFF);
  EXPECT_EQ(send(SCI_GETENDSTYLED), 6);
  send(SCI_SETSTYLING, 3, 9);
  EXPECT_EQ(styles(), (std::vector<int>{0, 0, 0, 0, 7, 7}));
  // A style byte is answered as the number it is, also with its top bit set.
  send(SCI_STARTSTYLING, 0, 0xFF);
  send(SCI_SETSTYLING, 1, 0xE5);
  EXPECT_EQ(send(SCI_GETSTYLEAT, 0), 0xE5);
}

TEST_F(EditorMessages, CanPasteFollowsTheClipboard) {
  EXPECT_EQ(send(SCI_CANPASTE), 0);
  platform::setClipboardText(u"x");
  EXPECT_EQ(send(SCI_CANPASTE), 1);
  setText("ab");
  send(SCI_SELECTALL);
  send(SCI_COPY);
  EXPECT_EQ(platform::clipboardText().value_or(u""), u"ab");
}

TEST_F(EditorMessages, ClearedKeysDoNothingAndTypeNothing) {
  setText("one\ntwo");
  SetFocus(editor);
  auto input = host.input();
  input.key(VK_END, false, true);
  // Before: Ctrl+L cuts the line.
  input.key('L', false, true);
  EXPECT_EQ(text(), "one\n");
  send(SCI_UNDO);
  clearRuleEditorKeys();
  input.key('L', false, true);
  input.key('S', false, true);
  input.key('A', true, true);
  input.key('D', false, true);
  EXPECT_EQ(text(), "one\ntwo");
  // The bindings the rule editor keeps still work.
  input.key('A', false, true);
  EXPECT_EQ(send(SCI_GETSELECTIONEND) - send(SCI_GETSELECTIONSTART), 7);
  input.key('X', false, true);
  EXPECT_EQ(text(), "");
  input.key('Z', false, true);
  EXPECT_EQ(text(), "one\ntwo");
}

TEST_F(EditorMessages, LookMessagesAnswerWhatWasSet) {
  sendText(SCI_STYLESETFONT, 5, "Verdana");
  send(SCI_STYLESETSIZE, 5, 9);
  send(SCI_STYLESETFORE, 5, 0x123456);
  send(SCI_STYLESETBACK, 5, 0xFEDCBA);
  EXPECT_EQ(send(SCI_STYLEGETSIZE, 5), 9);
  EXPECT_EQ(send(SCI_STYLEGETFORE, 5), 0x123456);
  EXPECT_EQ(send(SCI_STYLEGETBACK, 5), 0xFEDCBA);
  send(SCI_INDICSETSTYLE, 1, INDIC_SQUIGGLE);
  send(SCI_INDICSETFORE, 1, 0x0096FF);
  EXPECT_EQ(send(SCI_INDICGETSTYLE, 1), INDIC_SQUIGGLE);
  EXPECT_EQ(send(SCI_INDICGETFORE, 1), 0x0096FF);
  send(SCI_SETMARGINWIDTHN, 0, 25);
  send(SCI_SETMARGINWIDTHN, 1, 0);
  EXPECT_EQ(send(SCI_GETMARGINWIDTHN, 0), 25);
  EXPECT_EQ(send(SCI_GETMARGINWIDTHN, 1), 0);
  send(SCI_SETWRAPMODE, SC_WRAP_WORD);
  EXPECT_EQ(send(SCI_GETWRAPMODE), SC_WRAP_WORD);
  send(SCI_SETHSCROLLBAR, 0);
  EXPECT_EQ(send(SCI_GETHSCROLLBAR), 0);
  send(SCI_SETCODEPAGE, 65001);
  EXPECT_EQ(send(SCI_GETCODEPAGE), 65001);
  send(SCI_SETMODEVENTMASK, 0xC03);
  EXPECT_EQ(send(SCI_GETMODEVENTMASK), 0xC03);
  // Numbers out of range change nothing.
  send(SCI_STYLESETFORE, 300, 1);
  send(SCI_INDICSETFORE, 99, 1);
  send(SCI_SETMARGINWIDTHN, 9, 1);
  EXPECT_EQ(send(SCI_STYLEGETFORE, 255), 0);
}

}  // namespace
