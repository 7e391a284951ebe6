// The mouse and the context menu: clicks and drags place the caret and the selection on
// character boundaries; the margin selects lines; the right button keeps a selection it falls in;
// the context menu is the component's own unless turned off, then the parent's.
#include "editor_fixture.h"
#include "platform/menus/menus.h"

namespace {

using test::EditorFixture;

class EditorInput : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    send(SCI_SETMARGINWIDTHN, 0, 25);
    send(SCI_SETMARGINWIDTHN, 1, 0);
    setText("alpha beta\n\xC3\xA9t\xC3\xA9 gamma\nlast line");
  }
  POINT pointOf(sptr_t position) {
    return POINT{static_cast<LONG>(send(SCI_POINTXFROMPOSITION, 0, position)),
                 static_cast<LONG>(send(SCI_POINTYFROMPOSITION, 0, position)) + 4};
  }
};

TEST_F(EditorInput, AClickPutsTheCaretOnTheNearestCharacterBoundary) {
  auto input = host.input();
  for (sptr_t position : {0, 3, 6, 11, 13, 14, 20}) {
    input.click(editor, pointOf(position));
    EXPECT_EQ(send(SCI_GETCURRENTPOS), position) << position;
    EXPECT_EQ(send(SCI_GETANCHOR), position) << position;
  }
  // Left of the middle of a character: before it; right of the middle: after it.
  const POINT e = pointOf(11);
  const POINT after = pointOf(13);
  input.click(editor, POINT{e.x + (after.x - e.x) / 2 - 1, e.y});
  EXPECT_EQ(send(SCI_GETCURRENTPOS), 11);
  input.click(editor, POINT{e.x + (after.x - e.x) / 2 + 1, e.y});
  EXPECT_EQ(send(SCI_GETCURRENTPOS), 13);
  // Past the end of a line: its end; below the last line: the last line.
  input.click(editor, POINT{380, pointOf(0).y});
  EXPECT_EQ(send(SCI_GETCURRENTPOS), 10);
  input.click(editor, POINT{380, 280});
  EXPECT_EQ(send(SCI_GETCURRENTPOS), send(SCI_GETTEXTLENGTH));
  EXPECT_EQ(GetFocus(), editor);
}

TEST_F(EditorInput, DragsAndShiftClicksSelect) {
  auto input = host.input();
  input.drag(editor, pointOf(2), pointOf(14));
  EXPECT_EQ(send(SCI_GETANCHOR), 2);
  EXPECT_EQ(send(SCI_GETCURRENTPOS), 14);
  EXPECT_EQ(GetCapture(), nullptr);
  input.drag(editor, pointOf(20), pointOf(6));
  EXPECT_EQ(send(SCI_GETSELECTIONSTART), 6);
  EXPECT_EQ(send(SCI_GETSELECTIONEND), 20);
  input.click(editor, pointOf(3));
  input.keyDown(VK_SHIFT);
  input.click(editor, pointOf(8));
  input.keyUp(VK_SHIFT);
  EXPECT_EQ(send(SCI_GETANCHOR), 3);
  EXPECT_EQ(send(SCI_GETCURRENTPOS), 8);
}

TEST_F(EditorInput, DoubleClickSelectsAWordAndTheMarginSelectsLines) {
  auto input = host.input();
  input.doubleClick(editor, pointOf(7));
  EXPECT_EQ(send(SCI_GETSELECTIONSTART), 6);
  EXPECT_EQ(send(SCI_GETSELECTIONEND), 10);
  input.doubleClick(editor, pointOf(12));
  EXPECT_EQ(send(SCI_GETSELECTIONSTART), 11);
  EXPECT_EQ(send(SCI_GETSELECTIONEND), 16);
  input.click(editor, POINT{5, pointOf(11).y});
  EXPECT_EQ(send(SCI_GETSELECTIONSTART), 11);
  EXPECT_EQ(send(SCI_GETSELECTIONEND), 23);
  input.drag(editor, POINT{5, pointOf(11).y}, POINT{5, pointOf(0).y});
  EXPECT_EQ(send(SCI_GETSELECTIONSTART), 0);
  EXPECT_EQ(send(SCI_GETSELECTIONEND), 23);
}

TEST_F(EditorInput, TheRightButtonMovesTheCaretOnlyOutsideTheSelection) {
  auto input = host.input();
  send(SCI_USEPOPUP, 0);
  send(SCI_SETSEL, 2, 8);
  input.click(editor, pointOf(5), platform::InputScript::Button::Right);
  EXPECT_EQ(send(SCI_GETSELECTIONSTART), 2);
  EXPECT_EQ(send(SCI_GETSELECTIONEND), 8);
  input.click(editor, pointOf(14), platform::InputScript::Button::Right);
  EXPECT_EQ(send(SCI_GETSELECTIONSTART), 14);
  EXPECT_EQ(send(SCI_GETSELECTIONEND), 14);
}

TEST_F(EditorInput, TheContextMenuIsTheParentsWhenThePopupIsOff) {
  auto input = host.input();
  int parentMenus = 0;
  auto handler = host.handler;
  host.handler = [&](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_CONTEXTMENU && reinterpret_cast<HWND>(wParam) == editor) ++parentMenus;
    return handler(message, wParam, lParam);
  };
  platform::resetMenuFake();
  // The component's own menu: its commands act on the pane.
  platform::queueMenuChoice(platform::MenuChoice::byText(u"Select All"));
  input.click(editor, pointOf(3), platform::InputScript::Button::Right);
  EXPECT_EQ(parentMenus, 0);
  ASSERT_EQ(platform::menuRequests().size(), 1u);
  EXPECT_EQ(send(SCI_GETSELECTIONEND) - send(SCI_GETSELECTIONSTART), send(SCI_GETTEXTLENGTH));
  send(SCI_USEPOPUP, 0);
  input.click(editor, pointOf(3), platform::InputScript::Button::Right);
  EXPECT_EQ(parentMenus, 1);
  EXPECT_EQ(platform::menuRequests().size(), 1u);
  platform::resetMenuFake();
  host.handler = handler;
}

}  // namespace
