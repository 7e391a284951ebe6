#pragma once
// The scroll bars an editor window wants: which show, and their ranges and positions (the
// vertical one in display lines, the horizontal one in pixels). The window layer does not draw
// standard scroll bars for windows yet; until it does, the editor hands its wish here, where it
// is kept per window for whoever draws them (and for tests).

#include "platform/editor/text_document.h"
#include "platform/handles.h"

namespace platform::editor {

struct EditorScrollBars {
  bool horizontalVisible = true;
  bool verticalVisible = true;
  Position verticalMax = 0;
  Position verticalPage = 1;
  Position verticalPosition = 0;
  int horizontalPage = 0;
  int horizontalPosition = 0;
};

void showScrollBars(HWND window, const EditorScrollBars& bars);
// What the window last asked for (the defaults for a window that never asked).
EditorScrollBars shownScrollBars(HWND window);
void forgetScrollBars(HWND window);

}  // namespace platform::editor
