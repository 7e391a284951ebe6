// Operations on decoded trajectories: resetting, motion precision, interpolation into one
// point per frame and its inverse, simplification.
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/util/VCDAlloc.h"
#include "common/vcd/stream/VCDFaceTrajectory.h"
#include "common/vcd/stream/VCDTrajectory.h"
#include "common/vcd/stream/VCDTrajectoryCoordinates.h"

namespace {

void trace(const char* text) {
  if (traceEnabled(0)) tracePuts(text);
}

// Motion pairs to running sums along the list and back (16-bit wrap-around).
void motionToSums(List<C_VCDTrajectoryControlPoint>& points) {
  std::uint16_t sx = 0;
  std::uint16_t sy = 0;
  for (C_VCDTrajectoryControlPoint& p : points) {
    sx = static_cast<std::uint16_t>(sx + static_cast<std::uint16_t>(p.motionX));
    sy = static_cast<std::uint16_t>(sy + static_cast<std::uint16_t>(p.motionY));
    p.motionX = static_cast<std::int16_t>(sx);
    p.motionY = static_cast<std::int16_t>(sy);
  }
}

void sumsToMotion(List<C_VCDTrajectoryControlPoint>& points) {
  std::uint16_t px = 0;
  std::uint16_t py = 0;
  for (C_VCDTrajectoryControlPoint& p : points) {
    const std::uint16_t sx = static_cast<std::uint16_t>(p.motionX);
    const std::uint16_t sy = static_cast<std::uint16_t>(p.motionY);
    p.motionX = static_cast<std::int16_t>(static_cast<std::uint16_t>(sx - px));
    p.motionY = static_cast<std::int16_t>(static_cast<std::uint16_t>(sy - py));
    px = sx;
    py = sy;
  }
}

// Builds the per-frame list: before every point with a gap, `gap` points interpolated from its
// predecessor. The old items go back to the pool as they are copied.
template <typename Point>
bool interpolatePoints(List<Point>& points, bool second) {
  List<Point> fresh;
  fresh.setAllocator(points.getAllocator());
  Point q{};
  bool haveQ = false;
  while (!points.empty()) {
    const Point p = points.front();
    if (haveQ && p.gap > 0) {
      const std::uint32_t n = p.gap + 1u;
      std::int64_t qv[kVcdMaxPointCoordinates];
      std::int64_t pv[kVcdMaxPointCoordinates];
      std::int64_t iv[kVcdMaxPointCoordinates];
      const int count = loadCoordinates(q, second, qv);
      loadCoordinates(p, second, pv);
      for (std::uint32_t k = 1; k < n; ++k) {
        Point inserted = p;
        for (int c = 0; c < count; ++c) iv[c] = interpolateCoordinate(qv[c], pv[c], k, n);
        storeCoordinates(inserted, second, iv);
        inserted.time = (n / 2 + (p.time - q.time) * k) / n + q.time;
        inserted.gap = 0;
        if (!fresh.push_back(inserted)) {
          trace("ERROR VCDTrajectory push failed (3)\n");
          fresh.clear();
          return false;
        }
      }
    }
    Point copy = p;
    copy.gap = 0;
    if (!fresh.push_back(copy)) {
      trace("ERROR VcdTrajectory push failed (4)\n");
      fresh.clear();
      return false;
    }
    points.pop_front();
    q = p;
    haveQ = true;
  }
  points.takeItems(fresh);
  return true;
}

bool sameKind(const C_VCDTrajectoryControlPoint& a, const C_VCDTrajectoryControlPoint& b) {
  return a.objectFlags == b.objectFlags && a.motionPresent == b.motionPresent;
}
bool sameKind(const C_VCDFaceTrajectoryControlPoint& a, const C_VCDFaceTrajectoryControlPoint& b) {
  return a.objectFlags == b.objectFlags && a.associatedId == b.associatedId;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

// The straight lines from a segment's start values that pass within tolerance of every frame
// taken into it so far. Frame k of the segment, with value v, allows every end - start between
// (v - s - tol) * n / k and (v - s + tol) * n / k for a segment of n frames; over the frames the
// bounds are n times the largest (v - s - tol) / k and the smallest (v - s + tol) / k, which are
// kept as fractions, so that a frame more costs the same however long the segment is.
class SegmentFit {
 public:
  SegmentFit(const std::int64_t* sv, int count, std::int64_t tol) : m_count(count), m_tol(tol) {
    for (int c = 0; c < count; ++c) m_sv[c] = sv[c];
  }
  // Frame k (1, 2, ... in order) of the segment with its values.
  void add(std::uint32_t k, const std::int64_t* v) {
    for (int c = 0; c < m_count; ++c) {
      const std::int64_t lo = v[c] - m_sv[c] - m_tol;
      const std::int64_t hi = v[c] - m_sv[c] + m_tol;
      if (k == 1 || lo * m_loDen[c] > m_lo[c] * k) {
        m_lo[c] = lo;
        m_loDen[c] = k;
      }
      if (k == 1 || hi * m_hiDen[c] < m_hi[c] * k) {
        m_hi[c] = hi;
        m_hiDen[c] = k;
      }
    }
  }
  // The end values of the segment of the n frames added, each coordinate the middle of the
  // whole numbers its lines allow; false when some coordinate has none.
  bool end(std::uint32_t n, std::int64_t* ev) const {
    for (int c = 0; c < m_count; ++c) {
      const std::int64_t lower = ceilDiv(m_lo[c] * n, m_loDen[c]);
      const std::int64_t upper = floorDiv(m_hi[c] * n, m_hiDen[c]);
      if (lower > upper) return false;
      ev[c] = m_sv[c] + floorDiv(lower + upper + 1, 2);
    }
    return true;
  }

 private:
  int m_count;
  std::int64_t m_tol;
  std::int64_t m_sv[kVcdMaxPointCoordinates] = {};
  std::int64_t m_lo[kVcdMaxPointCoordinates] = {};
  std::int64_t m_hi[kVcdMaxPointCoordinates] = {};
  std::int64_t m_loDen[kVcdMaxPointCoordinates] = {};
  std::int64_t m_hiDen[kVcdMaxPointCoordinates] = {};
};

// Whether the segment from `start` (values sv) to the end values ev over the n frames after it
// is one that interpolation gives back within tolerance: the end values fit their fields, and
// the interpolated value of every frame is within tolerance of the frame's. The lines allowed
// already pass within tolerance of every frame, and interpolation rounds a line's value to the
// nearest whole number where the line stays at or above 0; only coordinates with a start or end
// below 0, where it rounds toward zero, are looked at frame by frame.
template <typename Point>
bool segmentHolds(typename List<Point>::Item* start, const std::int64_t* sv, const std::int64_t* ev, int count,
                  std::uint32_t n, std::int64_t tol, bool second) {
  std::int64_t v[kVcdMaxPointCoordinates];
  // The end values must fit their fields, or the stored control point would wrap round.
  Point probe = start->payload;
  storeCoordinates(probe, second, ev);
  loadCoordinates(probe, second, v);
  bool anyBelowZero = false;
  for (int c = 0; c < count; ++c) {
    if (v[c] != ev[c]) return false;
    anyBelowZero = anyBelowZero || sv[c] < 0 || ev[c] < 0;
  }
  if (!anyBelowZero) return true;
  typename List<Point>::Item* item = start;
  for (std::uint32_t k = 1; k < n; ++k) {
    item = item->next;
    loadCoordinates(item->payload, second, v);
    for (int c = 0; c < count; ++c) {
      if (sv[c] >= 0 && ev[c] >= 0) continue;
      const std::int64_t diff = interpolateCoordinate(sv[c], ev[c], k, n) - v[c];
      if (diff > tol || diff < -tol) return false;
    }
  }
  return true;
}

// Greedy simplification of per-frame points into control points with gaps.
template <typename Point>
bool simplifyPoints(List<Point>& points, std::int64_t tol, bool second) {
  List<Point> fresh;
  fresh.setAllocator(points.getAllocator());
  typename List<Point>::Item* start = points.head();
  if (!fresh.push_back(start->payload)) {
    trace("ERROR VCDTrajectory: push failed (0)\n");
    return false;
  }
  std::int64_t sv[kVcdMaxPointCoordinates];
  const int count = loadCoordinates(start->payload, second, sv);
  while (start->next != nullptr) {
    // Extend the segment while the frames keep their step and kind and a line still fits.
    std::int64_t best[kVcdMaxPointCoordinates] = {};
    std::uint32_t bestN = 0;
    typename List<Point>::Item* bestEnd = nullptr;
    const std::uint32_t step = start->next->payload.time - start->payload.time;
    typename List<Point>::Item* previous = start;
    SegmentFit fit(sv, count, tol);
    std::int64_t v[kVcdMaxPointCoordinates];
    std::int64_t ev[kVcdMaxPointCoordinates] = {};
    for (std::uint32_t n = 1; n <= 256 && previous->next != nullptr; ++n) {
      typename List<Point>::Item* end = previous->next;
      if (n > 1 && (end->payload.time - previous->payload.time != step ||
                    !sameKind(end->payload, previous->payload))) {
        break;
      }
      loadCoordinates(end->payload, second, v);
      fit.add(n, v);
      if (!fit.end(n, ev) || !segmentHolds<Point>(start, sv, ev, count, n, tol, second)) {
        if (n == 1) return false;  // cannot happen: a single frame always fits
        break;
      }
      bestN = n;
      bestEnd = end;
      for (int c = 0; c < count; ++c) best[c] = ev[c];
      previous = end;
    }
    Point emitted = bestEnd->payload;
    storeCoordinates(emitted, second, best);
    emitted.gap = static_cast<std::uint8_t>(bestN - 1);
    if (!fresh.push_back(emitted)) {
      trace(bestEnd->next != nullptr ? "ERROR VCDTrajectory push failed (1)\n"
                                     : "ERROR VCDTrajectory push failed (2)\n");
      fresh.clear();
      return false;
    }
    // The next segment starts from the emitted values, as interpolation will.
    for (int c = 0; c < count; ++c) sv[c] = best[c];
    start = bestEnd;
  }
  points.takeItems(fresh);
  return true;
}

template <typename Point>
bool allGapsZero(const List<Point>& points) {
  for (const Point& p : points) {
    if (p.gap != 0) return false;
  }
  return true;
}

std::uint16_t roundedTolerance(float tolerance) {
  const float t = std::ceil(tolerance < 0 ? 0.0f : tolerance);
  return static_cast<std::uint16_t>(t > 65535.0f ? 65535.0f : t);
}

}  // namespace

void C_VCDTrajectory::reset() {
  resetBase();
  coordinateBits = 4;
}

void C_VCDTrajectory::setCoordinateBits(std::uint8_t n) {
  if (n >= coordinateBits) {
    const std::uint32_t shift = n - coordinateBits;
    for (Point& p : points) {
      p.motionX = static_cast<std::int16_t>(static_cast<std::uint16_t>(p.motionX) << shift);
      p.motionY = static_cast<std::int16_t>(static_cast<std::uint16_t>(p.motionY) << shift);
    }
  } else {
    const std::uint32_t d = coordinateBits - n;
    const std::int32_t mask = (1 << d) - 1;
    std::int32_t carryX = mask >> 1;
    std::int32_t carryY = mask >> 1;
    const auto step = [d, mask](std::int16_t& v, std::int32_t& carry) {
      const std::int32_t sum = v + carry;
      carry = sum & mask;
      v = static_cast<std::int16_t>(sum >> d);
    };
    for (Point& p : points) {
      step(p.motionX, carryX);
      step(p.motionY, carryY);
    }
  }
  coordinateBits = n;
}

bool C_VCDTrajectory::interpolate() {
  motionToSums(points);
  if (!interpolatePoints(points, false)) return false;
  sumsToMotion(points);
  return true;
}

bool C_VCDTrajectory::interpolateTrajectory2() {
  motionToSums(points);
  if (!interpolatePoints(points, true)) return false;
  sumsToMotion(points);
  return true;
}

namespace {

bool simplifyTrajectory(C_VCDTrajectory& t, float tolerance, bool second) {
  if (!allGapsZero(t.points)) return false;
  if (t.points.size() <= 2) return true;
  // Points without a pair of their own take the last pair given.
  std::int16_t mx = 0;
  std::int16_t my = 0;
  for (C_VCDTrajectoryControlPoint& p : t.points) {
    if (p.motionPresent != 0) {
      mx = p.motionX;
      my = p.motionY;
    } else {
      p.motionX = mx;
      p.motionY = my;
    }
  }
  const std::uint16_t tol = roundedTolerance(tolerance);
  motionToSums(t.points);
  const bool ok = simplifyPoints(t.points, tol, second);
  sumsToMotion(t.points);
  if (ok) t.tolerance = tol;
  return ok;
}

}  // namespace

bool C_VCDTrajectory::simplify(float allowedDeviation) {
  return simplifyTrajectory(*this, allowedDeviation, false);
}

bool C_VCDTrajectory::simplifyTrajectory2(float allowedDeviation) {
  return simplifyTrajectory(*this, allowedDeviation, true);
}

void C_VCDFaceTrajectory::reset() { resetBase(); }

bool C_VCDFaceTrajectory::interpolate() { return interpolatePoints(points, false); }

bool C_VCDFaceTrajectory::simplify(float allowedDeviation) {
  if (!allGapsZero(points)) return false;
  if (points.size() <= 2) return true;
  const std::uint16_t tol = roundedTolerance(allowedDeviation);
  if (!simplifyPoints(points, tol, false)) return false;
  tolerance = tol;
  return true;
}
