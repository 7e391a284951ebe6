#pragma once
// What a combo box and its edit child tell each other.

#include "platform/controls/control_support.h"

namespace platform::controls {

// Sent by a combo box's edit child for a key it does not handle itself (wParam: the virtual
// key, lParam: 1 for WM_SYSKEYDOWN); TRUE when the combo box took it.
constexpr UINT kComboEditKey = WM_USER + 0x7F03;

// Whether the window is a combo box (the parent of an edit that serves as its edit part).
bool isComboBox(HWND window);

}  // namespace platform::controls
