#include "common/controls/EditHelper.h"

BEGIN_MESSAGE_MAP(CEditHelper, CEdit)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_KEYUP()
  ON_WM_KILLFOCUS()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CEditHelper::CEditHelper() { m_brush.CreateSolidBrush(RGB(0, 0, 0)); }

CEditHelper::~CEditHelper() { m_brush.DeleteObject(); }

BOOL CEditHelper::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_CHAR && msg->wParam == u'"') return TRUE;
  Invalidate(TRUE);
  return CEdit::PreTranslateMessage(msg);
}

HBRUSH CEditHelper::CtlColor(CDC*, UINT) { return m_brush; }

void CEditHelper::done(bool accept, bool byKey) {
  if (CWnd* parent = GetParent()) {
    parent->SendMessage(WM_EDITHELPER_DONE, accept ? 1 : 0, byKey ? 1 : 0);
  }
}

void CEditHelper::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (m_skip) {
    m_skip = FALSE;
    return;
  }
  if (key == VK_RETURN) {
    done(GetWindowTextLength() > 0, true);
  } else if (key == VK_ESCAPE) {
    done(false, true);
  }
  // The parent may have ended the edit and destroyed the field.
  if (m_hWnd != nullptr) CEdit::OnKeyUp(key, repeat, flags);
}

void CEditHelper::OnKillFocus(CWnd* next) {
  if (m_skip) {
    m_skip = FALSE;
    return;
  }
  done(GetWindowTextLength() > 0, false);
  if (m_hWnd != nullptr) CEdit::OnKillFocus(next);
}

BOOL CEditHelper::OnHelpInfo(HELPINFO* info) {
  m_skip = TRUE;
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_HELP, reinterpret_cast<WPARAM>(info), 0);
  SetFocus();
  return FALSE;
}
