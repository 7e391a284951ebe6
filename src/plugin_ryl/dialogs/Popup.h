#pragma once
// Popup: the window that holds the property panel when the host gives no panel of its own. Its
// inner page becomes the parent of the page windows.

#include "common/controls/PanelWindow.h"

class Popup : public virtual PanelWindow {
 public:
  // The window of its inner page (the panel parent).
  virtual HWND pageWindow() const = 0;
  // Forgets the UI controller.
  virtual void detachUi() = 0;
};
