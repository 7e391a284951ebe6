#pragma once
// Inner records of the dialog manager, shared by its source files.

#include "platform/dialog.h"

namespace platform::detail {

struct DialogRecord {
  DLGPROC procedure = nullptr;
  HFONT font = nullptr;
  bool ownsFont = false;
  WORD defaultId = 0;  // 0: none set
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  HWND savedFocus = nullptr;
  int unitX = 0;  // base units in pixels
  int unitY = 0;
};

// The record of a dialog of the calling thread, null for another window.
DialogRecord* dialogRecord(HWND dialog);

// Focus to a control as the dialog manager gives it (edit controls select their text).
void setDialogFocus(HWND control);
// Gives the default-button look to `focus` when it is a push button, else back to the button of
// the dialog's default id.
void moveDefaultLook(HWND dialog, HWND focus);
LRESULT dialogCode(HWND control, WPARAM key = 0, LPARAM msg = 0);

}  // namespace platform::detail
