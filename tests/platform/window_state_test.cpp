// Focus and activation, capture, show and enable, moving and sizing, invalidation and painting.
#include <gtest/gtest.h>

#include "platform/gdi_objects.h"
#include "platform/harness/pump.h"
#include "platform/system_params.h"
#include "platform/window.h"
#include "support/recording_window.h"

namespace {

using test::makeWindow;
using test::recorded;
using test::recordedOf;
using Log = std::vector<std::pair<HWND, UINT>>;

// A visible top-level window with two children that do not overlap: m_a covers y 0 to 20 and m_b y
// 30 to 50. Set-up delivers and clears the messages of creation, so each test sees only what it
// causes. The tests mostly compare the order of recorded messages, because the order in which
// windows hear of a change is what callers rely on.
class WindowState : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetWindows();
    m_top = makeWindow(nullptr, WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 200, 200});
    m_a = makeWindow(m_top, WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 20}, 1);
    m_b = makeWindow(m_top, WS_CHILD | WS_VISIBLE, RECT{0, 30, 50, 50}, 2);
    platform::pumpMessages();
    recorded().clear();
  }
  void TearDown() override { test::resetWindows(); }
  HWND m_top = nullptr;
  HWND m_a = nullptr;
  HWND m_b = nullptr;
};

TEST_F(WindowState, KillFocusReachesTheOldWindowBeforeSetFocusReachesTheNew) {
  SetFocus(m_a);
  recorded().clear();
  HWND focusDuringKill = nullptr;
  test::onMessage(m_a, WM_KILLFOCUS, [&](HWND, UINT, WPARAM, LPARAM) {
    focusDuringKill = GetFocus();
    return std::optional<LRESULT>(0);
  });
  EXPECT_EQ(SetFocus(m_b), m_a);
  EXPECT_EQ(recordedOf({WM_KILLFOCUS, WM_SETFOCUS}), (Log{{m_a, WM_KILLFOCUS}, {m_b, WM_SETFOCUS}}));
  // The focus has already moved when the old window is told, so GetFocus in a kill-focus handler
  // names the new window.
  EXPECT_EQ(focusDuringKill, m_b);
  EXPECT_EQ(recorded().front().wParam, reinterpret_cast<WPARAM>(m_b));  // kill-focus names the new window
  EXPECT_EQ(SetFocus(nullptr), m_b);
  EXPECT_EQ(GetFocus(), nullptr);
  // The log still holds the earlier messages, so the count is limited to m_b, which has lost the
  // focus once.
  EXPECT_EQ(recordedOf({WM_KILLFOCUS}, m_b).size(), 1u);
}

TEST_F(WindowState, AHandlerThatMovesTheFocusDuringKillFocusIsNotReentered) {
  SetFocus(m_a);
  const HWND box = makeWindow(m_top, WS_CHILD | WS_VISIBLE, RECT{0, 60, 10, 70}, 3);
  int kills = 0;
  test::onMessage(m_a, WM_KILLFOCUS, [&](HWND, UINT, WPARAM, LPARAM) {
    ++kills;
    // At this point m_a no longer has the focus, so this nested call sends it no second
    // WM_KILLFOCUS. Otherwise the handler would call itself without end.
    SetFocus(box);  // as a message box opened from a kill-focus handler does
    return std::optional<LRESULT>(0);
  });
  recorded().clear();
  SetFocus(m_b);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(GetFocus(), box);
  // m_b lost the focus before it was told it had it, so it hears nothing.
  EXPECT_EQ(recordedOf({WM_SETFOCUS}), (Log{{box, WM_SETFOCUS}}));
}

TEST_F(WindowState, FocusOnAnInactiveWindowActivatesItsTopLevelFirst) {
  const HWND other = makeWindow(nullptr, WS_OVERLAPPED | WS_VISIBLE, RECT{300, 0, 400, 100});
  const HWND field = makeWindow(other, WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10});
  // Creating another visible window may have changed the active one, so the start is set
  // explicitly.
  SetActiveWindow(m_top);
  SetFocus(m_a);
  recorded().clear();
  SetFocus(field);
  EXPECT_EQ(GetActiveWindow(), other);
  // Activation runs to its end first. The old top-level window is told, then the new one, whose
  // default handling of WM_ACTIVATE takes the focus for itself. Only then does the focus move on
  // to the field, which is why the new top-level window gains and loses it in between.
  EXPECT_EQ(recordedOf({WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}),
            (Log{{m_top, WM_ACTIVATE}, {other, WM_ACTIVATE}, {m_a, WM_KILLFOCUS}, {other, WM_SETFOCUS},
                 {other, WM_KILLFOCUS}, {field, WM_SETFOCUS}}));
}

TEST_F(WindowState, CaptureChangesAreReported) {
  EXPECT_EQ(SetCapture(m_a), nullptr);
  EXPECT_EQ(SetCapture(m_b), m_a);
  EXPECT_EQ(GetCapture(), m_b);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  // The message goes to the window that loses the capture: m_a when m_b takes it, and m_b on the
  // release. The first SetCapture has no loser and reports nothing.
  EXPECT_EQ(recordedOf({WM_CAPTURECHANGED}), (Log{{m_a, WM_CAPTURECHANGED}, {m_b, WM_CAPTURECHANGED}}));
}

TEST_F(WindowState, ShowWindowSendsShowWindowOnlyOnAChange) {
  struct Step {
    int command;
    BOOL wasVisible;
    std::size_t messages;
  };
  // The steps build on each other, each starting from the visibility the one before left.
  // ShowWindow returns the earlier state, so the second SW_HIDE returns FALSE and sends nothing.
  const Step steps[] = {{SW_SHOW, TRUE, 0}, {SW_HIDE, TRUE, 1}, {SW_HIDE, FALSE, 0}, {SW_SHOWNA, FALSE, 1}};
  for (const Step& s : steps) {
    recorded().clear();
    EXPECT_EQ(ShowWindow(m_a, s.command), s.wasVisible) << s.command;
    EXPECT_EQ(recordedOf({WM_SHOWWINDOW}).size(), s.messages) << s.command;
  }
  recorded().clear();
  // The zero position and size are ignored because of the SWP_NOMOVE and SWP_NOSIZE flags.
  SetWindowPos(m_a, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
  EXPECT_FALSE(IsWindowVisible(m_a));
  SetWindowPos(m_a, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  EXPECT_TRUE(IsWindowVisible(m_a));
  EXPECT_TRUE(recordedOf({WM_SHOWWINDOW}).empty());  // SetWindowPos shows and hides silently
}

TEST_F(WindowState, HidingTheFocusWindowMovesTheFocusToItsParent) {
  SetFocus(m_a);
  ShowWindow(m_a, SW_HIDE);
  // Hiding passes the focus to the parent, while disabling, tested next, leaves no window with the
  // focus.
  EXPECT_EQ(GetFocus(), m_top);
}

TEST_F(WindowState, EnableWindowNotifiesOnChangeAndDisablingDropsFocusAndCapture) {
  SetFocus(m_a);
  SetCapture(m_a);
  recorded().clear();
  // The return value tells whether the window was disabled before the call, not whether the call
  // succeeded.
  EXPECT_FALSE(EnableWindow(m_a, FALSE));  // was enabled
  EXPECT_TRUE(EnableWindow(m_a, FALSE));   // was disabled: no second message
  // WM_CANCELMODE comes first so that the window can end a drag or other mode, then the focus
  // goes, and WM_ENABLE comes last. The second call adds nothing to the log.
  EXPECT_EQ(recordedOf({WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}),
            (Log{{m_a, WM_CANCELMODE}, {m_a, WM_KILLFOCUS}, {m_a, WM_ENABLE}}));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(m_a));
  EXPECT_TRUE(EnableWindow(m_a, TRUE));
  // The log was not cleared, so the two are one for disabling and one for enabling.
  EXPECT_EQ(recordedOf({WM_ENABLE}).size(), 2u);
  EXPECT_EQ(recorded().back().wParam, static_cast<WPARAM>(TRUE));
}

TEST_F(WindowState, MoveAndSizeSendWmSizeBeforeReturningAndOnlyWhenTheSizeChanged) {
  struct Case {
    RECT to;
    bool size;
    bool move;
  };
  // Each row starts from the rectangle of the row before, the first from 50 by 20 at (0, 0). Row
  // two goes to (5, 5) and keeps 60 by 20, so it only moves; row three repeats it and changes
  // nothing.
  const Case cases[] = {{RECT{0, 0, 60, 20}, true, false},
                        {RECT{5, 5, 65, 25}, false, true},
                        {RECT{5, 5, 65, 25}, false, false},
                        {RECT{0, 0, 10, 10}, true, true}};
  for (const Case& c : cases) {
    recorded().clear();
    MoveWindow(m_a, c.to.left, c.to.top, c.to.right - c.to.left, c.to.bottom - c.to.top, TRUE);
    EXPECT_EQ(recordedOf({WM_SIZE}).size(), c.size ? 1u : 0u);
    EXPECT_EQ(recordedOf({WM_MOVE}).size(), c.move ? 1u : 0u);
    const auto changing = recordedOf({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED});
    // The pair is sent for every call, even when neither position nor size changes.
    EXPECT_EQ(changing.size(), 2u);
  }
  recorded().clear();
  MoveWindow(m_a, 0, 0, 33, 44, TRUE);
  // Nothing pumps messages between the call and this check, so WM_SIZE must have been sent and not
  // posted. Its lParam holds the width 33 in the low word and the height 44 in the high word.
  ASSERT_FALSE(recordedOf({WM_SIZE}).empty());
  for (const auto& r : recorded()) {
    if (r.message == WM_SIZE) {
      EXPECT_EQ(r.lParam, MAKELPARAM(33, 44));
    }
  }
}

TEST_F(WindowState, DraggingABorderOffersTheRectangleToWmSizingFirst) {
  test::onMessage(m_top, WM_SIZING, [](HWND, UINT, WPARAM, LPARAM lp) {
    auto* r = reinterpret_cast<RECT*>(lp);
    // The handler edits the offered rectangle in place. The drag asks for a width of 250, the
    // handler makes it 400, and the height of 120 stays.
    if (r->right - r->left < 400) r->right = r->left + 400;  // a minimum width, as an editor keeps one
    return std::optional<LRESULT>(TRUE);
  });
  recorded().clear();
  ASSERT_TRUE(platform::resizeFromBorder(m_top, WMSZ_RIGHT, RECT{0, 0, 250, 120}));
  RECT r;
  GetWindowRect(m_top, &r);
  EXPECT_EQ(r, (RECT{0, 0, 400, 120}));
  EXPECT_EQ(recordedOf({WM_SIZING, WM_SIZE}), (Log{{m_top, WM_SIZING}, {m_top, WM_SIZE}}));
}

TEST_F(WindowState, GeometryFollowsFramesAndParents) {
  const HWND framed = makeWindow(nullptr, WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, RECT{100, 50, 300, 250});
  const HWND child = makeWindow(framed, WS_CHILD | WS_BORDER, RECT{10, 20, 30, 40});
  RECT client;
  GetClientRect(framed, &client);
  EXPECT_EQ(client, (RECT{0, 0, 200 - 8, 200 - 8 - 19}));  // frame 4 on each side, caption 19
  // The reverse of the case above: a client area of 192 by 173 needs a window of 192 + 8 by 173 +
  // 8 + 19, which is 200 by 200.
  RECT adjusted{0, 0, 192, 173};
  AdjustWindowRectEx(&adjusted, WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, FALSE, 0);
  EXPECT_EQ(adjusted.right - adjusted.left, 200);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 200);
  RECT childScreen;
  GetWindowRect(child, &childScreen);
  // A child's rectangle counts from its parent's client area, which starts on the screen at (104,
  // 73). That puts the child's corner at (114, 93).
  EXPECT_EQ(childScreen, (RECT{100 + 4 + 10, 50 + 4 + 19 + 20, 100 + 4 + 30, 50 + 4 + 19 + 40}));
  POINT p{0, 0};
  ClientToScreen(child, &p);
  EXPECT_EQ(p, (POINT{115, 94}));  // plus its own 1-pixel border
  ScreenToClient(framed, &p);
  // 115 - 104 = 11 and 94 - 73 = 21. The same offset turns (5, 5) into (16, 26) below.
  EXPECT_EQ(p, (POINT{11, 21}));
  POINT pts[2] = {{0, 0}, {5, 5}};
  MapWindowPoints(child, framed, pts, 2);
  EXPECT_EQ(pts[1], (POINT{16, 26}));
}

// ---- Painting ----

TEST_F(WindowState, PaintComesWithTheLoopAndBeginPaintValidates) {
  RECT r{5, 5, 10, 10};
  InvalidateRect(m_a, &r, TRUE);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(m_a, &update, FALSE));
  EXPECT_EQ(update, r);
  EXPECT_TRUE(recordedOf({WM_PAINT}).empty());  // not before the loop runs
  PAINTSTRUCT seen{};
  test::onMessage(m_a, WM_PAINT, [&](HWND h, UINT, WPARAM, LPARAM) {
    // BeginPaint sends WM_ERASEBKGND itself, so the erase is logged after WM_PAINT. It also
    // empties the update region, without which the loop would go on producing paints, and EndPaint
    // gives back the device context counted below.
    BeginPaint(h, &seen);
    EndPaint(h, &seen);
    return std::optional<LRESULT>(0);
  });
  platform::pumpMessages();
  EXPECT_EQ(recordedOf({WM_ERASEBKGND, WM_PAINT}, m_a), (Log{{m_a, WM_PAINT}, {m_a, WM_ERASEBKGND}}));
  EXPECT_EQ(seen.rcPaint, r);
  EXPECT_TRUE(seen.fErase);  // the class has no background brush: the erase did not happen
  EXPECT_FALSE(GetUpdateRect(m_a, &update, FALSE));
  EXPECT_EQ(platform::liveDeviceContextCount(), 0u);
}

TEST_F(WindowState, InvalidateWithoutEraseSkipsTheBackground) {
  InvalidateRect(m_a, nullptr, FALSE);
  // UpdateWindow sends the paint directly, so this test needs no pump.
  UpdateWindow(m_a);
  EXPECT_EQ(recordedOf({WM_ERASEBKGND, WM_PAINT}), (Log{{m_a, WM_PAINT}}));
}

TEST_F(WindowState, UpdateNowAndUpdateWindowPaintBeforeReturning) {
  struct Case {
    const char* name;
    std::function<void()> action;
  };
  const Case cases[] = {
      {"RedrawWindow", [&] { RedrawWindow(m_a, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }},
      {"Invalidate+Update", [&] {
         InvalidateRect(m_a, nullptr, TRUE);
         UpdateWindow(m_a);
       }}};
  for (const Case& c : cases) {
    recorded().clear();
    c.action();
    EXPECT_EQ(recordedOf({WM_PAINT}), (Log{{m_a, WM_PAINT}})) << c.name;
    // The pump returns how many messages it handled. Zero shows that the action did the whole
    // paint and left none for the loop.
    EXPECT_EQ(platform::pumpMessages(), 0u) << c.name;  // nothing left to paint
  }
}

TEST_F(WindowState, SetRedrawFalseSuppressesPaintingUntilTrue) {
  SendMessageW(m_a, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(m_a, nullptr, TRUE);
  platform::pumpMessages();
  EXPECT_TRUE(recordedOf({WM_PAINT}).empty());
  SendMessageW(m_a, WM_SETREDRAW, TRUE, 0);
  // Turning drawing on again does not by itself ask for a paint, so the test invalidates once
  // more.
  InvalidateRect(m_a, nullptr, TRUE);
  platform::pumpMessages();
  EXPECT_EQ(recordedOf({WM_PAINT}), (Log{{m_a, WM_PAINT}}));
}

TEST_F(WindowState, InvalidatingAParentReachesChildrenUnlessItClipsThem) {
  // The rectangle lies within m_a and well above m_b, so m_b must not appear in either log.
  RECT overA{0, 0, 10, 10};
  InvalidateRect(m_top, &overA, TRUE);
  platform::pumpMessages();
  EXPECT_EQ(recordedOf({WM_PAINT}), (Log{{m_top, WM_PAINT}, {m_a, WM_PAINT}}));  // parent first
  SetWindowLongPtrW(m_top, GWL_STYLE, WS_OVERLAPPED | WS_CLIPCHILDREN);
  recorded().clear();
  InvalidateRect(m_top, &overA, TRUE);
  platform::pumpMessages();
  EXPECT_EQ(recordedOf({WM_PAINT}), (Log{{m_top, WM_PAINT}}));
}

TEST_F(WindowState, HiddenWindowsAreNotPaintedAndShowingPaintsThem) {
  ShowWindow(m_b, SW_HIDE);
  platform::pumpMessages();
  // Hiding m_b may uncover part of its parent, and the paint for that is dropped here.
  recorded().clear();
  InvalidateRect(m_b, nullptr, TRUE);
  platform::pumpMessages();
  EXPECT_TRUE(recordedOf({WM_PAINT}, m_b).empty());
  // Showing invalidates the window by itself. One paint is expected, with nothing left over from
  // the invalidation made while it was hidden.
  ShowWindow(m_b, SW_SHOW);
  platform::pumpMessages();
  EXPECT_EQ(recordedOf({WM_PAINT}, m_b).size(), 1u);
}

TEST_F(WindowState, DeviceContextsAreReleasedOnlyByTheirWindow) {
  const HDC dc = GetDC(m_a);
  ASSERT_NE(dc, nullptr);
  // A refused release leaves the context held, which is why the owner's release on the next line
  // still succeeds, and only once.
  EXPECT_EQ(ReleaseDC(m_b, dc), 0);
  EXPECT_EQ(ReleaseDC(m_a, dc), 1);
  EXPECT_EQ(ReleaseDC(m_a, dc), 0);
}

TEST_F(WindowState, DefaultControlColorsArePerKind) {
  const HDC dc = GetDC(m_a);
  struct Case {
    UINT message;
    int brushColor;
  };
  for (const Case c : {Case{WM_CTLCOLOREDIT, COLOR_WINDOW}, Case{WM_CTLCOLORSTATIC, COLOR_3DFACE},
                       Case{WM_CTLCOLORDLG, COLOR_3DFACE}, Case{WM_CTLCOLORBTN, COLOR_3DFACE}}) {
    // The default procedure returns the brush for the control's background and also sets the
    // background colour of the given context, so that text drawn by the control blends in. Both
    // must come from the same system colour.
    const auto brush = reinterpret_cast<HBRUSH>(
        DefWindowProcW(m_top, c.message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_a)));
    COLORREF color = 0;
    ASSERT_TRUE(platform::brushColor(brush, color));
    EXPECT_EQ(color, GetSysColor(c.brushColor));
    EXPECT_EQ(GetBkColor(dc), GetSysColor(c.brushColor));
    EXPECT_FALSE(DeleteObject(brush));  // system brushes are shared
  }
  ReleaseDC(m_a, dc);
}

}  // namespace
