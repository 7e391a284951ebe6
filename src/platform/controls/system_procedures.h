/*
 * Declares window procedures that systemWindowClasses stores in its class table; they share the
 * WNDPROC signature, so a control is reached by sending messages to its window rather than by
 * calling these functions directly.
 */
#pragma once
// The window procedures of the system's control classes (see platform/builtins.h).

#include "platform/window.h"

namespace platform::controls {

LRESULT CALLBACK buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK listBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK comboBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK comboListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::controls
