// The display's drawing primitives for what is reported about each object and around it: the
// outline (a chain of cell steps and a polygon), the head and face boxes, the boxes of the flame
// and smoke lists, free texts and the letter tags that blink at the corners of an object.
#include <algorithm>

#include "common/graphics/SceneChain.h"
#include "platform/gdiplus/gdiplus.h"
#include "plugin_ryl/display/DisplayMath.h"
#include "plugin_ryl/display/DisplayVCD.h"

using display::truncD;

namespace {

constexpr float kOutlinePenWidth = 0.1f;
// A halo stroke on the same points as a plain one reaches 0.3 beyond it on either side, (0.9 -
// 0.3) / 2.
constexpr float kOutlineNodeWidth = 0.3f;
constexpr float kOutlineHaloWidth = 0.9f;
constexpr float kListBoxWidth = 0.3f;
constexpr float kTextSize = 6.0f;
constexpr Time64 kTicksPerSecond = 90000;
// Longer blinks are not scheduled.
constexpr std::int32_t kMaxBlinkSeconds = 3600;

// Offsets of one chain step, indexed by the cell code: 0 is +x, 2 is -y, 4 is -x, 6 is +y, and the
// odd codes are the diagonals between them. The tables have eight entries, so a code must be
// tested to be below 8 before it is used as an index.
constexpr int kStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kStepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// The halo colour of a keyed outline: alpha 0xAA, red and green kept, blue lifted.
std::uint32_t haloColour(std::uint32_t colour) {
  // The bits of 0x66 are forced on and the other four come from the colour, so the result is at
  // least 0x66: blue 0x00 becomes 0x66, 0x80 becomes 0xE6 and 0xFF stays 0xFF.
  const std::uint32_t blue = ((colour & 0xFFu) & 0x99u) | 0x66u;
  return 0xAA000000u | (colour & 0x00FFFF00u) | blue;
}

bool isLetterTag(const char16_t* text) { return text != nullptr && (text[0] == u'X' || text[0] == u'I'); }

}  // namespace

// ---- Outlines ----

void DisplayVCD::drawObjectOutline(const DisplayObjectRecord& record) {
  if (m_graphics == nullptr) return;
  // In the two blinking dome modes the object whose id is held in m_configInfo.value is drawn as
  // selected even without its flag.
  const bool followed = (m_domeMode == kDomeSlowBlink || m_domeMode == kDomeFastBlink) &&
                        record.objectId == m_configInfo.value;
  const std::uint32_t colour = record.flagBit(kObjectSelected) || followed ? m_colours.objectSelected : record.colour;
  GpPen* pen = nullptr;
  if (GdipCreatePen1(colour, kOutlinePenWidth, UnitWorld, &pen) != Ok) return;
  const C_VCDObjectShape& s = record.currentShape;
  if (record.flagBit(kObjectDiamond)) {
    // The sums are taken in 64 bits so that two large coordinates cannot overflow. The halves drop
    // the fraction: 3 and 8 give 5.
    const std::int64_t mx = (std::int64_t{s.boxMin.x} + s.boxMax.x) / 2;
    const std::int64_t my = (std::int64_t{s.boxMin.y} + s.boxMax.y) / 2;
    const auto at = [this](std::int64_t x, std::int64_t y) {
      return PointF{static_cast<float>(x) * m_scaleX, static_cast<float>(y) * m_scaleY};
    };
    // Top, right, bottom, left and top again: GdipDrawLines leaves a figure open, so the first
    // point is repeated.
    const PointF diamond[5] = {at(mx, s.boxMin.y), at(s.boxMax.x, my), at(mx, s.boxMax.y), at(s.boxMin.x, my),
                               at(mx, s.boxMin.y)};
    GdipDrawLines(m_graphics, pen, diamond, 5);
    GdipDeletePen(pen);
    return;
  }
  // The chain from the start point, one step a code, then the polygon closing on its start.
  PointF* points = m_gdiPoints;
  std::uint32_t n = 0;
  std::int64_t x = s.startPoint.x;
  std::int64_t y = s.startPoint.y;
  // push tests no bound. The capped counts below limit it to the start point, kMaxChainCodes steps
  // and kVcdShapeMaxPoints + 1 polygon points, and m_gdiPoints must have room for that sum.
  const auto push = [&](double px, double py) {
    points[n++] = PointF{static_cast<float>(px) * m_scaleX, static_cast<float>(py) * m_scaleY};
  };
  push(static_cast<double>(x), static_cast<double>(y));
  const std::uint32_t codes = std::min(s.cellCount, kMaxChainCodes);
  for (std::uint32_t i = 0; i < codes; ++i) {
    const std::uint8_t code = s.getCellCode(i);
    // A code of 8 or more moves nowhere, but its point is still pushed, so the chain gives one
    // point per code.
    if (code < 8) {
      x += kStepX[code];
      y += kStepY[code];
    }
    push(static_cast<double>(x), static_cast<double>(y));
  }
  // The polygon goes into the same point list as the chain, so one GdipDrawLines call also joins
  // the chain's last point to the polygon's first.
  if (s.pointCount > 2) {
    const std::uint32_t count = std::min(s.pointCount, kVcdShapeMaxPoints);
    for (std::uint32_t i = 0; i <= count; ++i) {
      const VCDPoint p = s.getPolygonPoint(i);
      push(p.x, p.y);
    }
  }
  // With neither codes nor a polygon the list holds just the start point, which makes no line.
  if (n >= 2) GdipDrawLines(m_graphics, pen, points, static_cast<INT>(n));
  GdipDeletePen(pen);
}

// Fills m_outlinePoints with scaled points and returns their number, 0 when there is no outline.
// Unlike drawObjectOutline it yields either the chain, reduced to its corners, or the polygon, not
// both. buildTrail writes to the same buffer, so the points must be used before another call fills
// it.
std::uint32_t DisplayVCD::collectOutline(const DisplayObjectRecord& record) {
  const C_VCDObjectShape& s = record.currentShape;
  SG::PointF* points = m_outlinePoints;
  std::uint32_t n = 0;
  const auto push = [&](double px, double py) {
    points[n++] = SG::PointF{static_cast<float>(px) * m_scaleX, static_cast<float>(py) * m_scaleY};
  };
  if (record.flagBit(kObjectDiamond)) {
    const double mx = static_cast<double>(s.boxMin.x) + static_cast<double>(s.boxMax.x);
    const double my = static_cast<double>(s.boxMin.y) + static_cast<double>(s.boxMax.y);
    // Truncating the half gives the same centre as the integer division in drawObjectOutline: 3
    // and 8 give 5.5, then 5.
    const double cx = truncD(mx / 2);
    const double cy = truncD(my / 2);
    push(cx, s.boxMin.y);
    push(s.boxMax.x, cy);
    push(cx, s.boxMax.y);
    push(s.boxMin.x, cy);
    push(cx, s.boxMin.y);
    return n;
  }
  std::int64_t x = s.startPoint.x;
  std::int64_t y = s.startPoint.y;
  push(static_cast<double>(x), static_cast<double>(y));
  const std::uint32_t codes = std::min(s.cellCount, kMaxChainCodes);
  // Starting with the first code keeps the first step from pushing the start point a second time.
  std::uint8_t previous = codes > 0 ? s.getCellCode(0) : 0;
  bool corners = false;
  for (std::uint32_t i = 0; i < codes; ++i) {
    const std::uint8_t code = s.getCellCode(i);
    // The point is pushed before the new step is taken, so it is the corner where the direction
    // changes. From (10, 10) the codes 0, 0, 2 give (10, 10), (12, 10) and, after the loop, the
    // end point (12, 9).
    if (code != previous) {
      push(static_cast<double>(x), static_cast<double>(y));
      corners = true;
    }
    previous = code;
    if (code < 8) {
      x += kStepX[code];
      y += kStepY[code];
    }
  }
  if (corners) {
    push(static_cast<double>(x), static_cast<double>(y));
    return n;
  }
  // A chain that is empty or runs in one direction has no corners, and the polygon stands in for
  // it. Returning 0 discards the start point already written.
  if (s.pointCount < 3) return 0;
  const std::uint32_t count = std::min(s.pointCount, kVcdShapeMaxPoints);
  for (std::uint32_t i = 0; i < count; ++i) {
    const VCDPoint p = s.getPolygonPoint(i);
    push(p.x, p.y);
  }
  // points[0] is still the shape's start point pushed above, so the line is closed on that point,
  // and closing is skipped when the last polygon point already equals it.
  if (points[n - 1].X != points[0].X || points[n - 1].Y != points[0].Y) {
    points[n] = points[0];
    ++n;
  }
  return n;
}

// Needs m_builder to be set; buildObjectOverlay and buildListBox test it before they come here.
void DisplayVCD::buildPolyline(std::uint32_t colour, float width, const SG::PointF* points, std::uint32_t count) {
  SG::Builder4& b = *m_builder;
  b.addNode(b.polyline(points, points + count, scene::lineStyle(b, colour, width)));
}

// Offers one outline in five looks under a single key made from the object id: filled, plain,
// halo, and the plain and halo strokes again in the selected colour. The points are shared by the
// five variants, and translateHalf moves the finished node, so the variants stay aligned with each
// other.
void DisplayVCD::buildKeyedOutline(std::uint32_t objectId, std::uint32_t colour, const SG::PointF* points,
                                   std::uint32_t count, bool translateHalf) {
  SG::Builder4& b = *m_builder;
  const std::uint32_t selected = m_colours.objectSelected;
  // Each variant is a group of its own: the filled outline, then four strokes.
  const auto filledVariant = [&] {
    b.beginGroup();
    b.addNode(b.fillPolygon(points, points + count, SG::NodeRef()));
    return b.endGroup();
  };
  const auto strokedVariant = [&](std::uint32_t c, float width) {
    b.beginGroup();
    buildPolyline(c, width, points, count);
    return b.endGroup();
  };
  const SG::NodeRef filled = filledVariant();
  const SG::NodeRef plain = strokedVariant(colour, kOutlineNodeWidth);
  const SG::NodeRef halo = strokedVariant(haloColour(colour), kOutlineHaloWidth);
  const SG::NodeRef marked = strokedVariant(selected, kOutlineNodeWidth);
  const SG::NodeRef markedHalo = strokedVariant(display::withAlpha(selected, 0xAA), kOutlineHaloWidth);
  const ObjectNodeKey key(objectId);
  SG::NodeRef node = b.keyedVariants(&filled, plain, &halo, &marked, &markedHalo, sizeof key.bytes, key.bytes);
  if (translateHalf) node = b.translate(SG::PointF{0.5f, 0.5f}, node);
  b.addNode(node);
}

void DisplayVCD::buildObjectOverlay(const DisplayObjectRecord& record) {
  if (m_builder == nullptr) return;
  // The selected flag counts here only while m_domeMarking is on, whereas drawObjectOutline
  // honours it regardless.
  const std::uint32_t colour =
      m_domeMarking && record.flagBit(kObjectSelected) ? m_colours.objectSelected : record.colour;
  const std::uint32_t n = collectOutline(record);
  if (n < 2) return;
  // Without a dome mode a plain stroke is enough; otherwise the keyed node is built, shifted by
  // half a unit on both axes.
  if (m_domeMode == kDomeNone) {
    buildPolyline(colour, kOutlineNodeWidth, m_outlinePoints, n);
  } else {
    buildKeyedOutline(record.objectId, colour, m_outlinePoints, n, true);
  }
}

// ---- Boxes ----

void DisplayVCD::drawHeadBox(const DisplayObjectRecord& record) {
  const C_VCDObjectShape& s = record.currentShape;
  if (m_graphics == nullptr) return;
  GpPen* pen = nullptr;
  if (GdipCreatePen1(m_colours.face, kOutlinePenWidth, UnitWorld, &pen) != Ok) return;
  // The products are truncated toward zero, so 5 at scale 0.5 gives 2, and truncD holds them
  // inside the 32-bit range.
  const INT x1 = truncD(s.boxMin.x * static_cast<double>(m_scaleX));
  const INT y1 = truncD(s.boxMin.y * static_cast<double>(m_scaleY));
  const INT x2 = truncD(s.boxMax.x * static_cast<double>(m_scaleX));
  const INT y2 = truncD(s.boxMax.y * static_cast<double>(m_scaleY));
  // Four separate lines need no width or height, so the frame comes out the same if the two
  // corners arrive swapped.
  GdipDrawLineI(m_graphics, pen, x1, y1, x2, y1);
  GdipDrawLineI(m_graphics, pen, x1, y1, x1, y2);
  GdipDrawLineI(m_graphics, pen, x2, y1, x2, y2);
  GdipDrawLineI(m_graphics, pen, x1, y2, x2, y2);
  GdipDeletePen(pen);
}

void DisplayVCD::drawFaceBox(const FaceEntry& entry) {
  if (m_graphics == nullptr) return;
  GpPen* pen = nullptr;
  if (GdipCreatePen1(m_colours.face, kOutlinePenWidth, UnitWorld, &pen) != Ok) return;
  // The 16-bit coordinates convert to float exactly; just the scaling can round.
  const INT x1 = display::truncF(static_cast<float>(entry.x1) * m_scaleX);
  const INT y1 = display::truncF(static_cast<float>(entry.y1) * m_scaleY);
  const INT x2 = display::truncF(static_cast<float>(entry.x2) * m_scaleX);
  const INT y2 = display::truncF(static_cast<float>(entry.y2) * m_scaleY);
  GdipDrawLineI(m_graphics, pen, x1, y1, x2, y1);
  GdipDrawLineI(m_graphics, pen, x1, y1, x1, y2);
  GdipDrawLineI(m_graphics, pen, x2, y1, x2, y2);
  GdipDrawLineI(m_graphics, pen, x1, y2, x2, y2);
  GdipDeletePen(pen);
}

void DisplayVCD::drawListBox(const C_VCDBox* box, std::uint32_t colour) {
  if (box == nullptr || m_graphics == nullptr) return;
  GpPen* pen = nullptr;
  if (GdipCreatePen1(colour, kListBoxWidth, UnitWorld, &pen) != Ok) return;
  // The box is used as it comes, without m_scaleX and m_scaleY, unlike the head and face boxes;
  // buildListBox does the same.
  GdipDrawRectangleI(m_graphics, pen, box->x0, box->y0, box->x1 - box->x0, box->y1 - box->y0);
  GdipDeletePen(pen);
}

void DisplayVCD::buildListBox(const C_VCDBox* box, std::uint32_t colour) {
  if (box == nullptr || m_builder == nullptr) return;
  const float x1 = box->x0;
  const float y1 = box->y0;
  const float x2 = box->x1;
  const float y2 = box->y1;
  const SG::PointF points[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  buildPolyline(colour, kListBoxWidth, points, 5);
}

// ---- Texts ----

void DisplayVCD::drawText(std::int32_t x, std::int32_t y, std::uint32_t colour, const char16_t* text) {
  if (m_graphics == nullptr || m_font == nullptr || text == nullptr) return;
  GpStringFormat* format = nullptr;
  GpSolidFill* brush = nullptr;
  // Both pointers start as null and the second creation is skipped when the first fails, so the
  // clean-up below deletes just what was made.
  if (GdipCreateStringFormat(0, 0, &format) == Ok && GdipCreateSolidFill(colour, &brush) == Ok) {
    GdipSetStringFormatAlign(format, StringAlignmentNear);
    // A layout rectangle of zero size sets no limit for wrapping, so it serves as the text's
    // position; the length -1 means zero-terminated.
    const RectF at{static_cast<REAL>(x), static_cast<REAL>(y), 0.0f, 0.0f};
    GdipDrawString(m_graphics, text, -1, m_font, &at, format, brush);
  }
  if (brush != nullptr) GdipDeleteBrush(brush);
  if (format != nullptr) GdipDeleteStringFormat(format);
}

void DisplayVCD::buildText(float x, float y, std::uint32_t colour, const char16_t* text) {
  if (m_builder == nullptr || text == nullptr) return;
  SG::Builder4& b = *m_builder;
  const SG::NodeRef node = b.text(text, b.fontSize(kTextSize, b.lineColor(colour, SG::NodeRef())));
  b.addNode(b.translate(SG::PointF{x, y}, node));
}

// ---- Tag items ----

void DisplayVCD::drawTagItem(const Rect& rect, std::uint32_t colour, const char16_t* text) {
  if (m_graphics == nullptr) return;
  GpPen* pen = nullptr;
  if (GdipCreatePen1(colour, kOutlinePenWidth, UnitWorld, &pen) == Ok) {
    const std::int64_t x = rect.X;
    const std::int64_t y = rect.Y;
    const std::int64_t w = rect.Width;
    const std::int64_t h = rect.Height;
    const std::int64_t q = w / 4;
    const std::int64_t r = h / 4;
    // The arms are a quarter of a side. For width 40, q is 10 and q3 is 30; for width 10 they are
    // 2 and 7, so the right arm is one longer than the left. 64-bit values keep 3 * w from
    // overflowing, and clamp32 narrows the results for GDI+.
    const std::int64_t q3 = 3 * w / 4;
    const std::int64_t r3 = 3 * h / 4;
    const auto line = [&](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
      GdipDrawLineI(m_graphics, pen, display::clamp32(x1), display::clamp32(y1), display::clamp32(x2),
                    display::clamp32(y2));
    };
    line(x, y, x + q, y);
    line(x, y, x, y + r);
    line(x + w, y, x + q3, y);
    line(x + w, y, x + w, y + r);
    line(x, y + h, x + q, y + h);
    line(x, y + h, x, y + r3);
    line(x + w, y + h, x + q3, y + h);
    line(x + w, y + h, x + w, y + r3);
    GdipDeletePen(pen);
  }
  if (m_font == nullptr || text == nullptr) return;
  GpStringFormat* format = nullptr;
  GpSolidFill* brush = nullptr;
  if (GdipCreateStringFormat(0, 0, &format) == Ok && GdipCreateSolidFill(colour, &brush) == Ok) {
    GdipSetStringFormatAlign(format, StringAlignmentFar);
    // With far alignment the text ends at this x: a rectangle at (10, 20) of 40 x 30 puts its
    // right end at 49 and its top at 41.
    const RectF at{static_cast<REAL>(std::int64_t{rect.X} + rect.Width - 1),
                   static_cast<REAL>(std::int64_t{rect.Y} + rect.Height - 9), 0.0f, 0.0f};
    GdipDrawString(m_graphics, text, -1, m_font, &at, format, brush);
  }
  if (brush != nullptr) GdipDeleteBrush(brush);
  if (format != nullptr) GdipDeleteStringFormat(format);
}

// Schedules the blink ahead as time windows, one per second, instead of redrawing the tag. Returns
// false when the rectangle is empty or no second counts any more; a free text has by then already
// been added with its own window.
bool DisplayVCD::buildTagItem(const Rect& rect, std::uint32_t colour, std::int32_t seconds, Time64 start,
                              const char16_t* text) {
  if (m_builder == nullptr || rect.Width == 0 || rect.Height == 0) return false;
  SG::Builder4& b = *m_builder;
  const float x = static_cast<float>(rect.X);
  const float y = static_cast<float>(rect.Y);
  const float w = static_cast<float>(rect.Width);
  const float h = static_cast<float>(rect.Height);
  // A negative countdown becomes 0, the loops over the seconds then do not run and the result is
  // false.
  const Time64 n = static_cast<Time64>(std::clamp(seconds, 0, kMaxBlinkSeconds));
  const SG::PointF letterAt{x + w - 3.0f, y + h - 9.0f};
  // A text other than a letter tag does not blink: one window shows it for the n seconds.
  if (text != nullptr && text[0] != 0 && !isLetterTag(text)) {
    const SG::NodeRef node = b.translate(letterAt, b.text(text, b.fontSize(kTextSize, SG::NodeRef())));
    b.addNode(b.timeWindow(start, start + kTicksPerSecond * n, node));
  }
  bool phases[2] = {false, false};
  // Finds out which parities of k still occur, so that brackets are built just for the colours
  // that will be shown.
  for (Time64 k = n; k >= 1 && !(phases[0] && phases[1]); --k) {
    if (blinkSecondCounts(n, start, k)) phases[k % 2] = true;
  }
  if (!phases[0] && !phases[1]) return false;
  const SG::PointF brackets[4][3] = {
      {{x, y + h / 4}, {x, y}, {x + w / 4, y}},
      {{x + w, y + h / 4}, {x + w, y}, {x + w - w / 4, y}},
      {{x, y + h - h / 4}, {x, y + h}, {x + w / 4, y + h}},
      {{x + w, y + h - h / 4}, {x + w, y + h}, {x + w - w / 4, y + h}}};
  const int letter = isLetterTag(text) ? (text[0] == u'X' ? 0 : 3) : -1;
  for (int phase = 0; phase < 2; ++phase) {
    if (!phases[phase]) continue;
    // Even seconds are dark and odd ones take the tag's colour. Since k counts down to 1, a blink
    // of 7 seconds both begins and ends in the tag's colour.
    const std::uint32_t c = phase == 0 ? m_colours.tagDark : colour;
    b.pushStyle(scene::lineStyle(b, c, kOutlineNodeWidth));
    b.beginGroup();
    for (const auto& bracket : brackets) b.addNode(b.polyline(bracket, bracket + 3, SG::NodeRef()));
    const SG::NodeRef corners = b.endGroup();
    b.popStyle();
    // Letters exist in three colours only, so a tag colour that is neither alarm nor tagDark gets
    // the letter in the object colour.
    const int shade = c == m_colours.alarm ? 0 : (c == m_colours.tagDark ? 1 : 2);
    for (Time64 k = n; k >= 1; --k) {
      if (static_cast<int>(k % 2) != phase || !blinkSecondCounts(n, start, k)) continue;
      b.beginGroup();
      if (letter >= 0) b.addNode(b.translate(letterAt, m_letterNodes[letter + shade]));
      b.addNode(corners);
      const SG::NodeRef second = b.endGroup();
      // With n = 7 and start 0, k = 7 covers 0 to 90000 and k = 1 covers 540000 to 630000.
      const Time64 end = start + kTicksPerSecond * (n - k + 1);
      b.addNode(b.timeWindow(end - kTicksPerSecond, end, second));
    }
  }
  return true;
}

// Second k (n down to 1) of a blink of n seconds covers [start + (n - k) s, start + (n - k + 1) s);
// it counts while its end lies between the frame time and n seconds after it.
bool DisplayVCD::blinkSecondCounts(Time64 n, Time64 start, Time64 k) const {
  const Time64 end = start + kTicksPerSecond * (n - k + 1);
  // The first test keeps the subtraction from going below zero. With n = 7, start 0 and frame time
  // 200000, k = 6 ends at 180000 and is over, while k = 5 ends at 270000 and counts.
  return end >= m_frameTime && end - m_frameTime <= kTicksPerSecond * n;
}

// Builder-mode tags end when no second of their blink counts any more, also while they are not
// drawn (outlines and boxes off).
void DisplayVCD::pruneTags() {
  m_tags.erase(std::remove_if(m_tags.begin(), m_tags.end(),
                              [this](const TagItem& t) {
                                // The clamp and the test must stay the same as in buildTagItem, or
                                // tags would be erased while it still has seconds to show, or kept
                                // after it has none.
                                const Time64 n = static_cast<Time64>(std::clamp(t.countdown, 0, kMaxBlinkSeconds));
                                if (t.rect.Width == 0 || t.rect.Height == 0) return true;
                                for (Time64 k = n; k >= 1; --k) {
                                  if (blinkSecondCounts(n, t.startTime, k)) return false;
                                }
                                return true;
                              }),
               m_tags.end());
}

// Must run with m_builder set and before buildTagItem draws a letter tag. The letters are drawn
// near the origin because buildTagItem translates them into place.
void DisplayVCD::prebuildTagLetters() {
  SG::Builder4& b = *m_builder;
  // The order alarm, tagDark, object is the one that shade in buildTagItem counts on.
  const std::uint32_t colours[3] = {m_colours.alarm, m_colours.tagDark, m_colours.object};
  for (int i = 0; i < 3; ++i) {
    b.beginGroup();
    b.addNode(b.line({0.0f, 1.0f}, {3.5f, 5.0f}, scene::lineStyle(b, colours[i], 0.5f)));
    b.addNode(b.line({3.5f, 1.0f}, {0.0f, 5.0f}, scene::lineStyle(b, colours[i], 0.5f)));
    m_letterNodes[i] = b.endGroup();
    m_letterNodes[3 + i] = b.line({0.8f, 1.0f}, {0.8f, 5.0f}, scene::lineStyle(b, colours[i], 0.5f));
  }
}
