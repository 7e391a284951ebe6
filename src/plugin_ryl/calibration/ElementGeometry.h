#pragma once
// The image-space rules that lines and angles of the calibration share: snapping to quarter
// pixels, keeping points inside the image (sliding a point along its line towards the border),
// the distance that finds an element's body under the pointer, and the corner points of the end
// markers and of the measuring outline. Image points are the canvas's logical coordinates.

#include <cmath>

#include "platform/gdiplus/gdiplus_types.h"

namespace calib {

// The distance at which the body of an element counts as outside its segment's box.
constexpr float kOutsideSegment = 1000.0f;

inline PointF operator+(PointF a, PointF b) { return PointF{a.X + b.X, a.Y + b.Y}; }
inline PointF operator-(PointF a, PointF b) { return PointF{a.X - b.X, a.Y - b.Y}; }
inline PointF operator*(PointF a, float s) { return PointF{a.X * s, a.Y * s}; }
inline PointF operator*(float s, PointF a) { return a * s; }
inline bool operator==(PointF a, PointF b) { return a.X == b.X && a.Y == b.Y; }
inline bool operator!=(PointF a, PointF b) { return !(a == b); }

// Euclidean length and distance.
float length(PointF v);
float distance(PointF a, PointF b);
// v / |v|, or v itself when its length is 0.
PointF unit(PointF v);
// (v.y, -v.x).
inline PointF normal(PointF v) { return PointF{v.Y, -v.X}; }
// v scaled by a double (the product rounded to floats).
inline PointF scaled(PointF v, double s) {
  return PointF{static_cast<float>(v.X * s), static_cast<float>(v.Y * s)};
}
// The direction of v in degrees, atan2(v.y, v.x) (image y downwards).
double directionDegrees(PointF v);
// The foot of q on the line through a with direction d: a + d ((q - a) . d) / |d|^2; a when d
// is 0.
PointF projectOntoLine(PointF q, PointF a, PointF d);
// acos(v) in degrees, v held within [-1, 1] first.
double acosDegrees(double v);

// trunc(4 v + 0.5) / 4 (towards zero): the quarter-pixel grid of stored points.
inline float snapQuarter(float v) { return std::trunc(4.0f * v + 0.5f) * 0.25f; }
inline PointF snapQuarter(PointF p) { return PointF{snapQuarter(p.X), snapQuarter(p.Y)}; }

// Keeps both ends of a line inside (0, 0) .. (width, height): an end outside slides along the
// line towards the border when the other end lies inside with respect to that border, and is
// cut to it otherwise; x is treated before y, the first end before the second, and at the end
// every point is cut into the image. True when a coordinate changed.
bool clampLine(PointF& p0, PointF& p1, float width, float height);
// The same for an angle: each arm end slides along its arm towards the vertex, then the vertex
// is cut into the image.
bool clampAngle(PointF& end0, PointF& vertex, PointF& end2, float width, float height);

// The distance of p from the infinite line through a and b while p lies within the segment's
// box grown by 5 pixels, else kOutsideSegment (also for a segment of length 0).
float segmentDistance(PointF p, PointF a, PointF b);

// End marker shapes.
enum EndMarker : int { kMarkerBar = 0, kMarkerTriangle = 1, kMarkerTriangle2 = 2, kMarkerArrow = 3 };
// The corners of an end marker at p pointing along a (a bar across the end for shape 0, a
// triangle for 1 and 2, a small arrowhead for 3), 1.2 times as large when active. Returns the
// corner count (3 or 4) written to out.
int endMarker(PointF p, PointF a, int shape, bool active, PointF out[4]);

// The three lines of a measuring outline from s to e: the middle one and the two dashed ones
// offset by k on either side.
struct MeasuringOutline {
  PointF solid[2];
  PointF upper[2];
  PointF lower[2];
};
MeasuringOutline measuringOutline(PointF s, PointF e, float k);

}  // namespace calib
