// Edges and frame controls in the classic colours.
#include <algorithm>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_paint.h"
#include "platform/gdi/raster.h"
#include "platform/system_params.h"

using namespace platform;

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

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

EdgeColors outerColors(UINT edge, UINT flags) {
  if (flags & BF_MONO) return {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
  if (flags & BF_FLAT) return {COLOR_BTNSHADOW, COLOR_BTNSHADOW};
  if (edge & BDR_RAISEDOUTER) return {COLOR_3DLIGHT, COLOR_3DDKSHADOW};
  return {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
}

EdgeColors innerColors(UINT edge, UINT flags) {
  if (flags & (BF_MONO | BF_FLAT)) return {COLOR_BTNFACE, COLOR_BTNFACE};
  if (edge & BDR_RAISEDINNER) return {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
  return {COLOR_3DDKSHADOW, COLOR_3DLIGHT};
}

RECT shrunk(const RECT& r, UINT sides) {
  return RECT{r.left + ((sides & BF_LEFT) ? 1 : 0), r.top + ((sides & BF_TOP) ? 1 : 0), r.right - ((sides & BF_RIGHT) ? 1 : 0),
              r.bottom - ((sides & BF_BOTTOM) ? 1 : 0)};
}

void drawCheckMark(const DrawTarget& t, const Region& clip, const RECT& box, std::uint32_t color) {
  // Seven columns: down three, then up four, three pixels high each.
  const LONG x0 = box.left + 3;
  const LONG y0 = box.top + 5;
  for (int i = 0; i < 7; ++i) {
    const LONG y = i < 3 ? y0 + i : y0 + 4 - (i - 2);
    raster::fillRect(*t.image, RECT{x0 + i, y, x0 + i + 1, y + 3}, &clip, color);
  }
}

void drawButtonBox(const DrawTarget& t, const Region& clip, const RECT& r, UINT type, UINT state) {
  const LONG size = 13;
  const LONG top = r.top + (r.bottom - r.top - size) / 2;
  const RECT box{r.left, top, r.left + size, top + size};
  const bool inactive = (state & (DFCS_INACTIVE | DFCS_PUSHED)) != 0;
  const std::uint32_t face = raster::pixelOf(GetSysColor(inactive ? COLOR_BTNFACE : COLOR_WINDOW));
  const std::uint32_t mark = raster::pixelOf(GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  if (type & DFCS_BUTTONRADIO) {
    const BrushPaint brush{true, false, face};
    const PenPaint pen{true, false, PS_SOLID, 1, raster::pixelOf(GetSysColor(COLOR_BTNSHADOW))};
    paintShape(t, clip, brush, pen, box, [&](cairo_t* cr) {
      cairo_arc(cr, box.left + size / 2.0, box.top + size / 2.0, size / 2.0 - 0.5, 0, 2 * kPi);
    });
    if (state & DFCS_CHECKED) {
      raster::fillRect(*t.image, RECT{box.left + 5, box.top + 4, box.left + 8, box.top + 9}, &clip, mark);
      raster::fillRect(*t.image, RECT{box.left + 4, box.top + 5, box.left + 9, box.top + 8}, &clip, mark);
    }
    return;
  }
  ring(t, clip, box, BF_RECT, {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT});
  ring(t, clip, shrunk(box, BF_RECT), BF_RECT, {COLOR_3DDKSHADOW, COLOR_3DLIGHT});
  raster::fillRect(*t.image, RECT{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}, &clip, face);
  if (state & DFCS_CHECKED) drawCheckMark(t, clip, box, mark);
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
  if (type != DFC_BUTTON) return FALSE;
  if (state & DFCS_BUTTONPUSH) {
    RECT r = *rect;
    const UINT edge = (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
    return DrawEdge(dc, &r, edge, BF_RECT | BF_MIDDLE | (state & DFCS_FLAT ? BF_FLAT : 0));
  }
  if (t.image != nullptr) drawButtonBox(t, t.clipInImage(), t.toImage(*rect), state & 0xFFu, state);
  return TRUE;
}
