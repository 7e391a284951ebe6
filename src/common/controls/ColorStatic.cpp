/*
 * Colours a static control by answering its own reflected WM_CTLCOLOR message with two stored
 * colours and a brush, which SetBkColor rebuilds whenever the background changes.
 */
#include "common/controls/ColorStatic.h"

#include "platform/system_params.h"

BEGIN_MESSAGE_MAP(CColorStatic, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CColorStatic::CColorStatic() : m_textColor(GetSysColor(COLOR_BTNTEXT)), m_backColor(GetSysColor(COLOR_BTNFACE)) {
  m_backBrush.CreateSolidBrush(m_backColor);
}

CColorStatic::~CColorStatic() = default;

void CColorStatic::SetTextColor(COLORREF color) {
  m_textColor = color == kSystemColor ? GetSysColor(COLOR_BTNTEXT) : color;
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

void CColorStatic::SetBkColor(COLORREF color) {
  m_backColor = color == kSystemColor ? GetSysColor(COLOR_BTNFACE) : color;
  // The old brush must go first, as a CBrush holds one handle at a time.
  m_backBrush.DeleteObject();
  m_backBrush.CreateSolidBrush(m_backColor);
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

HBRUSH CColorStatic::CtlColor(CDC* dc, UINT) {
  dc->SetTextColor(m_textColor);
  dc->SetBkColor(m_backColor);
  // The control keeps ownership of the brush, which must outlive this call because Windows erases
  // with it afterwards.
  return m_backBrush;
}

void CColorStatic::OnDestroy() {
  CStatic::OnDestroy();
  m_backBrush.DeleteObject();
}
