#pragma once
// Colour values in their three forms, and the one place that converts between them:
//   COLORREF   0x00BBGGRR  GDI colours and the colour scheme (red in the low byte)
//   ARGB       0xAARRGGBB  GDI+ colours (straight alpha)
//   DIB pixel  0x00RRGGBB  pixels of 32-bit bitmaps as memory holds them (blue in the low byte)

#include "platform/base.h"

using COLORREF = DWORD;
using LPCOLORREF = COLORREF*;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFFu); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFFu); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFFu); }

constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// A COLORREF as a GDI+ colour with the given alpha (opaque by default).
constexpr DWORD colorrefToArgb(COLORREF c, BYTE alpha = 0xFF) {
  return (static_cast<DWORD>(alpha) << 24) | (static_cast<DWORD>(GetRValue(c)) << 16) |
         (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c);
}
// The colour of an ARGB value as a COLORREF; the alpha is dropped.
constexpr COLORREF argbToColorref(DWORD argb) {
  return RGB(static_cast<BYTE>((argb >> 16) & 0xFFu), static_cast<BYTE>((argb >> 8) & 0xFFu),
             static_cast<BYTE>(argb & 0xFFu));
}
// A COLORREF as a 32-bit DIB pixel, and back (the pixel's top byte is ignored).
constexpr DWORD colorrefToDibPixel(COLORREF c) { return colorrefToArgb(c, 0); }
constexpr COLORREF dibPixelToColorref(DWORD pixel) { return argbToColorref(pixel); }
