/*
 * Keeps one background and one text colour in step across the combo box, its brush and its
 * edit-part object, and hands them out when the edit child or the list asks for colours.
 */
#include "common/controls/ColoredCombo.h"

BEGIN_MESSAGE_MAP(CColoredCombo, CComboBox)
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CColoredCombo::CColoredCombo() : m_editPart(this) {
  m_backBrush.CreateSolidBrush(m_backColor);
  m_editPart.SetBkColor(m_backColor);
  m_editPart.SetTextColor(m_textColor);
}

CColoredCombo::~CColoredCombo() = default;

void CColoredCombo::SetBkColor(COLORREF color) {
  m_backColor = color;
  // The old brush has to go first, since a CBrush holds one handle at a time.
  m_backBrush.DeleteObject();
  m_backBrush.CreateSolidBrush(color);
  m_editPart.SetBkColor(color);
}

void CColoredCombo::SetTextColor(COLORREF color) {
  m_textColor = color;
  m_editPart.SetTextColor(color);
}

HBRUSH CColoredCombo::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
  if (ctlColor == static_cast<UINT>(CTLCOLOR_EDIT) || ctlColor == static_cast<UINT>(CTLCOLOR_LISTBOX)) {
    dc->SetBkColor(m_backColor);
    dc->SetTextColor(m_textColor);
    return m_backBrush;
  }
  return CComboBox::OnCtlColor(dc, control, ctlColor);
}

BOOL CColoredCombo::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  CBrush brush(m_backColor);
  dc->FillRect(&client, &brush);
  // TRUE reports the background as erased, so no default erasing follows.
  return TRUE;
}
