/*
 * Supplies the plane geometry behind editing lines and angles in the image. clampLine and
 * clampAngle work in two passes: slideInside moves outer points along their line to the border,
 * then cutInside forces the points into the image. segmentDistance serves hit testing, and
 * endMarker and measuringOutline compute corner points for drawing. The functions keep no state;
 * the clamps change their points in place.
 */
#include "plugin_ryl/calibration/ElementGeometry.h"

#include <algorithm>
#include <cmath>

#include "plugin_ryl/calibration/CameraMath.h"

namespace calib {

float length(PointF v) { return std::sqrt(v.X * v.X + v.Y * v.Y); }
float distance(PointF a, PointF b) { return length(a - b); }

PointF unit(PointF v) {
  const float l = length(v);
  return l != 0.0f ? PointF{v.X / l, v.Y / l} : v;
}

double directionDegrees(PointF v) { return degrees(std::atan2(static_cast<double>(v.Y), static_cast<double>(v.X))); }

PointF projectOntoLine(PointF q, PointF a, PointF d) {
  const float dd = d.X * d.X + d.Y * d.Y;
  if (dd == 0.0f) return a;
  // k is the foot's position in units of d, 0 at a and 1 at a + d. It is not limited, so the foot
  // may lie beyond either end.
  const float k = ((q.X - a.X) * d.X + (q.Y - a.Y) * d.Y) / dd;
  return PointF{a.X + d.X * k, a.Y + d.Y * k};
}

// Rounding can push a cosine slightly past 1, where acos would return NaN.
double acosDegrees(double v) { return degrees(std::acos(std::clamp(v, -1.0, 1.0))); }

namespace {

// One point's turn of the clamp: x, then y, against the border, sliding along the direction d
// when the other point o lies inside with respect to that border.
bool slideInside(PointF& p, PointF o, PointF d, float width, float height) {
  bool changed = false;
  // A line parallel to the border has an infinite or NaN slope here; the point then gets no shift
  // and is simply cut to the border.
  auto slide = [](float slope, float by) { return std::isfinite(slope) ? slope * by : 0.0f; };
  if (p.X < 0.0f) {
    // Example: p (-10, 20) and o (30, 60) give slope 1, so p moves 10 along y and ends at (0, 30),
    // still on the line.
    if (o.X > 0.0f) p.Y += slide(d.Y / d.X, 0.0f - p.X);
    p.X = 0.0f;
    changed = true;
  } else if (p.X > width) {
    if (o.X < width) p.Y += slide(d.Y / d.X, width - p.X);
    p.X = width;
    changed = true;
  }
  if (p.Y < 0.0f) {
    if (o.Y > 0.0f) p.X += slide(d.X / d.Y, 0.0f - p.Y);
    p.Y = 0.0f;
    changed = true;
  } else if (p.Y > height) {
    if (o.Y < height) p.X += slide(d.X / d.Y, height - p.Y);
    p.Y = height;
    changed = true;
  }
  return changed;
}

// The y step of a slide can push x out again: every point ends inside the image.
bool cutInside(PointF& p, float width, float height) {
  const PointF before = p;
  p.X = std::fmin(std::fmax(p.X, 0.0f), width);
  p.Y = std::fmin(std::fmax(p.Y, 0.0f), height);
  if (std::isnan(p.X)) p.X = 0.0f;
  if (std::isnan(p.Y)) p.Y = 0.0f;
  return p != before;
}

}  // namespace

bool clampLine(PointF& p0, PointF& p1, float width, float height) {
  // The direction is taken before either end moves, so the second end slides along the original
  // line even if the first was shifted.
  const PointF d = p1 - p0;
  bool changed = slideInside(p0, p1, d, width, height);
  changed = slideInside(p1, p0, d, width, height) || changed;
  changed = cutInside(p0, width, height) || changed;
  changed = cutInside(p1, width, height) || changed;
  return changed;
}

bool clampAngle(PointF& end0, PointF& vertex, PointF& end2, float width, float height) {
  // Both arms slide against the vertex where it was given; it is cut only afterwards, because
  // moving it first would change the direction of the arms. Only ratios of the direction are used,
  // so its sign does not matter.
  bool changed = slideInside(end0, vertex, vertex - end0, width, height);
  changed = slideInside(end2, vertex, vertex - end2, width, height) || changed;
  changed = cutInside(vertex, width, height) || changed;
  changed = cutInside(end0, width, height) || changed;
  changed = cutInside(end2, width, height) || changed;
  return changed;
}

float segmentDistance(PointF p, PointF a, PointF b) {
  const PointF d = b - a;
  const PointF e = p - a;
  auto outside = [](float ei, float di) {
    // The box follows the sign of the direction: for di = -20, offsets from -25 to 5 are accepted.
    return di >= 0.0f ? (ei < -5.0f || ei > di + 5.0f) : (ei > 5.0f || ei < di - 5.0f);
  };
  if (outside(e.X, d.X) || outside(e.Y, d.Y)) return kOutsideSegment;
  const float len = length(d);
  if (len == 0.0f) return kOutsideSegment;
  // The cross product divided by the segment length is the perpendicular distance: from (0, 0) to
  // (10, 0), the point (4, 3) gives 30 / 10 = 3.
  const double cross = static_cast<double>(e.Y) * d.X - static_cast<double>(e.X) * d.Y;
  return static_cast<float>(std::fabs(cross) / len);
}

// The length of `a` sets the marker's size as well as its direction, since `n` is just as long. An
// unknown shape is drawn as the bar, so `out` needs room for four points.
int endMarker(PointF p, PointF a, int shape, bool active, PointF out[4]) {
  const float k = active ? 1.2f : 1.0f;
  const PointF n = normal(a);
  switch (shape) {
    case kMarkerTriangle:
    case kMarkerTriangle2:
      out[0] = p;
      out[1] = p - k * a + 0.6f * k * n;
      out[2] = p - k * a - 0.6f * k * n;
      return 3;
    case kMarkerArrow:
      // The tip does not scale with k, so an active arrowhead grows backwards and sideways only.
      out[0] = p - 0.4f * a;
      out[1] = p - 0.7f * k * a + 0.18f * k * n;
      out[2] = p - 0.7f * k * a - 0.18f * k * n;
      return 3;
    default:
      out[0] = p + 0.6f * k * n;
      out[1] = p - (k / 3.0f) * a + 0.6f * k * n;
      out[2] = p - (k / 3.0f) * a - 0.6f * k * n;
      out[3] = p - 0.6f * k * n;
      return 4;
  }
}

MeasuringOutline measuringOutline(PointF s, PointF e, float k) {
  // When s equals e the unit vector is zero, and all three lines collapse onto that point.
  const PointF u = unit(e - s);
  const PointF o = k * PointF{u.Y, -u.X};
  return MeasuringOutline{{s, e}, {s + o, e + o}, {s - o, e - o}};
}

}  // namespace calib
