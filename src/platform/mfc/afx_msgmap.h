/*
 * Builds, at compile time, the tables that route a window message to a member function. The BEGIN
 * and END macros open and close a function holding one class's table, and each ON_* macro between
 * them adds an entry whose captureless lambda unpacks WPARAM and LPARAM. A lookup takes the
 * message, code and id through a class's entries and then its bases', and the entry's stub is
 * called with the target object. Classes such as CWnd, CDC and CPoint must be fully declared where
 * a map is written, since the macros expand there.
 */
#pragma once
// Message maps: a static table per class of the messages, commands and notifications it
// handles, chained to its base class's table. An entry holds a small function that decodes the
// message's arguments and calls the handler with MFC's signature, so a handler of the wrong
// signature does not compile.
//
// Handlers are named as member pointers (&CMyDialog::OnApply) in the macros that take one;
// the ON_WM_* macros call the handler of MFC's name (OnPaint, OnCtlColor, ...) found from the
// class the map belongs to. Reflected messages (sent by a parent back to the control object
// they concern) are WM_REFLECT_BASE + the message.

#include "platform/controls/controls.h"

class CCmdTarget;

// Moves reflected messages out of the way of the ordinary ones: WM_NOTIFY (0x004E) becomes 0xBC4E
// and WM_COMMAND (0x0111) becomes 0xBD11. Any message below WM_USER (0x0400) lands in 0xBC00 to
// 0xBFFF, under 0xC000 where registered messages begin.
constexpr UINT WM_REFLECT_BASE = 0xBC00;
// The code ON_COMMAND entries carry; it equals BN_CLICKED, which is also 0.
constexpr int CN_COMMAND = 0;

// What a handler stub gets: the object, the message's arguments and where its result goes.
// It answers whether the message counts as handled.
using AfxHandlerStub = bool (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

// One row of a table. Plain window messages leave the code and both ids 0; commands and
// notifications are told apart by code and by an id within nID to nLastID inclusive. A row of
// zeros with a null pfn ends the table.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;   // notification code (16 bits) of commands and notifications
  UINT nID;     // control id range of commands and notifications
  UINT nLastID;
  AfxHandlerStub pfn;
};

struct AFX_MSGMAP {
  // A function and not a table address, because each base's table is a local static inside its own
  // GetThisMessageMap.
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// The arguments of OnCmdMsg for a notification (nCode's high word WM_NOTIFY).
struct AFX_NOTIFY {
  // ON_NOTIFY handlers write the notification's answer through such a pointer, their second
  // argument.
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// The arguments of a WM_CTLCOLOR entry (every WM_CTLCOLOR* message, with its kind).
struct AFX_CTLCOLOR {
  HWND hWnd;  // the control that asks
  HDC hDC;
  UINT nCtlType;  // CTLCOLOR_MSGBOX ... CTLCOLOR_STATIC
};

// The first entry of `map` or its bases for the message, code and id; null when none.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);

// Two accessors are needed: the virtual one finds the map of the object's real class, while the
// static one names a given class's map so that a derived table can link to it. The macro leaves
// the access level at protected, so members declared after it need their own access label.
#define DECLARE_MESSAGE_MAP()                      \
 protected:                                        \
  static const AFX_MSGMAP* GetThisMessageMap();    \
  const AFX_MSGMAP* GetMessageMap() const override;

// Leaves the function body and the array initializer open, so only ON_* entries may follow until
// END_MESSAGE_MAP. The aliases ThisClass and TheBaseClass are what the entry and closing macros
// use to name the classes.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }  \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                  \
    using ThisClass = theClass;                                                      \
    using TheBaseClass = baseClass;                                                  \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the all-zero row that stops a search, then links the table to its base through the
// function's address. The size check fails to compile when the two classes are given in the wrong
// order and the derived one is larger.
#define END_MESSAGE_MAP()                                                                        \
  {0, 0, 0, 0, nullptr}};                                                                        \
  static_assert(sizeof(ThisClass) >= sizeof(TheBaseClass), "a message map's class extends its base"); \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                            \
  }

// The parts of every stub.
#define RYL_AFX_STUB \
  []([[maybe_unused]] CCmdTarget* t_, [[maybe_unused]] WPARAM w_, [[maybe_unused]] LPARAM l_, [[maybe_unused]] LRESULT* r_) -> bool
// An unchecked cast: a stub may only be run on an object of the map's class or of one derived from
// it.
#define RYL_AFX_THIS (static_cast<ThisClass*>(t_))
// Low and high 16 bits, unsigned: 0x00500064 gives LO 0x64 (100) and HI 0x50 (80). Coordinates
// that may be negative need a further cast to SHORT.
#define RYL_AFX_LO(v) static_cast<UINT>(static_cast<DWORD_PTR>(v) & 0xFFFFu)
#define RYL_AFX_HI(v) static_cast<UINT>((static_cast<DWORD_PTR>(v) >> 16) & 0xFFFFu)
#define RYL_AFX_WND(h) CWnd::FromHandle(reinterpret_cast<HWND>(h))
#define RYL_AFX_DC(h) CDC::FromHandle(reinterpret_cast<HDC>(h))

// ---- Messages, commands and notifications ----
#define ON_MESSAGE(message, memberFxn) \
  {static_cast<UINT>(message), 0, 0, 0, RYL_AFX_STUB { *r_ = (RYL_AFX_THIS->*(memberFxn))(w_, l_); return true; }},
// First and last id are equal, making a range of one. The stub always reports the command as
// handled.
#define ON_COMMAND(id, memberFxn)                                                          \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), RYL_AFX_STUB {   \
     (RYL_AFX_THIS->*(memberFxn))();                                                      \
     return true;                                                                          \
   }},
// The code is cut to 16 bits to match how nCode is stored and searched.
#define ON_CONTROL(code, id, memberFxn)                                                                   \
  {WM_COMMAND, static_cast<WORD>(code), static_cast<UINT>(id), static_cast<UINT>(id), RYL_AFX_STUB {     \
     (RYL_AFX_THIS->*(memberFxn))();                                                                     \
     return true;                                                                                         \
   }},
// Notification codes are often negative, so the WORD cast matters: NM_CLICK, -2, is stored as
// 0xFFFE. A lookup has to pass the code cut down the same way.
#define ON_NOTIFY(code, id, memberFxn)                                                                    \
  {WM_NOTIFY, static_cast<WORD>(code), static_cast<UINT>(id), static_cast<UINT>(id), RYL_AFX_STUB {      \
     (RYL_AFX_THIS->*(memberFxn))(reinterpret_cast<NMHDR*>(l_), r_);                                      \
     return true;                                                                                         \
   }},
// No id is stored, since the control handles its own notification. Reporting it handled in every
// case keeps it from the parent; use the _EX form to let the parent see it.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                              \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(code), 0, 0, RYL_AFX_STUB {                          \
     (RYL_AFX_THIS->*(memberFxn))(reinterpret_cast<NMHDR*>(l_), r_);                                    \
     return true;                                                                                       \
   }},
// The handler answers whether the parent is spared the notification (FALSE: it sees it too).
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                            \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(code), 0, 0, RYL_AFX_STUB {                           \
     return (RYL_AFX_THIS->*(memberFxn))(reinterpret_cast<NMHDR*>(l_), r_) != FALSE;                    \
   }},
#define ON_CONTROL_REFLECT(code, memberFxn)                                                    \
  {WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(code), 0, 0, RYL_AFX_STUB {                \
     (RYL_AFX_THIS->*(memberFxn))();                                                           \
     return true;                                                                              \
   }},
// As with ON_NOTIFY_REFLECT_EX, FALSE lets the parent see the notification too; there is no result
// pointer, because the handler takes no arguments.
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                                           \
  {WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(code), 0, 0, RYL_AFX_STUB {                          \
     return (RYL_AFX_THIS->*(memberFxn))() != FALSE;                                                     \
   }},

// BN_CLICKED is 0 like CN_COMMAND, so this entry and an ON_COMMAND for the same id match the same
// lookup, and the one placed first in the table wins.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// ---- Window messages, with MFC's handler names and signatures ----
#define RYL_AFX_VOID(message, call) {message, 0, 0, 0, RYL_AFX_STUB { RYL_AFX_THIS->call; return true; }},
// The handler's return value becomes the message's result. static_cast accepts integers such as
// BOOL or UINT but not pointers, which is why the color entries below are written out with
// reinterpret_cast.
#define RYL_AFX_VALUE(message, call) \
  {message, 0, 0, 0, RYL_AFX_STUB { *r_ = static_cast<LRESULT>(RYL_AFX_THIS->call); return true; }},

#define ON_WM_CREATE() RYL_AFX_VALUE(WM_CREATE, OnCreate(reinterpret_cast<LPCREATESTRUCT>(l_)))
#define ON_WM_DESTROY() RYL_AFX_VOID(WM_DESTROY, OnDestroy())
#define ON_WM_NCDESTROY() RYL_AFX_VOID(WM_NCDESTROY, OnNcDestroy())
#define ON_WM_CLOSE() RYL_AFX_VOID(WM_CLOSE, OnClose())
#define ON_WM_PAINT() RYL_AFX_VOID(WM_PAINT, OnPaint())
#define ON_WM_NCPAINT() RYL_AFX_VOID(WM_NCPAINT, OnNcPaint())
#define ON_WM_ERASEBKGND() RYL_AFX_VALUE(WM_ERASEBKGND, OnEraseBkgnd(RYL_AFX_DC(w_)))
// Width and height are read as unsigned, 0 to 65535, unlike the position in ON_WM_MOVE.
#define ON_WM_SIZE() \
  RYL_AFX_VOID(WM_SIZE, OnSize(static_cast<UINT>(w_), static_cast<int>(RYL_AFX_LO(l_)), static_cast<int>(RYL_AFX_HI(l_))))
// The handler gets the drag rectangle itself and can change it in place.
#define ON_WM_SIZING() RYL_AFX_VOID(WM_SIZING, OnSizing(static_cast<UINT>(w_), reinterpret_cast<LPRECT>(l_)))
// SHORT restores the sign: a low word of 0xFFF6 would read as 65526, but arrives as -10, as
// happens on a monitor left of the primary one.
#define ON_WM_MOVE() \
  RYL_AFX_VOID(WM_MOVE, OnMove(static_cast<SHORT>(RYL_AFX_LO(l_)), static_cast<SHORT>(RYL_AFX_HI(l_))))
#define ON_WM_SHOWWINDOW() RYL_AFX_VOID(WM_SHOWWINDOW, OnShowWindow(static_cast<BOOL>(w_), static_cast<UINT>(l_)))
// Here l_ must point to an AFX_CTLCOLOR, not hold a window handle as in the raw WM_CTLCOLOR*
// messages, so whoever dispatches this entry has to build that struct first. The brush returned
// becomes the result.
#define ON_WM_CTLCOLOR()                                                                                 \
  {WM_CTLCOLOR, 0, 0, 0, RYL_AFX_STUB {                                                                  \
     auto* c_ = reinterpret_cast<AFX_CTLCOLOR*>(l_);                                                     \
     *r_ = reinterpret_cast<LRESULT>(RYL_AFX_THIS->OnCtlColor(CDC::FromHandle(c_->hDC), CWnd::FromHandle(c_->hWnd), c_->nCtlType)); \
     return true;                                                                                        \
   }},
// The control itself answers, so no window is passed on; l_ must again point to an AFX_CTLCOLOR.
#define ON_WM_CTLCOLOR_REFLECT()                                                                     \
  {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, RYL_AFX_STUB {                                            \
     auto* c_ = reinterpret_cast<AFX_CTLCOLOR*>(l_);                                                 \
     *r_ = reinterpret_cast<LRESULT>(RYL_AFX_THIS->CtlColor(CDC::FromHandle(c_->hDC), c_->nCtlType)); \
     return true;                                                                                    \
   }},
// The position has only 16 bits, so a thumb at 70000 arrives as 4464. For a window's own scroll
// bars l_ is 0, as there is no control.
#define ON_WM_HSCROLL() \
  RYL_AFX_VOID(WM_HSCROLL, OnHScroll(RYL_AFX_LO(w_), RYL_AFX_HI(w_), afxTypedFromHandle<CScrollBar>(reinterpret_cast<HWND>(l_))))
#define ON_WM_VSCROLL() \
  RYL_AFX_VOID(WM_VSCROLL, OnVScroll(RYL_AFX_LO(w_), RYL_AFX_HI(w_), afxTypedFromHandle<CScrollBar>(reinterpret_cast<HWND>(l_))))
#define ON_WM_HSCROLL_REFLECT() RYL_AFX_VOID(WM_REFLECT_BASE + WM_HSCROLL, HScroll(RYL_AFX_LO(w_), RYL_AFX_HI(w_)))
#define ON_WM_VSCROLL_REFLECT() RYL_AFX_VOID(WM_REFLECT_BASE + WM_VSCROLL, VScroll(RYL_AFX_LO(w_), RYL_AFX_HI(w_)))
#define ON_WM_HELPINFO() RYL_AFX_VALUE(WM_HELP, OnHelpInfo(reinterpret_cast<HELPINFO*>(l_)))
#define ON_WM_TIMER() RYL_AFX_VOID(WM_TIMER, OnTimer(static_cast<UINT_PTR>(w_)))
#define ON_WM_SETFOCUS() RYL_AFX_VOID(WM_SETFOCUS, OnSetFocus(RYL_AFX_WND(w_)))
#define ON_WM_KILLFOCUS() RYL_AFX_VOID(WM_KILLFOCUS, OnKillFocus(RYL_AFX_WND(w_)))
#define ON_WM_ENABLE() RYL_AFX_VOID(WM_ENABLE, OnEnable(static_cast<BOOL>(w_)))
// Low word is the hit-test code and high word the mouse message; a TRUE result stops further
// cursor handling.
#define ON_WM_SETCURSOR() RYL_AFX_VALUE(WM_SETCURSOR, OnSetCursor(RYL_AFX_WND(w_), RYL_AFX_LO(l_), RYL_AFX_HI(l_)))
// Splits l_ into repeat count and flags: 0x00210001 gives a count of 1 and flags 0x21.
#define RYL_AFX_KEY(message, name) RYL_AFX_VOID(message, name(static_cast<UINT>(w_), RYL_AFX_LO(l_), RYL_AFX_HI(l_)))
#define ON_WM_KEYDOWN() RYL_AFX_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() RYL_AFX_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() RYL_AFX_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() RYL_AFX_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() RYL_AFX_KEY(WM_SYSKEYUP, OnSysKeyUp)
// w_ holds the button and modifier flags, and the point is made from the packed l_.
#define RYL_AFX_MOUSE(message, name) RYL_AFX_VOID(message, name(static_cast<UINT>(w_), CPoint(l_)))
#define ON_WM_LBUTTONDOWN() RYL_AFX_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() RYL_AFX_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() RYL_AFX_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() RYL_AFX_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() RYL_AFX_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MBUTTONDOWN() RYL_AFX_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() RYL_AFX_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEMOVE() RYL_AFX_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_MOUSELEAVE() RYL_AFX_VOID(WM_MOUSELEAVE, OnMouseLeave())
// The point is in screen coordinates, unlike those of the button messages; when the menu is asked
// for from the keyboard l_ is -1.
#define ON_WM_CONTEXTMENU() RYL_AFX_VOID(WM_CONTEXTMENU, OnContextMenu(RYL_AFX_WND(w_), CPoint(l_)))
#define ON_WM_DRAWITEM() \
  RYL_AFX_VOID(WM_DRAWITEM, OnDrawItem(static_cast<int>(w_), reinterpret_cast<LPDRAWITEMSTRUCT>(l_)))
#define ON_WM_MEASUREITEM() \
  RYL_AFX_VOID(WM_MEASUREITEM, OnMeasureItem(static_cast<int>(w_), reinterpret_cast<LPMEASUREITEMSTRUCT>(l_)))
// The handler's order differs from the packing: key from the low word, list box, then caret index
// from the high word.
#define ON_WM_VKEYTOITEM() \
  RYL_AFX_VALUE(WM_VKEYTOITEM, OnVKeyToItem(RYL_AFX_LO(w_), afxTypedFromHandle<CListBox>(reinterpret_cast<HWND>(l_)), RYL_AFX_HI(w_)))
#define ON_WM_GETDLGCODE() RYL_AFX_VALUE(WM_GETDLGCODE, OnGetDlgCode())
#define ON_WM_CANCELMODE() RYL_AFX_VOID(WM_CANCELMODE, OnCancelMode())
#define ON_WM_SYSCOLORCHANGE() RYL_AFX_VOID(WM_SYSCOLORCHANGE, OnSysColorChange())
// The low word says how the window is activated or deactivated, and the high word is nonzero when
// it is minimized.
#define ON_WM_ACTIVATE() \
  RYL_AFX_VOID(WM_ACTIVATE, OnActivate(RYL_AFX_LO(w_), RYL_AFX_WND(l_), static_cast<BOOL>(RYL_AFX_HI(w_))))
#define ON_WM_THEMECHANGED() RYL_AFX_VALUE(WM_THEMECHANGED, OnThemeChanged())
// The window comes from l_, not w_: it is the one gaining the capture.
#define ON_WM_CAPTURECHANGED() RYL_AFX_VOID(WM_CAPTURECHANGED, OnCaptureChanged(RYL_AFX_WND(l_)))
// The point is in screen coordinates, and the returned hit code decides how the system treats the
// mouse there.
#define ON_WM_NCHITTEST() RYL_AFX_VALUE(WM_NCHITTEST, OnNcHitTest(CPoint(l_)))
