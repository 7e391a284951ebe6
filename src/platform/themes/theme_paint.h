#pragma once
// The themed look of this layer's visual styles: the parts of the theme classes drawn through
// GDI. Only the themes' own calls use it.

#include <string>

#include "platform/gdi/gdi.h"

namespace platform::themes {

enum class ThemeClass { Button, Tab, Edit, ComboBox, Trackbar };

// Draws one part in `rect` of the context (no clipping beyond the context's own).
void paintPart(HDC dc, ThemeClass themeClass, int part, int state, const RECT& rect);
// The area inside a part's border.
RECT contentOf(ThemeClass themeClass, int part, const RECT& rect);
// Text colour of a part in a state.
COLORREF textColorOf(ThemeClass themeClass, int part, int state);

}  // namespace platform::themes
