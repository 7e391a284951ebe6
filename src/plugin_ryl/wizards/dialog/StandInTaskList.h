#pragma once
// The stand-in of the task list: a plain window that shows nothing.

#include "common/controls/StandInWindow.h"
#include "plugin_ryl/wizards/dialog/TaskListDialog.h"

class StandInTaskList : public TaskListDialog, public StandInWindow {
 public:
  explicit StandInTaskList(HWND parent) : StandInWindow(parent) {}
  HWND window() const override { return StandInWindow::window(); }
  void detachUi() override {}
};
