#pragma once
// The 2-D geometry of the shapes' editing, on logical points, in whole units: t below truncates
// toward zero to an integer. The tests that keep a polygon simple (orientation, crossing, on a
// segment, the same point) work exactly on the points that a geometry record stores, t of each
// coordinate, so that what they accept is what the script gets; the distances of picking work on
// the truncated offsets t(p - a). Offsets beyond +-2^30 (and stored coordinates beyond +-2^29)
// count as that limit, so that no product overflows. Coordinates beyond the 32-bit range
// truncate to its ends, and a NaN to 0.

#include <cstdint>

#include "platform/gdiplus/gdiplus_types.h"

// t(v): v truncated toward zero, held inside the 32-bit range (NaN gives 0).
std::int32_t truncateToInt(float v);

// Distance of p to the segment a-b: the distance to the line through a and b when p lies inside
// the segment's box grown by 5 per axis, else 999. A segment whose ends truncate to the same
// offset gives the distance to its end.
std::int32_t segmentDistance(const PointF& p, const PointF& a, const PointF& b);
// The stored p lies on the stored a-b strictly between its ends.
bool strictlyOnSegment(const PointF& p, const PointF& a, const PointF& b);
// -1, 0 or 1: the side of the stored line a-b on which the stored p lies.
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
// a and b are stored as the same point.
bool sameStoredPoint(const PointF& a, const PointF& b);
