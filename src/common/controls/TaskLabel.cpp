/*
 * Colours a static label by its alarm state and passes clicks and help requests to the parent.
 * SetAlarm switches between two brushes made in the constructor, and both colour handlers answer
 * through TaskColors.
 */
#include "common/controls/TaskLabel.h"

#include "common/controls/ColorScheme.h"
#include "common/controls/ControlNotifications.h"

BEGIN_MESSAGE_MAP(CTaskLabel, CStatic)
  ON_WM_LBUTTONDOWN()
  ON_WM_HELPINFO()
  ON_WM_CTLCOLOR()
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CTaskLabel::CTaskLabel() {
  // The brushes keep the scheme's colours as of construction, whereas TaskColors reads the text
  // colour anew at each request.
  m_normalBrush.CreateSolidBrush(ColorScheme::instance()->getColor(kBackTask));
  m_alarmBrush.CreateSolidBrush(ColorScheme::instance()->getColor(kBackAlarmTask));
}

CTaskLabel::~CTaskLabel() = default;

void CTaskLabel::SetAlarm(bool alarm) {
  if (alarm == m_alarm) return;
  m_alarm = alarm;
  if (m_hWnd != nullptr) Invalidate();
}

HBRUSH CTaskLabel::TaskColors(CDC* dc) {
  dc->SetTextColor(ColorScheme::instance()->getColor(kForeText));
  dc->SetBkMode(TRANSPARENT);
  return m_alarm ? m_alarmBrush : m_normalBrush;
}

HBRUSH CTaskLabel::OnCtlColor(CDC* dc, CWnd*, UINT) { return TaskColors(dc); }

HBRUSH CTaskLabel::CtlColor(CDC* dc, UINT) { return TaskColors(dc); }

// A static control receives mouse presses only with the SS_NOTIFY style.
void CTaskLabel::OnLButtonDown(UINT, CPoint) { postControlNotification(*this, TL_CLICKED); }

BOOL CTaskLabel::OnHelpInfo(HELPINFO* info) {
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_HELP, reinterpret_cast<WPARAM>(info), 0);
  SetFocus();
  return TRUE;
}
