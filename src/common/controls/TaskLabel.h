#pragma once
// CTaskLabel: the static label that names a task in the task dialog. A click is posted to the
// parent as WM_COMMAND with TL_CLICKED (on which the dialog starts editing the name); help goes
// to the parent. It holds the brushes of a task in its normal and its alarm state (scheme
// "Task" and "AlarmTask" backgrounds) and answers colour requests with the one in force.

#include "platform/mfc/afxwin.h"

class CTaskLabel : public CStatic {
 public:
  CTaskLabel();
  ~CTaskLabel() override;

  // The alarm look; repaints when it changes.
  void SetAlarm(bool alarm);
  bool GetAlarm() const { return m_alarm; }
  // The number of the task the label names; -1 for none.
  void SetIndex(int index) { m_index = index; }
  int GetIndex() const { return m_index; }
  // The brush of the state in force, with the scheme's text colour on a transparent background.
  HBRUSH TaskColors(CDC* dc);

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  // The requests of its children, and its own (reflected) as well.
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
  afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);

  DECLARE_MESSAGE_MAP()

 private:
  CBrush m_normalBrush;
  CBrush m_alarmBrush;
  bool m_alarm = false;
  int m_index = -1;
};
