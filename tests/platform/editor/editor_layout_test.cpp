// Where text stands in the pane: wrapped at word boundaries into display lines that scrolling
// counts; points and positions map onto each other; the view follows the caret.
#include "editor_fixture.h"

namespace {

using test::EditorFixture;

class EditorLayout : public EditorFixture {
 protected:
  void SetUp() override {
    resize(200, 150);
    EditorFixture::SetUp();
    send(SCI_SETMARGINWIDTHN, 1, 0);
  }
  POINT pointOf(sptr_t position) {
    return POINT{static_cast<LONG>(send(SCI_POINTXFROMPOSITION, 0, position)),
                 static_cast<LONG>(send(SCI_POINTYFROMPOSITION, 0, position))};
  }
  // The character starts of the text.
  std::vector<sptr_t> starts() {
    std::vector<sptr_t> out;
    const std::string t = text();
    for (std::size_t i = 0; i <= t.size(); ++i) {
      if (i == t.size() || (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) out.push_back(static_cast<sptr_t>(i));
    }
    return out;
  }
};

TEST_F(EditorLayout, WrappedLinesBreakBetweenWordsAndScrollByDisplayLines) {
  const std::string line = "external ObjectState #1 := InsideField #1 and HasClass(Person) or HasClass(Car);";
  std::string script;
  for (int i = 0; i < 12; ++i) script += line + "\n";
  setText(script);
  const int lineHeight = pointOf(static_cast<sptr_t>(line.size() + 1)).y;
  send(SCI_SETWRAPMODE, SC_WRAP_WORD);
  // Every display line of the first line starts after a blank or at a change of style, never
  // inside a word.
  int rows = 1;
  for (std::size_t p = 1; p < line.size(); ++p) {
    if (pointOf(static_cast<sptr_t>(p)).y == pointOf(static_cast<sptr_t>(p - 1)).y) continue;
    ++rows;
    const bool wordBefore = std::isalnum(static_cast<unsigned char>(line[p - 1])) != 0;
    const bool wordAfter = std::isalnum(static_cast<unsigned char>(line[p])) != 0;
    EXPECT_FALSE(wordBefore && wordAfter) << "broken inside a word at " << p;
    EXPECT_LE(pointOf(static_cast<sptr_t>(p)).x, 3);
  }
  EXPECT_GE(rows, 3);
  // The next document line starts below all of them; scrolling counts display lines.
  EXPECT_EQ(pointOf(static_cast<sptr_t>(line.size() + 1)).y, rows * lineHeight);
  send(SCI_LINESCROLL, 0, rows);
  EXPECT_EQ(send(SCI_GETFIRSTVISIBLELINE), rows);
  EXPECT_EQ(pointOf(static_cast<sptr_t>(line.size() + 1)).y, 0);
  send(SCI_LINESCROLL, 0, 1000);
  EXPECT_EQ(send(SCI_GETFIRSTVISIBLELINE), 12 * rows + 1 - send(SCI_LINESONSCREEN));
}

TEST_F(EditorLayout, PointsAndPositionsMapOntoEachOther) {
  setText("Line #1 := {\n\tPoint(\xC3\xA9, 2) \xE2\x82\xAC\xF0\x9F\x98\x80 x;\n\nend of the text that is long enough to wrap");
  for (int wrap : {SC_WRAP_NONE, SC_WRAP_WORD}) {
    send(SCI_SETWRAPMODE, static_cast<uptr_t>(wrap));
    for (sptr_t p : starts()) {
      const POINT at = pointOf(p);
      if (at.y < 0 || at.y >= 140 || at.x < 0 || at.x >= 190) continue;
      EXPECT_EQ(send(SCI_POSITIONFROMPOINT, static_cast<uptr_t>(at.x), at.y + 2), p) << "wrap " << wrap << " at " << p;
    }
  }
}

TEST_F(EditorLayout, GoingToAPositionBringsItIntoView) {
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "output line " + std::to_string(i) + "\n";
  setText(lines);
  const sptr_t onScreen = send(SCI_LINESONSCREEN);
  // The output pane goes to the end of its text after each message: the last line shows.
  send(SCI_GOTOPOS, static_cast<uptr_t>(send(SCI_GETTEXTLENGTH)));
  EXPECT_EQ(send(SCI_GETFIRSTVISIBLELINE), 101 - onScreen);
  send(SCI_GOTOPOS, 0);
  EXPECT_EQ(send(SCI_GETFIRSTVISIBLELINE), 0);
  // Without wrapping the view moves sideways to a caret past its right edge, and back.
  setText(std::string(300, 'x') + "\nshort");
  send(SCI_GOTOPOS, 300);
  const POINT caret = pointOf(300);
  EXPECT_GT(caret.x, 0);
  EXPECT_LT(caret.x, 200);
  send(SCI_GOTOPOS, 302);
  EXPECT_LT(pointOf(302).x, 60);
}

// A caret may stand between a CR and its LF (they are two characters); it shows at the line's
// end, and the view follows it there as it follows the line end itself.
TEST_F(EditorLayout, ACaretBetweenCarriageReturnAndLineFeedShowsAtTheLineEnd) {
  for (int wrap : {SC_WRAP_NONE, SC_WRAP_WORD}) {
    send(SCI_SETWRAPMODE, static_cast<uptr_t>(wrap));
    setText(std::string(300, 'x') + "\r\nshort");
    send(SCI_GOTOPOS, 301);
    EXPECT_EQ(send(SCI_GETCURRENTPOS), 301) << "wrap " << wrap;
    const POINT caret = pointOf(301);
    EXPECT_EQ(caret.x, pointOf(300).x) << "wrap " << wrap;
    EXPECT_EQ(caret.y, pointOf(300).y) << "wrap " << wrap;
    EXPECT_GT(caret.x, 0) << "wrap " << wrap;
    EXPECT_LT(caret.x, 200) << "wrap " << wrap;
  }
}

TEST_F(EditorLayout, NarrowingThePaneWrapsAgain) {
  send(SCI_SETWRAPMODE, SC_WRAP_WORD);
  setText("one two three four five six seven eight nine ten");
  const int wide = pointOf(static_cast<sptr_t>(send(SCI_GETTEXTLENGTH))).y;
  resize(80, 150);
  const int narrow = pointOf(static_cast<sptr_t>(send(SCI_GETTEXTLENGTH))).y;
  EXPECT_GT(narrow, wide);
}

}  // namespace
