#pragma once
// TaskListDialog: the task list, page 0 of the property panel ("Tasks"). It lists the tasks of
// the rule script with their alarm indicators and starts the task wizard.

#include "common/controls/PanelWindow.h"

class TaskListDialog : public virtual PanelWindow {
 public:
  // Forgets the UI controller.
  virtual void detachUi() = 0;
};

// CWizardOverviewDlg: the first page of the task wizard, created by the task list.
class CWizardOverviewDlg : public virtual PanelWindow {
 public:
  virtual void detachUi() = 0;
};
