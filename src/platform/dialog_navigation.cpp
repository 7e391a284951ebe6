// The dialog keyboard interface, tab and group order, the default-button look and the small
// helpers of dialog controls.
#include <vector>

#include "platform/dialog_internal.h"
#include "platform/gdi_objects.h"
#include "platform/system_params.h"

namespace platform::detail {

namespace {

// A snapshot of the direct children in z-order. Callers send messages while they walk it, so a
// change in z-order on the way cannot upset the walk.
std::vector<HWND> controlsOf(HWND dialog) {
  std::vector<HWND> list;
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) list.push_back(c);
  return list;
}

DWORD styleOf(HWND w) { return static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)); }

// Tests the control's own style bits, unlike IsWindowVisible, which also needs visible parents.
// createDialog looks for the first tab stop while the dialog is still hidden, and this test still
// finds it.
bool usable(HWND w) { return (styleOf(w) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// Asks each control for its dialog code, so it finds the button that shows the look now, which may
// differ from the recorded default id.
HWND findDefaultLook(HWND dialog) {
  for (HWND c : controlsOf(dialog)) {
    if (dialogCode(c) & DLGC_DEFPUSHBUTTON) return c;
  }
  return nullptr;
}

// Moves within the group through WM_NEXTDLGCTL, where lParam TRUE marks wParam as a handle, so the
// focus and the default look change together. A group with no other usable control gives back
// `focus`, and nothing happens.
void arrowKey(HWND dialog, HWND focus, bool previous) {
  const HWND next = GetNextDlgGroupItem(dialog, focus, previous ? TRUE : FALSE);
  if (next == nullptr || next == focus) return;
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
  // Radio buttons are clicked after they get the focus, so the arrows also change the choice.
  if (dialogCode(next) & DLGC_RADIOBUTTON) SendMessageW(next, BM_CLICK, 0, 0);
}

// Tries three targets in order: the focused button if it shows the default look, the id that
// DM_GETDEFID answers, then IDOK. The focused button comes first because moving the focus to a
// push button gives it the look without changing the default id.
void enterKey(HWND dialog) {
  const HWND focus = GetFocus();
  if (focus != nullptr && IsChild(dialog, focus) && (dialogCode(focus) & DLGC_DEFPUSHBUTTON)) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(focus)), BN_CLICKED),
                 reinterpret_cast<LPARAM>(focus));
    return;
  }
  // Sent as a message so that the dialog procedure can answer with its own id; the low word is the
  // id, the high word the DC_HASDEFID mark.
  const auto answer = static_cast<DWORD>(SendMessageW(dialog, DM_GETDEFID, 0, 0));
  if (HIWORD(answer) == DC_HASDEFID) {
    const HWND button = GetDlgItem(dialog, LOWORD(answer));
    // A disabled default button takes Enter and does nothing.
    if (button == nullptr || IsWindowEnabled(button)) {
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(LOWORD(answer), BN_CLICKED), reinterpret_cast<LPARAM>(button));
    }
    return;
  }
  // A bare IDOK leaves the high word 0, which is BN_CLICKED.
  SendMessageW(dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

bool dispatchAndClaim(LPMSG msg) {
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return true;
}

}  // namespace

// Answers 0 for a null control, so callers can test flags without a null check of their own. `msg`
// carries the MSG pointer when a particular message is being asked about, else 0.
LRESULT dialogCode(HWND control, WPARAM key, LPARAM msg) {
  return control != nullptr ? SendMessageW(control, WM_GETDLGCODE, key, msg) : 0;
}

void setDialogFocus(HWND control) {
  // The range 0 to -1 selects the whole text; DLGC_HASSETSEL limits it to controls that understand
  // EM_SETSEL.
  if (dialogCode(control) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
  SetFocus(control);
}

// The record's default id is not touched, so the look can return to it. With OK as the default,
// focus on a Cancel push button moves the look to Cancel; focus on an edit control then moves it
// back to OK.
void moveDefaultLook(HWND dialog, HWND focus) {
  HWND target = focus;
  LRESULT code = dialogCode(target);
  if (target == nullptr || !(code & (DLGC_UNDEFPUSHBUTTON | DLGC_DEFPUSHBUTTON))) {
    const DialogRecord* r = dialogRecord(dialog);
    target = r != nullptr && r->defaultId != 0 ? GetDlgItem(dialog, r->defaultId) : nullptr;
    code = dialogCode(target);
  }
  const HWND old = findDefaultLook(dialog);
  // The old button is reset first so that two buttons do not show the look at once. A target that
  // already has it gets no message, which spares a repaint.
  if (old != nullptr && old != target) SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (target != nullptr && (code & DLGC_UNDEFPUSHBUTTON)) SendMessageW(target, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

}  // namespace platform::detail

using namespace platform;
using namespace platform::detail;

// Searches circularly from `control` and comes back to it last, so a sole tab stop is its own
// successor. Null means that no child is a usable tab stop.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> list = controlsOf(dialog);
  if (list.empty()) return nullptr;
  const auto n = static_cast<long>(list.size());
  // The start for a null control, or one that is not a direct child, lies just outside the list:
  // step 1 from -1 reaches the first entry, and step 1 back from n reaches the last.
  long at = previous ? n : -1;
  for (long i = 0; i < n; ++i) {
    if (list[static_cast<std::size_t>(i)] == control) at = i;
  }
  for (long step = 1; step <= n; ++step) {
    // The second `+ n` is needed because % keeps the sign in C++: with n = 5, going back from 0
    // gives -1 % 5 = -1, then (-1 + 5) % 5 = 4.
    const long i = ((at + (previous ? -step : step)) % n + n) % n;
    const HWND candidate = list[static_cast<std::size_t>(i)];
    if (usable(candidate) && (styleOf(candidate) & WS_TABSTOP)) return candidate;
  }
  return nullptr;
}

// Works like the tab search but inside one group and without asking for WS_TABSTOP. A control that
// is not in the list counts as the first one.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> list = controlsOf(dialog);
  if (list.empty()) return nullptr;
  std::size_t at = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == control) at = i;
  }
  // The group runs from the nearest WS_GROUP control at or before `at` to the one before the
  // next WS_GROUP control.
  std::size_t first = at;
  while (first > 0 && !(styleOf(list[first]) & WS_GROUP)) --first;
  // With WS_GROUP on entries 0 and 3 of five, a start at 1 gives first = 0, last = 2 and a size of
  // 3.
  std::size_t last = at;
  while (last + 1 < list.size() && !(styleOf(list[last + 1]) & WS_GROUP)) ++last;
  const long size = static_cast<long>(last - first + 1);
  const long offset = static_cast<long>(at - first);
  for (long step = 1; step <= size; ++step) {
    // Wraps inside the group: going back from offset 0 in a group of 3 gives offset 2.
    const long i = ((offset + (previous ? -step : step)) % size + size) % size;
    const HWND candidate = list[first + static_cast<std::size_t>(i)];
    if (usable(candidate)) return candidate;
  }
  // Reached when nothing in the group is usable; arrowKey treats this answer as no move.
  return control;
}

// Answers FALSE for a dialog without a record on this thread or for a message to a window outside
// it. Navigation keys are consumed without being translated or dispatched; a key that the control
// claims leaves the switch and is dispatched at the end.
BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (msg == nullptr || dialogRecord(dialog) == nullptr) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  // The key and the message go along, so the control can decide for this message alone.
  const LRESULT code = dialogCode(msg->hwnd, msg->wParam, reinterpret_cast<LPARAM>(msg));
  if (code & DLGC_WANTMESSAGE) return dispatchAndClaim(msg) ? TRUE : FALSE;
  if (msg->message == WM_KEYDOWN) {
    switch (msg->wParam) {
      case VK_TAB:
        if (code & DLGC_WANTTAB) break;
        // The top bit of GetKeyState means Shift is down, which makes wParam 1, the backward
        // direction.
        SendMessageW(dialog, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
        return TRUE;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
        if (code & DLGC_WANTARROWS) break;
        arrowKey(dialog, msg->hwnd, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
        return TRUE;
      case VK_ESCAPE:
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return TRUE;
      case VK_RETURN:
        enterKey(dialog);
        return TRUE;
      default:
        break;
    }
  } else if (msg->message == WM_CHAR) {
    // The characters of the navigation keys go nowhere unless the control asked for them.
    if (msg->wParam == u'\t' && !(code & DLGC_WANTTAB)) return TRUE;
    if ((msg->wParam == u'\r' || msg->wParam == 0x1B) && !(code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS))) return TRUE;
  }
  return dispatchAndClaim(msg) ? TRUE : FALSE;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  const DialogRecord* r = dialogRecord(dialog);
  if (r == nullptr || rect == nullptr) {
    // An unknown dialog takes precedence over a null rectangle in the error code.
    SetLastError(r == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Each edge is scaled on its own, as toPixels does, so a mapped rectangle lines up with controls
  // made from the same units.
  rect->left = MulDiv(rect->left, r->unitX, 4);
  rect->right = MulDiv(rect->right, r->unitX, 4);
  rect->top = MulDiv(rect->top, r->unitY, 8);
  rect->bottom = MulDiv(rect->bottom, r->unitY, 8);
  return TRUE;
}

LONG GetDialogBaseUnits() { return MAKELONG(kSystemBaseUnitX, kSystemBaseUnitY); }

// A missing control gives 0, which the caller cannot tell from a control that answers 0.
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  const HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
  // Emptied before the lookup, so the caller has a terminated string even when the control does
  // not exist.
  if (buffer != nullptr && size > 0) buffer[0] = 0;
  const HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? static_cast<UINT>(GetWindowTextW(control, buffer, size)) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  const HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return FALSE;
  SendMessageW(control, BM_SETCHECK, check, 0);
  // TRUE means that the control was found, not that it accepted the check state.
  return TRUE;
}

// A missing control reads as 0, the same as unchecked.
UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

namespace platform {

HBRUSH controlColorBrush(HWND control, HDC dc, UINT message) {
  const HWND parent = GetParent(control);
  // A control without a parent is asked itself.
  const HWND asker = parent != nullptr ? parent : control;
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(asker, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  // Whatever the parent answered counts only if it is a known brush; otherwise the default
  // procedure is called directly, bypassing the parent's own handler, which has already had its
  // turn.
  if (findBrush(brush) == nullptr) {
    brush = reinterpret_cast<HBRUSH>(
        DefWindowProcW(asker, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  }
  return brush;
}

}  // namespace platform
