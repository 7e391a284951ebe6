/*
 * Shows a label and a number as one text at point 0 of a four-point box, and reports that point to
 * the owner when the box is moved. draw uses GDI+ and build emits scene nodes; both take their
 * string from shownText, so they show the same text. Only the position can be edited: hover does
 * nothing and editCapabilities returns 0.
 */
#include "common/graphics/GO_CounterDisplay.h"

#include "common/graphics/GraphicEditorI.h"
#include "common/graphics/Geometry2D.h"
#include "common/graphics/SceneChain.h"
#include "common/graphics/SharedDrawingObjects.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

// ARGB black with alpha 0x80, so the video still shows through at about half strength.
constexpr std::uint32_t kSelectedBackdrop = 0x80000000;
constexpr std::int32_t kEdgeOverhang = 4;
constexpr std::int32_t kBoxPoints = 4;

}  // namespace

GO_CounterDisplay::GO_CounterDisplay(const PointF* points, std::uint32_t colour, std::int32_t index, const char* text)
    : GO_DetectorBase(points, kBoxPoints, colour, true, index), m_label(text != nullptr ? text : "") {
  m_kind = overlaykind::Counter;
  // Created once and kept until the destructor. draw shows nothing while this pointer is null;
  // build does not use it.
  GdipCreateFontFamilyFromName(u"Arial", nullptr, &m_fontFamily);
}

GO_CounterDisplay::~GO_CounterDisplay() {
  if (m_fontFamily != nullptr) GdipDeleteFontFamily(m_fontFamily);
}

void GO_CounterDisplay::setText(const char* text) { m_label = cwstring(text != nullptr ? text : ""); }

// Label "Cars" and value 12 give "Cars 12"; an empty label still leaves the space in front of the
// number.
cwstring GO_CounterDisplay::shownText() const {
  return m_label + cwstring(u" ") + cwstring::fromUInt(m_value);
}

GeometryRecord GO_CounterDisplay::record() const {
  GeometryRecord r = newRecord();
  r.counter.x = static_cast<std::uint16_t>(truncateToInt(m_points[0].X));
  r.counter.y = static_cast<std::uint16_t>(truncateToInt(m_points[0].Y));
  return r;
}

void GO_CounterDisplay::moveBy(std::int32_t dx, std::int32_t dy) {
  // Called before and after the move, so that both the old and the new place are redrawn.
  invalidate();
  // The left and top of the box itself, so that its points reach at most 4 beyond the edges.
  const std::int32_t x = truncateToInt(m_box[0]);
  const std::int32_t y = truncateToInt(m_box[1]);
  // With the left edge at 10, a dx of -30 is cut to -14 and the box stops at -4. A box already
  // further out is pulled back to -4 by a move to the left. The sum and the negation use 64 bits,
  // so extreme values cannot overflow.
  if (dx < 0 && static_cast<std::int64_t>(x) + kEdgeOverhang < -static_cast<std::int64_t>(dx)) dx = -kEdgeOverhang - x;
  if (dy < 0 && static_cast<std::int64_t>(y) + kEdgeOverhang < -static_cast<std::int64_t>(dy)) dy = -kEdgeOverhang - y;
  for (std::int32_t i = 0; i < m_count; ++i) {
    m_points[i].X += static_cast<float>(dx);
    m_points[i].Y += static_cast<float>(dy);
  }
  if (m_owner != nullptr) {
    // record reads m_points, which are already shifted here, so it does not depend on the
    // updateGeometry call below.
    const GeometryRecord r = record();
    m_owner->replaceGeometry(&r);
  }
  updateGeometry();
  invalidate();
}

void GO_CounterDisplay::hover(const PointF*) {}

std::uint32_t GO_CounterDisplay::editCapabilities(std::int32_t, std::int32_t) { return 0; }

void GO_CounterDisplay::draw(GpGraphics* graphics) {
  if (m_count < 2 || m_fontFamily == nullptr) return;
  // The pen is shared and must not be deleted here, unlike the brush, font and format this call
  // creates.
  GpPen* white = SharedDrawingObjects::counterSelectionPen(m_lineWidth);
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(m_baseColour, &brush);
  GpFont* font = nullptr;
  GdipCreateFont(m_fontFamily, m_fontSize, m_fontStyle, UnitPixel, &font);
  if (m_state == kShapeSelected && m_path != nullptr) GdipDrawPath(graphics, white, m_path);
  GpStringFormat* format = nullptr;
  GdipCreateStringFormat(0, 0, &format);
  GdipSetStringFormatTrimming(format, StringTrimmingWord);
  // The width is the distance from point 0 to point 1; the height is fixed and ignores points 2
  // and 3.
  const RectF layout{m_points[0].X, m_points[0].Y, m_points[1].X - m_points[0].X, kBoxHeight};
  const cwstring text = shownText();
  GdipDrawString(graphics, text.c_str(), -1, font, &layout, format, brush);
  if (format != nullptr) GdipDeleteStringFormat(format);
  if (font != nullptr) GdipDeleteFont(font);
  if (brush != nullptr) GdipDeleteBrush(brush);
}

void GO_CounterDisplay::build(GpGraphics*, SG::Builder4* builder, HomoTransform*) {
  if (builder == nullptr || m_count < kBoxPoints) return;
  SG::Builder4& b = *builder;
  const scene::Points<kBoxPoints> box(m_points, kBoxPoints);
  // Added before the text node, so that the backdrop lies behind the text.
  if (m_state == kShapeSelected) b.addNode(b.fillPolygon(box.begin(), box.end(), scene::fillStyle(b, kSelectedBackdrop)));
  const cwstring text = shownText();
  // The text node carries no position of its own; the translation puts it at point 0.
  b.addNode(b.translate(scene::point(m_points[0]), b.text(text.c_str(), b.fontSize(m_fontSize, SG::NodeRef()))));
}
