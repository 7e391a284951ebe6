// Injected mouse and keyboard input, help, mouse tracking, hit testing, timers and the cursor.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/harness/driven_clock.h"
#include "platform/harness/input_script.h"
#include "platform/harness/pump.h"
#include "platform/kernel.h"
#include "platform/window.h"
#include "support/recording_window.h"

namespace {

using test::makeWindow;
using test::recorded;
using test::recordedOf;
using Log = std::vector<std::pair<HWND, UINT>>;

// A top-level window with two children, driven by a clock that moves only when told to. The
// top-level window has no frame and sits at (0, 0), so its client coordinates equal screen
// coordinates; the canvas starts at (10, 10) and the plain child at (220, 10). Only the canvas has
// a class that asks for double clicks. Tests inject input, let the pump deliver it and compare the
// shared log of recorded messages.
class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetWindows();
    platform::setClock(&m_clock);
    m_top = makeWindow(nullptr, WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 400, 300});
    m_canvas = makeWindow(m_top, WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 110}, 1, 0, test::kRecordingClassDoubleClicks);
    m_plain = makeWindow(m_top, WS_CHILD | WS_VISIBLE, RECT{220, 10, 320, 110}, 2);
    // Creating and showing windows leaves messages behind. They are delivered and cleared here so
    // that the tests count only their own.
    platform::pumpMessages();
    recorded().clear();
  }
  void TearDown() override {
    test::resetWindows();
    // The platform holds a pointer to m_clock, which dies with the fixture, so it must be taken
    // back here.
    platform::setClock(nullptr);
  }
  // Waits in the script advance the virtual clock through this callback, so double-click times and
  // pauses cost no real time.
  platform::InputScript script() {
    return platform::InputScript([this](std::uint64_t ms) { m_clock.advanceMilliseconds(ms); });
  }
  std::vector<UINT> mouseMessages(HWND w) {
    std::vector<UINT> out;
    for (const auto& r : recorded()) {
      // The button messages have consecutive numbers. This range leaves out WM_MOUSEMOVE just
      // below it and WM_MOUSEWHEEL just above it.
      if (r.window == w && r.message >= WM_LBUTTONDOWN && r.message <= WM_MBUTTONDBLCLK) out.push_back(r.message);
    }
    return out;
  }
  platform::VirtualClock m_clock;
  HWND m_top = nullptr;
  HWND m_canvas = nullptr;
  HWND m_plain = nullptr;
};

TEST_F(WindowInput, MousePositionIsPackedXLowYHighInClientCoordinates) {
  auto s = script();
  s.moveTo(m_canvas, POINT{17, 23});
  ASSERT_FALSE(recorded().empty());
  const auto moves = recordedOf({WM_MOUSEMOVE}, m_canvas);
  ASSERT_EQ(moves.size(), 1u);
  for (const auto& r : recorded()) {
    if (r.message == WM_MOUSEMOVE) {
      EXPECT_EQ(LOWORD(r.lParam), 17);
      EXPECT_EQ(HIWORD(r.lParam), 23);
    }
  }
  // With the capture the window also hears of points outside it: negative y arrives as the
  // 16-bit two's complement, which a reader takes back as signed.
  SetCapture(m_canvas);
  // Taking the capture is not part of the check; the log must hold the one injected move alone.
  recorded().clear();
  platform::injectMouse(WM_MOUSEMOVE, POINT{15, 2});  // screen; the canvas client starts at (10, 10)
  platform::pumpMessages();
  ASSERT_EQ(recorded().size(), 1u);
  // Screen (15, 2) less the canvas origin (10, 10) gives (5, -8), and -8 in 16 bits is 0x10000 - 8
  // = 0xFFF8. HIWORD alone would read that as 65528.
  EXPECT_EQ(GET_X_LPARAM(recorded()[0].lParam), 5);
  EXPECT_EQ(GET_Y_LPARAM(recorded()[0].lParam), -8);
  EXPECT_EQ(HIWORD(recorded()[0].lParam), 0xFFF8);
}

TEST_F(WindowInput, ButtonStateAndShiftArriveInWParam) {
  auto s = script();
  s.keyDown(VK_SHIFT);
  s.press(m_canvas, POINT{5, 5});
  s.moveTo(m_canvas, POINT{6, 6});
  for (const auto& r : recorded()) {
    // Of the moves only the one to x = 6 counts, since it comes while the button is held. A move
    // made before the press would carry no MK_LBUTTON.
    if (r.message == WM_LBUTTONDOWN || (r.message == WM_MOUSEMOVE && LOWORD(r.lParam) == 6)) {
      EXPECT_EQ(r.wParam, MK_LBUTTON | MK_SHIFT) << r.message;
    }
  }
  s.release(m_canvas, POINT{6, 6});
  s.keyUp(VK_SHIFT);
  EXPECT_EQ(recorded().back().message, WM_KEYUP);
}

TEST_F(WindowInput, DoubleClickArrivesAsDownUpDoubleClickUpOnlyWithTheClassStyle) {
  struct Case {
    HWND window;
    std::vector<UINT> expected;
  };
  const Case cases[] = {
      {m_canvas, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
      {m_plain, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
  };
  for (const Case& c : cases) {
    recorded().clear();
    auto s = script();
    // The pause keeps the first click of a case from pairing with a click made before it.
    s.wait(1000);
    s.doubleClick(c.window, POINT{3, 3});
    EXPECT_EQ(mouseMessages(c.window), c.expected);
  }
}

TEST_F(WindowInput, SlowOrDistantSecondClicksStaySingle) {
  auto s = script();
  s.click(m_canvas, POINT{3, 3});
  s.click(m_canvas, POINT{3, 3});  // the script waits past the double-click time
  // A long gap again, so that the first injected press cannot pair with the second scripted click.
  m_clock.advanceMilliseconds(1000);
  platform::injectMouse(WM_LBUTTONDOWN, POINT{13, 13});
  platform::injectMouse(WM_LBUTTONUP, POINT{13, 13});
  // The presses are injected directly because the script would add a wait. No time passes between
  // x = 13 and x = 19, so distance alone keeps the second one single.
  platform::injectMouse(WM_LBUTTONDOWN, POINT{19, 13});  // 6 pixels away
  platform::pumpMessages();
  for (UINT m : mouseMessages(m_canvas)) EXPECT_NE(m, WM_LBUTTONDBLCLK);
}

TEST_F(WindowInput, F1FromTheKeyboardGivesHelpEvenWhenTheKeyIsHandled) {
  SetFocus(m_canvas);
  HELPINFO help{};
  // The handler answers the key itself, so the default procedure never sees it. Help must
  // therefore not depend on that procedure handling the key-down.
  test::onMessage(m_canvas, WM_KEYDOWN, [](HWND, UINT, WPARAM, LPARAM) { return std::optional<LRESULT>(0); });
  test::onMessage(m_top, WM_HELP, [&](HWND, UINT, WPARAM, LPARAM lp) {
    // The structure is copied because the pointer in lParam is good only while the message is
    // being handled.
    help = *reinterpret_cast<const HELPINFO*>(lp);
    return std::optional<LRESULT>(TRUE);
  });
  recorded().clear();
  script().key(VK_F1);
  // The focus window's default procedure forwards WM_HELP to its parent.
  EXPECT_EQ(recordedOf({WM_KEYDOWN, WM_KEYF1, WM_HELP}),
            (Log{{m_canvas, WM_KEYDOWN}, {m_canvas, WM_KEYF1}, {m_canvas, WM_HELP}, {m_top, WM_HELP}}));
  EXPECT_EQ(help.iContextType, HELPINFO_WINDOW);
  // The parent receives the structure as it was first filled in: it still names the canvas and its
  // control id 1, not the window that finally answers.
  EXPECT_EQ(help.iCtrlId, 1);
  EXPECT_EQ(help.hItemHandle, static_cast<HANDLE>(m_canvas));
}

TEST_F(WindowInput, F1PostedByCodeGivesNoHelp) {
  // A posted key-down looks the same to the window, but only injected input counts as the
  // keyboard.
  PostMessageW(m_canvas, WM_KEYDOWN, VK_F1, 0);
  platform::pumpMessages();
  EXPECT_EQ(recordedOf({WM_KEYDOWN, WM_HELP}), (Log{{m_canvas, WM_KEYDOWN}}));
}

TEST_F(WindowInput, TypedTextArrivesAsCharactersThroughTranslateMessage) {
  SetFocus(m_plain);
  recorded().clear();
  // The text mixes a shifted letter, a digit, punctuation and a character beyond ASCII, and each
  // must arrive once and in order.
  script().type(u"aB3;\u00e9");
  std::u16string chars;
  for (const auto& r : recorded()) {
    if (r.message == WM_CHAR) chars.push_back(static_cast<char16_t>(r.wParam));
  }
  EXPECT_EQ(chars, u"aB3;\u00e9");
}

TEST_F(WindowInput, MouseLeaveComesOncePerLeaveAndNotWhenArmedOutside) {
  auto s = script();
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_canvas, HOVER_DEFAULT};
  s.moveTo(m_canvas, POINT{5, 5});
  EXPECT_TRUE(TrackMouseEvent(&track));
  s.moveTo(m_canvas, POINT{6, 6});
  EXPECT_TRUE(TrackMouseEvent(&track));  // armed again while inside: still one leave
  // Leaving uses up the request. The further move to the top-level window shows that no second
  // leave follows.
  s.moveTo(m_plain, POINT{5, 5});
  s.moveTo(m_top, POINT{390, 290});
  EXPECT_EQ(recordedOf({WM_MOUSELEAVE}), (Log{{m_canvas, WM_MOUSELEAVE}}));
  recorded().clear();
  EXPECT_TRUE(TrackMouseEvent(&track));  // the cursor is outside the canvas now
  s.moveTo(m_plain, POINT{6, 6});
  EXPECT_TRUE(recordedOf({WM_MOUSELEAVE}).empty());
}

TEST_F(WindowInput, WindowFromPointSkipsDisabledAndTransparentChildren) {
  const HWND label = makeWindow(m_top, WS_CHILD | WS_VISIBLE, RECT{10, 150, 60, 170}, 3);
  // HTTRANSPARENT makes the hit test pass over the label and go on to the window beneath it.
  test::onMessage(label, WM_NCHITTEST, [](HWND, UINT, WPARAM, LPARAM) { return std::optional<LRESULT>(HTTRANSPARENT); });
  EXPECT_EQ(WindowFromPoint(POINT{20, 20}), m_canvas);
  EXPECT_EQ(WindowFromPoint(POINT{20, 160}), m_top);  // a static control answers its parent
  EnableWindow(m_canvas, FALSE);
  EXPECT_EQ(WindowFromPoint(POINT{20, 20}), m_top);
  ShowWindow(m_plain, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(POINT{230, 20}), m_top);
  EXPECT_EQ(WindowFromPoint(POINT{1000, 1000}), nullptr);
  // Clicks on a disabled child reach the parent.
  recorded().clear();
  // (20, 20) lies over the disabled canvas, and the point is the same in the client coordinates of
  // the top-level window.
  script().click(m_top, POINT{20, 20});
  EXPECT_EQ(mouseMessages(m_top), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(WindowInput, SetCursorReturnsThePreviousCursorAndTheClassCursorFollowsTheMouse) {
  // Made-up handle values are enough here, as the test only compares them.
  const HCURSOR a = reinterpret_cast<HCURSOR>(static_cast<UINT_PTR>(0x1001));
  const HCURSOR b = reinterpret_cast<HCURSOR>(static_cast<UINT_PTR>(0x1002));
  // The cursor is shared by the whole process, so the test first sets a known start.
  SetCursor(nullptr);
  EXPECT_EQ(SetCursor(a), nullptr);
  EXPECT_EQ(SetCursor(b), a);
  EXPECT_EQ(GetCursor(), b);
  SetClassLongPtrW(m_canvas, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(a));
  script().moveTo(m_canvas, POINT{1, 1});
  EXPECT_EQ(GetCursor(), a);  // WM_SETCURSOR's default handling took the class cursor
  // The class cursor belongs to the window class and not to this window, so later windows of the
  // class would inherit it if it stayed.
  SetClassLongPtrW(m_canvas, GCLP_HCURSOR, 0);
}

TEST_F(WindowInput, TimersFireOnTheVirtualClockOncePerDuePeriod) {
  SetTimer(m_canvas, 1231, 500, nullptr);
  platform::pumpMessages();
  EXPECT_TRUE(recordedOf({WM_TIMER}).empty());
  m_clock.advanceMilliseconds(499);
  platform::pumpMessages();
  EXPECT_TRUE(recordedOf({WM_TIMER}).empty());
  m_clock.advanceMilliseconds(1);
  platform::pumpMessages();
  ASSERT_EQ(recordedOf({WM_TIMER}).size(), 1u);
  EXPECT_EQ(recorded().back().wParam, 1231u);
  m_clock.advanceMilliseconds(5000);  // a long gap gives one WM_TIMER, not ten
  platform::pumpMessages();
  EXPECT_EQ(recordedOf({WM_TIMER}).size(), 2u);
  // The first call removes the timer and the second finds none. The count then stays at 2 although
  // two more periods pass.
  EXPECT_TRUE(KillTimer(m_canvas, 1231));
  EXPECT_FALSE(KillTimer(m_canvas, 1231));
  m_clock.advanceMilliseconds(1000);
  platform::pumpMessages();
  EXPECT_EQ(recordedOf({WM_TIMER}).size(), 2u);
}

int timerCalls = 0;
// A timer procedure is a plain function pointer and cannot capture anything, hence the counter
// outside the test, which the test sets to zero before use.
void countingTimer(HWND, UINT, UINT_PTR, DWORD) { ++timerCalls; }

TEST_F(WindowInput, TimerProceduresRunOnlyWhenRegistered) {
  timerCalls = 0;
  SetTimer(m_canvas, 5, 10, countingTimer);
  m_clock.advanceMilliseconds(10);
  platform::pumpMessages();
  EXPECT_EQ(timerCalls, 1);
  // A timer with a procedure is answered by the procedure alone, and the window sees no WM_TIMER.
  EXPECT_TRUE(recordedOf({WM_TIMER}).empty());
  // A WM_TIMER posted with a made-up procedure address reaches the window, not the address.
  MSG forged{m_canvas, WM_TIMER, 6, reinterpret_cast<LPARAM>(&countingTimer), 0, {}};
  DispatchMessageW(&forged);
  EXPECT_EQ(timerCalls, 1);
  EXPECT_EQ(recordedOf({WM_TIMER}).size(), 1u);
}

// A refresh thread as the plug-in runs one: sleep 100 ms, post a tick, until told to stop.
TEST(DrivenClock, DrivesASleepingThreadTickByTick) {
  test::resetWindows();
  platform::DrivenClock clock;
  platform::setClock(&clock);
  const HWND w = makeWindow(nullptr, WS_OVERLAPPED, RECT{0, 0, 1, 1});
  // One word controls the thread: a window handle means post to it, 0 means keep sleeping without
  // posting, and 0xFFFFFFFF means stop. It is atomic because the test changes it while the thread
  // reads it.
  std::atomic<UINT_PTR> cell{platform::handleValue(w)};
  std::thread refresh([&] {
    Sleep(100);
    while (cell.load() != 0xFFFFFFFFu) {
      if (cell.load() != 0) PostMessageW(reinterpret_cast<HWND>(cell.load()), WM_COMMAND, 0x8011, 0);
      Sleep(100);
    }
  });
  // The clock may move only once the thread is asleep. Otherwise the advance could pass before the
  // first Sleep begins and the number of ticks would vary.
  ASSERT_TRUE(clock.waitForSleepers(1));
  test::recorded().clear();
  // The thread wakes at 100, 200, 300, 400 and 500 ms, which makes five posts. The sixth wake is
  // due at 600.
  clock.advance(550);
  platform::pumpMessages();
  EXPECT_EQ(recordedOf({WM_COMMAND}).size(), 5u);
  cell.store(0);  // paused: no posts
  // This runs to 850 ms. The thread wakes at 600, 700 and 800, finds 0 and posts nothing.
  clock.advance(300);
  platform::pumpMessages();
  EXPECT_EQ(recordedOf({WM_COMMAND}).size(), 5u);
  cell.store(0xFFFFFFFFu);
  // The thread sees the stop value only after waking. Its next wake is due at 900 ms and this
  // advance reaches 950; without it join would wait for ever.
  clock.advance(100);
  refresh.join();
  // The clock is a local variable, so it is detached before it goes out of scope, and only after
  // the thread that sleeps on it has ended.
  platform::setClock(nullptr);
  test::resetWindows();
}

}  // namespace
