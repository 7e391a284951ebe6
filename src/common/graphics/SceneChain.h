#pragma once
// Small helpers of the shapes' scene-graph emission: logical points as the builder takes them,
// and the style chains that every primitive starts with (over an empty inner node).

#include <cstddef>

#include "platform/gdiplus/gdiplus_types.h"
#include "platform/scene_graph.h"

namespace scene {

inline SG::PointF point(const PointF& p) { return SG::PointF{p.X, p.Y}; }
inline SG::PointF point(float x, float y) { return SG::PointF{x, y}; }

// Up to N points copied for the builder.
template <std::size_t N>
struct Points {
  SG::PointF at[N];
  std::size_t count = 0;

  Points(const PointF* points, std::size_t n) {
    count = n < N ? n : N;
    for (std::size_t i = 0; i < count; ++i) at[i] = point(points[i]);
  }
  const SG::PointF* begin() const { return at; }
  const SG::PointF* end() const { return at + count; }
};

// lineColor, then lineWidth.
inline SG::NodeRef lineStyle(SG::Builder4& b, std::uint32_t colour, float width) {
  return b.lineWidth(width, b.lineColor(colour, SG::NodeRef()));
}
inline SG::NodeRef fillStyle(SG::Builder4& b, std::uint32_t colour) { return b.fillColor(colour, SG::NodeRef()); }

}  // namespace scene
