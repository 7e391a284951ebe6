#pragma once
// CTaskDlg: one row of the task list (resource 1040): the icon of the wizard that made the task,
// the task's name (renamed in place by clicking the name of the selected row) and the check box
// that switches the task on and off, on a background of its state (normal, selected, alarmed,
// selected and alarmed). It tells the list about clicks, keys, the check box and renaming with
// messages (WizardMessages.h).

#include <memory>

#include "common/controls/ColoredButton.h"
#include "common/controls/EditHelper.h"
#include "common/controls/TaskLabel.h"
#include "platform/mfc/afx_dialog.h"
#include "platform/mfc/afx_gdi.h"

class CTaskDlg : public CDialog {
 public:
  static constexpr int kMaxNameLength = 30;
  static constexpr int kSeparatorX = 231;

  // Creates and shows the row inside `parent` at (x, y), unselected and not alarmed.
  CTaskDlg(CWnd* parent, int x, int y, int rowIndex, CFont* font, bool showCheckBox);
  ~CTaskDlg() override;

  void setName(const std::u16string& name);
  std::u16string getName() const;
  void setCheck(bool checked);
  bool getCheck() const;
  void enableCheck(bool enable);
  void setIcon(HICON icon);
  HICON icon() const { return m_icon; }
  // Selecting or unselecting ends a rename that runs, accepting it.
  void setSelected(bool selected);
  bool isSelected() const { return m_selected; }
  void setAlarmed(bool alarmed);
  bool isAlarmed() const { return m_alarmed; }
  void showRow(bool show);
  void enableRow(bool enable);
  int rowIndex() const { return m_rowIndex; }

  // Renaming: the edit over the name, and its end (accepted: the label takes the edit's text).
  void beginRename();
  void endRename(bool accept, bool byKey);
  bool isRenaming() const { return m_editor.m_hWnd != nullptr; }
  CEditHelper* editor() { return &m_editor; }
  CTaskLabel& label() { return m_label; }
  CColoredCheckBox& checkBox() { return m_check; }

  // The background bitmap of the row's state (selected, alarmed).
  HBITMAP backgroundOf(bool selected, bool alarmed) const;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  BOOL PreTranslateMessage(MSG* msg) override;
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnLabelClicked();
  afx_msg void OnLabelDoubleClicked();
  afx_msg void OnCheckClicked();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg LRESULT OnEditDone(WPARAM accept, LPARAM byKey);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

 private:
  void tellList(UINT message, WPARAM wParam, LPARAM lParam);

  CTaskLabel m_label;
  CStatic m_iconStatic;
  CColoredCheckBox m_check;
  // Its window exists while renaming; the object stays, as the edit's own handlers run on
  // after they end the rename.
  CEditHelper m_editor;
  bool m_ending = false;  // endRename is running (the edit's end reports again)
  std::u16string m_oldtext;
  int m_rowIndex;
  int m_maxNameLength = kMaxNameLength;
  bool m_selected = false;
  bool m_alarmed = false;
  bool m_showCheckBox;
  HICON m_icon = nullptr;
  CFont m_font;
  CBrush m_taskBrush;
  CBrush m_alarmBrush;
  // Normal, selected, alarmed, selected and alarmed.
  HBITMAP m_backgrounds[4] = {};
  CPen m_separatorPen;
};
