#pragma once
// The dialog manager: dialogs made from templates in dialog units (pinned base units of
// "Tahoma" 8 at 96 dpi), modeless and modal, WM_INITDIALOG inside creation, the dialog keyboard
// interface (IsDialogMessage: Tab and Shift+Tab over WS_TABSTOP controls in z-order, arrows in a
// WS_GROUP group, Enter to the default button or IDOK, Escape to IDCANCEL), the default-button
// protocol (DM_SETDEFID, DM_GETDEFID, BM_SETSTYLE, WM_GETDLGCODE), WM_CTLCOLOR* to parents and
// EndDialog.

#include <functional>

#include "platform/dialog_template.h"
#include "platform/window.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr DWORD ERROR_TIMEOUT = 1460;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;

// The dialog class's window extra bytes and the values in them.
constexpr int DLGWINDOWEXTRA = 30;
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = DWLP_MSGRESULT + static_cast<int>(sizeof(LRESULT));
constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(DLGPROC));

inline LPCWSTR const WC_DIALOG = u"#32770";

// Creates a modeless dialog from a module's dialog resource or from a template. The dialog
// procedure gets WM_SETFONT and then WM_INITDIALOG (wParam: the first tab stop) before the call
// returns; a TRUE answer puts the focus on that control. A control whose class is unknown makes
// the creation fail (null) unless the template has DS_NOFAILCREATE.
HWND CreateDialogParamW(HINSTANCE module, LPCWSTR templateName, HWND parent, DLGPROC procedure, LPARAM param);
HWND CreateDialogIndirectParamW(HINSTANCE module, const platform::DialogTemplate* dialogTemplate, HWND parent,
                                DLGPROC procedure, LPARAM param);
inline HWND CreateDialogW(HINSTANCE module, LPCWSTR templateName, HWND parent, DLGPROC procedure) {
  return CreateDialogParamW(module, templateName, parent, procedure, 0);
}
// A modal dialog: the owner is disabled while the dialog's own loop runs; returns the EndDialog
// result. When the loop runs dry before EndDialog and the modal driver (below) does not move
// it on, the dialog is destroyed and the result is -1 (ERROR_TIMEOUT): a modal dialog never
// blocks a headless test.
INT_PTR DialogBoxParamW(HINSTANCE module, LPCWSTR templateName, HWND owner, DLGPROC procedure, LPARAM param);
INT_PTR DialogBoxIndirectParamW(HINSTANCE module, const platform::DialogTemplate* dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM param);
// Ends a dialog: hides it and, for a modal one, ends its loop with `result`.
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog keyboard interface for a message of the dialog or its controls: navigation keys
// are carried out, every other message is translated and dispatched. TRUE when the message
// belonged to the dialog (the caller must not dispatch it again).
BOOL IsDialogMessageW(HWND dialog, LPMSG msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units of the rectangle to pixels with the dialog's base units.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The system font's base units, MAKELONG(x, y).
LONG GetDialogBaseUnits();
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);

namespace platform {

// Drives modal loops in tests and tools: called when a modal loop has nothing left to do, with
// the dialog; it injects input or ends the dialog and answers true, or answers false to give
// up. Per thread; an empty function removes it.
void setModalDriver(std::function<bool(HWND dialog)> driver);

// The brush a control paints its background with: WM_CTLCOLOR* (`message`) sent to the control's
// parent, or the default brush when the parent answers none.
HBRUSH controlColorBrush(HWND control, HDC dc, UINT message);

}  // namespace platform
