// The pane's scroll bars: the vertical one in display lines, the horizontal one in pixels of the
// longest line (not while wrapping, not when the application turns it off); presses and drags on
// them, and every scroll code, scroll the view and leave the caret where it is.
#include <string>

#include "editor_fixture.h"
#include "platform/system_params.h"

namespace {

using test::EditorFixture;

std::string numberedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i > 0 ? "\n" : "") + std::string("line ") + std::to_string(i);
  return text;
}

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class EditorScroll : public EditorFixture {
 protected:
  bool shows(int bar) {
    return (GetWindowLongW(editor, GWL_STYLE) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
  }
  SCROLLINFO barInfo(int bar) {
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(editor, bar, &si));
    return si;
  }
  platform::ScrollBarLook look(int bar) {
    platform::ScrollBarLook out;
    EXPECT_TRUE(platform::scrollBarLook(editor, bar, out));
    return out;
  }
  // A point of the window (as the bar's look gives it) in the client coordinates input takes.
  POINT client(POINT windowPoint) {
    RECT r{};
    GetWindowRect(editor, &r);
    POINT p{r.left + windowPoint.x, r.top + windowPoint.y};
    ScreenToClient(editor, &p);
    return p;
  }
  int clientWidth() {
    RECT r{};
    GetClientRect(editor, &r);
    return r.right;
  }
  int firstVisible() { return static_cast<int>(send(SCI_GETFIRSTVISIBLELINE)); }
  int linesOnScreen() { return static_cast<int>(send(SCI_LINESONSCREEN)); }
  int xOf(Sci_Position position) { return static_cast<int>(send(SCI_POINTXFROMPOSITION, 0, position)); }
  void scroll(UINT message, UINT code, int position = 0) {
    SendMessageW(editor, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)), 0);
  }
};

TEST_F(EditorScroll, ALongScriptShowsAVerticalBarThatFollowsTheLinesAndTheView) {
  setText("one\ntwo");
  host.pump();
  EXPECT_FALSE(shows(SB_VERT));
  EXPECT_EQ(clientWidth(), 400);
  setText(numberedLines(100));
  host.pump();
  ASSERT_TRUE(shows(SB_VERT));
  EXPECT_EQ(clientWidth(), 400 - GetSystemMetrics(SM_CXVSCROLL));  // the bar takes its room from the text
  SCROLLINFO si = barInfo(SB_VERT);
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 99);
  EXPECT_EQ(si.nPage, static_cast<UINT>(linesOnScreen()));
  EXPECT_EQ(si.nPos, 0);
  // The view moved by the keyboard or by the application: the thumb follows.
  send(SCI_LINESCROLL, 0, 30);
  host.pump();
  EXPECT_EQ(barInfo(SB_VERT).nPos, 30);
  send(SCI_DOCUMENTEND);
  host.pump();
  EXPECT_EQ(barInfo(SB_VERT).nPos, 100 - linesOnScreen());
  // More lines, a longer range; without the end at the last line the last line can reach the top.
  sendText(SCI_APPENDTEXT, 10, "\nline 100\n");
  host.pump();
  EXPECT_EQ(barInfo(SB_VERT).nMax, 101);
  send(SCI_SETENDATLASTLINE, 0);
  send(SCI_LINESCROLL, 0, 1000);
  host.pump();
  si = barInfo(SB_VERT);
  EXPECT_EQ(si.nMax, 101 + linesOnScreen() - 1);
  EXPECT_EQ(si.nPos, 101);
  EXPECT_EQ(firstVisible(), 101);
  // Wrapped, the bar counts display lines.
  send(SCI_SETENDATLASTLINE, 1);
  setText(std::string(20, '\n') + std::string(4000, 'w'));
  send(SCI_SETWRAPMODE, SC_WRAP_CHAR);
  host.pump();
  const auto yOf = [&](sptr_t position) { return static_cast<int>(send(SCI_POINTYFROMPOSITION, 0, position)); };
  const int lineHeight = yOf(1) - yOf(0);
  EXPECT_GT(barInfo(SB_VERT).nMax, 20);
  EXPECT_EQ(barInfo(SB_VERT).nMax, (yOf(static_cast<sptr_t>(send(SCI_GETTEXTLENGTH))) - yOf(0)) / lineHeight);
  // Back to a short text: the bar goes and leaves its room to the text.
  setText("one\ntwo");
  host.pump();
  EXPECT_FALSE(shows(SB_VERT));
  EXPECT_EQ(clientWidth(), 400);
}

TEST_F(EditorScroll, ArrowsPagesAndTheThumbScrollTheViewAndLeaveTheCaret) {
  setText(numberedLines(100));
  send(SCI_GOTOPOS, 3);
  host.pump();
  const int page = linesOnScreen();
  platform::InputScript input = host.input();
  input.click(editor, client(centre(look(SB_VERT).lastArrow)));
  EXPECT_EQ(firstVisible(), 1);
  EXPECT_EQ(GetScrollPos(editor, SB_VERT), 1);
  const platform::ScrollBarLook afterLine = look(SB_VERT);
  input.click(editor, client(POINT{centre(afterLine.bar).x, afterLine.lastArrow.top - 2}));  // below the thumb
  EXPECT_EQ(firstVisible(), 1 + page - 1);
  input.click(editor, client(centre(look(SB_VERT).firstArrow)));
  EXPECT_EQ(firstVisible(), page - 1);
  // The view follows the thumb while it is dragged, and stays where it is let go.
  const platform::ScrollBarLook before = look(SB_VERT);
  const POINT grab = centre(before.thumb);
  input.press(editor, client(grab));
  input.moveTo(editor, client(POINT{grab.x, grab.y + 40}));
  const int tracked = firstVisible();
  EXPECT_GT(tracked, page - 1);
  EXPECT_EQ(GetScrollPos(editor, SB_VERT), tracked);
  input.moveTo(editor, client(POINT{grab.x, before.bar.bottom + 50}));
  input.release(editor, client(POINT{grab.x, before.bar.bottom + 50}));
  EXPECT_EQ(firstVisible(), 100 - page);
  EXPECT_EQ(GetScrollPos(editor, SB_VERT), 100 - page);
  EXPECT_EQ(GetCapture(), nullptr);
  // The caret and the selection stayed; the presses never reached the text.
  EXPECT_EQ(send(SCI_GETCURRENTPOS), 3);
  EXPECT_EQ(send(SCI_GETANCHOR), 3);
}

// The codes a program can send as well as those the bar sends: each clamped to the text.
TEST_F(EditorScroll, EveryScrollCodeMovesTheViewWithinTheText) {
  setText(numberedLines(100) + "\n" + std::string(300, 'x'));
  host.pump();
  const int page = linesOnScreen();
  const int last = 101 - page;
  struct Case {
    UINT code;
    int position;
    int expected;
  };
  const Case vertical[] = {{SB_LINEUP, 0, 0},          {SB_BOTTOM, 0, last},         {SB_LINEDOWN, 0, last},
                           {SB_LINEUP, 0, last - 1},   {SB_TOP, 0, 0},               {SB_PAGEDOWN, 0, page - 1},
                           {SB_PAGEUP, 0, 0},          {SB_THUMBPOSITION, 40, 40},   {SB_ENDSCROLL, 0, 40},
                           {SB_THUMBTRACK, 5000, last}};
  for (const Case& c : vertical) {
    scroll(WM_VSCROLL, c.code, c.position);
    EXPECT_EQ(firstVisible(), c.expected) << "code " << c.code;
    EXPECT_EQ(GetScrollPos(editor, SB_VERT), c.expected) << "code " << c.code;
  }
  // Sideways in pixels: the arrows by 20, the pages by the text's width, to the right no further
  // than the end of the longest line (and its caret).
  const int left = xOf(0);
  const int width = clientWidth() - left - 1;
  const Sci_Position longLine = send(SCI_POSITIONFROMLINE, 100);
  const int farRight = xOf(longLine + 300) - xOf(longLine) + 1 - width;
  ASSERT_GT(farRight, 0);
  const Case horizontal[] = {{SB_LINELEFT, 0, 0},      {SB_LINERIGHT, 0, 20},         {SB_PAGERIGHT, 0, 20 + width},
                             {SB_RIGHT, 0, farRight},  {SB_LINERIGHT, 0, farRight},   {SB_PAGELEFT, 0, farRight - width},
                             {SB_LEFT, 0, 0},          {SB_THUMBTRACK, 77, 77},       {SB_THUMBPOSITION, 30, 30}};
  for (const Case& c : horizontal) {
    scroll(WM_HSCROLL, c.code, c.position);
    EXPECT_EQ(left - xOf(0), c.expected) << "code " << c.code;
    EXPECT_EQ(GetScrollPos(editor, SB_HORZ), c.expected) << "code " << c.code;
  }
  EXPECT_EQ(send(SCI_GETCURRENTPOS), 0);
}

TEST_F(EditorScroll, TheHorizontalBarShowsForALongLineUnlessWrappingOrTurnedOff) {
  setText("short\nlines");
  host.pump();
  EXPECT_FALSE(shows(SB_HORZ));
  const std::string longLine = "// " + std::string(120, 'm') + " end";
  setText("short\n" + longLine + "\nlines");
  host.pump();
  ASSERT_TRUE(shows(SB_HORZ));
  const int left = xOf(0);
  SCROLLINFO si = barInfo(SB_HORZ);
  EXPECT_EQ(si.nMax, xOf(static_cast<sptr_t>(6 + longLine.size())) - xOf(6));  // the line's width, the caret after it
  EXPECT_EQ(si.nPage, static_cast<UINT>(clientWidth() - left - 1));
  EXPECT_EQ(si.nPos, 0);
  // A click on its right arrow scrolls the text; the caret stays.
  host.input().click(editor, client(centre(look(SB_HORZ).lastArrow)));
  EXPECT_EQ(left - xOf(0), 20);
  EXPECT_EQ(GetScrollPos(editor, SB_HORZ), 20);
  EXPECT_EQ(send(SCI_GETCURRENTPOS), 0);
  // The caret at the line's end takes the view past it, and the bar keeps room for that view.
  send(SCI_GOTOPOS, static_cast<uptr_t>(6 + longLine.size()));
  host.pump();
  EXPECT_GT(left - xOf(0), si.nMax + 1 - static_cast<int>(si.nPage));
  EXPECT_EQ(GetScrollPos(editor, SB_HORZ), left - xOf(0));
  // Wrapping or the application's choice hides it; either undone shows it again.
  send(SCI_SETWRAPMODE, SC_WRAP_WORD);
  host.pump();
  EXPECT_FALSE(shows(SB_HORZ));
  EXPECT_EQ(xOf(0), left);
  send(SCI_SETWRAPMODE, SC_WRAP_NONE);
  host.pump();
  EXPECT_TRUE(shows(SB_HORZ));
  send(SCI_SETHSCROLLBAR, 0);
  host.pump();
  EXPECT_FALSE(shows(SB_HORZ));
  send(SCI_SETHSCROLLBAR, 1);
  host.pump();
  EXPECT_TRUE(shows(SB_HORZ));
  // Edits change the longest line: the range follows, and the bar goes once every line fits.
  sendText(SCI_INSERTTEXT, 0, std::string(200, 'm'));
  host.pump();
  EXPECT_EQ(barInfo(SB_HORZ).nMax, xOf(205) - xOf(0));  // the first line, now "m...mshort"
  send(SCI_SETSEL, 0, static_cast<sptr_t>(206 + longLine.size()));
  send(SCI_CLEAR);
  host.pump();
  EXPECT_FALSE(shows(SB_HORZ));
}

// A message carries 16 bits of the thumb's position; a text of more lines than that still
// scrolls to where the thumb is let go.
TEST_F(EditorScroll, TheThumbReachesLinesPastSixteenBits) {
  setText(std::string(69999, '\n'));
  host.pump();
  ASSERT_EQ(barInfo(SB_VERT).nMax, 69999);
  const platform::ScrollBarLook bar = look(SB_VERT);
  const POINT grab = centre(bar.thumb);
  host.input().drag(editor, client(grab), client(POINT{grab.x, bar.bar.bottom + 50}), 2);
  EXPECT_EQ(firstVisible(), 70000 - linesOnScreen());
  host.input().drag(editor, client(centre(look(SB_VERT).thumb)), client(POINT{grab.x, (bar.bar.top + bar.bar.bottom) / 2}), 2);
  EXPECT_GT(firstVisible(), 30000);
  EXPECT_LT(firstVisible(), 40000);
}

}  // namespace
