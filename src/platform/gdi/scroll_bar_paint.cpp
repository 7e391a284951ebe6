// The scroll bars of a window's frame in the classic look: arrow buttons, the shaft in the
// 50 % pattern of highlight and face (inverted where a page area is held), the thumb as a raised
// button, and the face-coloured corner between two bars.
#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/drawing_state.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/window_pictures.h"
#include "platform/system_params.h"
#include "platform/window.h"

namespace platform {

namespace {

// The shaft's pattern over `area` (window coordinates), aligned to the window's origin.
void fillShaft(HDC dc, const RECT& area, bool pressed) {
  DrawTarget t;
  if (isEmpty(area) || !resolveTarget(dc, t) || t.image == nullptr) return;
  recordCall("ScrollBarShaft", dc, area, pressed ? 1 : 0);
  std::uint32_t light = raster::pixelOf(GetSysColor(COLOR_BTNHIGHLIGHT));
  std::uint32_t face = raster::pixelOf(GetSysColor(COLOR_BTNFACE));
  if (pressed) {
    // Inverts the colour bits and keeps the top byte 0: 0xC0C0C0 becomes 0x3F3F3F.
    light = ~light & raster::kColorBits;
    face = ~face & raster::kColorBits;
  }
  const Region clip = t.clipInImage();
  const RECT image = t.toImage(area);
  // Taking the pattern's phase from the window's origin lets the parts before and after the thumb,
  // and partial repaints, join without a seam.
  const POINT origin = t.toImage(POINT{0, 0});
  raster::forEachClipped(*t.image, image, &clip, [&](const RECT& part) {
    for (LONG y = part.top; y < part.bottom; ++y) {
      std::uint32_t* row = t.image->pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(t.image->width);
      // Window pixel (3, 4) has the odd sum 7 and gets the face colour; its neighbour (4, 4) gets
      // the highlight.
      for (LONG x = part.left; x < part.right; ++x) row[x] = ((x - origin.x + y - origin.y) & 1) == 0 ? light : face;
    }
  });
}

void paintBar(HDC dc, const ScrollBarLook& look) {
  // Local copies, as the drawing calls take non-const pointers and look is const.
  RECT first = look.firstArrow;
  RECT last = look.lastArrow;
  auto arrowState = [&](ScrollPart part, bool disabled) {
    return (look.pressed == part ? DFCS_PUSHED : 0u) | (disabled ? DFCS_INACTIVE : 0u);
  };
  DrawFrameControl(dc, &first, DFC_SCROLL,
                   (look.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | arrowState(ScrollPart::FirstArrow, look.firstDisabled));
  DrawFrameControl(dc, &last, DFC_SCROLL,
                   (look.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | arrowState(ScrollPart::LastArrow, look.lastDisabled));
  // Starting from the whole bar keeps its thickness; just the long side is cut back to the space
  // between the arrows.
  RECT shaft = look.bar;
  if (look.vertical) {
    shaft.top = look.firstArrow.bottom;
    shaft.bottom = look.lastArrow.top;
  } else {
    shaft.left = look.firstArrow.right;
    shaft.right = look.lastArrow.left;
  }
  // Without a thumb there are no page areas to hold, so the shaft is painted in one piece and
  // never inverted.
  if (isEmpty(look.thumb)) {
    fillShaft(dc, shaft, false);
    return;
  }
  // A thumb touching an arrow leaves an empty rectangle on that side, which fillShaft skips.
  RECT before = shaft;
  RECT after = shaft;
  if (look.vertical) {
    before.bottom = look.thumb.top;
    after.top = look.thumb.bottom;
  } else {
    before.right = look.thumb.left;
    after.left = look.thumb.right;
  }
  fillShaft(dc, before, look.pressed == ScrollPart::PageBefore);
  fillShaft(dc, after, look.pressed == ScrollPart::PageAfter);
  RECT thumb = look.thumb;
  // BF_MIDDLE fills the inside of the thumb, which neither shaft part has covered.
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

}  // namespace

void paintScrollBars(HWND window, HDC dc) {
  ScrollBarLook vertical;
  ScrollBarLook horizontal;
  // Both looks are fetched before painting, because the corner needs to know whether the two bars
  // exist together.
  const bool hasVertical = scrollBarLook(window, SB_VERT, vertical);
  const bool hasHorizontal = scrollBarLook(window, SB_HORZ, horizontal);
  if (hasVertical) paintBar(dc, vertical);
  if (hasHorizontal) paintBar(dc, horizontal);
  if (hasVertical && hasHorizontal) {
    // The columns come from the vertical bar and the rows from the horizontal one, giving the
    // square where they would cross.
    RECT corner{vertical.bar.left, horizontal.bar.top, vertical.bar.right, horizontal.bar.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

}  // namespace platform
