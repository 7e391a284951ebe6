/*
 * Computes the triangles that show a direction on a segment and renders them. acrossMark and
 * alongMark both start from markAxes, which gives the middle of the segment and a vector of half
 * the mark's size along it, and build the three corners from these by adding and subtracting. When
 * they return false the mark is left unwritten, so a caller must check the result before drawing
 * it.
 */
#include "common/graphics/DirectionMarks.h"

#include <cmath>

#include "common/graphics/SceneChain.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

constexpr float kMarkHalf = 3.0f;

// The middle of p-q and the unit direction scaled to half the mark; false without a length.
bool markAxes(const PointF& p, const PointF& q, PointF& middle, PointF& along) {
  middle = PointF{(p.X + q.X) * 0.5f, (p.Y + q.Y) * 0.5f};
  const PointF d{q.X - p.X, q.Y - p.Y};
  const float length = std::sqrt(d.X * d.X + d.Y * d.Y);
  // Written as a negation so that a NaN length is refused too, before the division below.
  if (!(length > 0.0f)) return false;
  along = PointF{d.X / length * kMarkHalf, d.Y / length * kMarkHalf};
  // An infinite coordinate passes the length test but makes infinity divided by infinity, a NaN,
  // which is refused here.
  return std::isfinite(along.X) && std::isfinite(along.Y);
}

PointF plus(const PointF& a, const PointF& b) { return PointF{a.X + b.X, a.Y + b.Y}; }
PointF minus(const PointF& a, const PointF& b) { return PointF{a.X - b.X, a.Y - b.Y}; }

}  // namespace

bool acrossMark(const PointF& p, const PointF& q, std::int32_t direction, DirectionMark& mark) {
  if (direction != 1 && direction != 2) return false;
  PointF m{};
  PointF a{};
  if (!markAxes(p, q, m, a)) return false;
  const PointF n{-a.Y, a.X};
  if (direction == 1) {
    // For p (0,0) and q (10,0), m is (5,0), a is (3,0) and n is (0,3): the apex is (5,3), the
    // corners (8,-3) and (2,-3). Direction 2 mirrors this to (5,-3), (8,3) and (2,3).
    mark = DirectionMark{plus(m, n), minus(plus(m, a), n), minus(minus(m, a), n)};
  } else {
    mark = DirectionMark{minus(m, n), plus(plus(m, a), n), plus(minus(m, a), n)};
  }
  return true;
}

bool alongMark(const PointF& p, const PointF& q, std::int32_t direction, DirectionMark& mark) {
  if (direction != 1 && direction != 2) return false;
  PointF m{};
  PointF a{};
  if (!markAxes(p, q, m, a)) return false;
  // Only the sign of s depends on the direction. For p (0,0) and q (10,0), direction 1 has its
  // base at (2,0), its apex at (8,0) and its corners at (2,-3) and (2,3).
  const PointF s = direction == 1 ? a : PointF{-a.X, -a.Y};
  const PointF side{a.Y, -a.X};
  const PointF base = minus(m, s);
  mark = DirectionMark{plus(m, s), plus(base, side), minus(base, side)};
  return true;
}

void drawMark(GpGraphics* graphics, GpBrush* brush, const DirectionMark& mark) {
  const PointF points[3] = {mark.apex, mark.first, mark.second};
  GdipFillPolygon(graphics, brush, points, 3, FillModeAlternate);
}

void buildMark(SG::Builder4& builder, const DirectionMark& mark, std::uint32_t colour) {
  const SG::PointF strip[3] = {scene::point(mark.second), scene::point(mark.first), scene::point(mark.apex)};
  builder.addNode(builder.triangleStrip(strip, strip + 3, scene::fillStyle(builder, colour)));
}

void buildMarkOutline(SG::Builder4& builder, const DirectionMark& mark, std::uint32_t colour, float width) {
  const SG::PointF outline[4] = {scene::point(mark.second), scene::point(mark.first), scene::point(mark.apex),
                                 scene::point(mark.second)};
  builder.addNode(builder.polyline(outline, outline + 4, scene::lineStyle(builder, colour, width)));
}
