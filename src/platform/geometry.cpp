/*
 * Implements the rectangle calls over two value-returning helpers, intersection and offsetBy. The
 * public calls check their pointers first and leave the destination untouched when one is null.
 * Since results are computed before being assigned, a destination may also be one of the operands.
 */
#include "platform/geometry.h"

#include <algorithm>

namespace platform {

RECT intersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Without this, ranges 0-10 and 20-30 would leave left = 20 and right = 10; every empty result
  // becomes the same zero rectangle.
  if (isEmpty(r)) r = RECT{0, 0, 0, 0};
  return r;
}

RECT offsetBy(RECT r, LONG dx, LONG dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  return r;
}

}  // namespace platform

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT destination, const RECT* source) {
  if (destination == nullptr || source == nullptr) return FALSE;
  *destination = *source;
  return TRUE;
}

// A null pointer counts as empty here, whereas EqualRect and PtInRect answer FALSE for it.
BOOL IsRectEmpty(const RECT* rect) { return rect == nullptr || platform::isEmpty(*rect) ? TRUE : FALSE; }

BOOL EqualRect(const RECT* a, const RECT* b) {
  return a != nullptr && b != nullptr && *a == *b ? TRUE : FALSE;
}

BOOL PtInRect(const RECT* rect, POINT point) {
  if (rect == nullptr) return FALSE;
  return point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom
             ? TRUE
             : FALSE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  *rect = platform::offsetBy(*rect, dx, dy);
  return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  // Negative amounts shrink, and nothing stops the edges from crossing: 0-10 with dx = -6 becomes
  // 6-4, which counts as empty.
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(LPRECT destination, const RECT* a, const RECT* b) {
  if (destination == nullptr || a == nullptr || b == nullptr) return FALSE;
  *destination = platform::intersection(*a, *b);
  return platform::isEmpty(*destination) ? FALSE : TRUE;
}

BOOL UnionRect(LPRECT destination, const RECT* a, const RECT* b) {
  if (destination == nullptr || a == nullptr || b == nullptr) return FALSE;
  const bool emptyA = platform::isEmpty(*a);
  const bool emptyB = platform::isEmpty(*b);
  if (emptyA && emptyB) {
    *destination = RECT{0, 0, 0, 0};
    return FALSE;
  }
  // Taking the minimum and maximum with an empty operand at 50,50 would stretch 0,0-10,10 out to
  // 50,50.
  if (emptyA) {
    *destination = *b;
  } else if (emptyB) {
    *destination = *a;
  } else {
    *destination = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                        std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}
