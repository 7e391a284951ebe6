// CWnd: message routing through the message map, commands and notifications, reflection to
// the controls' own objects and the PreTranslateMessage chain.
#include "platform/dialog.h"
#include "platform/mfc/afx_controls.h"
#include "platform/mfc/afx_gdi.h"
#include "platform/mfc/afx_state.h"

using platform::mfc::threadState;

namespace {

// The WM_CTLCOLOR messages of Win32 are consecutive, one for each kind of control, so a range test
// covers them.
bool isControlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

}  // namespace

// The message map goes first. A FALSE from OnWndMsg means nobody handled the message, and the
// default procedure then supplies the result.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed window must go on to the procedure it had before, or it would lose its built-in
  // behaviour. CallWindowProcW is required because such a value need not be a plain function
  // address.
  if (m_pfnSuper != nullptr) return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Repeats the message now being handled with its original parameters. It is meant for use inside a
// handler, while the thread's current message is still the one to pass on.
LRESULT CWnd::Default() {
  const MSG& current = threadState().current;
  return DefWindowProc(current.message, current.wParam, current.lParam);
}

// Sorts a message into one of four paths: commands, notifications, control colours and the plain
// map lookup. *result is written only when TRUE is returned, so on FALSE the caller's value
// stands.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT value = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *result = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The header is checked here because OnNotify reads it without a test of its own.
    if (header == nullptr || header->hwndFrom == nullptr || !OnNotify(wParam, lParam, &value)) return FALSE;
    *result = value;
    return TRUE;
  }
  const AFX_MSGMAP* map = GetMessageMap();
  if (isControlColor(message)) {
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(map, WM_CTLCOLOR, 0, 0);
    if (entry == nullptr) return FALSE;
    // The seven Win32 colour messages share one WM_CTLCOLOR entry, so the kind travels in the
    // request as a distance from the first. WM_CTLCOLOREDIT (0x133) less WM_CTLCOLORMSGBOX (0x132)
    // gives 1, which is CTLCOLOR_EDIT.
    AFX_CTLCOLOR request{reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
    if (!entry->pfn(this, 0, reinterpret_cast<LPARAM>(&request), &value)) return FALSE;
    *result = value;
    return TRUE;
  }
  const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(map, message, 0, 0);
  if (entry == nullptr) return FALSE;
  // The handler may delete this object (WM_NCDESTROY): nothing of it is used afterwards.
  if (!entry->pfn(this, wParam, lParam, &value)) return FALSE;
  *result = value;
  return TRUE;
}

// Offers a control's notification first to the control's own object and then to this window's
// command handlers. Menus and accelerators have no control handle and go straight to the handlers.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const auto id = static_cast<UINT>(LOWORD(wParam));
  const auto code = static_cast<int>(HIWORD(wParam));
  const auto control = reinterpret_cast<HWND>(lParam);
  if (control != nullptr) {
    if (threadState().lockedOutNotifications == m_hWnd) return TRUE;  // UpdateData is running
    if (ReflectLastMsg(control)) return TRUE;                         // the control's object took it
  }
  // An accelerator puts 1 in the high word and a menu puts 0. Using CN_COMMAND for both lets one
  // map entry serve them.
  return OnCmdMsg(id, control != nullptr ? code : CN_COMMAND, nullptr, nullptr);
}

// Follows the same order as OnCommand, but with a result that handlers can set. During UpdateData
// it returns TRUE with *result untouched.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (threadState().lockedOutNotifications == m_hWnd) return TRUE;
  if (ReflectLastMsg(header->hwndFrom, result)) return TRUE;
  AFX_NOTIFY notify{result, header};
  const auto id = static_cast<UINT>(static_cast<WORD>(header->idFrom));
  // The notification code and WM_NOTIFY are packed into one int, which keeps these codes apart
  // from those of WM_COMMAND. NM_CLICK is -2, so its low word 0xFFFE with WM_NOTIFY (0x4E) gives
  // 0x004EFFFE.
  return OnCmdMsg(id, static_cast<int>(MAKELONG(header->code & 0xFFFFu, WM_NOTIFY)), &notify, nullptr);
}

// Only a window with a permanent object can take its own message; for others FALSE lets the parent
// go on.
BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
  CWnd* object = FromHandlePermanent(child);
  return object != nullptr ? object->SendChildNotifyLastMsg(result) : FALSE;
}

// Takes the message from the thread state, so it must run while the parent's message is still
// current.
BOOL CWnd::SendChildNotifyLastMsg(LRESULT* result) {
  const MSG& current = threadState().current;
  return OnChildNotify(current.message, current.wParam, current.lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ReflectChildNotify(message, wParam, lParam, result);
}

// Looks for the control's own handler under the message number raised by WM_REFLECT_BASE, so it
// cannot be confused with a message sent to the control directly. FALSE gives the message back to
// the parent.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT ignored = 0;
  if (result == nullptr) result = &ignored;
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
      return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result);
    case WM_COMMAND: {
      const UINT code = HIWORD(wParam);
      // Id 0 is used because the control is handling its own notification and needs no id to tell
      // senders apart.
      return OnCmdMsg(0, static_cast<int>(MAKELONG(code, WM_REFLECT_BASE + WM_COMMAND)), nullptr, nullptr);
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      AFX_NOTIFY notify{result, header};
      return OnCmdMsg(0, static_cast<int>(MAKELONG(header->code & 0xFFFFu, WM_REFLECT_BASE + WM_NOTIFY)), &notify, nullptr);
    }
    default:
      break;
  }
  if (isControlColor(message)) {
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
    if (entry == nullptr) return FALSE;
    AFX_CTLCOLOR request{reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
    LRESULT brush = 0;
    entry->pfn(this, 0, reinterpret_cast<LPARAM>(&request), &brush);
    if (brush == 0) return FALSE;  // no brush: the parent answers
    *result = brush;
    return TRUE;
  }
  return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Limits dialog navigation to keyboard and mouse input. TRUE means the message has already been
// processed and must not be dispatched again.
BOOL CWnd::PreTranslateInput(LPMSG msg) {
  const bool key = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
  const bool mouse = msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST;
  if (!key && !mouse) return FALSE;
  return IsDialogMessage(msg);
}

BOOL CWnd::IsDialogMessage(LPMSG msg) { return ::IsDialogMessageW(m_hWnd, msg); }

// Goes from the target window up through its parents and stops at the first object that takes the
// message. The stop window is tested after its object was asked, so it still gets its turn.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
  for (HWND window = msg->hwnd; window != nullptr; window = ::GetParent(window)) {
    if (CWnd* object = FromHandlePermanent(window)) {
      if (object->PreTranslateMessage(msg)) return TRUE;
    }
    if (window == stop) break;
  }
  return FALSE;
}

// ---- The default handlers that reflect ----

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* control, UINT) {
  LRESULT brush = 0;
  if (control != nullptr && ReflectLastMsg(control->m_hWnd, &brush)) return reinterpret_cast<HBRUSH>(brush);
  return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT item) {
  // For a menu item hwndItem holds a menu handle, not a window, so reflection is skipped.
  if (item != nullptr && item->CtlType != ODT_MENU && ReflectLastMsg(item->hwndItem)) return;
  Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT item) {
  if (item != nullptr && item->CtlType != ODT_MENU) {
    // MEASUREITEMSTRUCT carries an id but no window handle, so the control has to be looked up.
    const HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(item->CtlID));
    if (control != nullptr && ReflectLastMsg(control)) return;
  }
  Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* scrollBar) {
  // A null scroll bar means the window's own bar moved, and there is no control to reflect to.
  if (scrollBar != nullptr && ReflectLastMsg(scrollBar->m_hWnd)) return;
  Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* scrollBar) {
  if (scrollBar != nullptr && ReflectLastMsg(scrollBar->m_hWnd)) return;
  Default();
}

int CWnd::OnVKeyToItem(UINT, CListBox* listBox, UINT) {
  LRESULT answer = 0;
  if (listBox != nullptr && ReflectLastMsg(listBox->m_hWnd, &answer)) return static_cast<int>(answer);
  return static_cast<int>(Default());
}

// Last message of a window. The procedure is read before Default() and compared afterwards, so the
// old one is put back only if nobody changed it in between. PostNcDestroy comes last because an
// override may delete the object.
void CWnd::OnNcDestroy() {
  const HWND window = m_hWnd;
  const auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
  Default();
  // The procedure this object put in place goes back to the one it replaced.
  if (::IsWindow(window) && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == procedure &&
      m_pfnSuper != nullptr) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  }
  Detach();
  PostNcDestroy();
}

// WM_COMMAND and WM_NOTIFY have no entry here because OnWndMsg handles them before the lookup.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_NCDESTROY()
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_VKEYTOITEM()
END_MESSAGE_MAP()
