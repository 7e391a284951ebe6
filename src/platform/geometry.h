#pragma once
// Rectangles, points and sizes in integer pixels, with the rectangle helpers of the window
// layer. A rectangle covers left <= x < right, top <= y < bottom; it is empty when its width or
// height is not positive.

#include "platform/base.h"

struct POINT {
  LONG x;
  LONG y;
};
using LPPOINT = POINT*;

struct SIZE {
  LONG cx;
  LONG cy;
};
using LPSIZE = SIZE*;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// A point packed in 16-bit halves, as mouse messages carry it.
struct POINTS {
  SHORT x;
  SHORT y;
};

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT destination, const RECT* source);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
// The common part of a and b; FALSE (destination emptied) when they do not overlap.
BOOL IntersectRect(LPRECT destination, const RECT* a, const RECT* b);
// The smallest rectangle holding both; an empty operand is left out. FALSE when both are empty.
BOOL UnionRect(LPRECT destination, const RECT* a, const RECT* b);

namespace platform {

inline RECT makeRect(LONG left, LONG top, LONG right, LONG bottom) { return RECT{left, top, right, bottom}; }
inline bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT intersection(const RECT& a, const RECT& b);
RECT offsetBy(RECT r, LONG dx, LONG dy);

}  // namespace platform

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
