#pragma once
// The small steps that every settings and information page takes with its controls: texts
// translated in the page's context and set through the text-fit checker, numbers written in
// fixed formats, number fields read, buttons enabled and the dialog's default button chosen.
// Translated messages get their values with fillPlaceholders: a translation is never a format.

#include <string>
#include <string_view>

#include "platform/mfc/afxwin.h"

class CEditIP;
class CTabCtrl;

namespace pagetext {

// Sets the text of a control (or of the page itself for id 0) through the text-fit checker;
// `file` and `line` only go into the checker's log. Nothing without the window.
void setText(CWnd& page, int id, std::u16string_view text, const char16_t* file, int line);
void setText(CWnd* window, std::u16string_view text, const char16_t* file, int line);
// tr(context, english), then setText.
void setTranslated(CWnd& page, int id, const char* context, const char16_t* english, const char16_t* file, int line);

// A number in a fixed format ("%.2f", "%d", ...), written with '.', never in a locale.
CString format(const char16_t* pattern, double value);
CString format(const char16_t* pattern, int value);
// The number the field shows (0 when its text is no number, CEditIP::readNumber).
double fieldNumber(const CEditIP& field);
// The whole part of the number the field shows, as wcstol reads it (base 10, saturated at the
// ends of its range; 0 when the text is no number).
long fieldInteger(const CEditIP& field);

// Shows or hides, enables or disables the page's control `id`; nothing without it.
void show(CWnd& page, int id, bool shown);
void enable(CWnd& page, int id, bool enabled);
// Moves the page's control `id` to (x, y) with the given size (pixels, in the page's client
// coordinates); a negative size keeps the control's own.
void place(CWnd& page, int id, int x, int y, int width, int height);
// The control's rectangle in the page's client coordinates.
CRect controlRect(const CWnd& page, int id);

// The tab control's display area (its client rectangle less the tabs) in its parent's client
// coordinates: where the pages of a tabbed window lie. Empty without the control's window or
// its parent.
CRect tabDisplayRect(CTabCtrl& tabs);

// Makes `id` the dialog's default button (DM_SETDEFID) and asks for it (DM_GETDEFID).
void setDefaultButton(CWnd& page, UINT id);
UINT defaultButton(const CWnd& page);

}  // namespace pagetext
