// An exact test of closed rings on integer points, written apart from the editor's own rules so
// that it can judge them, and the rings of the fields that a rule-script document stores. A ring
// is simple when it has at least three nodes, no two nodes coincide, edges that follow each
// other meet only at their shared node and no two other edges meet at all (touching counts).
// All arithmetic is on 64-bit integers, exact for coordinates within +-2^30.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/wizard/task_model/GeometryRecord.h"
#include "common/wizard/task_model/RuleScriptDocument.h"

namespace geometrytest {

struct IntPoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const IntPoint&) const = default;
};
using Ring = std::vector<IntPoint>;

// The sign of (a - o) x (b - o).
inline int turn(const IntPoint& o, const IntPoint& a, const IntPoint& b) {
  const std::int64_t v = (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// p lies on the segment a-b, its ends included.
inline bool onClosedSegment(const IntPoint& p, const IntPoint& a, const IntPoint& b) {
  return turn(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// The closed segments a-b and c-d have a point in common.
inline bool segmentsMeet(const IntPoint& a, const IntPoint& b, const IntPoint& c, const IntPoint& d) {
  if (turn(c, d, a) * turn(c, d, b) < 0 && turn(a, b, c) * turn(a, b, d) < 0) return true;
  return onClosedSegment(a, c, d) || onClosedSegment(b, c, d) || onClosedSegment(c, a, b) || onClosedSegment(d, a, b);
}

inline bool simpleRing(const Ring& p) {
  const std::size_t n = p.size();
  if (n < 3) return false;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      if (p[i] == p[j]) return false;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const IntPoint& a = p[i];
    const IntPoint& b = p[(i + 1) % n];
    for (std::size_t j = i + 1; j < n; ++j) {
      const IntPoint& c = p[j];
      const IntPoint& d = p[(j + 1) % n];
      if (j == i + 1) {
        // b = c: the two edges may share only that node.
        if (onClosedSegment(a, c, d) || onClosedSegment(d, a, b)) return false;
      } else if (i == 0 && j == n - 1) {
        // d = a.
        if (onClosedSegment(b, c, d) || onClosedSegment(c, a, b)) return false;
      } else if (segmentsMeet(a, b, c, d)) {
        return false;
      }
    }
  }
  return true;
}

// The stored nodes of a field record.
inline Ring fieldRing(const FieldGeometry& field) {
  Ring ring;
  for (unsigned i = 0; i < field.pointCount && i < kFieldMaxPoints; ++i) ring.push_back(IntPoint{field.x[i], field.y[i]});
  return ring;
}

// The rings of every field that the document holds, in its order.
inline std::vector<Ring> storedFieldRings(const RuleScriptDocument& document) {
  std::vector<Ring> rings;
  for (int i = 0; i < document.geometryCount(); ++i) {
    const GeometryRecord* r = document.geometryAt(i);
    if (r != nullptr && r->kind == geometrykind::Field) rings.push_back(fieldRing(r->field));
  }
  return rings;
}

}  // namespace geometrytest
