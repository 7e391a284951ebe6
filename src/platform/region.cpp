/*
 * Implements set operations on an area stored as rectangles without overlap. Adding keeps the
 * stored rectangles and cuts the new one down to what they leave uncovered, while subtracting cuts
 * the stored ones; both go through appendDifference. Because no pixel is held twice, area is a
 * plain sum, and sameArea compares two regions by subtracting each from the other.
 */
#include "platform/region.h"

#include <algorithm>

namespace platform {

namespace {

// Appends the parts of `r` outside `cut` (at most four rectangles).
void appendDifference(const RECT& r, const RECT& cut, std::vector<RECT>& out) {
  const RECT overlap = intersection(r, cut);
  if (isEmpty(overlap)) {
    out.push_back(r);
    return;
  }
  // The bands above and below take the full width and the side pieces only the height of the
  // overlap, so the parts stay disjoint. Cutting {3,3,6,6} out of {0,0,10,10} gives {0,0,10,3},
  // {0,6,10,10}, {0,3,3,6} and {6,3,10,6}.
  if (r.top < overlap.top) out.push_back(RECT{r.left, r.top, r.right, overlap.top});
  if (overlap.bottom < r.bottom) out.push_back(RECT{r.left, overlap.bottom, r.right, r.bottom});
  if (r.left < overlap.left) out.push_back(RECT{r.left, overlap.top, overlap.left, overlap.bottom});
  if (overlap.right < r.right) out.push_back(RECT{overlap.right, overlap.top, r.right, overlap.bottom});
}

}  // namespace

void Region::add(const RECT& rect) {
  if (isEmpty(rect)) return;
  // Keep the existing rectangles and add only the parts of `rect` that none covers.
  std::vector<RECT> pieces{rect};
  for (const RECT& existing : m_rects) {
    std::vector<RECT> next;
    for (const RECT& piece : pieces) appendDifference(piece, existing, next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  m_rects.insert(m_rects.end(), pieces.begin(), pieces.end());
}

void Region::subtract(const RECT& rect) {
  if (isEmpty(rect) || m_rects.empty()) return;
  std::vector<RECT> next;
  next.reserve(m_rects.size());
  for (const RECT& r : m_rects) appendDifference(r, rect, next);
  m_rects.swap(next);
}

void Region::add(const Region& other) {
  for (const RECT& r : other.m_rects) add(r);
}

void Region::subtract(const Region& other) {
  for (const RECT& r : other.m_rects) subtract(r);
}

void Region::clip(const RECT& rect) {
  std::vector<RECT> next;
  for (const RECT& r : m_rects) {
    const RECT part = intersection(r, rect);
    if (!isEmpty(part)) next.push_back(part);
  }
  m_rects.swap(next);
}

void Region::offset(LONG dx, LONG dy) {
  for (RECT& r : m_rects) r = offsetBy(r, dx, dy);
}

RECT Region::bounds() const {
  if (m_rects.empty()) return RECT{0, 0, 0, 0};
  // Starts from a real rectangle, since starting from zeros would pull the origin into the result.
  RECT b = m_rects.front();
  for (const RECT& r : m_rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::contains(POINT point) const {
  return std::any_of(m_rects.begin(), m_rects.end(), [&](const RECT& r) {
    // Right and bottom edges lie outside, so rectangles side by side share no point.
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
  });
}

bool Region::intersects(const RECT& rect) const {
  return std::any_of(m_rects.begin(), m_rects.end(),
                     [&](const RECT& r) { return !isEmpty(intersection(r, rect)); });
}

long long Region::area() const {
  long long total = 0;
  for (const RECT& r : m_rects) {
    // Widened before multiplying, so a 100000 by 100000 rectangle gives 10000000000 without 32-bit
    // overflow.
    total += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
  }
  return total;
}

bool Region::sameArea(const Region& other) const {
  Region a = *this;
  a.subtract(other);
  Region b = other;
  b.subtract(*this);
  return a.empty() && b.empty();
}

}  // namespace platform
