#pragma once
// The nine-slice drawing of a push-button skin: a bitmap of frames stacked vertically, of which
// one is copied into a rectangle with its corners unscaled and its edges and centre stretched.

#include "platform/gdi/gdi.h"

struct SkinMargins {
  int left = 8;
  int top = 9;
  int horizontal = 16;  // left + right
  int vertical = 18;    // top + bottom
};

// The frame of index `frame` (of `count`) of a skin `skinWidth` x `skinHeight`: frame i starts at
// row height * i / count.
RECT skinFrameRect(int skinWidth, int skinHeight, int count, int frame);

// Copies the frame (in `source`) into `target`'s rectangle of width x height at (0, 0). When the
// rectangle is narrower than twice the horizontal margins the centre column disappears: the left
// margin grows by half of (width - horizontal) and the right takes the rest; the same
// vertically. False, nothing drawn, when the rectangle is smaller than the margins.
bool drawNineSlice(HDC target, int width, int height, HDC source, const RECT& frame, SkinMargins margins);
