// Pictures of the editor pane set up as the rule-script editor sets it up: the bundled task
// script in its colours, an orange squiggle under one statement (the mark of a message), a red
// underline under another (the statement of an error), a selection and the caret; once with long
// lines cut at the pane's edge, once wrapped, and once in a small pane with its scroll bars
// turned on and scrolled. Written to build/screenshots/editor-component/.
#include <filesystem>
#include <fstream>

#include "editor_fixture.h"
#include "platform/gdi/window_pictures.h"
#include "platform/system_params.h"

namespace {

using test::EditorFixture;

std::uint32_t pixelOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

class EditorPictures : public EditorFixture {
 protected:
  void SetUp() override {
    resize(520, 330);
    EditorFixture::SetUp();
    setUpLikeTheRuleEditor(test::kRuleKeywords);
    std::ifstream file(std::filesystem::path(RYL_SOURCE_DIR) / "data/tasks/sample_scene.evl", std::ios::binary);
    m_script.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    setText(m_script);
  }

  // Marks bytes with an indicator bit as the rule editor does, keeping the lexer's colours.
  void mark(const std::string& piece, int bit) {
    const sptr_t styled = send(SCI_GETENDSTYLED);
    send(SCI_STARTSTYLING, m_script.find(piece), 0xE0);
    send(SCI_SETSTYLING, piece.size(), bit);
    send(SCI_STARTSTYLING, static_cast<uptr_t>(styled), 0x1F);
  }

  platform::Image picture(const std::string& name) {
    SetFocus(editor);
    host.pump();
    const std::filesystem::path folder = std::filesystem::path(RYL_BINARY_DIR) / "screenshots" / "editor-component";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::saveWindowPng(editor, (folder / (name + ".png")).string()));
    return platform::composeWindow(editor);
  }

  POINT pointOf(std::size_t position) {
    return POINT{static_cast<LONG>(send(SCI_POINTXFROMPOSITION, 0, static_cast<sptr_t>(position))),
                 static_cast<LONG>(send(SCI_POINTYFROMPOSITION, 0, static_cast<sptr_t>(position)))};
  }

  int countInBox(const platform::Image& image, RECT box, std::uint32_t colour) {
    int n = 0;
    for (LONG y = std::max<LONG>(box.top, 0); y < box.bottom && y < image.height; ++y) {
      for (LONG x = std::max<LONG>(box.left, 0); x < box.right && x < image.width; ++x) n += image.at(x, y) == colour;
    }
    return n;
  }

  // The text of `piece` carries the colour of its style, and no other code colour.
  void expectColoured(const platform::Image& image, const std::string& piece, COLORREF colour) {
    const std::size_t at = m_script.find(piece);
    const POINT from = pointOf(at);
    const POINT to = pointOf(at + piece.size());
    ASSERT_EQ(from.y, to.y) << piece;
    const RECT box{from.x, from.y, to.x, from.y + 15};
    EXPECT_GT(countInBox(image, box, pixelOf(colour)), 10) << piece;
    for (COLORREF other : {0x008000u, 0x763871u, 0x6A3B00u, 0x8B5F21u}) {
      if (other != colour) {
        EXPECT_EQ(countInBox(image, box, pixelOf(other)), 0) << piece;
      }
    }
  }

  // The indicator's colour lies in the rows under the marked bytes and stops where they stop.
  void expectMarkUnder(const platform::Image& image, const std::string& piece, COLORREF colour) {
    const std::size_t at = m_script.find(piece);
    const POINT from = pointOf(at);
    const POINT to = pointOf(at + piece.size());
    ASSERT_EQ(from.y, to.y) << piece;
    const int lineHeight = static_cast<int>(send(SCI_POINTYFROMPOSITION, 0, static_cast<sptr_t>(m_script.size())) / 
                                            std::max<sptr_t>(send(SCI_GETLINECOUNT) - 1, 1));
    const RECT under{from.x, from.y + lineHeight / 2, to.x, from.y + lineHeight};
    EXPECT_GE(countInBox(image, under, pixelOf(colour)), (to.x - from.x) / 2) << piece;
    const RECT after{to.x + 2, from.y, to.x + 40, from.y + lineHeight};
    EXPECT_EQ(countInBox(image, after, pixelOf(colour)), 0) << piece;
    const RECT above{from.x, from.y - lineHeight, to.x, from.y};
    EXPECT_EQ(countInBox(image, above, pixelOf(colour)), 0) << piece;
  }

  std::string m_script;
};

TEST_F(EditorPictures, TaskScriptInItsColoursWithMarksSelectionAndCaret) {
  send(SCI_SETWRAPMODE, SC_WRAP_NONE);
  mark("external Event #2 := {CrossedLine #1};", INDIC1_MASK);
  mark("Line #1 := { Point(143,0) Point(143,240) };", INDIC0_MASK);
  const std::size_t selected = m_script.find("Object in the right field");
  send(SCI_SETSEL, selected, static_cast<sptr_t>(selected + 6));
  const platform::Image image = picture("task_script");
  expectColoured(image, "external", 0x6A3B00);
  expectColoured(image, "InsideField", 0x6A3B00);
  expectColoured(image, "143", 0x763871);
  expectMarkUnder(image, "external Event #2 := {CrossedLine #1};", 0x0096FF);
  expectMarkUnder(image, "Line #1 := { Point(143,0) Point(143,240) };", 0x0000FF);
  // The selection's background lies behind the selected text, the caret at its end.
  const POINT start = pointOf(selected);
  const POINT end = pointOf(selected + 6);
  EXPECT_GT(countInBox(image, RECT{start.x, start.y, end.x, start.y + 14}, 0xC0C0C0), 20);
  EXPECT_EQ(countInBox(image, RECT{end.x, end.y, end.x + 1, end.y + 14}, 0x000000), 14);
  // The line numbers stand on the margin's grey.
  EXPECT_GT(countInBox(image, RECT{0, 0, 25, 14}, pixelOf(GetSysColor(COLOR_3DFACE))), 100);
}

TEST_F(EditorPictures, TheSameScriptWrapped) {
  resize(330, 420);
  mark("external Event #2 := {CrossedLine #1};", INDIC1_MASK);
  const platform::Image image = picture("task_script_wrapped");
  // Wrapped lines: more display lines than document lines, and nothing drawn past the right edge.
  const std::size_t longLine = m_script.find("// Task 1 is in alarm");
  EXPECT_GT(pointOf(m_script.find('\n', longLine)).y, pointOf(longLine).y);
  expectMarkUnder(image, "external Event #2 := {CrossedLine #1};", 0x0096FF);
  expectColoured(image, "external", 0x6A3B00);
}

// The rule editor turns the horizontal bar off; turned on in a pane too small for the script,
// both bars show in the window's frame, scrolled, with the text clipped at their edge.
TEST_F(EditorPictures, TheScriptScrolledWithBothScrollBars) {
  resize(300, 150);
  send(SCI_SETWRAPMODE, SC_WRAP_NONE);
  send(SCI_SETHSCROLLBAR, 1);
  host.pump();
  const sptr_t left = send(SCI_POINTXFROMPOSITION, 0, 0);
  SendMessageW(editor, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessageW(editor, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessageW(editor, WM_HSCROLL, SB_LINERIGHT, 0);
  const platform::Image image = picture("task_script_scroll_bars");
  platform::ScrollBarLook vertical;
  platform::ScrollBarLook horizontal;
  ASSERT_TRUE(platform::scrollBarLook(editor, SB_VERT, vertical));
  ASSERT_TRUE(platform::scrollBarLook(editor, SB_HORZ, horizontal));
  EXPECT_EQ(vertical.bar, (RECT{284, 0, 300, 134}));
  EXPECT_EQ(horizontal.bar, (RECT{0, 134, 284, 150}));
  // Both thumbs away from their start, as the view is; the four arrows drawn (16 pixels each)
  // and no text over the bars or their corner.
  EXPECT_GT(vertical.thumb.top, vertical.firstArrow.bottom);
  EXPECT_GT(horizontal.thumb.left, horizontal.firstArrow.right);
  const std::uint32_t arrow = pixelOf(GetSysColor(COLOR_BTNTEXT));
  for (const RECT& r : {vertical.firstArrow, vertical.lastArrow, horizontal.firstArrow, horizontal.lastArrow}) {
    EXPECT_EQ(countInBox(image, r, arrow), 16);
  }
  for (const RECT& r : {vertical.bar, horizontal.bar, RECT{284, 134, 300, 150}}) {
    for (COLORREF code : {0x008000u, 0x763871u, 0x6A3B00u, 0x8B5F21u}) EXPECT_EQ(countInBox(image, r, pixelOf(code)), 0);
  }
  EXPECT_EQ(countInBox(image, RECT{284, 134, 300, 150}, pixelOf(GetSysColor(COLOR_BTNFACE))), 256);
  // The text shows from its third line, moved left by one step.
  EXPECT_EQ(send(SCI_GETFIRSTVISIBLELINE), 2);
  EXPECT_EQ(send(SCI_POINTXFROMPOSITION, 0, 0), left - 20);
}

}  // namespace
