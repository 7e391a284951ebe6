// The up-down control: its range and position, an arrow's press asked of the parent and reported
// as a scroll, and the arrows that lead out of the range doing nothing.
#include <gtest/gtest.h>

#include "platform/comctl/commctrl.h"
#include "support/control_host.h"

namespace {

class UpDown : public ::testing::Test {
 protected:
  test::ControlHost host;
  HWND add(DWORD style, int minimum, int maximum) {
    const HWND arrows = host.add(UPDOWN_CLASSW, u"", style, RECT{10, 10, 42, 26}, 7);
    SendMessageW(arrows, UDM_SETRANGE32, static_cast<WPARAM>(minimum), maximum);
    return arrows;
  }
  static LRESULT position(HWND arrows) { return SendMessageW(arrows, UDM_GETPOS32, 0, 0); }
  void pressRight(HWND arrows) { host.input().click(arrows, POINT{28, 8}); }
  void pressLeft(HWND arrows) { host.input().click(arrows, POINT{4, 8}); }
};

TEST_F(UpDown, APressIsAskedThenReportedAndTheReleaseEndsTheScroll) {
  const HWND arrows = add(UDS_HORZ, 0, 3);
  int askedAt = -1;
  int askedDelta = 0;
  host.handler = [&](UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lp)->code != UDN_DELTAPOS) return std::nullopt;
    const auto* change = reinterpret_cast<const NMUPDOWN*>(lp);
    askedAt = change->iPos;
    askedDelta = change->iDelta;
    return 0;
  };
  pressRight(arrows);
  EXPECT_EQ(askedAt, 0);
  EXPECT_EQ(askedDelta, 1);
  EXPECT_EQ(position(arrows), 1);
  EXPECT_EQ(host.scrollCodes(), (std::vector<UINT>{SB_THUMBPOSITION, SB_ENDSCROLL}));
  EXPECT_EQ(HIWORD(host.notifications[1].wParam), 1u);  // the new position rides with the scroll
  EXPECT_EQ(host.notifications[1].message, static_cast<UINT>(WM_HSCROLL));
  pressLeft(arrows);
  EXPECT_EQ(position(arrows), 0);
}

TEST_F(UpDown, TheParentCanRefuseAStepAndTheEndsOfTheRangeStopIt) {
  const HWND arrows = add(UDS_HORZ, 0, 2);
  LRESULT refuse = TRUE;
  host.handler = [&](UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lp)->code == UDN_DELTAPOS) return refuse;
    return std::nullopt;
  };
  pressRight(arrows);
  EXPECT_EQ(position(arrows), 0);
  EXPECT_EQ(host.scrollCodes(), std::vector<UINT>{SB_ENDSCROLL});
  refuse = FALSE;
  host.clear();
  pressLeft(arrows);  // already at the minimum: nothing is asked or reported
  EXPECT_TRUE(host.notifications.empty());
  for (int i = 0; i < 4; ++i) pressRight(arrows);
  EXPECT_EQ(position(arrows), 2);
  EXPECT_EQ(SendMessageW(arrows, UDM_SETPOS32, 0, 9), 2);  // the previous position
  EXPECT_EQ(position(arrows), 2);                          // kept inside the range
}

TEST_F(UpDown, TheUpperArrowStepsTowardTheMaximumWhereverItLies) {
  const HWND arrows = host.add(UPDOWN_CLASSW, u"", 0, RECT{10, 10, 26, 42}, 7);
  int minimum = 0;
  int maximum = 0;
  SendMessageW(arrows, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
  EXPECT_EQ(minimum, 100);  // as Win32 starts it
  EXPECT_EQ(maximum, 0);
  SendMessageW(arrows, UDM_SETPOS32, 0, 50);
  host.input().click(arrows, POINT{8, 4});  // upper arrow
  EXPECT_EQ(position(arrows), 49);
  EXPECT_EQ(host.notifications.back().message, static_cast<UINT>(WM_VSCROLL));
  host.input().click(arrows, POINT{8, 28});  // lower arrow
  EXPECT_EQ(position(arrows), 50);
}

}  // namespace
