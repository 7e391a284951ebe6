#pragma once
// The numbers of the style file, read as the C library's scanners read them but without the
// process locale: sizes and slot numbers as atoi does, colours as "%8x" does.

#include <cstdint>

#include "platform/color.h"

// A decimal number at the start of the text (blanks skipped, an optional sign); 0 when there is
// none; values beyond the int range are clamped.
int styleFileDecimal(const char* text);
// Up to `width` characters read as "%<width>x" reads them: blanks skipped, then an optional sign
// and "0x", then hexadecimal digits, all within the width; 0 when no digit follows.
std::uint32_t scanHexField(const char* text, int width);
// A colour text AARRGGBB as a COLORREF, the alpha dropped; black for a text shorter than 8
// characters or one that does not start with a hexadecimal number.
COLORREF styleFileColour(const char* text);
