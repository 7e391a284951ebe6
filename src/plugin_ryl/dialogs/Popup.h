#pragma once
// The popup: the window that holds the property panel when the host gives none of its own. Its
// inner page becomes the parent of the page windows; its tabs switch the UI controller between
// its pages.
//
// PopupWindow is what the UI controller holds of the popup.

#include "common/controls/PanelWindow.h"

class PopupWindow : public virtual PanelWindow {
 public:
  // The window of its inner page (the panel parent).
  virtual HWND pageWindow() const = 0;
  // Forgets the UI controller.
  virtual void detachUi() = 0;
};
