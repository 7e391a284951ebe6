#pragma once
// An area of pixels as a set of disjoint rectangles: the update region of a window, and the
// base of the drawing layer's regions. Operations keep the rectangles disjoint; they do not
// merge neighbours, so two regions covering the same pixels may hold different rectangles
// (compare with sameArea).

#include <vector>

#include "platform/geometry.h"

namespace platform {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& rect) { add(rect); }

  void add(const RECT& rect);
  void subtract(const RECT& rect);
  void add(const Region& other);
  void subtract(const Region& other);
  // Keeps only the part inside `rect`.
  void clip(const RECT& rect);
  void offset(LONG dx, LONG dy);
  void clear() { m_rects.clear(); }

  bool empty() const { return m_rects.empty(); }
  // The smallest rectangle around the region; all zero when empty.
  RECT bounds() const;
  bool contains(POINT point) const;
  bool intersects(const RECT& rect) const;
  long long area() const;
  bool sameArea(const Region& other) const;
  const std::vector<RECT>& rects() const { return m_rects; }

 private:
  std::vector<RECT> m_rects;
};

}  // namespace platform
