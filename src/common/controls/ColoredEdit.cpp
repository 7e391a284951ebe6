/*
 * Supplies an edit field's colours by answering its own reflected colour request, and draws its
 * frame in place of the standard border. The combo form adds mouse and key handling that can drive
 * the owner's list.
 */
#include "common/controls/ColoredEdit.h"

#include "common/controls/ColorScheme.h"
#include "common/controls/ColoredCombo.h"
#include "common/controls/ControlNotifications.h"

BEGIN_MESSAGE_MAP(CColoredEdit, CEdit)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_NCPAINT()
END_MESSAGE_MAP()

CColoredEdit::CColoredEdit()
    : m_backColor(ColorScheme::instance()->getColor(kBackTextBox)),
      m_textColor(ColorScheme::instance()->getColor(kForeTextBox)) {
  m_backBrush.CreateSolidBrush(m_backColor);
}

CColoredEdit::~CColoredEdit() = default;

// Nothing is invalidated here; the new colour shows when the field next asks for its colours.
void CColoredEdit::SetBkColor(COLORREF color) {
  m_backColor = color;
  m_backBrush.DeleteObject();
  m_backBrush.CreateSolidBrush(color);
}

void CColoredEdit::SetTextColor(COLORREF color) { m_textColor = color; }

BOOL CColoredEdit::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    postControlNotification(*this, EN_EDITIP_ENTER);
    return TRUE;
  }
  return CEdit::PreTranslateMessage(msg);
}

HBRUSH CColoredEdit::CtlColor(CDC* dc, UINT) {
  dc->SetBkColor(m_backColor);
  dc->SetTextColor(m_textColor);
  // The brush stays owned by the field and must outlive the painting that uses it, hence a member
  // and not a local.
  return m_backBrush;
}

void paintTextBoxFrame(CWnd& window) {
  CWindowDC dc(&window);
  CRect frame;
  window.GetWindowRect(&frame);
  // A window DC has its origin at the window's corner, so the screen rectangle is moved there:
  // (100, 50, 220, 72) becomes (0, 0, 120, 22).
  frame.OffsetRect(-frame.left, -frame.top);
  CBrush pen(ColorScheme::instance()->getColor(kPenTextBox));
  dc.FrameRect(&frame, &pen);
}

void CColoredEdit::OnNcPaint() { paintTextBoxFrame(*this); }

BEGIN_MESSAGE_MAP(CColoredEditInCombo, CColoredEdit)
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CColoredEditInCombo::CColoredEditInCombo(CColoredCombo* owner) : m_owner(owner) {}

CColoredEditInCombo::~CColoredEditInCombo() = default;

// In list-only mode the base class never sees the click, so no caret is placed and no text
// selected. Without an owner the click is handled as in a plain edit field.
void CColoredEditInCombo::OnLButtonDown(UINT flags, CPoint point) {
  if (m_listOnly && m_owner != nullptr) {
    m_owner->ShowDropDown(TRUE);
    return;
  }
  CColoredEdit::OnLButtonDown(flags, point);
}

void CColoredEditInCombo::OnRButtonDown(UINT flags, CPoint point) {
  if (m_listOnly) return;
  CColoredEdit::OnRButtonDown(flags, point);
}

void CColoredEditInCombo::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (m_owner != nullptr && key == VK_RETURN && m_owner->GetDroppedState()) m_owner->ShowDropDown(FALSE);
  CColoredEdit::OnKeyDown(key, repeat, flags);
}
