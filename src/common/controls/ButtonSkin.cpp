/*
 * Paints one frame of a vertical strip in up to nine blits. skinFrameRect gives the source
 * rectangle of a frame, and drawNineSlice fits the margins to the target, then hands each corner,
 * edge and the centre to copyPart. Nothing is kept between calls, and the margins arrive by value,
 * so adjusting them leaves the caller's copy alone.
 */
#include "common/controls/ButtonSkin.h"

RECT skinFrameRect(int skinWidth, int skinHeight, int count, int frame) {
  // Multiplying before dividing spreads the rounding: a height of 100 with 3 frames gives tops 0,
  // 33 and 66, each 33 rows high. The count must not be zero.
  const int top = skinHeight * frame / count;
  return RECT{0, top, skinWidth, top + skinHeight / count};
}

namespace {

// One part: unscaled when the sizes agree, else stretched; parts of no size are left out.
void copyPart(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh) {
  if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return;
  if (width == sw && height == sh) {
    BitBlt(target, x, y, width, height, source, sx, sy, SRCCOPY);
  } else {
    StretchBlt(target, x, y, width, height, source, sx, sy, sw, sh, SRCCOPY);
  }
}

}  // namespace

bool drawNineSlice(HDC target, int width, int height, HDC source, const RECT& frame, SkinMargins m) {
  if (width < m.horizontal || height < m.vertical) return false;
  // With the default margins and a width of 20 (below 32), left becomes 8 + 4 / 2 = 10 and right
  // 20 - 10 = 10, so mw is 0. The grown margins also size the source corners, which therefore stay
  // unscaled.
  if (width < 2 * m.horizontal) {
    m.left += (width - m.horizontal) / 2;
    m.horizontal = width;
  }
  if (height < 2 * m.vertical) {
    m.top += (height - m.vertical) / 2;
    m.vertical = height;
  }
  const int right = m.horizontal - m.left;
  const int bottom = m.vertical - m.top;
  const int sw = frame.right - frame.left;
  const int sh = frame.bottom - frame.top;
  const int sx = frame.left;
  const int sy = frame.top;
  // Widths and heights of the middle column and row, in the target and in the frame.
  const int mw = width - m.left - right;
  const int mh = height - m.top - bottom;
  // Zero or negative when the frame has no middle; copyPart then skips those parts.
  const int smw = sw - m.left - right;
  const int smh = sh - m.top - bottom;
  // Corners.
  copyPart(target, 0, 0, m.left, m.top, source, sx, sy, m.left, m.top);
  copyPart(target, width - right, 0, right, m.top, source, sx + sw - right, sy, right, m.top);
  copyPart(target, 0, height - bottom, m.left, bottom, source, sx, sy + sh - bottom, m.left, bottom);
  copyPart(target, width - right, height - bottom, right, bottom, source, sx + sw - right, sy + sh - bottom, right, bottom);
  // Edges.
  copyPart(target, m.left, 0, mw, m.top, source, sx + m.left, sy, smw, m.top);
  copyPart(target, m.left, height - bottom, mw, bottom, source, sx + m.left, sy + sh - bottom, smw, bottom);
  copyPart(target, 0, m.top, m.left, mh, source, sx, sy + m.top, m.left, smh);
  copyPart(target, width - right, m.top, right, mh, source, sx + sw - right, sy + m.top, right, smh);
  // Centre.
  copyPart(target, m.left, m.top, mw, mh, source, sx + m.left, sy + m.top, smw, smh);
  return true;
}
