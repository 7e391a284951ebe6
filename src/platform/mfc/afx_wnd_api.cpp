// CWnd: the window operations and the default message handlers.
#include "platform/dialog.h"
#include "platform/modal_fakes.h"
#include "platform/mfc/afx_dialog.h"
#include "platform/mfc/afx_gdi.h"
#include "platform/mfc/afx_state.h"

using platform::mfc::threadState;

// The leading :: is needed in these wrappers: the member has the same name and would otherwise
// hide the Win32 function. The call returns once the window procedure has handled the message.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

// The result tells whether the message was queued, not what its handler answered. A pointer passed
// in lParam must stay valid until the message is handled later.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessageW(m_hWnd, id, message, wParam, lParam);
}

// The base exchange moves nothing. UpdateData calls this in both directions, so an override must
// work from the CDataExchange it is given.
void CWnd::DoDataExchange(CDataExchange*) {}

// Runs one transfer between the controls and the members, in the direction saveAndValidate gives.
// While it runs, this window is marked in the thread state, and OnCommand and OnNotify swallow
// control notifications sent to it. Without that, filling a control could call change handlers
// while other members are still not transferred.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  auto& t = threadState();
  // The outer mark is kept because exchanges can nest. If window A's exchange runs UpdateData on
  // window B, the mark goes A, B and back to A, so A stays locked out for the rest of its own
  // transfer.
  const HWND outer = t.lockedOutNotifications;
  t.lockedOutNotifications = m_hWnd;
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  t.lockedOutNotifications = outer;
  return exchange.failed() ? FALSE : TRUE;
}

// Stores the flag and hands back the old value, so a caller can restore it later.
BOOL CWnd::EnableToolTips(BOOL enable) {
  const BOOL previous = m_toolTips;
  m_toolTips = enable;
  return previous;
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
// A null window pointer is ignored. An id that matches no control stores null, so check the handle
// before using it.
void CWnd::GetDlgItem(int id, HWND* window) const {
  if (window != nullptr) *window = ::GetDlgItem(m_hWnd, id);
}
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
// A null parent turns the window into a child of the desktop. The return value is the previous
// parent, not the new one.
CWnd* CWnd::SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent != nullptr ? parent->m_hWnd : nullptr)); }
CWnd* CWnd::GetWindow(UINT command) const { return FromHandle(::GetWindow(m_hWnd, command)); }
// The null test comes first because window->m_hWnd is read next. Descendants at any depth count,
// not just direct children.
BOOL CWnd::IsChild(const CWnd* window) const { return window != nullptr && ::IsChild(m_hWnd, window->m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }

namespace {

// Removes bits first and adds bits second, so a bit named in both masks ends up set. For example,
// style 0x50010000 with remove 0x00010000 and add 0x00800000 becomes 0x50800000.
BOOL modifyLong(HWND window, int index, DWORD remove, DWORD add, UINT swpFlags) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, index));
  const DWORD next = (style & ~remove) | add;
  // FALSE here means that nothing had to change, and it also skips the SetWindowPos call below.
  if (next == style) return FALSE;
  SetWindowLongPtrW(window, index, static_cast<LONG_PTR>(next));
  // A new frame style shows up only after the frame is recalculated, which a caller asks for with
  // SWP_FRAMECHANGED. The fixed flags keep position, size, order and activation as they are, so
  // the zero coordinates are ignored.
  if (swpFlags != 0) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
  }
  return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) { return modifyLong(m_hWnd, GWL_STYLE, remove, add, swpFlags); }
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
  return modifyLong(m_hWnd, GWL_EXSTYLE, remove, add, swpFlags);
}

void CWnd::SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
int CWnd::GetWindowText(LPWSTR buffer, int size) const { return ::GetWindowTextW(m_hWnd, buffer, size); }
// Sizes the string from the reported length and then lets Windows write straight into its buffer.
// The copy is told length + 1 because that count includes the terminator: a text of 5 characters
// needs 6.
void CWnd::GetWindowText(CString& text) const {
  const int length = ::GetWindowTextLengthW(m_hWnd);
  LPWSTR buffer = text.GetBufferSetLength(length);
  ::GetWindowTextW(m_hWnd, buffer, length + 1);
  // Ends the direct access and sets the string's length from the terminator, as the text copied
  // may be shorter than the length reported before.
  text.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
void CWnd::SetDlgItemText(int id, LPCWSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }
int CWnd::GetDlgItemText(int id, CString& text) const {
  const HWND control = ::GetDlgItem(m_hWnd, id);
  // Emptied before the control is looked up, so a missing control leaves an empty text and not the
  // caller's old one.
  text.Empty();
  if (control == nullptr) return 0;
  FromHandle(control)->GetWindowText(text);
  return text.GetLength();
}
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
// A null font sends 0, which selects the system font. The window keeps the handle and not a copy,
// so the font object must outlive its use by the window.
void CWnd::SetFont(CFont* font, BOOL redraw) {
  ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font != nullptr ? font->m_hObject : nullptr), redraw);
}
CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
}
// Returns the icon that was set before for the same size. The big and small icons are kept
// separately.
HICON CWnd::SetIcon(HICON icon, BOOL big) {
  return reinterpret_cast<HICON>(::SendMessageW(m_hWnd, WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}
HICON CWnd::GetIcon(BOOL big) const {
  return reinterpret_cast<HICON>(::SendMessageW(m_hWnd, WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
}
// Turning drawing back on does not repaint what changed in the meantime; the caller invalidates
// the window for that.
void CWnd::SetRedraw(BOOL redraw) { ::SendMessageW(m_hWnd, WM_SETREDRAW, static_cast<WPARAM>(redraw), 0); }

void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
// A RECT has the layout of two POINTs, so both corners are mapped in one call with a count of 2.
// With the client origin at screen (100, 50), the rectangle (110, 60, 150, 90) becomes (10, 10,
// 50, 40).
void CWnd::ScreenToClient(LPRECT rect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
void CWnd::ClientToScreen(LPRECT rect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2); }
// A null target stands for the screen, so the points come out in screen coordinates.
void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
  ::MapWindowPoints(m_hWnd, to != nullptr ? to->m_hWnd : nullptr, points, count);
}
void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
  ::MapWindowPoints(m_hWnd, to != nullptr ? to->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) { ::MoveWindow(m_hWnd, x, y, width, height, repaint); }
// Turns edges into a size: (10, 20, 110, 70) moves the window to (10, 20) with width 100 and
// height 50. A null rectangle does nothing.
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  if (rect != nullptr) ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}
// A null insertAfter is the same value as HWND_TOP, so the window goes to the top of the order
// unless flags contains SWP_NOZORDER.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  HWND after = nullptr;
  if (insertAfter != nullptr) after = insertAfter->m_hWnd;
  return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}
BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
// The result describes the state before the call: nonzero if the window was disabled.
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

// Returns the window that had the focus before, not this one.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
  return FromHandle(::GetNextDlgTabItem(m_hWnd, control != nullptr ? control->m_hWnd : nullptr, previous));
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const {
  return FromHandle(::GetNextDlgGroupItem(m_hWnd, control != nullptr ? control->m_hWnd : nullptr, previous));
}

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT rect, HRGN region, UINT flags) { return ::RedrawWindow(m_hWnd, rect, region, flags); }
// Each context taken here or from GetWindowDC has to go back through ReleaseDC on the same window.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) { return dc != nullptr ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }

// With a null procedure the timer arrives as WM_TIMER. Setting an id that is already running on
// this window replaces that timer.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure) { return ::SetTimer(m_hWnd, id, elapse, procedure); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type) { return ::MessageBoxW(m_hWnd, text, caption, type); }

// ---- Default handlers ----

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// The default handlers ignore their arguments, because Default() reads the thread's current
// message and passes on its original parameters. An override that calls the base with changed
// arguments therefore does not change what the default procedure sees.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
LRESULT CWnd::OnThemeChanged() { return Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
// The hit code comes from the screen position packed in the original lParam, so the unused CPoint
// does not affect it.
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
