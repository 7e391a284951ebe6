#pragma once
// What the platform itself provides before any code registers anything: the window classes of
// the standard and common controls, and the replacement modules that stand in for system
// libraries loaded by name. The window manager and the module table take them in when they are
// first used.

#include <vector>

#include "platform/modules.h"
#include "platform/window.h"

namespace platform {

// Button, Static, Edit, ListBox, ComboBox and its drop-down list, the trackbar, the tab control
// and the tooltip.
const std::vector<WNDCLASSEXW>& systemWindowClasses();

// "UXTHEME.DLL" (the visual-styles library) and "SciLexer.dll" (the editor component).
std::vector<ReplacementModule> builtInReplacementModules();
ReplacementModule themeReplacementModule();

}  // namespace platform
