// The operations of builder levels 2 and 4 that the proxy builds out of older ones when the
// host does not offer them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "plugin_ryl/SGBuilderProxy.h"

namespace {

using SG::PointF;

constexpr float kFadedAlpha = 0.7f;
constexpr float kMarkerAlpha = 0.3f;
constexpr float kArrowAlpha = 0.5f;
constexpr float kDash[2] = {3.0f, 3.0f};

// Marker colours by object state.
std::uint32_t markerColor(std::uint8_t state) {
  // States not listed, 0 among them, get the default colour. The values are opaque; callers fade
  // them through kMarkerAlpha.
  switch (state) {
    case 2:
      return 0xFFFCAB00;
    case 3:
      return 0xFFFF0000;
    case 4:
      return 0xFFFF6400;
    default:
      return 0xFFFFFF00;
  }
}

constexpr std::uint32_t kSecondRangeColor = 0xFF00FF00;
constexpr std::uint32_t kArrowAlarmed = 0xFFFF0000;
constexpr std::uint32_t kArrowNormal = 0xFFFFFF00;

// A null or reversed range counts as empty, so callers can test the count alone before touching a
// point.
std::ptrdiff_t pointCount(const PointF* first, const PointF* last) {
  return first != nullptr && last != nullptr && last > first ? last - first : 0;
}

PointF operator+(PointF a, PointF b) {
  return {a.X + b.X, a.Y + b.Y};
}
PointF operator-(PointF a, PointF b) {
  return {a.X - b.X, a.Y - b.Y};
}

}  // namespace

SG::NodeRef SGBuilderProxy::fadedLine(std::uint32_t argb, float alpha) {
  return opacity(alpha, lineColor(argb, SG::NodeRef()));
}

SG::NodeRef SGBuilderProxy::dashedHighlight(std::uint32_t flags) {
  // Only bit 0 of the flags is looked at; it selects the highlight colour.
  const std::uint32_t color = (flags & 1u) != 0 ? kHighlight : kPlain;
  return dashPattern(0.0f, kDash, 2, fadedLine(color, kFadedAlpha));
}

SG::NodeRef SGBuilderProxy::placeRotated(float degrees, const SG::PointF& position,
                                         const SG::NodeRef& node) {
  if (m_builder2 != nullptr) return m_builder2->placeRotated(degrees, position, node);
  // The rotation about the origin is nested inside the translation, so the node turns on the spot
  // and then moves. Nested the other way, the position itself would swing round the origin.
  return translate(position, rotate(PointF{0.0f, 0.0f}, degrees, node));
}

SG::NodeRef SGBuilderProxy::triangleStrip(const SG::PointF* first, const SG::PointF* last,
                                          const SG::NodeRef& style) {
  if (m_builder2 != nullptr) return m_builder2->triangleStrip(first, last, style);
  const std::ptrdiff_t n = pointCount(first, last);
  if (m_builder1 == nullptr || n < 3) return SG::NodeRef();
  beginGroup();
  pushStyle(style);
  // Each point from the third on closes a triangle with the two before it: five points give 0-1-2,
  // 1-2-3 and 2-3-4. The polygons carry an empty style because the one pushed above covers the
  // whole strip.
  for (std::ptrdiff_t i = 0; i + 2 < n; ++i) {
    const PointF& p0 = first[i];
    const PointF& p1 = first[i + 1];
    const PointF& p2 = first[i + 2];
    // Degenerate (collinear) triangles are left out.
    const float area = (p2.X - p0.X) * (p0.Y - p1.Y) - (p0.Y - p2.Y) * (p1.X - p0.X);
    // The value is twice the signed area, so its sign depends on the winding and only exact zero
    // is dropped. For (0,0), (1,0), (0,1) it is 1.
    if (area != 0.0f) addMade(fillPolygon(first + i, first + i + 3, SG::NodeRef()));
  }
  popStyle();
  return endGroup();
}

SG::NodeRef SGBuilderProxy::timeSequence(const SG::Time* start, const SG::Time* durationsFirst,
                                         const SG::Time* durationsLast,
                                         const SG::NodeRef* stylesFirst,
                                         const SG::NodeRef* stylesLast,
                                         const SG::NodeRef& content) {
  if (m_builder4 != nullptr) {
    return m_builder4->timeSequence(start, durationsFirst, durationsLast, stylesFirst, stylesLast,
                                    content);
  }
  if (m_builder1 == nullptr || start == nullptr) return SG::NodeRef();
  beginGroup();
  const SG::Time* duration = durationsFirst;
  const SG::NodeRef* style = stylesFirst;
  // Durations and styles are walked in pairs and the shorter range ends the loop; a null range
  // leaves the group empty. The style is pushed and popped in each round so that it does not reach
  // the next window.
  for (; duration != nullptr && style != nullptr && duration < durationsLast && style < stylesLast;
       ++duration, ++style) {
    pushStyle(*style);
    const SG::Time to = *start + *duration;
    addMade(timeWindow(*start, to, content));
    popStyle();
  }
  return endGroup();
}

SG::NodeRef SGBuilderProxy::dashedOutline(SG::Word a, const SG::PointF* first,
                                          const SG::PointF* last, std::uint32_t flags) {
  if (m_builder4 != nullptr) return m_builder4->dashedOutline(a, first, last, flags);
  if (m_builder1 == nullptr || pointCount(first, last) < 3) return SG::NodeRef();
  beginGroup();
  // The plain white line and the dashed one follow the same points, so white stays visible in the
  // gaps between the dashes.
  addMade(polyline(first, last, fadedLine(kWhite, kFadedAlpha)));
  addMade(polyline(first, last, dashedHighlight(flags)));
  return endGroup();
}

SG::NodeRef SGBuilderProxy::directionLine(SG::Word a, const SG::PointF& from, const SG::PointF& to,
                                          std::uint32_t side, std::uint32_t flags) {
  if (m_builder4 != nullptr) return m_builder4->directionLine(a, from, to, side, flags);
  const PointF d = to - from;
  const float length = std::sqrt(d.X * d.X + d.Y * d.Y);
  // Written as a negated comparison so that a NaN length is refused along with zero; the division
  // by length below relies on it.
  if (m_builder1 == nullptr || (side != 1 && side != 2) || !(length > 0.0f)) return SG::NodeRef();
  // e is the line's direction scaled to length 3, m the midpoint, and n is e turned by a right
  // angle towards the chosen side. From (0,0) to (10,0) with side 1, e is (3,0), m is (5,0) and n
  // is (0,3).
  const PointF e{d.X * 3.0f / length, d.Y * 3.0f / length};
  const PointF m{(from.X + to.X) / 2.0f, (from.Y + to.Y) / 2.0f};
  const PointF n = side == 1 ? PointF{-e.Y, e.X} : PointF{e.Y, -e.X};
  const std::uint32_t color = (flags & 1u) != 0 ? kHighlight : kPlain;

  beginGroup();
  addMade(line(from, to, fadedLine(kWhite, kFadedAlpha)));
  addMade(line(from, to, dashedHighlight(flags)));
  // The triangle straddles the line with its tip on the chosen side: in the example above, (2,-3),
  // (8,-3) and (5,3). The fourth point repeats the first to close the outline; the fill takes only
  // the first three.
  const std::array<PointF, 4> arrow{m - e - n, m + e - n, m + n, m - e - n};
  addMade(triangleStrip(arrow.data(), arrow.data() + 3, fillColor(color, SG::NodeRef())));
  addMade(polyline(arrow.data(), arrow.data() + 4, fadedLine(kWhite, kFadedAlpha)));
  return endGroup();
}

// Adds to the group the caller has opened and reads four corners unchecked, so objectMarker calls
// it only for a box of at least four points.
void SGBuilderProxy::drawCornerBrackets(const SG::PointF* box, std::uint8_t kind,
                                        std::uint32_t color) {
  const PointF& p0 = box[0];  // top left
  const PointF& p1 = box[1];  // top right
  const PointF& p2 = box[2];  // bottom right
  const PointF& p3 = box[3];  // bottom left
  pushStyle(fadedLine(color, kMarkerAlpha));
  // Quarter points of the sides: with left 0 and right 40, xa is 10 and xb is 30. They come from
  // the top and left edges alone and serve the opposite edges too, which presumes an upright box.
  const float xa = (3.0f * p0.X + p1.X) / 4.0f;
  const float xb = (p0.X + 3.0f * p1.X) / 4.0f;
  const float ya = (3.0f * p0.Y + p3.Y) / 4.0f;
  const float yb = (p0.Y + 3.0f * p3.Y) / 4.0f;
  // Each bracket runs from a quarter point through the corner to the other quarter point, leaving
  // the middle half of every side open.
  const std::array<std::array<PointF, 3>, 4> brackets{{
      {PointF{xa, p0.Y}, p0, PointF{p0.X, ya}},
      {PointF{xb, p1.Y}, p1, PointF{p1.X, ya}},
      {PointF{xa, p3.Y}, p3, PointF{p3.X, yb}},
      {PointF{xb, p2.Y}, p2, PointF{p2.X, yb}},
  }};
  for (const auto& bracket : brackets) {
    addMade(polyline(bracket.data(), bracket.data() + bracket.size(), SG::NodeRef()));
  }
  // Kinds 3 and 5 get brackets without a letter.
  const char16_t* label = nullptr;
  if (kind == 1 || kind == 2) label = u"I";
  if (kind == 4 || kind == 6) label = u"X";
  if (label != nullptr) {
    addMade(
        translate(PointF{p2.X - 3.0f, p2.Y - 9.0f}, text(label, fontSize(6.0f, SG::NodeRef()))));
  }
  popStyle();
}

SG::NodeRef SGBuilderProxy::objectMarker(SG::Word a, const SG::PointF* box,
                                         const SG::PointF* boxLast, std::uint8_t state,
                                         std::uint8_t kind, SG::Word b, const SG::PointF* first2,
                                         const SG::PointF* last2, SG::Word c, SG::Word d) {
  if (m_builder4 != nullptr) {
    return m_builder4->objectMarker(a, box, boxLast, state, kind, b, first2, last2, c, d);
  }
  if (m_builder1 == nullptr) return SG::NodeRef();
  const std::uint32_t color = markerColor(state);
  beginGroup();
  // Kinds 1 to 6 are drawn as brackets and ignore the second point range; other kinds draw both
  // ranges as lines. When there are too few points the result is an empty group, not an empty
  // node.
  if (kind >= 1 && kind <= 6) {
    if (pointCount(box, boxLast) >= 4) drawCornerBrackets(box, kind, color);
  } else {
    if (pointCount(box, boxLast) > 0)
      addMade(polyline(box, boxLast, fadedLine(color, kMarkerAlpha)));
    if (pointCount(first2, last2) > 0) {
      addMade(polyline(first2, last2, fadedLine(kSecondRangeColor, kMarkerAlpha)));
    }
  }
  return endGroup();
}

SG::NodeRef SGBuilderProxy::levelArrow(SG::Word a, SG::Word b, SG::Word c, std::uint8_t state,
                                       std::uint8_t level) {
  if (m_builder4 != nullptr) return m_builder4->levelArrow(a, b, c, state, level);
  if (m_builder1 == nullptr || level < 1 || level > 3) return SG::NodeRef();
  // Shaft length, chosen so that the whole arrow, h + 2, doubles with each level: about 2.67, 5.33
  // and 10.67 for levels 1, 2 and 3.
  const float h = static_cast<float>(4u << level) / 3.0f - 2.0f;
  // The arrow starts at the origin and points along positive X, with a shaft 1 wide and a head 4
  // wide. The last point repeats the first to close the shape.
  const std::array<PointF, 8> arrow{{{0.0f, -0.5f},
                                     {h, -0.5f},
                                     {h, -2.0f},
                                     {h + 2.0f, 0.0f},
                                     {h, 2.0f},
                                     {h, 0.5f},
                                     {0.0f, 0.5f},
                                     {0.0f, -0.5f}}};
  const std::uint32_t fill = state == 0 ? kArrowAlarmed : kArrowNormal;
  // A line colour of 0 has zero alpha, so the arrow shows its fill without an outline.
  const SG::NodeRef style = opacity(kArrowAlpha, lineColor(0, fillColor(fill, SG::NodeRef())));
  return fillPolygon(arrow.data(), arrow.data() + arrow.size(), style);
}

SG::NodeRef SGBuilderProxy::track(const std::uint8_t* first, const std::uint8_t* last,
                                  bool alarmed) {
  if (m_builder4 != nullptr) return m_builder4->track(first, last, alarmed);
  if (m_builder1 == nullptr) return SG::NodeRef();
  const std::ptrdiff_t bytes =
      first != nullptr && last != nullptr && last > first ? last - first : 0;
  // An incomplete record at the end is ignored, and records past kTrackPointLimit are dropped,
  // which keeps the copies inside the fixed array.
  const auto records = std::min<std::ptrdiff_t>(bytes / kTrackRecordSize, kTrackPointLimit);
  std::array<PointF, kTrackPointLimit> points;
  for (std::ptrdiff_t i = 0; i < records; ++i) {
    // The point sits 8 bytes into each record. It is copied bytewise because the byte buffer need
    // not be aligned for a PointF.
    std::memcpy(&points[static_cast<std::size_t>(i)], first + i * kTrackRecordSize + 8,
                sizeof(PointF));
  }
  // Kind 0 makes objectMarker draw the points as one line instead of brackets; state 3 gives the
  // red of an alarm and state 0 the default colour. Without any records this yields an empty
  // group.
  return objectMarker(0, points.data(), points.data() + records, alarmed ? 3 : 0, 0, 0, nullptr,
                      nullptr, 0, 0);
}
