// Window creation, destruction order, the tree and checked handles.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/gdi_objects.h"
#include "platform/image_objects.h"
#include "platform/window.h"
#include "support/recording_window.h"

namespace {

using test::makeWindow;
using test::recorded;
using test::recordedOf;

// Calls resetWindows before and after each test, because the message log and the handlers set
// through onMessage are reached through free functions and not through the fixture. They would
// otherwise outlive one test and show up in the next.
class WindowTree : public ::testing::Test {
 protected:
  void SetUp() override { test::resetWindows(); }
  void TearDown() override { test::resetWindows(); }
};

TEST_F(WindowTree, CreationSendsNcCreateCreateSizeMoveThenShowsAVisibleWindow) {
  const HWND top = makeWindow(nullptr, WS_OVERLAPPED | WS_VISIBLE, RECT{10, 20, 110, 80}, 0, 0,
                              test::kRecordingClass, u"Title");
  ASSERT_NE(top, nullptr);
  std::vector<UINT> order;
  for (const auto& r : recorded()) order.push_back(r.message);
  // Only the first five messages are compared, so whatever follows WM_SHOWWINDOW may change
  // without breaking this test.
  const std::vector<UINT> head(order.begin(), order.begin() + 5);
  EXPECT_EQ(head, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
  // Sixteen units leave room for the five letters and the terminator, and the returned length does
  // not count the terminator.
  WCHAR text[16];
  EXPECT_EQ(GetWindowTextW(top, text, 16), 5);  // the default procedure stored the name at WM_NCCREATE
  EXPECT_EQ(std::u16string(text), u"Title");
  EXPECT_TRUE(IsWindowVisible(top));
}

TEST_F(WindowTree, RefusedCreationMessagesGiveNoWindow) {
  // Each message has its own way to refuse: WM_NCCREATE refuses with FALSE, which is 0, while
  // WM_CREATE refuses with -1 and would let creation go on with 0.
  struct Case {
    UINT message;
    LRESULT answer;
  };
  for (const Case c : {Case{WM_NCCREATE, FALSE}, Case{WM_CREATE, -1}}) {
    test::resetWindows();
    // The handle is unknown before the creation under test, so the answer is registered under a
    // null window.
    test::onMessage(nullptr, c.message, [&](HWND, UINT, WPARAM, LPARAM) { return std::optional<LRESULT>(c.answer); });
    // Taken after the reset, so a half-made window left behind by the refused creation would show
    // as a higher count.
    const std::size_t before = platform::liveWindowCount();
    EXPECT_EQ(makeWindow(nullptr, WS_OVERLAPPED, RECT{0, 0, 10, 10}), nullptr) << c.message;
    EXPECT_EQ(platform::liveWindowCount(), before) << c.message;
    // A refused window still passes through WM_NCDESTROY, which gives a procedure that set up
    // state early the chance to release it.
    EXPECT_FALSE(recordedOf({WM_NCDESTROY}).empty()) << c.message;
  }
}

TEST_F(WindowTree, DestroySendsDestroyParentFirstAndNcDestroyChildrenFirst) {
  const HWND parent = makeWindow(nullptr, WS_OVERLAPPED, RECT{0, 0, 100, 100});
  const HWND child = makeWindow(parent, WS_CHILD, RECT{0, 0, 50, 50}, 1);
  const HWND grandChild = makeWindow(child, WS_CHILD, RECT{0, 0, 10, 10}, 2);
  const HWND sibling = makeWindow(parent, WS_CHILD, RECT{50, 0, 100, 50}, 3);
  bool aliveDuringNcDestroy = false;
  // Runs inside the parent's last message: its own handle must still name a window while the
  // child's is already dead, so a handler may use the first but not the second.
  test::onMessage(parent, WM_NCDESTROY, [&](HWND w, UINT, WPARAM, LPARAM) {
    aliveDuringNcDestroy = IsWindow(w) && !IsWindow(child);
    return std::optional<LRESULT>(0);
  });
  recorded().clear();
  ASSERT_TRUE(DestroyWindow(parent));
  // The subtree is walked twice. WM_DESTROY goes out from the top down, parent before child and
  // child before sibling; WM_NCDESTROY then goes from the bottom up, so the grandchild is first
  // and the parent last.
  const std::vector<std::pair<HWND, UINT>> expected = {
      {parent, WM_DESTROY},       {child, WM_DESTROY},      {grandChild, WM_DESTROY}, {sibling, WM_DESTROY},
      {grandChild, WM_NCDESTROY}, {child, WM_NCDESTROY},    {sibling, WM_NCDESTROY},  {parent, WM_NCDESTROY}};
  EXPECT_EQ(recordedOf({WM_DESTROY, WM_NCDESTROY}), expected);
  EXPECT_TRUE(aliveDuringNcDestroy);
  for (HWND h : {parent, child, grandChild, sibling}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowTree, OwnedWindowsAreDestroyedBeforeTheirOwner) {
  const HWND owner = makeWindow(nullptr, WS_OVERLAPPED, RECT{0, 0, 100, 100});
  const HWND popup = makeWindow(owner, WS_POPUP, RECT{0, 0, 10, 10});
  // With WS_POPUP the window passed as parent becomes the owner, and GetParent reports that owner
  // because a popup has no parent of its own.
  EXPECT_EQ(GetParent(popup), owner);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
  recorded().clear();
  DestroyWindow(owner);
  // Unlike a child, an owned popup is finished completely, both messages included, before its
  // owner receives WM_DESTROY. The two sequences do not interleave.
  const std::vector<std::pair<HWND, UINT>> expected = {
      {popup, WM_DESTROY}, {popup, WM_NCDESTROY}, {owner, WM_DESTROY}, {owner, WM_NCDESTROY}};
  EXPECT_EQ(recordedOf({WM_DESTROY, WM_NCDESTROY}), expected);
}

TEST_F(WindowTree, DestroyInsideItsOwnHandlerAndDestroyingTwiceAreSafe) {
  const HWND w = makeWindow(nullptr, WS_OVERLAPPED, RECT{0, 0, 10, 10});
  const HWND child = makeWindow(w, WS_CHILD, RECT{0, 0, 5, 5});
  // The window dies while the SendMessageW that called this handler is still running, so the
  // dispatch must survive that and still carry the 7 back to the sender.
  test::onMessage(w, WM_USER, [&](HWND self, UINT, WPARAM, LPARAM) {
    DestroyWindow(self);
    DestroyWindow(self);  // the handle is dead now: refused, not a crash
    return std::optional<LRESULT>(7);
  });
  // Reached from inside the first DestroyWindow above. Destroying the child here takes it out of
  // the tree before the outer destruction gets to the children, which must cope with a list that
  // has shrunk.
  test::onMessage(w, WM_DESTROY, [&](HWND self, UINT, WPARAM, LPARAM) {
    EXPECT_TRUE(DestroyWindow(self));  // during its own destruction: nothing more happens
    DestroyWindow(child);              // a child destroyed early by the parent's handler
    return std::optional<LRESULT>(0);
  });
  EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 7);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(IsWindow(child));
  // One for the window and one for its child; a repeated or nested destruction that did its work
  // again would raise the count.
  EXPECT_EQ(recordedOf({WM_NCDESTROY}).size(), 2u);
}

TEST_F(WindowTree, ZOrderIsCreationOrderAndEnumerationIsDepthFirst) {
  const HWND parent = makeWindow(nullptr, WS_OVERLAPPED, RECT{0, 0, 100, 100});
  const HWND a = makeWindow(parent, WS_CHILD, RECT{0, 0, 1, 1}, 10);
  const HWND a1 = makeWindow(a, WS_CHILD, RECT{0, 0, 1, 1}, 11);
  const HWND b = makeWindow(parent, WS_CHILD, RECT{0, 0, 1, 1}, 20);
  // Among siblings the first one created is on top, so GW_CHILD gives a and not the newer b.
  // Top-level windows go the other way, as the next test shows.
  EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetDlgItem(parent, 20), b);
  EXPECT_EQ(GetDlgItem(parent, 11), nullptr);  // only direct children
  EXPECT_EQ(GetDlgCtrlID(a1), 11);
  EXPECT_TRUE(IsChild(parent, a1));
  std::vector<HWND> seen;
  // The callback has no captures, so that it converts to a plain function pointer, and the vector
  // travels through the LPARAM. Returning TRUE keeps the enumeration going.
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM p) {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  // a1 comes directly after its parent a and before a's sibling b.
  EXPECT_EQ(seen, (std::vector<HWND>{a, a1, b}));
  // SWP_NOMOVE and SWP_NOSIZE make the four zeros count for nothing, so only the order changes.
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), b);
}

TEST_F(WindowTree, ANewTopLevelWindowComesInFrontOfTheOthers) {
  // Both windows need WS_VISIBLE, since WindowFromPoint passes over hidden ones.
  const HWND owner = makeWindow(nullptr, WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 200, 200});
  const HWND popup = makeWindow(owner, WS_POPUP | WS_VISIBLE, RECT{50, 50, 150, 150});
  EXPECT_EQ(GetWindow(popup, GW_HWNDNEXT), owner);
  EXPECT_EQ(GetWindow(owner, GW_HWNDPREV), popup);
  // The owned popup is found where it covers its owner.
  EXPECT_EQ(WindowFromPoint(POINT{100, 100}), popup);
  // The popup starts at 50, 50, so this point misses it and falls through to the owner, although
  // the popup is in front.
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), owner);
}

TEST_F(WindowTree, SetParentKeepsTheScreenPositionAndRefusesACycle) {
  const HWND one = makeWindow(nullptr, WS_OVERLAPPED, RECT{100, 100, 300, 300});
  const HWND two = makeWindow(nullptr, WS_OVERLAPPED, RECT{400, 100, 600, 300});
  const HWND child = makeWindow(one, WS_CHILD, RECT{10, 10, 20, 20});
  RECT before;
  GetWindowRect(child, &before);
  // The return value is the former parent. A child's position is relative to its parent, so
  // standing still on the screen means the stored offset changes: from a parent at 100 to one at
  // 400, a left of 10 becomes 10 + 100 - 400 = -290.
  EXPECT_EQ(SetParent(child, two), one);
  RECT after;
  GetWindowRect(child, &after);
  EXPECT_EQ(before, after);
  EXPECT_EQ(GetParent(child), two);
  // Child already lies under two, so this would close a loop in which any walk up the parents
  // never ends. The null result alone could also mean that there was no former parent, hence the
  // check of the error code.
  EXPECT_EQ(SetParent(two, child), nullptr);  // two would become its own descendant
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(WindowTree, ParentAndOwnerQueriesAnswerForWindowsOfAnyThread) {
  const HWND one = makeWindow(nullptr, WS_OVERLAPPED, RECT{0, 0, 300, 300});
  const HWND two = makeWindow(nullptr, WS_OVERLAPPED, RECT{400, 0, 600, 300});
  const HWND child = makeWindow(one, WS_CHILD, RECT{10, 10, 200, 200});
  const HWND grandChild = makeWindow(child, WS_CHILD, RECT{1, 1, 5, 5});
  const HWND popup = makeWindow(grandChild, WS_POPUP, RECT{0, 0, 10, 10});
  struct Answers {
    HWND parent, popupParent, owner, ancestor, root, rootOwner;
  } answers{};
  // The creating thread is blocked in join() meanwhile and handles no messages, so these queries
  // must answer without its help or the test would hang. The join also makes answers readable here
  // without a lock.
  std::thread([&] {
    // GA_ROOT climbs parents only, while GA_ROOTOWNER follows owners too and so gets from the
    // popup to one.
    answers = {GetParent(grandChild), GetParent(popup), GetWindow(popup, GW_OWNER), GetAncestor(grandChild, GA_PARENT),
               GetAncestor(grandChild, GA_ROOT), GetAncestor(popup, GA_ROOTOWNER)};
  }).join();
  EXPECT_EQ(answers.parent, child);
  EXPECT_EQ(answers.popupParent, one);  // a popup's owner is the top-level window
  EXPECT_EQ(answers.owner, one);
  EXPECT_EQ(answers.ancestor, child);
  EXPECT_EQ(answers.root, one);
  EXPECT_EQ(answers.rootOwner, one);
  // Another thread asks while the owner thread moves the window between parents: every answer
  // is one of the two.
  std::atomic<bool> done{false};
  // A plain int is enough: only the asking thread writes it, and it is read after the join.
  int wrong = 0;
  std::thread asker([&] {
    while (!done.load()) {
      const HWND p = GetParent(child);
      if (p != one && p != two) ++wrong;
    }
  });
  // Even rounds move the child to two and odd rounds move it back. The last round, 1999, is odd,
  // so the child ends under one, and destroying one below takes the grandchild with it.
  for (int i = 0; i < 2000; ++i) SetParent(child, i % 2 == 0 ? two : one);
  done = true;
  asker.join();
  EXPECT_EQ(wrong, 0);
  // Windows that are no more answer nothing on any thread.
  DestroyWindow(one);
  // Starts as a real handle, so that the null expected below can only come from the call.
  HWND after = one;
  std::thread([&] { after = GetParent(grandChild); }).join();
  EXPECT_EQ(after, nullptr);
}

// Every call given a handle that names no live window fails with its documented result.
TEST_F(WindowTree, StaleForeignAndMadeUpHandlesFailWithoutHarm) {
  const HWND dead = makeWindow(nullptr, WS_OVERLAPPED, RECT{0, 0, 10, 10});
  DestroyWindow(dead);
  const HWND reused = makeWindow(nullptr, WS_OVERLAPPED, RECT{0, 0, 10, 10});  // may take the slot
  // Even if the new window takes over the dead one's slot, its handle value must differ; otherwise
  // the old handle would silently reach the new window.
  ASSERT_NE(reused, dead);
  const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  // A live handle of another kind: it names an existing object, so the lookup has to check the
  // type and not only whether something is there.
  const HWND foreign = reinterpret_cast<HWND>(brush);
  // The last two differ where pointers have 64 bits: -1 sets all of them, the other only the low
  // 32.
  const HWND madeUp[] = {dead, foreign, reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1234)),
                         reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)), reinterpret_cast<HWND>(UINT_PTR{0xFFFFFFFFu})};
  for (HWND h : madeUp) {
    // Cleared in each round, since SendMessageW answering 0 is also a valid reply and only the
    // error code tells the failure apart; a code from the round before would hide a missing one.
    SetLastError(0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(SendMessageW(h, WM_USER, 1, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(PostMessageW(h, WM_USER, 1, 2));
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    EXPECT_FALSE(SetWindowPos(h, nullptr, 0, 0, 1, 1, 0));
    RECT r;
    EXPECT_FALSE(GetWindowRect(h, &r));
    EXPECT_EQ(GetParent(h), nullptr);
    EXPECT_EQ(SetFocus(h), nullptr);
    // A bad parent must make the creation fail, not yield a window without a parent.
    EXPECT_EQ(CreateWindowExW(0, test::kRecordingClass, u"", WS_CHILD, 0, 0, 1, 1, h, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_FALSE(InvalidateRect(h, nullptr, TRUE));
    EXPECT_EQ(SetTimer(h, 1, 10, nullptr), 0u);
    EXPECT_EQ(GetDC(h), nullptr);
  }
  // None of the calls above, DestroyWindow on the stale handle among them, may have touched the
  // window that came after it.
  EXPECT_TRUE(IsWindow(reused));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(reused)));  // a window is no drawing object
}

TEST_F(WindowTree, ChildWithoutParentAndUnknownClassAreRefused) {
  SetLastError(0);
  EXPECT_EQ(makeWindow(nullptr, WS_CHILD, RECT{0, 0, 1, 1}), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
  // Style 0 asks for no parent, so the unknown class is the one ground left for refusing.
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(WindowTree, ClassesAreFoundWithoutRegardToCaseAndCannotBeRegisteredTwice) {
  // Makes sure the class exists first, so the registration below, whose name differs only in case,
  // has something to collide with.
  test::registerRecordingClasses();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"testrecording";
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  const HWND w = CreateWindowExW(0, u"TESTRECORDING", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(UnregisterClassW(u"TestRecording", nullptr));  // a window of it lives
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
}

TEST_F(WindowTree, AnUnregisteredClassGivesItsAtomBackForLaterClasses) {
  // More registrations than there are class atoms (0xC000 to 0xFFFE): each unregistering gives
  // its atom back, and no atom is handed out twice while its class lives.
  WNDCLASSEXW held{};
  held.cbSize = sizeof held;
  held.lpfnWndProc = DefWindowProcW;
  held.lpszClassName = u"AtomHeld";
  const ATOM heldAtom = RegisterClassExW(&held);
  ASSERT_NE(heldAtom, 0);
  WNDCLASSEXW cycled = held;
  cycled.lpszClassName = u"AtomCycled";
  int refused = 0;
  int clashes = 0;
  // 0xC000 to 0xFFFE are 16383 values, so 20000 rounds run out of them unless each atom comes
  // back.
  for (int i = 0; i < 20000; ++i) {
    const ATOM atom = RegisterClassExW(&cycled);
    // A failed registration returns 0, which lies below 0xC000 and is counted here as well.
    if (atom < 0xC000 || atom == 0xFFFF) ++refused;
    if (atom == heldAtom) ++clashes;
    WNDCLASSEXW found{};
    // The atom stands in for the name, so this also proves that the number just handed out leads
    // back to a class.
    if (GetClassInfoExW(nullptr, MAKEINTRESOURCEW(atom), &found) != atom) ++refused;
    // Without this the next round would find the name taken and its registration would fail.
    UnregisterClassW(u"AtomCycled", nullptr);
  }
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(clashes, 0);
  WNDCLASSEXW stillThere{};
  EXPECT_EQ(GetClassInfoExW(nullptr, u"AtomHeld", &stillThere), heldAtom);
  // The class belongs to no window, so the test gives it back itself.
  EXPECT_TRUE(UnregisterClassW(u"AtomHeld", nullptr));
}

TEST_F(WindowTree, WindowLongsSubclassAndStyleChangesNotify) {
  const HWND w = makeWindow(nullptr, WS_OVERLAPPED, RECT{0, 0, 10, 10});
  // Static because the replacement procedure has to be a plain function pointer and cannot
  // capture; the unary plus below forces that conversion.
  static HWND seen = nullptr;
  static WNDPROC previous = nullptr;
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) {
          seen = h;
          return 42;
        }
        // Everything except WM_USER goes on to the recording procedure. The style check below
        // depends on this, as its messages would otherwise never be recorded.
        return CallWindowProcW(previous, h, m, wp, lp);
      })));
  EXPECT_EQ(previous, &test::recordingProcedure);
  EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 42);
  EXPECT_EQ(seen, w);
  SetWindowLongPtrW(w, GWLP_USERDATA, 99);
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 99);
  test::recorded().clear();
  SetWindowLongPtrW(w, GWL_STYLE, WS_OVERLAPPED | WS_BORDER);
  EXPECT_EQ(recordedOf({WM_STYLECHANGING, WM_STYLECHANGED}),
            (std::vector<std::pair<HWND, UINT>>{{w, WM_STYLECHANGING}, {w, WM_STYLECHANGED}}));
  EXPECT_EQ(GetWindowLongPtrW(w, GWL_STYLE) & WS_BORDER, static_cast<LONG_PTR>(WS_BORDER));
  // 0 is also a valid stored value, so the error code has to start clear to show that the index
  // was refused.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrW(w, 4096), 0);  // beyond the window's extra bytes
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
}

}  // namespace
