#pragma once
// The 2-D geometry of the shapes' editing, on logical points. Most helpers work on the offsets of
// the points truncated toward zero to integers (t below), as the editing rules are stated in
// whole units. Offsets beyond +-2^30 count as +-2^30, so that no product overflows.
// Coordinates beyond the 32-bit range truncate to its ends, and a NaN to 0.

#include <cstdint>

#include "platform/gdiplus/gdiplus_types.h"

// t(v): v truncated toward zero, held inside the 32-bit range (NaN gives 0).
std::int32_t truncateToInt(float v);

// Distance of p to the segment a-b: the distance to the line through a and b when p lies inside
// the segment's box grown by 5 per axis, else 999. A segment whose ends truncate to the same
// offset gives the distance to its end.
std::int32_t segmentDistance(const PointF& p, const PointF& a, const PointF& b);
// p lies on a-b strictly between its ends (after truncation of the offsets).
bool strictlyOnSegment(const PointF& p, const PointF& a, const PointF& b);
// -1, 0 or 1: the side of the line a-b on which p lies.
int orientation(const PointF& p, const PointF& a, const PointF& b);
// a1-a2 and b1-b2 cross properly: segments that only touch, share an end or are collinear do not.
bool segmentsCross(const PointF& a1, const PointF& a2, const PointF& b1, const PointF& b2);
// Signed distance of p to the line through a and b; for a = b (after truncation) the distance
// to a.
std::int32_t lineDistance(const PointF& p, const PointF& a, const PointF& b);
// Truncated Euclidean distance, in floating point and of the truncated offsets.
std::int32_t pointDistance(const PointF& a, const PointF& b);
std::int32_t pointDistanceInt(const PointF& a, const PointF& b);
float squaredDistance(const PointF& a, const PointF& b);
int signOf(std::int32_t i);
PointF scalePoint(const PointF& p, float s);
// p := p * s, p := p - q; each returns a copy of the result.
PointF scaleInPlace(PointF& p, float s);
PointF subtractInPlace(PointF& p, const PointF& q);
// Exactly equal coordinates.
inline bool samePoint(const PointF& a, const PointF& b) { return a.X == b.X && a.Y == b.Y; }
