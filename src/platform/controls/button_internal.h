#pragma once
// The button control's record and its painting, shared by its source files.

#include "platform/controls/control_support.h"
#include "platform/controls/system_procedures.h"

namespace platform::controls {

struct ButtonState {
  HFONT font = nullptr;
  UINT check = BST_UNCHECKED;
  bool pushed = false;        // drawn pressed (mouse held inside, space held, BM_SETSTATE)
  bool mouseTracking = false; // the left button went down on the button and is still held
  bool spaceDown = false;
  HANDLE image = nullptr;     // BM_SETIMAGE
  UINT imageType = 0;
};

DWORD buttonType(DWORD style);
bool isPushLike(DWORD type);
// Paints the button in the classic look (owner-drawn buttons: WM_DRAWITEM to the parent).
void paintButton(HWND window, const ButtonState& state, HDC dc, const RECT& client);

}  // namespace platform::controls
