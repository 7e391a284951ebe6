#pragma once
// PanelWindow: a window of the plug-in's property panel as the UI controller sees it (the popup,
// the page windows and the wizard pages): an object that owns one platform window. The controller
// reaches each only through its window handle; a window that is gone, or was never created,
// has no handle and every step that would use it is skipped.

#include "platform/window.h"

class PanelWindow {
 public:
  virtual ~PanelWindow() = default;
  virtual HWND window() const = 0;
  bool hasHandle() const { return window() != nullptr && IsWindow(window()) != FALSE; }
};
