/*
 * Fixes the numbers and record layouts through which windows, controls and the message loop talk
 * to each other. A message travels as an `MSG`: a number that selects its meaning and two integer
 * parameters that hold packed values, flags or the address of one of the records below. Apart from
 * the small helpers that pack and unpack mouse coordinates, everything here is a constant or a
 * plain struct without behaviour. Since both sides agree only on the value or the layout, changing
 * a number or the order of fields breaks the code that sends as well as the code that receives.
 */
#pragma once
// Window message numbers and the records that messages carry.

#include "platform/geometry.h"
#include "platform/handles.h"

// ---- Window messages ----
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
// Not queued by the message loop, which makes it up when a window needs painting and no posted
// message, input or quit comes first.
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
// Made by the message loop from the flag that `PostQuitMessage` sets. Its window is null, so
// `DispatchMessageW` does nothing with it, and `wParam` holds the exit code.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_VKEYTOITEM = 0x002E;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
// This message and the next carry the address of a `WINDOWPOS` in `lParam`.
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
// Posted beside an F1 key press from the keyboard; the default procedure turns it into WM_HELP.
constexpr UINT WM_KEYF1 = 0x004D;
// `lParam` is the address of an `NMHDR`, often the head of a longer record.
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_STYLECHANGING = 0x007C;
constexpr UINT WM_STYLECHANGED = 0x007D;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
// Mouse messages over the frame (wParam: the hit-test code, lParam: the screen point).
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
// The mouse while a scroll bar is tracking it (the window manager's own; wParam: the mouse
// message, lParam: the screen point); the default procedure moves the tracking on.
constexpr UINT WM_SCROLLTRACK = 0x009F;
// First and last of the key messages, meant as a filter range with both ends included. The first
// shares its value with WM_KEYDOWN, so the two cannot both be cases of one switch.
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
// `TranslateMessage` turns this into WM_SYSCHAR, and WM_KEYDOWN into WM_CHAR.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSDEADCHAR = 0x0107;
constexpr UINT WM_UNICHAR = 0x0109;
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_INITDIALOG = 0x0110;
// The low word of `wParam` is the command id. A menu pick is posted with a zero high word and a
// zero `lParam`.
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
// `wParam` is the timer id. A nonzero `lParam` is a timer procedure, which `DispatchMessageW`
// calls only if it is registered for that timer.
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
// These seven must stay consecutive and in the order of the CTLCOLOR_* kinds, because a message is
// computed as this base plus the kind: 0x0132 + 6 is WM_CTLCOLORSTATIC, 0x0138.
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
// The range up to WM_MOUSELAST covers moves, buttons and the wheel. The frame's mouse messages
// (0x00A0 and up) and WM_MOUSEHOVER and WM_MOUSELEAVE lie outside it and need a filter of their
// own.
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSELAST = 0x020A;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_THEMECHANGED = 0x031A;
// From here up to WM_APP the meaning of a number depends on the window class, so such a message
// makes sense only to a window whose class is known.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// ---- Dialog and button messages the window and dialog managers exchange with controls ----
constexpr UINT DM_GETDEFID = WM_USER + 0;
// Shares the WM_USER range with the private messages of other classes, so it should go only to a
// dialog.
constexpr UINT DM_SETDEFID = WM_USER + 1;
// Tells an id from a plain 0 answer: for id 1 the whole answer is 0x534B0001.
constexpr WORD DC_HASDEFID = 0x534B;  // high word of a DM_GETDEFID answer that holds an id
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT EM_SETSEL = 0x00B1;
// Three separate values to compare with, not bits to test: 1 and 2 are never combined.
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BST_INDETERMINATE = 2;
// Zero, just like the high word of a menu command; the `lParam` of WM_COMMAND tells them apart,
// being 0 for a menu and the control's window for a button.
constexpr WORD BN_CLICKED = 0;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
// The answers are bits and may be joined: arrows and characters together give 0x0081.
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
// The same bit as DLGC_WANTALLKEYS, so an answer cannot tell the two apart.
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// WM_CTLCOLOR* kinds (WM_CTLCOLORMSGBOX + kind).
constexpr int CTLCOLOR_MSGBOX = 0;
// Added to WM_CTLCOLORMSGBOX this gives 0x0133, WM_CTLCOLOREDIT.
constexpr int CTLCOLOR_EDIT = 1;
constexpr int CTLCOLOR_LISTBOX = 2;
constexpr int CTLCOLOR_BTN = 3;
constexpr int CTLCOLOR_DLG = 4;
constexpr int CTLCOLOR_SCROLLBAR = 5;
constexpr int CTLCOLOR_STATIC = 6;

// ---- Message arguments ----
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;
constexpr LRESULT HTERROR = -2;
// Negative, like HTERROR, so a hit-test result has to be kept in a signed type when compared.
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;

// Mouse-message key state (wParam).
constexpr WPARAM MK_LBUTTON = 0x0001;
// One bit for each button or key held, so test with `&`: the left button with shift is 0x0005.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// ---- Records ----

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Built by position in braces in the message loop, so the order of the fields matters.
struct MSG {
  // Null for a message to the thread itself; such messages can be retrieved but are not dispatched
  // to a window.
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // Tick count from when the message was posted or made up; `retrieve` keeps it for
  // `GetMessageTime`.
  DWORD time;
  // The cursor position at that same moment, not at retrieval; `GetMessagePos` returns it packed
  // into two words.
  POINT pt;
};
using LPMSG = MSG*;

struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  // Height comes before width and y before x, the reverse of `WINDOWPOS`; filling this record by
  // position in the usual order would swap them.
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};
using CREATESTRUCT = CREATESTRUCTW;
using LPCREATESTRUCT = CREATESTRUCTW*;

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  // Here `cx` is the width and `cy` the height, not a right and a bottom edge.
  int cx;
  int cy;
  UINT flags;
};

struct STYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

constexpr int HELPINFO_WINDOW = 0x0001;
constexpr int HELPINFO_MENUITEM = 0x0002;
struct HELPINFO {
  UINT cbSize;
  // One of the two HELPINFO_* values; it decides whether `iCtrlId` and `hItemHandle` speak of a
  // control and its window or of a menu item and its menu.
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
};
using LPHELPINFO = HELPINFO*;

// On Windows this is the first member of the longer notification records, so the same address
// serves for both; a receiver checks `code` before it casts to the longer type.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

// Builds the lParam of a mouse message: x in the low word, y in the high word, each as a
// 16-bit two's complement value.
constexpr LPARAM MAKEPOINTSLPARAM(int x, int y) {
  // The casts to WORD keep the low 16 bits, so a negative x does not spill into y: x = -5 and y =
  // 10 give 0x000AFFFB. Values outside -32768 to 32767 do not survive the trip.
  return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}
// The signed coordinates of a mouse message's lParam.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lp))); }
// The cast to SHORT brings the sign back: a word of 0xFFFB reads as -5, where without it the
// result would be 65531.
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lp))); }
