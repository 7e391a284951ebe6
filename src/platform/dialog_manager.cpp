// Dialog creation, the default dialog procedure, EndDialog and the modal loop.
#include <map>
#include <mutex>

#include "platform/dialog_internal.h"
#include "platform/gdi/window_pictures.h"
#include "platform/gdi_objects.h"
#include "platform/resources.h"
#include "platform/system_params.h"

namespace platform::detail {

namespace {

// One map per thread, so a window's record is found only on the thread that created the dialog. A
// std::map keeps its nodes in place, so a DialogRecord pointer survives the creation or
// destruction of other dialogs and dies when WM_NCDESTROY erases its own entry.
std::map<HWND, DialogRecord>& dialogs() {
  thread_local std::map<HWND, DialogRecord> records;
  return records;
}

// Per thread and empty until setModalDriver fills it; the modal loop tests it for emptiness before
// the call.
std::function<bool(HWND)>& modalDriver() {
  thread_local std::function<bool(HWND)> driver;
  return driver;
}

LRESULT dialogClassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(window, message, wParam, lParam);
}

// Registers the class at the first dialog of the process; call_once keeps two threads from
// registering it twice. The extra bytes must be reserved here, because createDialog and
// DefDlgProcW write the DWLP_* slots of the window.
void ensureDialogClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = dialogClassProcedure;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = WC_DIALOG;
    RegisterClassExW(&wc);
  });
}

// Messages whose dialog-procedure answer is the message's result itself, not DWLP_MSGRESULT.
bool answersDirectly(UINT message) {
  // The range test relies on the WM_CTLCOLOR* messages having consecutive numbers from MSGBOX to
  // STATIC. For these messages the procedure's return value is itself the brush, index or flag
  // that the sender wants.
  return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG ||
         message == WM_VKEYTOITEM || message == 0x002F /* WM_CHARTOITEM */ || message == 0x0039 /* WM_COMPAREITEM */ ||
         message == 0x0037 /* WM_QUERYDRAGICON */;
}

// A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height.
// Edges are converted rather than sizes, so controls that touch in the template still touch in
// pixels. With unitX 6, x = 1 and cx = 1 give left 2 (1.5 rounded) and right 3, a width of 1,
// while converting cx alone would give 2.
RECT toPixels(const DialogRecord& r, int x, int y, int cx, int cy) {
  return RECT{MulDiv(x, r.unitX, 4), MulDiv(y, r.unitY, 8), MulDiv(x + cx, r.unitX, 4), MulDiv(y + cy, r.unitY, 8)};
}

// A focus outside the dialog leaves the earlier savedFocus as it was.
void saveFocus(HWND dialog, DialogRecord& r) {
  const HWND focus = GetFocus();
  if (focus != nullptr && IsChild(dialog, focus)) r.savedFocus = focus;
}

// The saved control may have been destroyed or moved to another parent since it was stored, hence
// the checks; the first tab stop stands in for it. Without a tab stop the focus is not changed.
void restoreFocus(HWND dialog, DialogRecord& r) {
  HWND target = r.savedFocus != nullptr && IsWindow(r.savedFocus) && IsChild(dialog, r.savedFocus) ? r.savedFocus
                                                                                                    : nullptr;
  if (target == nullptr) target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (target != nullptr) setDialogFocus(target);
}

// The old button is reset before the new one is marked, so naming the current id again ends with
// the look in place. Only buttons whose dialog code reports the matching state get BM_SETSTYLE,
// which keeps other controls from having their style changed. The id is stored even when no
// control has it.
void setDefaultId(HWND dialog, DialogRecord& r, WORD id) {
  if (r.defaultId != 0) {
    const HWND old = GetDlgItem(dialog, r.defaultId);
    if (old != nullptr && (dialogCode(old) & DLGC_DEFPUSHBUTTON)) SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  const HWND next = GetDlgItem(dialog, id);
  if (next != nullptr && (dialogCode(next) & DLGC_UNDEFPUSHBUTTON)) SendMessageW(next, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  r.defaultId = id;
}

// Packs the id in the low word and DC_HASDEFID in the high word. With no id recorded, the first
// child in z-order that shows the default look supplies it; 0 tells enterKey to fall back to IDOK.
LRESULT defaultIdAnswer(HWND dialog, const DialogRecord& r) {
  if (r.defaultId != 0) return MAKELONG(r.defaultId, DC_HASDEFID);
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (dialogCode(c) & DLGC_DEFPUSHBUTTON) return MAKELONG(static_cast<WORD>(GetDlgCtrlID(c)), DC_HASDEFID);
  }
  return 0;
}

// Handles both forms of WM_NEXTDLGCTL: a nonzero lParam means wParam is the control's handle, zero
// means wParam picks the direction (nonzero for backwards). When the focus is outside the dialog,
// the search starts from the end of the list that suits the direction.
void nextControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
  HWND target;
  if (lParam != 0) {
    target = reinterpret_cast<HWND>(wParam);
  } else {
    const HWND focus = GetFocus();
    target = GetNextDlgTabItem(dialog, focus != nullptr && IsChild(dialog, focus) ? focus : nullptr, wParam != 0);
  }
  if (target == nullptr || !IsChild(dialog, target)) return;
  setDialogFocus(target);
  moveDefaultLook(dialog, target);
}

LRESULT defaultDialogMessage(HWND dialog, DialogRecord* r, UINT message, WPARAM wParam, LPARAM lParam) {
  // There is no record while CreateWindowExW is still running, nor after WM_NCDESTROY, so such
  // messages get plain window handling.
  if (r == nullptr) return DefWindowProcW(dialog, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND: {
      // The client area takes the brush that WM_CTLCOLORDLG answers (a page's own brush), the
      // 3-D face when the answer is no brush.
      const HDC dc = reinterpret_cast<HDC>(wParam);
      // Sent rather than handled here, so that the dialog procedure gets the chance to answer with
      // its own brush.
      auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      // The procedure may have destroyed the dialog while answering; nothing is left to erase
      // then.
      if (!IsWindow(dialog)) return 1;
      if (findBrush(brush) == nullptr) {
        brush = reinterpret_cast<HBRUSH>(DefWindowProcW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      }
      eraseBackground(dialog, dc, brush);
      return 1;
    }
    case WM_SHOWWINDOW:
      // wParam 0 means the window is being hidden: the focus is noted now so that a later
      // activation can put it back.
      if (wParam == 0) saveFocus(dialog, *r);
      return DefWindowProcW(dialog, message, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        restoreFocus(dialog, *r);
      } else {
        saveFocus(dialog, *r);
      }
      return 0;
    case WM_SETFOCUS:
      restoreFocus(dialog, *r);
      return 0;
    case DM_SETDEFID:
      setDefaultId(dialog, *r, LOWORD(wParam));
      return TRUE;
    case DM_GETDEFID:
      return defaultIdAnswer(dialog, *r);
    case WM_NEXTDLGCTL:
      nextControl(dialog, wParam, lParam);
      return 0;
    case WM_SETFONT:
      r->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(r->font);
    // Closing does not destroy the dialog; it becomes an IDCANCEL command that the procedure
    // decides on. A disabled cancel button swallows the close, while a dialog without one still
    // gets the command, with a null control handle.
    case WM_CLOSE: {
      const HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel == nullptr || IsWindowEnabled(cancel)) {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      }
      return 0;
    }
    case WM_NCDESTROY: {
      // The font is copied out first because erase frees the record behind `r`; from the next line
      // on `r` must not be used.
      const HFONT font = r->ownsFont ? r->font : nullptr;
      dialogs().erase(dialog);
      if (font != nullptr) DeleteObject(font);
      return DefWindowProcW(dialog, message, wParam, lParam);
    }
    default:
      return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

// Picks the window's top-left corner. `frame` comes from AdjustWindowRectEx with a client origin
// of 0,0, so its left and top are the usually negative border offsets, and adding them puts the
// client area at the template's position. WS_CHILD is tested first and DS_CENTER next, so
// DS_ABSALIGN has no effect on a centred dialog.
POINT dialogPosition(const DialogTemplate& t, const RECT& pixels, HWND parent, const RECT& frame) {
  POINT p{pixels.left + frame.left, pixels.top + frame.top};
  if (t.style & WS_CHILD) return POINT{pixels.left, pixels.top};
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;
  if (t.style & DS_CENTER) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (parent != nullptr) GetWindowRect(parent, &area);
    // An area 800 wide from 0 and a window 300 wide give left = 0 + (800 - 300) / 2 = 250.
    return POINT{area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2};
  }
  if (parent != nullptr && !(t.style & DS_ABSALIGN)) {
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    p.x += origin.x;
    p.y += origin.y;
  }
  return p;
}

// Creates the controls; the last BS_DEFPUSHBUTTON-like control becomes the default id (an
// earlier one loses the default look).
bool createControls(HWND dialog, HINSTANCE module, const DialogTemplate& t, DialogRecord& r) {
  HWND defaultButton = nullptr;
  for (const DialogItemTemplate& item : t.items) {
    const RECT px = toPixels(r, item.x, item.y, item.cx, item.cy);
    const HWND control = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                                         item.style | WS_CHILD, px.left, px.top, px.right - px.left, px.bottom - px.top,
                                         dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), module, nullptr);
    // Creating a control can run code that destroys the dialog, and its record with it, so this
    // test must come before `r` is used again.
    if (!IsWindow(dialog)) return false;
    if (control == nullptr) {
      if (t.style & DS_NOFAILCREATE) continue;
      return false;
    }
    if (r.font != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(r.font), FALSE);
    // The control itself reports whether it is a default button, so this works from its dialog
    // code, not from its class name or style bits.
    if (dialogCode(control) & DLGC_DEFPUSHBUTTON) {
      if (defaultButton != nullptr) SendMessageW(defaultButton, BM_SETSTYLE, BS_PUSHBUTTON, FALSE);
      defaultButton = control;
      r.defaultId = item.id;
    }
  }
  return true;
}

// Builds the dialog hidden and in a fixed order: window, record, font, controls, WM_INITDIALOG,
// then showing. The handlers called on the way may destroy the dialog, so it is tested again after
// the controls and after WM_INITDIALOG, and null is returned when it is gone.
HWND createDialog(HINSTANCE module, const DialogTemplate& t, HWND parent, DLGPROC procedure, LPARAM param, bool modal) {
  ensureDialogClass();
  DWORD exStyle = t.exStyle;
  if (t.style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (t.style & DS_CONTEXTHELP) exStyle |= WS_EX_CONTEXTHELP;
  DialogRecord record;
  record.procedure = procedure;
  record.modal = modal;
  // The base units are pinned to "Tahoma" 8 at 96 dpi, whatever font is installed.
  record.unitX = (t.style & DS_SETFONT) ? kDialogBaseUnitX : kSystemBaseUnitX;
  record.unitY = (t.style & DS_SETFONT) ? kDialogBaseUnitY : kSystemBaseUnitY;
  const RECT pixels = toPixels(record, t.x, t.y, t.cx, t.cy);
  RECT frame{0, 0, pixels.right - pixels.left, pixels.bottom - pixels.top};
  // Grows the client size of the template to the outer window size for these styles.
  AdjustWindowRectEx(&frame, t.style, FALSE, exStyle);
  const POINT at = dialogPosition(t, RECT{pixels.left, pixels.top, pixels.right, pixels.bottom}, parent, frame);
  // WS_VISIBLE is held back so that the dialog does not appear before its controls exist and
  // WM_INITDIALOG has run.
  const HWND dialog = CreateWindowExW(exStyle, t.className.empty() ? WC_DIALOG : t.className.c_str(), t.caption.c_str(),
                                      t.style & ~WS_VISIBLE, at.x, at.y, frame.right - frame.left,
                                      frame.bottom - frame.top, parent, nullptr, module, nullptr);
  if (dialog == nullptr) return nullptr;
  if (t.style & DS_SETFONT) {
    // Points become pixels: at 96 dpi, 8 points are 8 * 96 / 72 = 10.67, rounded to 11 and passed
    // as -11.
    record.font = createFont(t.fontName, -MulDiv(t.pointSize, kScreenDpi, 72), 400);
    record.ownsFont = true;
  }
  // From here on DefDlgProcW finds the record and calls the dialog procedure; messages sent during
  // CreateWindowExW did not reach it. `r` refers to the stored copy, so changes to `record` after
  // this line would be lost.
  DialogRecord& r = dialogs()[dialog] = record;
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
  if (r.font != nullptr) SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(r.font), FALSE);
  if (!createControls(dialog, module, t, r)) {
    // Destroying the dialog also takes the controls made so far, and its WM_NCDESTROY frees the
    // record and the font.
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return nullptr;
  }
  const HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  const LRESULT focusIt = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dialog)) return nullptr;
  if (focusIt != 0 && first != nullptr && IsWindow(first)) {
    // Looked up afresh because the procedure has run in between.
    DialogRecord* live = dialogRecord(dialog);
    if ((t.style & WS_VISIBLE) || modal) {
      setDialogFocus(first);
    } else if (live != nullptr) {
      // A hidden modeless dialog does not take the focus now; restoreFocus gives it to this
      // control on activation or WM_SETFOCUS.
      live->savedFocus = first;
    }
  }
  if ((t.style & WS_VISIBLE) && IsWindow(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
  return IsWindow(dialog) ? dialog : nullptr;
}

}  // namespace

DialogRecord* dialogRecord(HWND dialog) {
  auto it = dialogs().find(dialog);
  return it != dialogs().end() && IsWindow(dialog) ? &it->second : nullptr;
}

}  // namespace platform::detail

using namespace platform;
using namespace platform::detail;

HWND CreateDialogIndirectParamW(HINSTANCE module, const DialogTemplate* dialogTemplate, HWND parent,
                                DLGPROC procedure, LPARAM param) {
  if (dialogTemplate == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return createDialog(module, *dialogTemplate, parent, procedure, param, false);
}

HWND CreateDialogParamW(HINSTANCE module, LPCWSTR templateName, HWND parent, DLGPROC procedure, LPARAM param) {
  auto t = loadDialogTemplate(module, templateName);
  if (t == nullptr) return nullptr;
  return createDialog(module, *t, parent, procedure, param, false);
}

// Runs a nested message loop on the calling thread until the record is marked ended or disappears.
// It is the owner's root window that is disabled, and it is enabled again only if this call
// disabled it, so a modal dialog opened over an already disabled window leaves that window
// disabled.
INT_PTR DialogBoxIndirectParamW(HINSTANCE module, const DialogTemplate* dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM param) {
  if (dialogTemplate == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  const HWND ownerTop = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
  const bool disableOwner = ownerTop != nullptr && IsWindowEnabled(ownerTop);
  const HWND dialog = createDialog(module, *dialogTemplate, owner, procedure, param, true);
  if (dialog == nullptr) return -1;
  // Done after creation, so a dialog that could not be created leaves the owner enabled.
  if (disableOwner) EnableWindow(ownerTop, FALSE);
  DialogRecord* r = dialogRecord(dialog);
  // EndDialog may already have been called from WM_INITDIALOG; the loop below is then skipped as
  // well.
  if (r != nullptr && !r->ended) ShowWindow(dialog, SW_SHOWNORMAL);
  bool failed = false;
  // The record is fetched again on each pass, since any dispatched message may have ended or
  // destroyed the dialog.
  while ((r = dialogRecord(dialog)) != nullptr && !r->ended) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // PeekMessageW has taken WM_QUIT off the queue, so it must be posted again or the outer
        // loop would keep running. The dialog has not ended at this point, so its result is still
        // the initial 0.
        PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
        break;
      }
      if (!IsDialogMessageW(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      continue;
    }
    const auto& driver = modalDriver();
    // The queue is empty here. A driver that answers true sends the loop round again to handle the
    // input it injected.
    if (!driver || !driver(dialog)) {
      failed = true;
      break;
    }
  }
  // Read before DestroyWindow, which erases the record. A dialog destroyed without leaving a
  // record gives -1.
  r = dialogRecord(dialog);
  const INT_PTR result = failed || r == nullptr ? -1 : r->result;
  // The owner is enabled before the dialog is destroyed; otherwise the activation could pass to
  // some other window while the owner still refuses it.
  if (disableOwner && IsWindow(ownerTop)) {
    EnableWindow(ownerTop, TRUE);
    SetActiveWindow(ownerTop);
  }
  if (IsWindow(dialog)) DestroyWindow(dialog);
  // Set last so that the window calls above cannot overwrite the error code.
  if (failed) SetLastError(ERROR_TIMEOUT);
  return result;
}

INT_PTR DialogBoxParamW(HINSTANCE module, LPCWSTR templateName, HWND owner, DLGPROC procedure, LPARAM param) {
  auto t = loadDialogTemplate(module, templateName);
  if (t == nullptr) return -1;
  return DialogBoxIndirectParamW(module, t.get(), owner, procedure, param);
}

// Marks the record and hides the window but does not destroy it: DialogBoxIndirectParamW does that
// once its loop sees `ended`, while a modeless dialog stays hidden until its user destroys it. The
// result is stored before SetWindowPos, whose messages may run other code.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogRecord* r = dialogRecord(dialog);
  if (r == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  r->ended = true;
  r->result = result;
  SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  PostMessageW(dialog, WM_NULL, 0, 0);
  return TRUE;
}

// Offers the message to the dialog procedure first and falls back to the default handling when it
// answers 0.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogRecord* r = dialogRecord(dialog);
  if (r != nullptr && r->procedure != nullptr) {
    // Cleared so that a procedure that answers TRUE without setting a result yields 0, not the
    // value left by an earlier message.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    const INT_PTR handled = r->procedure(dialog, message, wParam, lParam);
    if (handled != 0) {
      // A destroyed window has no extra bytes left to read, so the procedure's own answer is
      // returned.
      if (answersDirectly(message) || !IsWindow(dialog)) return handled;
      return GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
    }
    r = dialogRecord(dialog);  // the procedure may have destroyed the dialog
    if (!IsWindow(dialog)) return 0;
  }
  return defaultDialogMessage(dialog, r, message, wParam, lParam);
}

namespace platform {

// Replaces the driver of the calling thread only.
void setModalDriver(std::function<bool(HWND)> driver) { modalDriver() = std::move(driver); }

}  // namespace platform
