#pragma once
// TaskListDialog: the plug-in's "Tasks" page (resource 1018): the tasks of the rule-script
// document in eight rows (CTaskDlg) with the icon of the wizard that made each, its name, its
// switch and its alarm highlight, and the buttons that create a task with the wizard (New),
// reopen one in its wizard or, when written by hand, in the rule-script editor (Edit), and
// delete one (Delete). In the search plug-in the rows are the search criteria: no buttons, and
// clicking a row makes its task the only one enabled.
//
// Rows: the tasks with ids 1 to 8 stand in the rows of their id (row i shows task i + 1); a task
// with a higher id (the document allows 1 to 32) takes the first row left free, so that every
// task of the document (at most eight) is listed. Each row remembers the id of its task.
//
// TaskListPage is what the plug-in UI holds of the page; CWizardOverviewDlg (the wizard's first
// page, WizardOverviewDlg.h) is made and owned by the list.

#include <array>
#include <cstdint>
#include <memory>

#include "common/controls/ColoredButton.h"
#include "common/controls/PanelWindow.h"
#include "platform/mfc/afx_dialog.h"
#include "platform/mfc/afx_gdi.h"
#include "plugin_ryl/wizards/dialog/WizardOverviewDlg.h"

class CTaskDlg;
class RuleScriptDocument;
class WizardUiIfc;

// The task list as the plug-in UI sees it.
class TaskListPage : public virtual PanelWindow {
 public:
  // Forgets the plug-in UI.
  virtual void detachUi() = 0;
};

class TaskListDialog : public CDialog, public TaskListPage {
 public:
  static constexpr int kRows = 8;
  static constexpr int kRowX = 20;
  static constexpr int kRowTop = 34;
  static constexpr int kRowPitch = 51;

  // Scans the wizard folder, creates the page as a child of `parent` and fills it.
  TaskListDialog(HWND parent, WizardUiIfc* ui);
  ~TaskListDialog() override;

  HWND window() const override { return m_hWnd; }
  void detachUi() override;
  // Reads the document again (the plug-in UI calls it after configuration changes).
  void notify();

  // The buttons' steps.
  void onNew();
  void onEdit();
  void onDelete();
  // Rows by index, and the id of the task a row shows (0 for none).
  CTaskDlg* row(int index) const;
  int rowTask(int index) const;
  int selectedRow() const { return m_selectedRow; }
  int selectedTaskIndex() const { return m_selectedTaskIndex; }
  CColoredButton& newButton() { return m_new; }
  CColoredButton& editButton() { return m_edit; }
  CColoredButton& deleteButton() { return m_delete; }
  CWizardOverviewDlg* overview() const { return m_overview.get(); }
  bool isSearchPlugin() const;

 protected:
  // Every message is handled inside the UI controller's window lock.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override {}
  afx_msg void OnNewClicked();
  afx_msg void OnEditClicked();
  afx_msg void OnDeleteClicked();
  afx_msg void OnRefreshCommand();
  afx_msg void OnAlarmCommand();
  afx_msg LRESULT OnRowRenamed(WPARAM row, LPARAM endFlag);
  afx_msg LRESULT OnRowClicked(WPARAM row, LPARAM);
  afx_msg LRESULT OnRowEnter(WPARAM, LPARAM);
  afx_msg LRESULT OnRowEscape(WPARAM, LPARAM);
  afx_msg LRESULT OnRowDelete(WPARAM, LPARAM);
  afx_msg LRESULT OnRowChecked(WPARAM row, LPARAM checked);
  afx_msg LRESULT OnRowDoubleClicked(WPARAM row, LPARAM);
  afx_msg LRESULT OnPageShown(WPARAM shown, LPARAM);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

 private:
  void refresh();
  void rescanWizards();
  // Assigns the document's tasks to the rows.
  void assignRows();
  void updateRowIcons();
  void setDefaultButton(CColoredButton& button);
  void selectRow(int row);
  // Has the graphic editor take the document and the plug-in check it: false (the document
  // then back to `before`) when it cannot.
  bool applyChange(const RuleScriptDocument& before, const char16_t* failure);
  void editTask(int taskIndex);
  void setTitleText();

  WizardUiIfc* m_ui;
  // Taken from the UI controller at construction; kept when the controller is detached.
  CanvasLock* m_windowLock;
  CColoredButton m_new;
  CColoredButton m_edit;
  CColoredButton m_delete;
  std::array<std::unique_ptr<CTaskDlg>, kRows> m_rows;
  std::array<int, kRows> m_rowTasks{};
  int m_selectedRow = -1;
  int m_selectedTaskIndex = 0;
  COLORREF m_background = 0;
  CBrush m_backgroundBrush;
  std::unique_ptr<CWizardOverviewDlg> m_overview;
};
