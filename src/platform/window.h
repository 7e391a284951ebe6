#pragma once
// The window manager: window classes and procedures, the window tree, sent and posted messages
// with a message pump and message hooks, geometry, showing and enabling, focus and capture,
// invalidation and painting, timers on the process clock, and mouse and keyboard input that
// tests or a host inject.
//
// Threads: a window belongs to the thread that created it. PostMessage works from any thread;
// every other operation on a window must run on its thread: from another thread it is refused
// (FALSE, 0 or null with ERROR_ACCESS_DENIED). A handle that names no live window gives the
// call's failure result with ERROR_INVALID_WINDOW_HANDLE.

#include <cstdint>
#include <string>

#include "platform/color.h"
#include "platform/handles.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/scroll_bar.h"
#include "platform/window_styles.h"

constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_INVALID_HOOK_HANDLE = 1404;
constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr DWORD ERROR_INVALID_INDEX = 1413;
constexpr DWORD ERROR_INVALID_HOOK_FILTER = 1426;
constexpr DWORD ERROR_INVALID_FILTER_PROC = 1427;
constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;

// ---- Pseudo-handles and constants ----
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_DESKTOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(static_cast<LONG_PTR>(1));
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-2));
inline HWND const HWND_MESSAGE = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-3));
inline HWND const HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<LONG_PTR>(0xFFFF));

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
// Set in the WINDOWPOS of WM_WINDOWPOSCHANGED when the client area kept its size / position.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;
constexpr UINT SWP_DEFERERASE = 0x2000;

constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
constexpr int GWL_WNDPROC = GWLP_WNDPROC;
constexpr int GWL_ID = GWLP_ID;
constexpr int GWL_USERDATA = GWLP_USERDATA;

constexpr int GCLP_HBRBACKGROUND = -10;
constexpr int GCLP_HCURSOR = -12;
constexpr int GCLP_HICON = -14;
constexpr int GCLP_WNDPROC = -24;
constexpr int GCL_STYLE = -26;
constexpr int GCLP_HICONSM = -34;
constexpr int GCL_HCURSOR = GCLP_HCURSOR;
constexpr int GCL_HICON = GCLP_HICON;

constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

constexpr int WH_GETMESSAGE = 3;
constexpr int HC_ACTION = 0;

constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

constexpr LRESULT HTBORDER = 18;

// The edge of a WM_SIZING request (wParam).
constexpr WPARAM WMSZ_LEFT = 1;
constexpr WPARAM WMSZ_RIGHT = 2;
constexpr WPARAM WMSZ_TOP = 3;
constexpr WPARAM WMSZ_TOPLEFT = 4;
constexpr WPARAM WMSZ_TOPRIGHT = 5;
constexpr WPARAM WMSZ_BOTTOM = 6;
constexpr WPARAM WMSZ_BOTTOMLEFT = 7;
constexpr WPARAM WMSZ_BOTTOMRIGHT = 8;
constexpr LRESULT MA_ACTIVATE = 1;

// ---- Records ----

using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

struct WNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
};
using WNDCLASSEX = WNDCLASSEXW;

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};
using WNDCLASS = WNDCLASSW;

struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT*;

// Text arguments that are either a string or a 16-bit number (MAKEINTRESOURCE, class atoms).
inline LPWSTR MAKEINTRESOURCEW(WORD id) {
  return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(id));
}
inline LPWSTR MAKEINTRESOURCE(WORD id) { return MAKEINTRESOURCEW(id); }
inline bool IS_INTRESOURCE(const void* p) { return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0; }

// ---- Classes ----

// Registers a class by name (compared without regard to ASCII case; one name space for the
// process). Returns an atom, 0 on failure (ERROR_CLASS_ALREADY_EXISTS, ERROR_INVALID_PARAMETER).
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
ATOM RegisterClassW(const WNDCLASSW* windowClass);
// FALSE with ERROR_CLASS_DOES_NOT_EXIST, or ERROR_CLASS_HAS_WINDOWS while windows of it live.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* windowClass);
int GetClassNameW(HWND window, LPWSTR buffer, int size);
// Class values by GCLP_* index; the Set forms return the previous value (0 on failure).
ULONG_PTR GetClassLongPtrW(HWND window, int index);
ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value);
DWORD SetClassLongW(HWND window, int index, LONG value);

// ---- Creation and the tree ----

// Creates a window: WM_NCCREATE (the default procedure stores the text), WM_CREATE, then WM_SIZE
// and WM_MOVE; with WS_VISIBLE it is then shown (WM_SHOWWINDOW). A child needs a parent of the
// calling thread; for other windows `parent` names the owner. `menu` is the control id of a
// child. Null on failure: ERROR_CANNOT_FIND_WND_CLASS, ERROR_TLW_WITH_WSCHILD,
// ERROR_INVALID_WINDOW_HANDLE, ERROR_ACCESS_DENIED, ERROR_NOT_ENOUGH_MEMORY, or when
// WM_NCCREATE answers FALSE or WM_CREATE -1.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindowW(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExW(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
// Destroys owned windows first, then sends WM_DESTROY to the window and its descendants (parent
// before children) and WM_NCDESTROY (children before parent); the handles die after their
// WM_NCDESTROY.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsChild(HWND parent, HWND window);
// The parent of a child, else the owner; null for neither.
HWND GetParent(HWND window);
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND window, UINT command);
HWND GetAncestor(HWND window, UINT flags);
HWND GetTopWindow(HWND window);
// Calls `callback` for every descendant, depth first in z-order, until it returns FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);

// Window values by GWL* index or byte offset into the class's window extra bytes. The Set forms
// return the previous value; GWL_STYLE and GWL_EXSTYLE send WM_STYLECHANGING/WM_STYLECHANGED.
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LONG GetWindowLongW(HWND window, int index);
LONG SetWindowLongW(HWND window, int index, LONG value);

// ---- Messages ----

// Calls the window's procedure at once and returns its answer (re-entrant). 0 with
// ERROR_INVALID_WINDOW_HANDLE or ERROR_ACCESS_DENIED. HWND_BROADCAST sends to every top-level
// window of the calling thread.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Appends to the window's thread queue (any thread may call). A null window posts a thread
// message to the calling thread. FALSE for a dead window.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Retrieves, in this order: posted messages (first in, first out), injected input, WM_QUIT,
// WM_PAINT for a window with an update region, WM_TIMER for a due timer. Message hooks see each
// retrieved message with the removal flag. GetMessage waits for a posted message (real time)
// and returns 0 for WM_QUIT, -1 for a bad window filter.
BOOL GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Posts WM_CHAR (WM_SYSCHAR) for a key press that produces a character.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Time and cursor position of the message last retrieved.
LONG GetMessageTime();
DWORD GetMessagePos();

// Only WH_GETMESSAGE hooks for the calling thread (thread id 0 or its own). Several coexist; the
// one installed last is called first. Null with ERROR_INVALID_HOOK_FILTER or ERROR_ACCESS_DENIED.
HHOOK SetWindowsHookExW(int hookType, HOOKPROC procedure, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
// Calls the next hook of the chain after the one running; 0 at the end of the chain.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// ---- Geometry ----

// Sends WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED; the default procedure turns the latter
// into WM_MOVE and WM_SIZE when the client area moved or changed size.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Screen coordinates of the whole window.
BOOL GetWindowRect(HWND window, LPRECT rect);
// The client area: left and top 0.
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL ScreenToClient(HWND window, LPPOINT point);
BOOL ClientToScreen(HWND window, LPPOINT point);
// Maps points from the client coordinates of `from` to those of `to` (null: the screen).
// Returns the offset packed as MAKELONG(dx, dy), 0 with the error set on failure.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
// Grows a client rectangle by the frame of the given styles.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
// The deepest visible window under a screen point; a disabled child or one that answers
// WM_NCHITTEST with HTTRANSPARENT (a static control) gives its parent.
HWND WindowFromPoint(POINT point);

// ---- Show, enable, text ----

// Sends WM_SHOWWINDOW only when visibility changes. Returns the previous visibility.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
// Sends WM_ENABLE only on a change; a window being disabled loses the focus and the capture.
// Returns nonzero when the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetWindowTextW(HWND window, LPWSTR buffer, int size);
int GetWindowTextLengthW(HWND window);
BOOL SetWindowContextHelpId(HWND window, DWORD id);
DWORD GetWindowContextHelpId(HWND window);

// ---- Focus, activation, capture ----

// Sends WM_KILLFOCUS to the old focus window, then WM_SETFOCUS to the new one. While
// WM_KILLFOCUS runs, GetFocus already answers the new window, so a handler that moves the focus
// elsewhere does not get a second WM_KILLFOCUS. Activates the new window's top-level window
// first. SetFocus(null) removes the focus. Returns the previous focus window.
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
// The old capture window gets WM_CAPTURECHANGED.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// ---- Painting ----

// Adds to the update region (clipped to the client area) of a visible window; children without
// WS_CLIPCHILDREN on the parent are invalidated with it. Nothing is painted before the next
// WM_PAINT, UpdateWindow or RDW_UPDATENOW.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
// Sends WM_PAINT at once to the window and its descendants that have an update region.
BOOL UpdateWindow(HWND window);
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
// Sends WM_NCPAINT and WM_ERASEBKGND when pending, empties the update region and returns a
// device context for the client area; PAINTSTRUCT::rcPaint is the bounding rectangle of what was
// invalid, fErase is TRUE when the background still needs erasing.
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// ---- Timers (on the process clock, see platform::setClock) ----

// A window timer posts WM_TIMER when due; with a procedure, DispatchMessage calls it instead.
// Without a window the timer gets a new id, which is returned. 0 on failure.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);

// ---- Mouse, keys and cursor ----

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
// Returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Bit 15 set while the key is down, bit 0 toggles with each press.
SHORT GetKeyState(int key);
SHORT GetAsyncKeyState(int key);
UINT GetDoubleClickTime();

namespace platform {

// Input as a mouse or keyboard would give it, queued for the calling thread's windows. Mouse
// messages go to the capture window, else to the window under the point; a second button press
// within the double-click time and distance on a window whose class has CS_DBLCLKS arrives as
// WM_xBUTTONDBLCLK. Key messages go to the focus window (the active window without a focus).
void injectMouse(UINT message, POINT screenPoint);
void injectKey(UINT virtualKey, bool down);
// A character without a key: WM_KEYDOWN and WM_KEYUP of VK_PACKET carrying it.
void injectCharacter(WCHAR character);
// A person dragging an edge of a top-level window to the screen rectangle `proposed`: the
// window gets WM_SIZING with the rectangle, which its handler may change, and then takes the
// rectangle it answered (SetWindowPos, so WM_SIZE follows). False for a bad window.
bool resizeFromBorder(HWND window, WPARAM edge, RECT proposed);

// Observer of the message traffic of every thread (for traces in tests). Calls come on the
// thread that sends, posts or dispatches; an observer must be thread-safe.
class MessageObserver {
 public:
  enum class Kind { Sent, Posted, Dispatched };
  virtual ~MessageObserver() = default;
  virtual void onMessage(Kind kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};
// Installs the observer (null removes it); the caller keeps ownership.
void setMessageObserver(MessageObserver* observer);

// Called for each window the calling thread creates, once its handle exists and before
// WM_NCCREATE: the moment an object layer (MFC) attaches its object and subclasses the window.
// Per thread; null removes it.
using WindowCreationHook = void (*)(HWND window);
void setWindowCreationHook(WindowCreationHook hook);

// WM_SYSCOLORCHANGE to every top-level window and WM_THEMECHANGED to every window of the
// calling thread.
void broadcastSysColorChange();
void broadcastThemeChanged();

// Destroys every window of the calling thread, removes its hooks and timers and empties its
// queue, focus, capture and input state (for tests and fuzzing).
void resetThreadWindowState();
// Number of live windows of the process.
std::size_t liveWindowCount();

}  // namespace platform
