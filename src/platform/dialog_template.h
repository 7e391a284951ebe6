#pragma once
// Dialog templates: the dialog and its controls in dialog units, and their text form.
//
// The text form is the DIALOGEX statement of a resource script, in UTF-8:
//   // comment
//   DIALOGEX 10041, 0, 0, 209, 74        (or DIALOG; the id is informative)
//   STYLE WS_CHILD | DS_SETFONT
//   EXSTYLE WS_EX_CONTROLPARENT
//   CAPTION "Title"
//   CLASS "ClassName"
//   FONT 8, "Tahoma"
//   BEGIN
//     CONTROL "text", id, "class", style, x, y, cx, cy [, exstyle]
//     LTEXT "text", id, x, y, cx, cy [, style [, exstyle]]
//     ...
//   END
// Controls: CONTROL; LTEXT, RTEXT, CTEXT (Static); PUSHBUTTON, DEFPUSHBUTTON, CHECKBOX,
// AUTOCHECKBOX, RADIOBUTTON, AUTORADIOBUTTON, GROUPBOX (Button); EDITTEXT, COMBOBOX, LISTBOX
// (without text). Each kind has its usual default style; a style given adds to it, and
// "NOT name" takes a bit away. Every control is WS_CHILD | WS_VISIBLE. Styles are numbers or the
// names of platform/window_styles.h joined by '|'; ids are numbers or IDOK, IDCANCEL, IDYES,
// IDNO, IDHELP, IDC_STATIC (-1). Texts are in double quotes ("" or \" for a quote).
// Coordinates must fit in 16 bits; at most kMaxDialogItems controls.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base.h"

namespace platform {

constexpr std::size_t kMaxDialogItems = 1024;
constexpr std::size_t kMaxDialogTemplateBytes = 1u << 20;
constexpr std::size_t kMaxDialogTextLength = 4096;

struct DialogItemTemplate {
  std::u16string className;
  std::u16string text;
  WORD id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  std::u16string caption;
  std::u16string className;  // empty: the dialog class
  std::u16string fontName;
  WORD pointSize = 0;
  std::vector<DialogItemTemplate> items;
};

// Parses the text form. False on malformed text, with `error` (when given) naming the line and
// the fault; `out` is then left as it was.
bool parseDialogTemplate(std::string_view text, DialogTemplate& out, std::string* error = nullptr);

}  // namespace platform
