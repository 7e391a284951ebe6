// The button control: clicks by mouse, space and BM_CLICK, check states, radio groups,
// owner drawing and the dialog codes.
#include <gtest/gtest.h>

#include "platform/controls/controls.h"
#include "platform/dialog.h"
#include "support/control_host.h"

namespace {

// Drives real button windows with messages and simulated input, and checks both the state they
// report and the notifications their parent gets. A test creates its buttons through add() on the
// fixture's host, acts on them, then reads the notification codes gathered for one control id with
// codesOf(). Those codes pile up over the whole test, so clear() has to come before a step whose
// notifications are to be judged alone. Where the moment or the content of a parent message
// matters, the test installs host.handler and returns nullopt from it for what it does not answer.
class Button : public ::testing::Test {
 protected:
  test::ControlHost host;
  HWND add(DWORD style, int id, RECT r = RECT{10, 10, 110, 34}, const char16_t* text = u"Apply") {
    return host.add(WC_BUTTON, text, style | WS_TABSTOP, r, id);
  }
  LRESULT check(HWND b) { return SendMessageW(b, BM_GETCHECK, 0, 0); }
};

TEST_F(Button, ClickChangesTheStateBeforeBnClickedAndOnlyWhenReleasedInside) {
  const HWND box = add(BS_AUTOCHECKBOX, 5);
  // -1 is no check state, so the comparison below also fails if the handler never ran.
  LRESULT seen = -1;
  host.handler = [&](UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_COMMAND && HIWORD(wp) == BN_CLICKED) seen = check(box);
    return std::nullopt;
  };
  host.input().click(box, POINT{5, 5});
  EXPECT_EQ(seen, BST_CHECKED);  // the handler sees the new state
  EXPECT_EQ(host.codesOf(5), (std::vector<UINT>{BN_CLICKED}));
  host.clear();
  auto input = host.input();
  input.press(box, POINT{5, 5});
  EXPECT_TRUE(SendMessageW(box, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // The box is 100 pixels wide, so x = 300 is outside it. Leaving takes the pushed look away, and
  // the release out there neither notifies nor toggles: the check from the first click stays.
  input.moveTo(box, POINT{300, 5});
  EXPECT_FALSE(SendMessageW(box, BM_GETSTATE, 0, 0) & BST_PUSHED);
  input.release(box, POINT{300, 5});
  EXPECT_TRUE(host.codesOf(5).empty());
  EXPECT_EQ(check(box), BST_CHECKED);
}

TEST_F(Button, ProgrammaticChecksSendNothing) {
  const HWND box = add(BS_AUTOCHECKBOX, 5);
  const HWND push = add(BS_PUSHBUTTON, 6, RECT{10, 40, 110, 64});
  host.clear();
  SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(push, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(host.notifications.empty());
  EXPECT_EQ(check(box), BST_CHECKED);
  EXPECT_EQ(check(push), BST_UNCHECKED);  // push buttons keep no check state
  SendMessageW(box, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(check(box), BST_CHECKED);  // only three-state boxes take the third state
  const HWND three = add(BS_AUTO3STATE, 7, RECT{10, 70, 110, 94});
  SendMessageW(three, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(check(three), BST_INDETERMINATE);
  // One click steps on from the third state and wraps round: 2 (indeterminate) to 0 (unchecked).
  host.input().click(three, POINT{5, 5});
  EXPECT_EQ(check(three), BST_UNCHECKED);  // unchecked, checked, indeterminate, unchecked ...
}

TEST_F(Button, AutomaticRadioButtonsKeepOneOfTheirGroupChecked) {
  // WS_GROUP opens a group that runs to the next control with that style, so creation order
  // matters: 11, 12 and 13 belong together and 14 starts another group.
  const HWND one = add(BS_AUTORADIOBUTTON | WS_GROUP, 11, RECT{10, 10, 110, 30}, u"One");
  const HWND two = add(BS_AUTORADIOBUTTON, 12, RECT{10, 30, 110, 50}, u"Two");
  const HWND three = add(BS_AUTORADIOBUTTON, 13, RECT{10, 50, 110, 70}, u"Three");
  const HWND other = add(BS_AUTORADIOBUTTON | WS_GROUP, 14, RECT{10, 80, 110, 100}, u"Other");
  SendMessageW(one, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
  EnableWindow(two, FALSE);
  SendMessageW(two, BM_SETCHECK, BST_CHECKED, 0);
  host.input().click(three, POINT{5, 5});
  EXPECT_EQ(check(one), BST_UNCHECKED);
  EXPECT_EQ(check(two), BST_UNCHECKED);  // disabled members are unchecked too
  EXPECT_EQ(check(three), BST_CHECKED);
  EXPECT_EQ(check(other), BST_CHECKED);  // another group
  EXPECT_EQ(host.codesOf(13), (std::vector<UINT>{BN_CLICKED}));
}

TEST_F(Button, SpaceAndBmClickClickAndTakeTheFocus) {
  const HWND push = add(BS_PUSHBUTTON, 1);
  const HWND other = add(BS_PUSHBUTTON, 2, RECT{10, 40, 110, 64});
  SetFocus(push);
  auto input = host.input();
  // The key going down only pushes the button; the click is reported when the key comes up.
  input.keyDown(VK_SPACE);
  EXPECT_TRUE(SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_TRUE(host.codesOf(1).empty());
  input.keyUp(VK_SPACE);
  EXPECT_EQ(host.codesOf(1), (std::vector<UINT>{BN_CLICKED}));
  SendMessageW(other, BM_CLICK, 0, 0);
  EXPECT_EQ(GetFocus(), other);
  EXPECT_EQ(host.codesOf(2), (std::vector<UINT>{BN_CLICKED}));
  EnableWindow(other, FALSE);
  // Cleared after the disabling, so that only what BM_CLICK causes on a disabled button is looked
  // at.
  host.clear();
  SendMessageW(other, BM_CLICK, 0, 0);
  EXPECT_TRUE(host.notifications.empty());
}

TEST_F(Button, DoubleClicksAreTwoClicksExceptOnRadioAndOwnerDrawnButtons) {
  const HWND push = add(BS_PUSHBUTTON, 1);
  const HWND radio = add(BS_RADIOBUTTON, 2, RECT{10, 40, 110, 64});
  const HWND owner = add(BS_OWNERDRAW, 3, RECT{10, 70, 110, 94});
  auto input = host.input();
  // The second press of the pair decides the code: a push button takes it as an ordinary click,
  // the other two report BN_DOUBLECLICKED in place of a second BN_CLICKED.
  input.doubleClick(push, POINT{5, 5});
  input.doubleClick(radio, POINT{5, 5});
  input.doubleClick(owner, POINT{5, 5});
  EXPECT_EQ(host.codesOf(1), (std::vector<UINT>{BN_CLICKED, BN_CLICKED}));
  EXPECT_EQ(host.codesOf(2), (std::vector<UINT>{BN_CLICKED, BN_DOUBLECLICKED}));
  EXPECT_EQ(host.codesOf(3), (std::vector<UINT>{BN_CLICKED, BN_DOUBLECLICKED}));
}

TEST_F(Button, OwnerDrawnButtonsAskTheParentToDrawWithTheirState) {
  const HWND owner = add(BS_OWNERDRAW, 3);
  std::vector<DRAWITEMSTRUCT> draws;
  host.handler = [&](UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    // The structure is copied because the pointer is good only while the message is being handled.
    if (m == WM_DRAWITEM) draws.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
    return std::nullopt;
  };
  UpdateWindow(owner);
  SetFocus(owner);
  SendMessageW(owner, BM_SETSTATE, TRUE, 0);
  // Focus and press are both set before this update, so they share one paint. With the first paint
  // and the one after disabling, that makes exactly three.
  UpdateWindow(owner);
  EnableWindow(owner, FALSE);
  UpdateWindow(owner);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].CtlType, ODT_BUTTON);
  EXPECT_EQ(draws[0].CtlID, 3u);
  EXPECT_EQ(draws[0].hwndItem, owner);
  EXPECT_EQ(draws[0].rcItem, (RECT{0, 0, 100, 24}));
  EXPECT_EQ(draws[0].itemState, 0u);
  EXPECT_EQ(draws[1].itemState, ODS_SELECTED | ODS_FOCUS);
  EXPECT_EQ(draws[2].itemState, ODS_DISABLED);  // disabling takes the focus and the press away
}

TEST_F(Button, DialogCodesAndStylesFollowTheButtonType) {
  struct Case {
    DWORD type;
    LRESULT code;
  };
  const Case cases[] = {{BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
                        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
                        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
                        {BS_CHECKBOX, DLGC_BUTTON},
                        {BS_GROUPBOX, DLGC_STATIC},
                        {BS_OWNERDRAW, DLGC_BUTTON}};
  int id = 20;
  for (const Case& c : cases) {
    // The buttons lie on top of each other, which does no harm as they are only sent messages.
    const HWND b = add(c.type, ++id);
    EXPECT_EQ(SendMessageW(b, WM_GETDLGCODE, 0, 0), c.code) << c.type;
  }
  const HWND push = add(BS_PUSHBUTTON | BS_MULTILINE, 40);
  SendMessageW(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(push, GWL_STYLE));
  // The style also holds window bits such as WS_VISIBLE, so the type must be masked out before it
  // is compared.
  EXPECT_EQ(style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_TRUE(style & (BS_MULTILINE | WS_VISIBLE | WS_TABSTOP));  // only the type changes
}

TEST_F(Button, GroupBoxesLetTheMouseThroughToTheirParent) {
  const HWND group = add(BS_GROUPBOX, 9, RECT{0, 0, 200, 100}, u"Limits");
  POINT p{50, 50};
  // WindowFromPoint takes screen coordinates. The point lies within the group box, yet the window
  // found is the host.
  ClientToScreen(host.handle(), &p);
  EXPECT_EQ(WindowFromPoint(p), host.handle());
  host.input().click(group, POINT{50, 50});
  EXPECT_TRUE(host.codesOf(9).empty());
}

}  // namespace
