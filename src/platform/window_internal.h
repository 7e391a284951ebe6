#pragma once
// Inner records of the window manager, shared by its source files. Not for other layers.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/handle_table.h"
#include "platform/region.h"
#include "platform/window.h"

namespace platform::detail {

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  int classExtraBytes = 0;
  int windowExtraBytes = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::vector<unsigned char> extra;
  int windowCount = 0;  // live windows of the class (owner threads only change it under the lock)
};

// The posted-message queue of a thread: the one part of a thread's state that other threads
// reach (PostMessage).
struct ThreadQueue {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<MSG> posted;
};

// One scroll bar of a window (SB_HORZ or SB_VERT).
struct ScrollBarState {
  int minimum = 0;
  int maximum = 100;
  UINT page = 0;
  int position = 0;
  int trackPosition = 0;  // where the dragged thumb is
  bool tracking = false;  // the thumb is being dragged
  UINT disabledArrows = ESB_ENABLE_BOTH;
  bool used = false;  // set once: the window was made with the bar or a call set it
};

struct Window {
  // Set before the handle is published and never changed: other threads may read them.
  HWND handle = nullptr;
  DWORD threadId = 0;
  std::shared_ptr<ThreadQueue> queue;
  // Changed only by the owner thread, read by any (GetParent and the owner and ancestor
  // queries answer for windows of every thread, as Win32's do).
  std::atomic<HWND> parent{nullptr};  // for WS_CHILD windows
  std::atomic<HWND> owner{nullptr};   // for other windows

  // Touched only by the owner thread.
  std::shared_ptr<WindowClass> windowClass;
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT_PTR id = 0;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::u16string text;
  std::vector<HWND> children;  // z-order, top first
  RECT rect{};                 // window rectangle in the parent's client coordinates (screen for top level)
  std::vector<unsigned char> extra;
  Region update;       // in client coordinates
  bool erase = false;  // the update region still needs WM_ERASEBKGND
  bool frame = false;  // the frame still needs WM_NCPAINT
  bool internalPaint = false;
  bool destroying = false;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  DWORD helpId = 0;
  ScrollBarState scrollBars[2];  // SB_HORZ, SB_VERT
};

struct TimerRecord {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  ULONGLONG due = 0;
  TIMERPROC procedure = nullptr;
  std::uint64_t order = 0;
};

// A scroll bar that the left button holds: its window, the part pressed and, for the thumb,
// where in it the press was.
struct ScrollTrack {
  HWND window = nullptr;
  int bar = SB_VERT;
  ScrollPart part = ScrollPart::None;
  bool over = true;  // the mouse is over the pressed part (an arrow or page area)
  int grab = 0;      // thumb: offset of the press from the thumb's start
};

struct ClickMemory {
  HWND window = nullptr;
  UINT message = 0;
  DWORD time = 0;
  POINT point{};
};

// The window state of one thread (thread_local): only that thread touches it.
struct ThreadState {
  DWORD threadId = 0;
  std::shared_ptr<ThreadQueue> queue;
  std::deque<MSG> input;
  bool quitPosted = false;
  int quitCode = 0;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  std::vector<HWND> topLevel;   // top-level windows of the thread, z-order, top first
  std::vector<HHOOK> hooks;     // newest first
  std::vector<TimerRecord> timers;
  std::uint64_t timerOrder = 0;
  UINT_PTR nextThreadTimerId = 0x7FF0;
  BYTE keys[256] = {};       // as of the last retrieved input (GetKeyState)
  BYTE asyncKeys[256] = {};  // as injected (GetAsyncKeyState)
  ClickMemory lastClick;
  HWND tracking = nullptr;
  ScrollTrack scrollTrack;
  HCURSOR cursor = nullptr;
  LONG messageTime = 0;
  DWORD messagePos = 0;

  ThreadState();
  ~ThreadState();
};

ThreadState& thisThread();
DWORD currentThreadId();
HandleTable<Window>& windowTable();

// The window of a live handle, of any thread (internal reads only).
std::shared_ptr<Window> anyWindow(HWND handle);
// The window of a live handle owned by the calling thread; null with the last error set
// (ERROR_INVALID_WINDOW_HANDLE, ERROR_ACCESS_DENIED) otherwise.
std::shared_ptr<Window> ownWindow(HWND handle);
// As ownWindow without touching the last error.
std::shared_ptr<Window> ownWindowQuiet(HWND handle);

LRESULT sendTo(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
void notifyObserver(MessageObserver::Kind kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Frame thickness of a window of these styles (left, top, right, bottom insets).
RECT frameInsets(DWORD style, DWORD exStyle);
// The frame and the scroll bars shown: what lies between the window and its client area.
RECT clientInsets(const Window& window);
// Screen position of the window's client area origin.
POINT clientOrigin(const Window& window);
RECT clientRectOf(const Window& window);  // 0, 0, width, height
RECT screenRectOf(const Window& window);
bool isVisibleChain(const Window& window);  // the window and every ancestor are visible
bool isDescendantOrSelf(HWND ancestor, HWND window);
// The top-level window above the window (itself when it is one), of any thread; null for a
// handle that is not live.
HWND topLevelOf(HWND window);
// The parent of a child window, else the owner (GetParent's answer).
HWND parentOrOwner(const Window& window);
// The list that holds the window (its parent's children or the thread's top-level windows), null
// when the parent is gone; `holder` keeps the parent alive while the list is in use. unlink also
// takes the window out of it.
std::vector<HWND>* siblingList(ThreadState& state, const Window& w, std::shared_ptr<Window>& holder);
std::vector<HWND>* unlink(ThreadState& state, const Window& w, std::shared_ptr<Window>& holder);

// Painting helpers used by geometry and show.
void invalidateWhole(Window& window, bool erase, bool withFrame);
bool needsPaint(const Window& window);
// Paint messages at once for the window (and its descendants when `children`).
void updateNow(HWND window, bool children);

// Timer and focus clean-up for a window that dies.
void forgetWindow(ThreadState& state, HWND window);

// Keyboard and mouse state while retrieving input: updates the key state, turns a second click
// into a double click, sends WM_SETCURSOR and WM_MOUSEACTIVATE, ends mouse tracking and posts
// WM_KEYF1 beside an F1 press.
void noteInputRetrieved(ThreadState& state, MSG& msg);

// Whether a message's window passes a GetMessage window filter (the window or a descendant;
// (HWND)-1 for thread messages only; null for all).
bool passesWindowFilter(HWND filter, HWND window);
// The first window of the thread, parents before children, that has something to paint.
HWND findWindowNeedingPaint(ThreadState& state, HWND filter);
// A due timer's WM_TIMER; with `remove` the timer starts its next period.
bool takeDueTimer(ThreadState& state, HWND filter, bool remove, MSG& msg);
// The timer procedure registered for the window's timer, null for none.
TIMERPROC registeredTimerProc(ThreadState& state, HWND window, UINT_PTR id, TIMERPROC candidate);
// Calls the procedure of a window without telling the observer.
LRESULT callProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
POINT cursorPosition();
void removeThreadHooks(ThreadState& state);

// Scroll bars: the hit test of a window point (HTVSCROLL, HTHSCROLL or HTNOWHERE), a press
// on a bar (WM_NCLBUTTONDOWN), the mouse while it is held (WM_SCROLLTRACK), and the input
// routing: mouse input over a bar becomes WM_NC* with the bar's hit code, and while a bar
// tracks the mouse its input becomes WM_SCROLLTRACK to the bar's window.
LRESULT scrollBarHit(const Window& window, POINT windowPoint);
void beginScrollTrack(HWND window, int bar, POINT screen);
void moveScrollTrack(HWND window, UINT mouseMessage, POINT screen);
void routeScrollBarInput(ThreadState& state, MSG& msg);

std::shared_ptr<WindowClass> findClass(LPCWSTR name);
void countClassWindow(WindowClass& windowClass, int delta);

std::u16string toU16(LPCWSTR text);
bool sameClassName(const std::u16string& a, LPCWSTR b);

}  // namespace platform::detail
