// The frame-wide things of the display: the block-tracking map as one arrow per cell, the regions
// of the outliner, the two rows of alarm indicator bars at the top right and the dome state as an
// eye-shaped icon at the top centre, with GDI+ and as scene-graph nodes.
#include <algorithm>
#include <cmath>

#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/SceneChain.h"
#include "common/vcd/stream/VCDPolar.h"
#include "platform/gdiplus/gdiplus.h"
#include "plugin_ryl/display/DisplayMath.h"
#include "plugin_ryl/display/DisplayVCD.h"

namespace {

constexpr float kRegionPenWidth = 0.3f;
constexpr float kBarPenWidth = 0.1f;
constexpr float kBarNodeWidth = 0.5f;
constexpr int kStateBars = 5;
constexpr int kFlagBars = 16;
// A full turn is 32 directions: 32 x 11.25 = 360.
constexpr float kDegreesPerDirection = 11.25f;
constexpr float kDomeIconY = 5.0f;
// Dome information older than this (5 s) is dropped by the scene-graph frame.
constexpr std::int64_t kDomeInfoLifetime = 450000;
// With 450000 units for 5 s, a second has 90000 units: a slow frame lasts 1/6 s and a fast one
// 1/18 s.
constexpr Time64 kSlowFramePeriod = 15000;
constexpr Time64 kFastFramePeriod = 5000;
constexpr int kAnimationFrames = 12;
// Three rounds of the twelve frames, so one built scene covers 6 s of slow or 2 s of fast
// blinking.
constexpr int kScheduledFrames = 36;

// Columns and rows of a tracking map, held inside its 128 x 128 planes.
std::uint32_t mapColumns(const BlockTrackingMapPolar& map) { return std::min(map.header.columns, kVcdMapMaxColumns); }
std::uint32_t mapRows(const BlockTrackingMapPolar& map) { return std::min(map.header.rows, kVcdMapMaxRows); }

// Touching edges count as meeting: a rectangle from 0 with width 4 meets one that starts at 4. The
// sums are made in 64 bits so that large coordinates cannot overflow.
bool rectsMeet(const Rect& a, const Rect& b) {
  return std::int64_t{a.X} <= std::int64_t{b.X} + b.Width && std::int64_t{b.X} <= std::int64_t{a.X} + a.Width &&
         std::int64_t{a.Y} <= std::int64_t{b.Y} + b.Height && std::int64_t{b.Y} <= std::int64_t{a.Y} + a.Height;
}

}  // namespace

// ---- Tracking map ----

void DisplayVCD::drawTrackingMap() {
  if (m_flowBrush == nullptr || m_graphics == nullptr) return;
  GdipSetSolidFillColor(m_flowBrush, m_colours.flow);
  // Remembers which colour the shared brush holds, so it is changed only where neighbouring cells
  // differ. It starts false because the brush has just been given the flow colour.
  bool masked = false;
  const VCDMapHeader& h = m_trackingMap.header;
  for (std::uint32_t c = 0; c < mapColumns(m_trackingMap); ++c) {
    for (std::uint32_t r = 0; r < mapRows(m_trackingMap); ++r) {
      if (!m_trackingMap.isPresent(c, r)) continue;
      std::int16_t dx = 0;
      std::int16_t dy = 0;
      getDirectionVector(m_trackingMap.direction(c, r), m_trackingMap.magnitude(c, r), dx, dy);
      // A zero vector has no direction, and dividing by its length below would fail.
      if (dx == 0 && dy == 0) continue;
      const double cx = static_cast<double>(h.cellWidth) * c + h.cellWidth / 2 + h.offsetX;
      const double cy = static_cast<double>(h.cellHeight) * r + h.cellHeight / 2 + h.offsetY;
      const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
      const double ux = -dx / length;
      const double uy = -dy / length;
      // The tip lies a third of the vector's length from the cell centre and the head takes the
      // last 2 units. For a length of 12, k is 4: a shaft of 2 units, then a head of 2.
      const double k = length / 3.0;
      // Half a unit across the arrow. The shaft is thus 1 unit wide, and the head, at four times
      // this on either side, 4 units.
      const double px = -uy / 2.0;
      const double py = ux / 2.0;
      const double sx = cx + (k - 2.0) * ux;
      const double sy = cy + (k - 2.0) * uy;
      const double xs[7] = {cx - px, sx - px, sx - 4 * px, cx + k * ux, sx + 4 * px, sx + px, cx + px};
      const double ys[7] = {cy - py, sy - py, sy - 4 * py, cy + k * uy, sy + 4 * py, sy + py, cy + py};
      PointF arrow[7];
      for (int i = 0; i < 7; ++i)
        arrow[i] = PointF{static_cast<float>(xs[i] * m_scaleX), static_cast<float>(ys[i] * m_scaleY)};
      const bool bit = m_trackingMap.secondBit(c, r);
      if (bit != masked) {
        GdipSetSolidFillColor(m_flowBrush, bit ? m_colours.alarm : m_colours.flow);
        masked = bit;
      }
      GdipFillPolygon(m_graphics, m_flowBrush, arrow, 7, FillModeAlternate);
      if (m_flowPen != nullptr) GdipDrawPolygon(m_graphics, m_flowPen, arrow, 7);
    }
  }
}

// The arrow of drawTrackingMap laid along the x axis from the origin, for one magnitude. The
// caller provides room for 8 outline and 7 surface points; both stay untouched when the result is
// false.
bool DisplayVCD::arrowShape(int kind, SG::PointF* outline, SG::PointF* surface) const {
  if (kind < 1 || kind > 3 || m_scaleX == 0.0f || m_scaleY == 0.0f) return false;
  std::int16_t dx = 0;
  std::int16_t dy = 0;
  // Only the vector's length is used, so direction 0 serves for all; the turning is left to
  // buildTrackingMap.
  getDirectionVector(0, static_cast<std::uint8_t>(kind), dx, dy);
  const float k = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) / 3.0);
  const auto at = [this](float x, float y) { return SG::PointF{x * m_scaleX, y * m_scaleY}; };
  // The first point is repeated at the end because the outline is drawn as an open polyline.
  const SG::PointF line[8] = {at(0, -0.5f), at(k - 2, -0.5f), at(k - 2, -2), at(k, 0),
                              at(k - 2, 2), at(k - 2, 0.5f), at(0, 0.5f), at(0, -0.5f)};
  // Points in triangle strip order: the first four make the shaft, the last three the head. Points
  // 2 to 5 all lie at x = k - 2, so the two triangles that join the parts have no area.
  const SG::PointF strip[7] = {at(0, -0.5f), at(0, 0.5f), at(k - 2, -0.5f), at(k - 2, 0.5f),
                               at(k - 2, -2), at(k - 2, 2), at(k, 0)};
  std::copy(line, line + 8, outline);
  std::copy(strip, strip + 7, surface);
  return true;
}

void DisplayVCD::prebuildTrackingArrows() {
  // The caller must have set m_builder. Scale and colours are fixed in the nodes here, so a change
  // of either shows only after the arrows are built again.
  SG::Builder4& b = *m_builder;
  for (int kind = 1; kind <= 3; ++kind) {
    SG::PointF outline[8];
    SG::PointF surface[7];
    if (!arrowShape(kind, outline, surface)) continue;
    for (int masked = 0; masked < 2; ++masked) {
      b.beginGroup();
      b.addNode(b.triangleStrip(surface, surface + 7, scene::fillStyle(b, masked ? m_colours.alarm : m_colours.flow)));
      b.addNode(b.polyline(outline, outline + 8, scene::lineStyle(b, m_colours.flowPen, 0.5f)));
      // Plain arrows take entries 0 to 2 and those in the alarm colour 3 to 5: kind 2 with the
      // alarm colour is entry 4.
      m_arrowNodes[(kind - 1) + 3 * masked] = b.endGroup();
    }
  }
}

void DisplayVCD::buildTrackingMap() {
  if (m_builder == nullptr) return;
  const VCDMapHeader& h = m_trackingMap.header;
  for (std::uint32_t c = 0; c < mapColumns(m_trackingMap); ++c) {
    for (std::uint32_t r = 0; r < mapRows(m_trackingMap); ++r) {
      const std::uint8_t kind = m_trackingMap.magnitude(c, r);
      // Magnitude 0 has no arrow and would give index -1 below.
      if (!m_trackingMap.isPresent(c, r) || kind == 0) continue;
      const SG::PointF at{static_cast<float>(c) * static_cast<float>(h.cellWidth) + static_cast<float>(h.offsetX) +
                              static_cast<float>(h.cellWidth / 2),
                          static_cast<float>(r) * static_cast<float>(h.cellHeight) + static_cast<float>(h.offsetY) +
                              static_cast<float>(h.cellHeight / 2)};
      // Direction 8, for example, turns the arrow by 90 degrees.
      const float angle = static_cast<float>(m_trackingMap.direction(c, r)) * kDegreesPerDirection;
      // The node is shared by the cells of the same kind and colour, so prebuildTrackingArrows has
      // to run first; each cell adds only its own placement.
      const SG::NodeRef& node = m_arrowNodes[(kind - 1) + (m_trackingMap.secondBit(c, r) ? 3 : 0)];
      m_builder->addNode(m_builder->placeRotated(angle, at, node));
    }
  }
}

// ---- Cell regions ----

void DisplayVCD::drawCellRegions() {
  if (m_graphics == nullptr || m_outliner.regionCount() == 0) return;
  GpPen* pens[2] = {nullptr, nullptr};
  GdipCreatePen1(m_colours.motion, kRegionPenWidth, UnitWorld, &pens[0]);
  GdipCreatePen1(m_colours.alarm, kRegionPenWidth, UnitWorld, &pens[1]);
  for (std::uint32_t i = 0; i < m_outliner.regionCount(); ++i) {
    GpPen* pen = pens[m_outliner.regionFlag(i) ? 1 : 0];
    const OutlinePoint* end = m_outliner.outlineEnd(i);
    // Each point starts a line to its successor, so the loop ends one point early. The first test
    // keeps an empty outline from being stepped past its end.
    for (const OutlinePoint* e = m_outliner.outlineBegin(i); e != end && e + 1 != end; ++e) {
      // A raised pen at a point leaves out the line that starts there, which lets one region hold
      // several separate outlines.
      if (e->penUp == 0 && pen != nullptr) GdipDrawLine(m_graphics, pen, e->x, e->y, e[1].x, e[1].y);
    }
  }
  for (GpPen* pen : pens) {
    if (pen != nullptr) GdipDeletePen(pen);
  }
}

void DisplayVCD::buildCellRegions() {
  if (m_builder == nullptr) return;
  for (std::uint32_t i = 0; i < m_outliner.regionCount(); ++i) {
    // The track node takes the outline as raw bytes, so the layout of OutlinePoint is part of what
    // the builder reads.
    const auto* first = reinterpret_cast<const std::uint8_t*>(m_outliner.outlineBegin(i));
    const auto* last = reinterpret_cast<const std::uint8_t*>(m_outliner.outlineEnd(i));
    m_builder->addNode(m_builder->track(first, last, m_outliner.regionFlag(i)));
  }
}

// ---- Alarm indicator bars ----

void DisplayVCD::updateAlarmState() {
  if (m_canvas == nullptr) return;
  // Gathers flag bits 1 to 4 and 7 into five adjacent bits. Flags 0x82 give 0x20 | 0x02 = 0x22,
  // shifted to 0x11: the first and the fifth bar show the alarm colour.
  const std::uint32_t state = ((((m_alarmFlags >> 2) & 0x20u) | (m_alarmFlags & 0x1Eu)) >> 1);
  if (state == m_alarmState) return;
  // Five bars 2 units apart span 8 units. The area is placed on a change of state only, and until
  // then buildBars finds no height and adds nothing if the rectangle is still empty.
  m_stateBars = Rect{m_canvas->logicalWidth() - 12, 2, 8, 4};
  if (!builderMode()) addDirtyRect(m_stateBars.X, m_stateBars.Y, m_stateBars.Width, m_stateBars.Height);
  m_alarmState = state;
}

void DisplayVCD::setAlarmFlagBits(std::uint32_t flags) {
  if (flags == m_alarmFlags) return;
  // Without a canvas there is no width to place the bars by, but the flags are stored all the
  // same.
  if (m_canvas != nullptr) {
    // Sixteen bars 2 units apart span 30 units; the right edge lies 4 units from the canvas edge,
    // in line with the state bars above.
    m_flagBars = Rect{m_canvas->logicalWidth() - 34, 8, 30, 4};
    if (!builderMode()) addDirtyRect(m_flagBars.X, m_flagBars.Y, m_flagBars.Width, m_flagBars.Height);
  }
  m_alarmFlags = flags;
}

// Draws one vertical line per bit, green for 0 and the alarm colour for 1, and only if the area
// meets the dirty rectangle.
void DisplayVCD::drawBars(const Rect* dirty, const Rect& area, std::uint32_t bits, int count) {
  if (dirty == nullptr || m_graphics == nullptr || !rectsMeet(area, *dirty)) return;
  GpPen* pens[2] = {nullptr, nullptr};
  GdipCreatePen1(m_colours.green, kBarPenWidth, UnitWorld, &pens[0]);
  GdipCreatePen1(m_colours.alarm, kBarPenWidth, UnitWorld, &pens[1]);
  for (int i = 0; i < count; ++i) {
    GpPen* pen = pens[(bits >> i) & 1u];
    // Bit 0 is the rightmost bar. On a canvas 100 units wide the state area starts at 88, so bit 0
    // is at x = 96 and bit 4 at x = 88.
    const float x = static_cast<float>(std::int64_t{area.X} + area.Width - 2 * i);
    if (pen != nullptr)
      GdipDrawLine(m_graphics, pen, x, static_cast<float>(area.Y), x, static_cast<float>(std::int64_t{area.Y} + area.Height));
  }
  for (GpPen* pen : pens) {
    // Creation may have failed for one pen and not the other, so each is tested by itself.
    if (pen != nullptr) GdipDeletePen(pen);
  }
}

void DisplayVCD::drawAlarmStateBars(const Rect* dirty) { drawBars(dirty, m_stateBars, m_alarmState, kStateBars); }
void DisplayVCD::drawAlarmFlagBars(const Rect* dirty) { drawBars(dirty, m_flagBars, m_alarmFlags, kFlagBars); }

void DisplayVCD::buildBars(const Rect& area, std::uint32_t bits, int count) {
  // An area without height has not been placed yet.
  if (m_builder == nullptr || area.Height == 0) return;
  SG::Builder4& b = *m_builder;
  const SG::PointF top{0.0f, static_cast<float>(area.Y)};
  const SG::PointF bottom{0.0f, static_cast<float>(std::int64_t{area.Y} + area.Height)};
  // Both lines stand at x = 0 and are shared by the bars of their colour; the translation below
  // moves them into place.
  const SG::NodeRef lines[2] = {b.line(top, bottom, scene::lineStyle(b, m_colours.green, kBarNodeWidth)),
                                b.line(top, bottom, scene::lineStyle(b, m_colours.alarm, kBarNodeWidth))};
  for (int i = 0; i < count; ++i) {
    const SG::PointF offset{static_cast<float>(std::int64_t{area.X} + area.Width - 2 * i), 0.0f};
    b.addNode(b.translate(offset, lines[(bits >> i) & 1u]));
  }
}

void DisplayVCD::buildAlarmStateBars() { buildBars(m_stateBars, m_alarmState, kStateBars); }
void DisplayVCD::buildAlarmFlagBars() { buildBars(m_flagBars, m_alarmFlags, kFlagBars); }

// ---- Dome state ----

void DisplayVCD::drawDomeIcon(std::uint32_t tick) {
  switch (m_domeMode) {
    case kDomeNone:
    case kDomeNoPosition:
      return;
    case kDomeSlowBlink:
      // The pen changes every 20 ticks: 0 for ticks 1 to 19, 1 for 20 to 39. Tick 0 keeps the last
      // pen, so a repaint without a tick does not disturb the blinking.
      if (tick != 0) m_domePenIndex = (tick / 20) & 1u;
      break;
    case kDomeSteadyWhite:
      m_domePenIndex = 0;
      break;
    case kDomeFastBlink:
      // The same with 7 ticks to a phase.
      if (tick != 0) m_domePenIndex = (tick / 7) & 1u;
      break;
    case kDomeSteadyBlack:
      m_domePenIndex = 1;
      break;
    default:
      m_domePenIndex = 0;
      break;
  }
  // Tested after the switch, so the blink phase moves on even when nothing can be drawn.
  if (m_domePath == nullptr || m_graphics == nullptr) return;
  if (m_domeBrush != nullptr) GdipFillPath(m_graphics, m_domeBrush, m_domePath);
  if (m_domePens[m_domePenIndex] != nullptr) GdipDrawPath(m_graphics, m_domePens[m_domePenIndex], m_domePath);
}

void DisplayVCD::invalidateDomeIcon() {
  if (!m_domeMarking || !m_domeChanged) return;
  // The mark stays set while a mode is shown, so later records that differ repaint the icon too.
  // With kDomeNone it is cleared, after which this one repaint removes the icon.
  if (m_domeMode == kDomeNone) m_domeChanged = false;
  // 88 stands in while the frame width is unknown. A width of 320 gives 160 and a dirty area from
  // x = 153 to 167.
  const std::int32_t half = m_frameWidth != 0 ? static_cast<std::int32_t>(m_frameWidth / 2) : 88;
  // The icon's box (half - 6, 1, 12, 8) and one unit around it, where its smoothed outline
  // reaches: a repaint of the box alone would leave the old outline's fringe above it.
  addDirtyRect(half - 7, 0, 14, 10);
}

SG::NodeRef DisplayVCD::animationFrame(std::uint32_t index) const { return m_domeFrames[index % kAnimationFrames]; }

void DisplayVCD::buildDomeState() {
  if (m_builder == nullptr || !m_domeMarking || m_domeMode == kDomeNone || m_domeMode == kDomeNoPosition) return;
  const std::int64_t age = static_cast<std::int64_t>(m_frameTime - m_domeTime);
  // The age is signed, so a frame time that lies before the dome's, as after a jump back, also
  // drops the state. An age of exactly 450000 is still shown.
  if (age < 0 || age > kDomeInfoLifetime) {
    resetDomeState();
    return;
  }
  SG::Builder4& b = *m_builder;
  const SG::PointF at{static_cast<float>(m_frameWidth / 2), kDomeIconY};
  // With tag letters the blinking modes get a fixed icon as well, and no time windows are
  // scheduled. The variants are numbered differently from those below: steady black is 3 here but
  // 0 there.
  if (m_tagLetters) {
    const int variant = m_domeMode == kDomeFastBlink ? 0 : m_domeMode == kDomeSteadyWhite ? 1 : m_domeMode == kDomeSteadyBlack ? 3 : 2;
    b.addNode(b.translate(at, m_domeNodes[variant]));
    return;
  }
  if (m_domeMode != kDomeSlowBlink && m_domeMode != kDomeFastBlink) {
    const int variant = m_domeMode == kDomeSteadyWhite ? 1 : m_domeMode == kDomeSteadyBlack ? 0 : 3;
    b.addNode(b.translate(at, m_domeNodes[variant]));
    // Makes the next blinking mode set its anchor anew.
    if (m_domeMode == kDomeSteadyWhite) m_anchorSlow = m_anchorFast = false;
    return;
  }
  const bool slow = m_domeMode == kDomeSlowBlink;
  const Time64 period = slow ? kSlowFramePeriod : kFastFramePeriod;
  bool& anchored = slow ? m_anchorSlow : m_anchorFast;
  if (!anchored) {
    // Keeps the frame number across the change of period.
    const Time64 n = (m_frameTime - m_animationAnchor) / (slow ? kFastFramePeriod : kSlowFramePeriod);
    // Going from fast to slow with 100000 units elapsed, n is 100000 / 5000 = 20. The anchor moves
    // to 300000 before the frame time, and at 15000 per frame the count is again 20, so the icon
    // does not jump.
    m_animationAnchor = m_frameTime - n * period;
    m_anchorSlow = slow;
    m_anchorFast = !slow;
  }
  const Time64 n = (m_frameTime - m_animationAnchor) / period;
  // The start of the frame now showing, at or before the frame time, so the first window already
  // covers this moment.
  Time64 start = m_animationAnchor + n * period;
  std::uint32_t index = static_cast<std::uint32_t>(n % kAnimationFrames);
  for (int i = 0; i < kScheduledFrames; ++i) {
    const Time64 end = start + period;
    // Each window begins where the last one ended, so the icon neither vanishes nor doubles
    // between frames.
    b.addNode(b.timeWindow(start, end, b.translate(at, animationFrame(index))));
    start = end;
    index = (index + 1) % kAnimationFrames;
  }
}

void DisplayVCD::prebuildDomeIcons() {
  // Entries 0 to 3 colour the fixed icons that buildDomeState picks; 4 to 9 run from black to
  // white for the animation.
  static constexpr std::uint32_t kStrokes[10] = {0xFF111111, 0xFFFFFFFF, 0xFFFF00FF, 0xFFFFFF00, 0xFF000000,
                                                 0xFF333333, 0xFF666666, 0xFFCCCCCC, 0xFFEEEEEE, 0xFFFFFFFF};
  SG::Builder4& b = *m_builder;
  // The icon is drawn around the origin, so turning and scaling keep its centre and buildDomeState
  // only has to translate it.
  const SG::PointF left[3] = {{-2.7f, -2.7f}, {-5.0f, 0.0f}, {-2.7f, 2.7f}};
  const SG::PointF right[4] = {{2.45f, -2.7f}, {5.0f, -0.5f}, {5.0f, 0.5f}, {2.45f, 2.7f}};
  for (int v = 0; v < 10; ++v) {
    b.beginGroup();
    b.addNode(b.filledArc({-6.0f, -4.0f}, {6.0f, 4.0f}, 0.0f, 0.0f, 360.0f, scene::fillStyle(b, 0x80808080u)));
    const auto stroke = [&] { return scene::lineStyle(b, kStrokes[v], 0.7f); };
    b.addNode(b.polyline(left, left + 3, stroke()));
    b.addNode(b.arc({-5.0f, -3.0f}, {5.0f, 3.0f}, 0.0f, 60.0f, 70.0f, stroke()));
    b.addNode(b.arc({-5.0f, -3.0f}, {5.0f, 3.0f}, 0.0f, 230.0f, 70.0f, stroke()));
    b.addNode(b.polyline(right, right + 4, stroke()));
    b.addNode(b.arc({-2.0f, -2.0f}, {2.0f, 2.0f}, 0.0f, 0.0f, 360.0f, stroke()));
    const SG::NodeRef icon = b.endGroup();
    b.beginGroup();
    b.addNode(b.rotate({0.0f, 0.0f}, -15.0f, b.scale(0.8f, icon)));
    m_domeNodes[v] = b.endGroup();
  }
  for (int f = 0; f < 6; ++f) {
    // Frames 0 to 5 take nodes 4 to 9 and frames 6 to 11 take them back from 9 to 4. The stroke
    // brightens and darkens, with both ends held for two frames, so the cycle repeats without a
    // jump.
    m_domeFrames[f] = m_domeNodes[4 + f];
    m_domeFrames[6 + f] = m_domeNodes[9 - f];
  }
}
