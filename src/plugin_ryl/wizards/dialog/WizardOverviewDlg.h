#pragma once
// CWizardOverviewDlg: the first page of the task wizard, "Create a Task": the wizards offered
// now, with their icons, and the new task's name; OK starts a wizard session for a new task.
// The task list creates it once; the plug-in UI shows it whenever a new task is started or a
// new-task wizard is cancelled, and every showing fills the list again.

#include <string>

#include "common/controls/ColoredButton.h"
#include "common/controls/ColoredEdit.h"
#include "common/controls/ListBoxCH.h"
#include "common/controls/PanelWindow.h"
#include "platform/mfc/afx_dialog.h"
#include "plugin_ryl/wizards/dialog/DrawLines.h"

class CanvasLock;
class CTitleDialog;
class WizardUiIfc;
struct WizardConditions;

class CWizardOverviewDlg : public CDialog, public PanelWindow {
 public:
  static constexpr int kMaxNameLength = 30;

  // Creates the page (hidden) in the plug-in's panel window.
  explicit CWizardOverviewDlg(WizardUiIfc* ui);
  ~CWizardOverviewDlg() override;

  HWND window() const override { return m_hWnd; }
  // The plug-in UI is going away: the page does nothing for it any more.
  void detachUi() { m_ui = nullptr; }

  // Fills the list with the wizards offered now and suggests a name.
  void refreshList();
  // Suggests a name for the wizard of a list row, unless the user typed one.
  void suggestName(int index);
  // Starts a wizard session for the new task.
  void createTask();
  // Whether a wizard of type `type` is withheld from the list under these conditions.
  static bool isUnavailable(int type, const WizardConditions& conditions, bool configurationHasTag69,
                            bool hasCrowdField);

  CListBoxCH& wizardChoice() { return m_list; }
  CColoredEdit& taskName() { return m_name; }
  const std::u16string& lastSuggestedName() const { return m_suggestedName; }
  CTitleDialog* titleHeader() const { return m_title; }

 protected:
  // Every message is handled inside the UI controller's window lock.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg LRESULT OnPageShown(WPARAM shown, LPARAM value);
  afx_msg LRESULT OnSelectionChanged(WPARAM row, LPARAM previous);
  afx_msg void OnNameFocus();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
  afx_msg void OnPaint();
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  // The lowest task id free in the live document with every task enabled.
  int lowestFreeTaskId() const;
  std::u16string nameText() const;
  void setNameText(const std::u16string& text);

  WizardUiIfc* m_ui;
  // Taken from the UI controller at construction; kept when the controller is detached.
  CanvasLock* m_windowLock;
  CDrawLines m_drawLines;
  CTitleDialog* m_title = nullptr;
  std::u16string m_suggestedName;
  CListBoxCH m_list;
  CColoredEdit m_name;
  CColoredButton m_ok;
  CColoredButton m_cancel;
};
