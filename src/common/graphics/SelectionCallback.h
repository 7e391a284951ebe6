#pragma once
// SelectionCallback: reports the selected geometry item of the task-geometry editor to a window
// of the host, the property panel's parent: message kMsgConfigurationChanged (WM_USER + 68) with
// wParam 1 and lParam (kind << 16) | index, sent synchronously; an empty selection is index 0,
// kind 0. Without a window nothing is sent.

#include <cstdint>

#include "platform/handles.h"

class SelectionCallback {
 public:
  virtual void selectionChanged(std::uint16_t index, std::uint16_t kind);

  void setSelectionWindow(HWND window) { m_selectionWindow = window; }
  HWND selectionWindow() const { return m_selectionWindow; }

 protected:
  ~SelectionCallback() = default;

  HWND m_selectionWindow = nullptr;
};
