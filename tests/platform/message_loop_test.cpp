// Sent and posted messages, the pump order, message hooks and threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/harness/message_trace.h"
#include "platform/harness/pump.h"
#include "platform/kernel.h"
#include "platform/window.h"
#include "support/recording_window.h"

namespace {

using test::makeWindow;
using test::recorded;
using test::recordedOf;

// Gives each test one hidden top-level window owned by the test's thread, with an empty record.
// Being hidden, it causes no paint messages unless a test shows it.
class MessageLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetWindows();
    m_window = makeWindow(nullptr, WS_OVERLAPPED, RECT{0, 0, 100, 100});
    recorded().clear();
  }
  void TearDown() override { test::resetWindows(); }
  HWND m_window = nullptr;
};

// The handler sends the same message to its own window with wParam lowered by one, so the calls go
// 3, 2, 1, 0. The innermost answers 1 and each outer level adds one, which makes 4 at a depth of
// 4.
TEST_F(MessageLoop, SendRunsTheHandlerInsideTheCallAndNestsReentrantly) {
  int depth = 0;
  int deepest = 0;
  test::onMessage(m_window, WM_USER + 68, [&](HWND h, UINT m, WPARAM wp, LPARAM) {
    ++depth;
    deepest = std::max(deepest, depth);
    const LRESULT inner = wp > 0 ? SendMessageW(h, m, wp - 1, 0) : 0;
    --depth;
    return std::optional<LRESULT>(inner + 1);
  });
  EXPECT_EQ(SendMessageW(m_window, WM_USER + 68, 3, 0), 4);  // answered before the call returns
  EXPECT_EQ(deepest, 4);
  // Peeking without removal shows the queue is empty, so the nested sends bypassed it.
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));  // nothing went through the queue
}

TEST_F(MessageLoop, PostedMessagesArriveLaterInOrder) {
  for (UINT id : {0xF001u, 0x8011u, 0x8065u, 0x806Du}) PostMessageW(m_window, WM_COMMAND, id, 0);
  EXPECT_TRUE(recorded().empty());  // nothing runs before the loop does
  // The pump answers how many messages it handled, here the four posted ones.
  EXPECT_EQ(platform::pumpMessages(), 4u);
  std::vector<WPARAM> ids;
  for (const auto& r : recorded()) {
    if (r.message == WM_COMMAND) ids.push_back(r.wParam);
  }
  EXPECT_EQ(ids, (std::vector<WPARAM>{0xF001, 0x8011, 0x8065, 0x806D}));
}

TEST_F(MessageLoop, TraceTellsSentFromPostedAndDispatched) {
  // Starts observing after SetUp, so the messages of window creation are not in the trace.
  platform::MessageTrace trace;
  SendMessageW(m_window, WM_USER, 0, 0);
  PostMessageW(m_window, WM_USER + 1, 0, 0);
  platform::pumpMessages();
  using Kind = platform::MessageObserver::Kind;
  // A sent message appears under Sent only. A posted one is noted twice, once when it is posted
  // and again when the pump dispatches it.
  EXPECT_EQ(trace.messagesOf(Kind::Sent), (std::vector<UINT>{WM_USER}));
  EXPECT_EQ(trace.messagesOf(Kind::Posted), (std::vector<UINT>{WM_USER + 1}));
  EXPECT_EQ(trace.messagesOf(Kind::Dispatched), (std::vector<UINT>{WM_USER + 1}));
}

TEST_F(MessageLoop, RetrievalOrderIsPostedThenInputThenPaintThenTimer) {
  // Showing and pumping first gets the window's initial messages out of the way, so the paint seen
  // later comes from InvalidateRect.
  ShowWindow(m_window, SW_SHOW);
  platform::pumpMessages();
  platform::VirtualClock clock;
  // Installed before SetTimer so that the timer is measured on the virtual clock and falls due
  // without waiting.
  platform::setClock(&clock);
  SetTimer(m_window, 7, 10, nullptr);
  // Twenty milliseconds cover two periods of the 10 ms timer, yet a single WM_TIMER is expected.
  clock.advanceMilliseconds(20);
  InvalidateRect(m_window, nullptr, FALSE);
  // Key input goes to the window with the focus. The four sources are raised in the reverse of the
  // expected order, so the result cannot come from plain arrival order.
  SetFocus(m_window);
  platform::injectKey('A', true);
  PostMessageW(m_window, WM_USER, 0, 0);
  recorded().clear();
  platform::pumpMessages();
  platform::setClock(nullptr);
  EXPECT_EQ(recordedOf({WM_USER, WM_KEYDOWN, WM_PAINT, WM_TIMER}),
            (std::vector<std::pair<HWND, UINT>>{{m_window, WM_USER},
                                                {m_window, WM_KEYDOWN},
                                                {m_window, WM_PAINT},
                                                {m_window, WM_TIMER}}));
}

TEST_F(MessageLoop, PostedMessagesOfADestroyedWindowAreDropped) {
  const HWND other = makeWindow(nullptr, WS_OVERLAPPED, RECT{0, 0, 1, 1});
  PostMessageW(other, WM_USER, 0, 0);
  PostMessageW(m_window, WM_USER, 0, 0);
  // The doomed window's message is first in the queue, so the pump has to skip it and still
  // deliver the one behind it.
  DestroyWindow(other);
  recorded().clear();
  platform::pumpMessages();
  EXPECT_EQ(recordedOf({WM_USER}), (std::vector<std::pair<HWND, UINT>>{{m_window, WM_USER}}));
}

TEST_F(MessageLoop, ThreadMessagesAndQuit) {
  // Without a window the message goes to the calling thread's queue, and it comes out before the
  // quit request.
  PostMessageW(nullptr, WM_USER, 5, 0);
  PostQuitMessage(3);
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.message, WM_USER);
  // GetMessageW answers FALSE for WM_QUIT, which is what ends a normal loop; wParam carries the
  // exit code.
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

// ---- Hooks ----

struct HookLog {
  std::vector<std::pair<int, UINT>> calls;  // (hook number, message)
  // Filled by hook 0 alone, the last in the chain, so it holds one entry for each retrieval.
  std::vector<WPARAM> removal;
};
// Hooks are plain function pointers with no user data, so the log and the handles have to be
// global. Tests reset the log before they rely on it.
HookLog hookLog;
HHOOK hookHandles[3];

// The template parameter gives each hook its own function, so that N identifies it in the log and
// selects its handle.
template <int N>
LRESULT hookProcedure(int code, WPARAM removal, LPARAM lParam) {
  // This is the very message the loop will receive, so a change made here reaches both the hooks
  // further down the chain and the caller.
  auto* msg = reinterpret_cast<MSG*>(lParam);
  // Logged before the claim below, so hook 1 still records WM_KEYDOWN while hook 0, called after
  // it, records 0.
  hookLog.calls.emplace_back(N, msg->message);
  if (N == 0) hookLog.removal.push_back(removal);
  // The dialog keyboard route: a key message being removed is claimed and neutralised.
  if (N == 1 && code >= 0 && removal == PM_REMOVE && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
      msg->wParam == VK_TAB) {
    msg->message = 0;
    msg->wParam = 0;
    msg->lParam = 0;
  }
  // Passes the message on. Without this call the hooks installed earlier would not run.
  return CallNextHookEx(hookHandles[N], code, removal, lParam);
}

TEST_F(MessageLoop, HooksRunLastInstalledFirstAndSeeTheRemovalFlag) {
  hookLog = {};
  hookHandles[0] = SetWindowsHookExW(WH_GETMESSAGE, hookProcedure<0>, nullptr, GetCurrentThreadId());
  hookHandles[1] = SetWindowsHookExW(WH_GETMESSAGE, hookProcedure<1>, nullptr, GetCurrentThreadId());
  // A thread id of 0 is accepted here and the hook still sees this thread's messages.
  hookHandles[2] = SetWindowsHookExW(WH_GETMESSAGE, hookProcedure<2>, nullptr, 0);
  ASSERT_NE(hookHandles[2], nullptr);
  PostMessageW(m_window, WM_KEYDOWN, VK_TAB, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_KEYDOWN);  // not claimed while only peeked
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, 0u);  // claimed: the loop gets a null message
  EXPECT_EQ(msg.wParam, 0u);
  // Two retrievals give two passes through the chain, newest hook first. Only in the second, with
  // PM_REMOVE, does hook 1 blank the message, so hook 0 sees 0 at the end.
  EXPECT_EQ(hookLog.calls, (std::vector<std::pair<int, UINT>>{{2, WM_KEYDOWN},
                                                              {1, WM_KEYDOWN},
                                                              {0, WM_KEYDOWN},
                                                              {2, WM_KEYDOWN},
                                                              {1, WM_KEYDOWN},
                                                              {0, 0}}));
  EXPECT_EQ(hookLog.removal, (std::vector<WPARAM>{PM_NOREMOVE, PM_REMOVE}));
  // Taking out the middle hook must leave a working chain from 2 to 0, which the WM_KEYUP below
  // confirms.
  EXPECT_TRUE(UnhookWindowsHookEx(hookHandles[1]));
  EXPECT_FALSE(UnhookWindowsHookEx(hookHandles[1]));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_HANDLE);
  hookLog = {};
  PostMessageW(m_window, WM_KEYUP, VK_TAB, 0);
  platform::pumpMessages();
  EXPECT_EQ(hookLog.calls, (std::vector<std::pair<int, UINT>>{{2, WM_KEYUP}, {0, WM_KEYUP}}));
}

TEST_F(MessageLoop, OnlyMessageHooksOfTheCallingThreadAreAccepted) {
  EXPECT_EQ(SetWindowsHookExW(4 /* WH_CALLWNDPROC */, hookProcedure<0>, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_FILTER);
  DWORD other = 0;
  // Borrows an id that differs from the calling thread's, to show that another thread cannot be
  // hooked.
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_EQ(SetWindowsHookExW(WH_GETMESSAGE, hookProcedure<0>, nullptr, other), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(CallNextHookEx(nullptr, 0, 0, 0), 0);  // outside a hook: the end of the chain
}

// ---- Threads ----

TEST_F(MessageLoop, PostFromOtherThreadsArrivesInEachThreadsOrder) {
  constexpr int kThreads = 4;
  constexpr int kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop changes t while the threads are already
    // running.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) ASSERT_TRUE(PostMessageW(m_window, WM_APP + static_cast<UINT>(t), static_cast<WPARAM>(i), 0));
    });
  }
  for (auto& th : threads) th.join();
  // Pumping starts after the joins, so the 800 messages are already queued.
  platform::pumpMessages();
  std::vector<WPARAM> last(kThreads, 0);
  std::vector<int> count(kThreads, 0);
  for (const auto& r : recorded()) {
    // The message number tells which thread posted, and wParam is that thread's running number.
    // The result indexes the vectors directly, so the record must hold only these messages.
    const int t = static_cast<int>(r.message - WM_APP);
    // The first message of a thread has nothing to be compared with. Order between different
    // threads is not checked, as it depends on scheduling.
    if (count[t] > 0) {
      EXPECT_GT(r.wParam, last[t]);
    }
    last[t] = r.wParam;
    ++count[t];
  }
  EXPECT_EQ(count, std::vector<int>(kThreads, kEach));
}

TEST_F(MessageLoop, PostingWhileTheOwnerPumpsLosesNothing) {
  constexpr int kEach = 500;
  // Holds the posting threads back until all three exist, so that their posts overlap with the
  // pumping below.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i) PostMessageW(m_window, WM_USER, 0, 0);
    });
  }
  go.store(true);
  std::size_t got = 0;
  MSG msg;
  // Stops at 1500 messages. The limit on rounds lets a lost message end in a failed count rather
  // than an endless loop.
  for (int spin = 0; spin < 1000000 && got < 3 * kEach; ++spin) {
    if (GetMessageW(&msg, nullptr, 0, 0)) {
      DispatchMessageW(&msg);
      ++got;
    }
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(got, 3u * kEach);
  // Compares what the window handled with what was retrieved, so a message lost in dispatch would
  // show as well.
  EXPECT_EQ(recordedOf({WM_USER}).size(), 3u * kEach);
}

TEST_F(MessageLoop, WindowOperationsFromAnotherThreadAreRefused) {
  // The worker only gathers answers here; they are checked on the test's thread after the join.
  struct Result {
    LRESULT sent;
    DWORD sendError;
    BOOL destroyed;
    BOOL shown;
    HWND focus;
    HWND child;
    BOOL invalidated;
    BOOL posted;
    BOOL isWindow;
  } result{};
  std::thread([&] {
    result.sent = SendMessageW(m_window, WM_USER, 0, 0);
    // The error code belongs to the calling thread and may be replaced by the next call, so it is
    // read at once.
    result.sendError = GetLastError();
    result.destroyed = DestroyWindow(m_window);
    result.shown = ShowWindow(m_window, SW_SHOW);
    result.focus = SetFocus(m_window);
    result.child = makeWindow(m_window, WS_CHILD, RECT{0, 0, 1, 1});
    result.invalidated = InvalidateRect(m_window, nullptr, TRUE);
    result.posted = PostMessageW(m_window, WM_USER + 1, 0, 0);
    result.isWindow = IsWindow(m_window);
  }).join();
  EXPECT_EQ(result.sent, 0);
  EXPECT_EQ(result.sendError, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(result.destroyed);
  EXPECT_FALSE(result.shown);
  EXPECT_EQ(result.focus, nullptr);
  EXPECT_EQ(result.child, nullptr);
  EXPECT_FALSE(result.invalidated);
  // Posting and IsWindow do not need to run on the owner's thread, unlike the calls refused above.
  EXPECT_TRUE(result.posted);
  EXPECT_TRUE(result.isWindow);
  // The refused send must not reach the handler, neither at once nor through the queue; only the
  // post arrives once the owner pumps.
  EXPECT_TRUE(recordedOf({WM_USER}).empty());
  platform::pumpMessages();
  EXPECT_EQ(recordedOf({WM_USER + 1}).size(), 1u);
}

TEST_F(MessageLoop, WindowsOfAThreadThatEndsDieWithIt) {
  const std::size_t before = platform::liveWindowCount();
  HWND left = nullptr;
  // The handle outlives its window. After the join the value is still non-null, but it names
  // nothing, and posting to it fails.
  std::thread([&] { left = makeWindow(nullptr, WS_OVERLAPPED, RECT{0, 0, 1, 1}); }).join();
  EXPECT_NE(left, nullptr);
  EXPECT_FALSE(IsWindow(left));
  EXPECT_EQ(platform::liveWindowCount(), before);
  EXPECT_FALSE(PostMessageW(left, WM_USER, 0, 0));
}

}  // namespace
