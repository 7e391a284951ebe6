#include "common/rule_engine/world_state/VCDRegionDetector.h"

#include <algorithm>

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/world_state/VCDObjectState.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/stream/VCDBitStreamReader.h"

namespace {

struct Point {
  std::int64_t x;
  std::int64_t y;
};

Point pointOf(const ImageArea& f, std::uint32_t i) { return Point{f.x[i], f.y[i]}; }

// The crossing rule of one edge from a to c for the point q: +1 / -1 when q lies on the inner
// side of an edge whose y range (half-open, lo.y <= q.y < hi.y) holds q.y.
int edgeCrossing(Point a, Point c, Point q) {
  const bool upwards = c.y < a.y;
  const Point lo = upwards ? c : a;
  const Point hi = upwards ? a : c;
  if (lo.y <= q.y && q.y < hi.y &&
      (q.x - lo.x) * (hi.y - lo.y) - (hi.x - lo.x) * (q.y - lo.y) > 0)
    return upwards ? 1 : -1;
  return 0;
}

// Edge code: 0 rightwards and not downwards, 1 rightwards and downwards, 2 leftwards and
// downwards, 3 leftwards and not downwards.
int edgeCode(Point a, Point c) {
  int k = a.y < c.y ? 1 : 0;
  if (c.x < a.x) k = 3 - k;
  return k;
}

// The box tests: the corner q of the box against the field moved edge by edge by the box's
// extent (w, h), with the correction of step 3 at the corners that the move opens.
int boxCount(const ImageArea& f, std::int64_t w, std::int64_t h, Point q, bool covering) {
  const std::uint32_t n = f.pointCount;
  int count = 0;
  int kprev = edgeCode(pointOf(f, n >= 2 ? n - 2 : 0), pointOf(f, n - 1));
  for (std::uint32_t i = 0; i < n; ++i) {
    const Point a = pointOf(f, i == 0 ? n - 1 : i - 1);
    const Point c = pointOf(f, i);
    const int k = edgeCode(a, c);
    const Point o{(k == 1 || k == 2) ? w : 0, (k == 2 || k == 3) ? h : 0};
    count += edgeCrossing(Point{a.x + o.x, a.y + o.y}, Point{c.x + o.x, c.y + o.y}, q);
    const int kr = (k - 2) & 3;
    const int kpr = (kprev - 2) & 3;
    if (!covering) {
      if (a.y <= q.y && q.y < a.y + h) {
        if (kr < kpr && a.x + w < q.x) count -= 1;
        if (k < kprev && a.x < q.x) count += 1;
      }
    } else if (a.y + h <= q.y && q.y < a.y) {
      if (kpr < kr && a.x + w < q.x) count -= 1;
      if (kprev < k && a.x < q.x) count += 1;
    }
    kprev = k;
  }
  return count;
}

}  // namespace

C_VCDRegionDetector::C_VCDRegionDetector(std::uint16_t width, std::uint16_t height)
    : m_width(width), m_height(height), m_field() {}

bool C_VCDRegionDetector::configure(const std::uint8_t* payload, std::uint32_t length) {
  C_VCDBitStreamReader reader(payload, length);
  if (payload == nullptr || !decodeZAMConfigImageArea(reader, m_field)) return false;
  const std::uint32_t n = m_field.pointCount;
  std::int64_t orientation = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    m_field.x[i] = static_cast<std::uint16_t>(normalisedToPixels(m_field.x[i], m_width));
    m_field.y[i] = static_cast<std::uint16_t>(normalisedToPixels(m_field.y[i], m_height));
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    const Point p = pointOf(m_field, i == 0 ? n - 1 : i - 1);
    const Point c = pointOf(m_field, i);
    orientation += p.x * c.y - p.y * c.x;
  }
  if (orientation < 0 && n > 1) {
    std::reverse(m_field.x, m_field.x + n);
    std::reverse(m_field.y, m_field.y + n);
  }
  m_bounds = Bounds{};
  const std::uint32_t tested = std::min<std::uint32_t>(n, kZamFieldMaxPoints);
  if (tested > 0) {
    m_bounds = Bounds{m_field.x[0], m_field.y[0], m_field.x[0], m_field.y[0]};
    for (std::uint32_t i = 1; i < tested; ++i) {
      m_bounds.left = std::min<std::int32_t>(m_bounds.left, m_field.x[i]);
      m_bounds.right = std::max<std::int32_t>(m_bounds.right, m_field.x[i]);
      m_bounds.top = std::min<std::int32_t>(m_bounds.top, m_field.y[i]);
      m_bounds.bottom = std::max<std::int32_t>(m_bounds.bottom, m_field.y[i]);
    }
  }
  return true;
}

// The parity of the edges whose crossing rule counts the point: an edge counts when exactly one
// end lies at or above the point's row (the half-open y range) and the point lies on its inner
// side; the sign of each crossing does not change the parity.
std::int8_t C_VCDRegionDetector::isPointInside(std::int32_t x, std::int32_t y,
                                               const ImageArea& field) {
  const std::uint32_t n = std::min<std::uint32_t>(field.pointCount, kZamFieldMaxPoints);
  if (n == 0) return kFieldOutside;
  const Point q{x, y};
  bool odd = false;
  Point a = pointOf(field, n - 1);
  for (std::uint32_t i = 0; i < n; ++i) {
    const Point c = pointOf(field, i);
    const bool aBelow = a.y <= q.y, cBelow = c.y <= q.y;
    if (aBelow != cBelow) {
      const Point lo = cBelow ? c : a;
      const Point hi = cBelow ? a : c;
      if ((q.x - lo.x) * (hi.y - lo.y) - (hi.x - lo.x) * (q.y - lo.y) > 0) odd = !odd;
    }
    a = c;
  }
  return odd ? kFieldInside : kFieldOutside;
}

std::int8_t C_VCDRegionDetector::isBoxIntersecting(std::int32_t left, std::int32_t top,
                                                   std::int32_t right, std::int32_t bottom,
                                                   const ImageArea& field) {
  if (field.pointCount == 0 || field.pointCount > kZamFieldMaxPoints) return kFieldOutside;
  const std::int64_t w = std::int64_t{right} - left;
  const std::int64_t h = std::int64_t{bottom} - top;
  return boxCount(field, w, h, Point{right, bottom}, false) > 0 ? kFieldInside : kFieldOutside;
}

std::int8_t C_VCDRegionDetector::isBoxCovered(std::int32_t left, std::int32_t top,
                                              std::int32_t right, std::int32_t bottom,
                                              const ImageArea& field) {
  if (field.pointCount == 0 || field.pointCount > kZamFieldMaxPoints) return kFieldOutside;
  const std::int64_t w = std::int64_t{left} - right;
  const std::int64_t h = std::int64_t{top} - bottom;
  return boxCount(field, w, h, Point{left, top}, true) > 0 ? kFieldInside : kFieldOutside;
}

std::int8_t C_VCDRegionDetector::testRecord(const C_VCDObjectState& r, const ImageArea& field) {
  if ((field.objectSet & kFieldBoundingBox) != 0) {
    return (field.objectSet & kFieldCovering) != 0
               ? isBoxCovered(r.left, r.top, r.right, r.bottom, field)
               : isBoxIntersecting(r.left, r.top, r.right, r.bottom, field);
  }
  const C_VCDTrajectoryEntry& e = newestEntry(r);
  if ((field.objectSet & kFieldFootPoint) != 0) return isPointInside(e.footX, e.footY, field);
  return isPointInside(e.baryX, e.baryY, field);
}

// A point left of every edge, right of every edge, above the top row or at or below the bottom
// row crosses no edge on its inner side, or crosses an even number of them: it is outside, as
// isPointInside would find.
std::int8_t C_VCDRegionDetector::testOwnRecord(const C_VCDObjectState& r) const {
  if ((m_field.objectSet & kFieldBoundingBox) == 0) {
    const C_VCDTrajectoryEntry& e = newestEntry(r);
    const bool foot = (m_field.objectSet & kFieldFootPoint) != 0;
    const std::int32_t x = foot ? e.footX : e.baryX, y = foot ? e.footY : e.baryY;
    if (x < m_bounds.left || x > m_bounds.right || y < m_bounds.top || y >= m_bounds.bottom)
      return kFieldOutside;
  }
  return testRecord(r, m_field);
}

void C_VCDRegionDetector::reset(std::uint16_t width, std::uint16_t height) {
  (void)width;
  (void)height;
  m_objectsInside = 0;
}

void C_VCDRegionDetector::initObjectState(std::uint8_t* state) {
  if (state == nullptr) return;
  State* s = stateOf<State>(state);
  s->current = 0;
  s->box[0] = s->box[1] = s->box[2] = s->box[3] = 0;
}

std::int8_t C_VCDRegionDetector::reportedResult(const std::uint8_t* state) {
  return stateOf<State>(const_cast<std::uint8_t*>(state))->reported;
}

void C_VCDRegionDetector::evaluateObject(const C_VCDObjectState& object, std::uint8_t* state,
                                         C_EventSink& sink) {
  evaluate(object, state, sink, true);
}

// Faces are followed like objects (their results serve the field conditions and the best-face
// detector), but raise no field events.
void C_VCDRegionDetector::evaluateObject2(const C_VCDObjectState& face, std::uint8_t* state,
                                          C_EventSink& sink) {
  evaluate(face, state, sink, false);
}

void C_VCDRegionDetector::evaluate(const C_VCDObjectState& record, std::uint8_t* state,
                                   C_EventSink& sink, bool raiseEvents) {
  if (state == nullptr) return;
  State* s = stateOf<State>(state);
  const std::int8_t r = testOwnRecord(record);
  const std::uint32_t now = newestEntry(record).time;
  if (r == kFieldInside) ++m_objectsInside;
  if (s->current == 0) {
    s->current = r;
    s->reported = r;
    s->changeTime = now;
  }
  if (r != s->current) {
    s->current = r;
    s->changeTime = now;
    s->box[0] = static_cast<std::uint32_t>(record.left);
    s->box[1] = static_cast<std::uint32_t>(record.top);
    s->box[2] = static_cast<std::uint32_t>(record.right);
    s->box[3] = static_cast<std::uint32_t>(record.bottom);
  }
  if (r == s->reported) return;
  if (static_cast<std::int32_t>(now - s->changeTime) < static_cast<std::int32_t>(m_field.debounceTime))
    return;
  s->reported = r;
  if (!raiseEvents) return;
  const std::uint32_t kind = r == kFieldInside ? kEventKindEnteredField : kEventKindLeftField;
  raise(sink, makeEventId(kind, m_field.id), s->changeTime, s->changeTime, record.objectId, 0,
        s->box[0], s->box[1], s->box[2], s->box[3]);
}
