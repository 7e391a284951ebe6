#pragma once
// The drawing helpers that the controls share: a colour-keyed blit, an embossed "disabled" blit,
// and recoloured 32-bit copies of bitmaps (exact colour replacement, tint of the near-grey
// pixels), plus the copy of a context's area into 32-bit pixels that the tinted faces use.
//
// Colour maps of the replacement hold 32-bit DIB pixels 0x00RRGGBB as keys and values, not
// COLORREFs: callers convert scheme colours with colorrefToDibPixel (platform/color.h).

#include <cstdint>
#include <map>

#include "platform/gdi/gdi.h"

using ColorReplacements = std::map<COLORREF, COLORREF>;

// Copies the bitmap's rectangle from (srcX, srcY) to the target at (x, y), leaving the target
// unchanged wherever the bitmap has the transparent colour.
void DrawTransparentBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int srcX, int srcY,
                           COLORREF transparent, HPALETTE palette);
// Draws the bitmap's rectangle embossed in the system colours of a disabled control: the face
// colour where the bitmap is white, a highlight one pixel down-right and the shadow elsewhere.
void DrawDisabledBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int srcX, int srcY);

// A new 32-bit DIB section copy of the bitmap in which each pixel equal to a key becomes its
// value, the keys walked in ascending order (so {A -> B, B -> C} with A below B turns A into C).
// Null when the source is null or a context or the DIB section cannot be made. The caller owns
// the result; the source is unchanged.
HBITMAP ReplaceBitmapColors(HBITMAP source, const ColorReplacements& replacements);
// replacements[from] = to, unless both are equal.
void AddColorReplacement(ColorReplacements& replacements, COLORREF from, COLORREF to);
// A new 32-bit DIB section copy in which the near-grey pixels (channels within 16) are tinted:
// channel * t / 255, or in light mode t + (255 - t) * (255 - channel) / 255. Null as above.
HBITMAP TintBitmap(HBITMAP source, COLORREF tint, bool light);

// An area of a device context as 32-bit pixels 0x00RRGGBB, rows top-down, copied back to the
// context when the object ends (unless discarded).
class ContextPixels {
 public:
  ContextPixels(HDC dc, const RECT& area);
  ~ContextPixels();
  ContextPixels(const ContextPixels&) = delete;
  ContextPixels& operator=(const ContextPixels&) = delete;

  bool valid() const { return m_bits != nullptr; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  std::uint32_t& at(int x, int y) { return m_bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)]; }
  // Leaves the context as it was.
  void discard() { m_keep = false; }

 private:
  HDC m_target;
  RECT m_area;
  int m_width;
  int m_height;
  HDC m_memory = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_previous = nullptr;
  std::uint32_t* m_bits = nullptr;
  bool m_keep = true;
};
