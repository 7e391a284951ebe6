#pragma once
// The private WM_COMMAND notification codes by which the controls of this library tell their
// parent window something, and the helper that posts them.

#include "platform/mfc/afxwin.h"

// Enter was pressed in an edit field (CColoredEdit, CEditIP); lParam is the field's window.
constexpr UINT EN_EDITIP_ENTER = 0x8064;
// A task label was clicked (CTaskLabel); the value of EN_SETFOCUS, on which the task dialog
// starts editing the task's name.
constexpr UINT TL_CLICKED = 0x0100;

// Posts WM_COMMAND (control id, code) with the control's window to the control's parent.
inline void postControlNotification(const CWnd& control, UINT code) {
  const HWND parent = ::GetParent(control.m_hWnd);
  if (parent == nullptr) return;
  const auto id = static_cast<UINT>(::GetDlgCtrlID(control.m_hWnd));
  ::PostMessageW(parent, WM_COMMAND, MAKEWPARAM(id & 0xFFFFu, code), reinterpret_cast<LPARAM>(control.m_hWnd));
}
