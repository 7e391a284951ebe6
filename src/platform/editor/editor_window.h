#pragma once
// The editor component as a window: the window class "Scintilla" and the replacement module
// "SciLexer.dll" that registers it when it is loaded by name (LoadLibrary). Every message of the
// component goes through SendMessage to the window or through the direct function that
// SCI_GETDIRECTFUNCTION gives, with the pointer of SCI_GETDIRECTPOINTER.

#include "platform/editor/scintilla.h"
#include "platform/modules.h"

namespace platform::editor {

// The module: its first load registers the window class (for the whole process), its last
// unload removes the class again (when no window of it is left).
ReplacementModule editorReplacementModule();

LRESULT CALLBACK editorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::editor
