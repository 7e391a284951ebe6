// Edges and frame controls in the classic colours.
#include <algorithm>
#include <string>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_paint.h"
#include "platform/gdi/raster.h"
#include "platform/system_params.h"

using namespace platform;

namespace {

struct EdgeColors {
  int topLeft;
  int bottomRight;
};

// One ring of an edge: top and left first, then bottom and right over the full length, so the
// top-right and bottom-left corners take the bottom-right colour.
void ring(const DrawTarget& t, const Region& clip, const RECT& r, UINT sides, EdgeColors colors) {
  const std::uint32_t tl = raster::pixelOf(GetSysColor(colors.topLeft));
  const std::uint32_t br = raster::pixelOf(GetSysColor(colors.bottomRight));
  if (sides & BF_TOP) raster::fillRect(*t.image, RECT{r.left, r.top, r.right, r.top + 1}, &clip, tl);
  if (sides & BF_LEFT) raster::fillRect(*t.image, RECT{r.left, r.top, r.left + 1, r.bottom}, &clip, tl);
  if (sides & BF_BOTTOM) raster::fillRect(*t.image, RECT{r.left, r.bottom - 1, r.right, r.bottom}, &clip, br);
  if (sides & BF_RIGHT) raster::fillRect(*t.image, RECT{r.right - 1, r.top, r.right, r.bottom}, &clip, br);
}

// The classic colours of the rings. BF_SOFT (push buttons, tabs) takes the lighter colour for
// the outer top-left of a raised edge and the inner one goes to the 3-D light; a sunken soft
// edge is dark shadow outside, shadow inside.
EdgeColors outerColors(UINT edge, UINT flags) {
  if (flags & BF_MONO) return {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
  if (flags & BF_FLAT) return {COLOR_BTNSHADOW, COLOR_BTNSHADOW};
  const bool soft = (flags & BF_SOFT) != 0;
  if (edge & BDR_RAISEDOUTER) return {soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
  return {soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
}

EdgeColors innerColors(UINT edge, UINT flags) {
  if (flags & (BF_MONO | BF_FLAT)) return {COLOR_BTNFACE, COLOR_BTNFACE};
  const bool soft = (flags & BF_SOFT) != 0;
  if (edge & BDR_RAISEDINNER) return {soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
  return {soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
}

RECT shrunk(const RECT& r, UINT sides) {
  return RECT{r.left + ((sides & BF_LEFT) ? 1 : 0), r.top + ((sides & BF_TOP) ? 1 : 0), r.right - ((sides & BF_RIGHT) ? 1 : 0),
              r.bottom - ((sides & BF_BOTTOM) ? 1 : 0)};
}

// A fixed pixel pattern, one string per row; `colorOf` maps a character to a system colour
// index (-1 leaves the pixel alone).
template <std::size_t N, typename F>
void drawPattern(const DrawTarget& t, const Region& clip, POINT at, const char* const (&rows)[N], F colorOf) {
  for (std::size_t y = 0; y < N; ++y) {
    for (std::size_t x = 0; rows[y][x] != 0; ++x) {
      const int index = colorOf(rows[y][x]);
      if (index < 0) continue;
      const LONG px = at.x + static_cast<LONG>(x);
      const LONG py = at.y + static_cast<LONG>(y);
      raster::fillRect(*t.image, RECT{px, py, px + 1, py + 1}, &clip, raster::pixelOf(GetSysColor(index)));
    }
  }
}

template <std::size_t N>
void drawGlyph(const DrawTarget& t, const Region& clip, POINT at, const char* const (&rows)[N], int color) {
  drawPattern(t, clip, at, rows, [color](char c) { return c == 'x' ? color : -1; });
}

// The check mark, 7 x 7 from (3, 3) of the 13-pixel box: down three columns, then up four,
// three pixels high each.
constexpr const char* kCheckMark[] = {
    "......x", ".....xx", "x...xxx", "xx.xxx.", "xxxxx..", ".xxx...", "..x....",
};

// The radio button, 12 x 12: a sunken two-tone ring (outer shadow / highlight, inner dark
// shadow / 3-D light) around the field; its dot is 4 x 4 from (4, 4).
constexpr const char* kRadioRing[] = {
    "....dddd....", "..ddkkkkdd..", ".dkkffffkkw.", ".dkfffffflw.", "dkfffffffflw", "dkfffffffflw",
    "dkfffffffflw", "dkfffffffflw", ".dkfffffflw.", ".dllffffllw.", "..wwllllww..", "....wwww....",
};
constexpr const char* kRadioDot[] = {".xx.", "xxxx", "xxxx", ".xx."};

// The close box's cross, 8 x 7 from (4, 3) of a 16 x 14 caption button.
constexpr const char* kCloseCross[] = {
    "xx....xx", ".xx..xx.", "..xxxx..", "...xx...", "..xxxx..", ".xx..xx.", "xx....xx",
};

// The scroll arrows, centred in their square buttons.
constexpr const char* kArrowUp[] = {"...x...", "..xxx..", ".xxxxx.", "xxxxxxx"};
constexpr const char* kArrowDown[] = {"xxxxxxx", ".xxxxx.", "..xxx..", "...x..."};
constexpr const char* kArrowLeft[] = {"...x", "..xx", ".xxx", "xxxx", ".xxx", "..xx", "...x"};
constexpr const char* kArrowRight[] = {"x...", "xx..", "xxx.", "xxxx", "xxx.", "xx..", "x..."};

void drawButtonBox(const DrawTarget& t, const Region& clip, const RECT& r, UINT type, UINT state) {
  const LONG size = 13;
  const LONG top = r.top + (r.bottom - r.top - size) / 2;
  const RECT box{r.left, top, r.left + size, top + size};
  const bool inactive = (state & (DFCS_INACTIVE | DFCS_PUSHED)) != 0;
  const int field = inactive ? COLOR_BTNFACE : COLOR_WINDOW;
  const int mark = (state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
  if (type & DFCS_BUTTONRADIO) {
    drawPattern(t, clip, POINT{box.left, box.top}, kRadioRing, [field](char c) {
      switch (c) {
        case 'd': return COLOR_BTNSHADOW;
        case 'k': return COLOR_3DDKSHADOW;
        case 'w': return COLOR_BTNHIGHLIGHT;
        case 'l': return COLOR_3DLIGHT;
        case 'f': return field;
        default: return -1;
      }
    });
    if (state & DFCS_CHECKED) drawGlyph(t, clip, POINT{box.left + 4, box.top + 4}, kRadioDot, mark);
    return;
  }
  ring(t, clip, box, BF_RECT, {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT});
  ring(t, clip, shrunk(box, BF_RECT), BF_RECT, {COLOR_3DDKSHADOW, COLOR_3DLIGHT});
  raster::fillRect(*t.image, RECT{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}, &clip, raster::pixelOf(GetSysColor(field)));
  if (state & DFCS_CHECKED) drawGlyph(t, clip, POINT{box.left + 3, box.top + 3}, kCheckMark, mark);
}

// A glyph in the middle of a button face; pushed buttons move it by a pixel, inactive ones draw
// it embossed (highlight below right, shadow on top).
template <std::size_t N>
void drawFaceGlyph(const DrawTarget& t, const Region& clip, const RECT& face, const char* const (&rows)[N], UINT state) {
  const LONG width = static_cast<LONG>(std::char_traits<char>::length(rows[0]));
  const LONG height = static_cast<LONG>(N);
  POINT at{face.left + (face.right - face.left - width) / 2, face.top + (face.bottom - face.top - height) / 2};
  if (state & DFCS_PUSHED) {
    ++at.x;
    ++at.y;
  }
  if (state & DFCS_INACTIVE) {
    drawGlyph(t, clip, POINT{at.x + 1, at.y + 1}, rows, COLOR_BTNHIGHLIGHT);
    drawGlyph(t, clip, at, rows, COLOR_BTNSHADOW);
    return;
  }
  drawGlyph(t, clip, at, rows, COLOR_BTNTEXT);
}

// The face of a push button, caption button or scroll arrow: a soft raised edge (sunken when
// pushed; flat and pushed for a held scroll arrow) over the 3-D face.
RECT drawButtonFace(HDC dc, const RECT& rect, UINT state) {
  RECT r = rect;
  const UINT edge = (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
  DrawEdge(dc, &r, edge, BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST | ((state & DFCS_FLAT) ? BF_FLAT : 0u));
  return r;
}

}  // namespace

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
  DrawTarget t;
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!resolveTarget(dc, t)) return FALSE;
  recordCall("DrawEdge", dc, *rect, edge, flags);
  RECT r = *rect;
  const UINT sides = flags & BF_RECT;
  const bool outer = (edge & BDR_OUTER) != 0;
  const bool inner = (edge & BDR_INNER) != 0;
  if (t.image != nullptr) {
    const Region clip = t.clipInImage();
    RECT ri = t.toImage(r);
    if (outer) {
      ring(t, clip, ri, sides, outerColors(edge, flags));
      ri = shrunk(ri, sides);
    }
    if (inner) {
      ring(t, clip, ri, sides, innerColors(edge, flags));
      ri = shrunk(ri, sides);
    }
    if (flags & BF_MIDDLE) raster::fillRect(*t.image, ri, &clip, raster::pixelOf(GetSysColor(COLOR_BTNFACE)));
  }
  if (flags & BF_ADJUST) {
    if (outer) r = shrunk(r, sides);
    if (inner) r = shrunk(r, sides);
    *rect = r;
  }
  return TRUE;
}

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
  DrawTarget t;
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!resolveTarget(dc, t)) return FALSE;
  recordCall("DrawFrameControl", dc, *rect, type, state);
  switch (type) {
    case DFC_BUTTON:
      if (state & DFCS_BUTTONPUSH) {
        drawButtonFace(dc, *rect, state);
      } else if (t.image != nullptr) {
        drawButtonBox(t, t.clipInImage(), t.toImage(*rect), state & 0xFFu, state);
      }
      return TRUE;
    case DFC_CAPTION: {
      if ((state & 0xFFu) != DFCS_CAPTIONCLOSE) return FALSE;
      const RECT face = drawButtonFace(dc, *rect, state);
      if (t.image != nullptr) drawFaceGlyph(t, t.clipInImage(), t.toImage(face), kCloseCross, state);
      return TRUE;
    }
    case DFC_SCROLL: {
      const UINT part = state & 0xFFu;
      if (part > DFCS_SCROLLRIGHT) return FALSE;
      const RECT face = drawButtonFace(dc, *rect, (state & DFCS_PUSHED) ? (state | DFCS_FLAT) : state);
      if (t.image == nullptr) return TRUE;
      const Region clip = t.clipInImage();
      const RECT at = t.toImage(face);
      if (part == DFCS_SCROLLUP) drawFaceGlyph(t, clip, at, kArrowUp, state);
      if (part == DFCS_SCROLLDOWN) drawFaceGlyph(t, clip, at, kArrowDown, state);
      if (part == DFCS_SCROLLLEFT) drawFaceGlyph(t, clip, at, kArrowLeft, state);
      if (part == DFCS_SCROLLRIGHT) drawFaceGlyph(t, clip, at, kArrowRight, state);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
