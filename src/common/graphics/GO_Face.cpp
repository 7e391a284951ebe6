/*
 * Shows a face marker by scaling a fixed outline to a centre and a width, and lets the user move
 * it or widen it with two side handles. Placement runs through setShape, which limits width and
 * centre, derives handles and outline and then rebuilds the GDI+ path used for painting and hit
 * tests. The hover step chooses the handle that moveBy acts on. Painting goes to a scene builder
 * when one is set and to GDI+ otherwise; both routes keep the graphics object, which distanceTo
 * needs for its path test.
 */
#include "common/graphics/GO_Face.h"

#include <algorithm>
#include <cstdlib>

#include "common/controls/CursorHelper.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/Geometry2D.h"
#include "common/graphics/SceneChain.h"
#include "common/graphics/SharedDrawingObjects.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

constexpr std::uint32_t kFaceColour = 0xFFE0E026;
constexpr std::uint32_t kLight = 0xFFF0F0F0;
// The template point that lands on the centre, half of the 94 by 144 template size.
constexpr float kReferenceX = 47.0f;
constexpr float kReferenceY = 72.0f;
constexpr float kTemplateFaceWidth = 80.0f;
constexpr std::int32_t kTemplateHeight = 144;
constexpr std::int32_t kTemplateWidth = 94;
constexpr std::int32_t kSideMargin = 4;
constexpr std::int32_t kTopMargin = 2;
constexpr std::int32_t kMoveMargin = 5;
constexpr std::int32_t kHandlePick = 4;
// Reported when a point is off the box both sideways and vertically, so corner regions get no true
// distance.
constexpr std::int32_t kFar = 99;
// Cursors: the marker's own (module resources) and the system's horizontal sizing cursor.
constexpr int kCursorFace = 8009;
constexpr int kCursorMove = 8012;
constexpr int kCursorResize = 32644;

// Runs once around the outline without repeating the first point; the closing line is added by the
// path figure and by the extra point in m_reversed.
constexpr PointF kTemplate[kFacePoints] = {
    {93.526f, 117.73f},  {76.75f, 113.316f},  {75.531f, 112.449f}, {73.58f, 108.631f},  {73.371f, 107.297f},
    {73.321f, 101.492f}, {73.526f, 93.182f},  {74.11f, 89.574f},   {75.596f, 84.482f},  {76.041f, 80.756f},
    {77.883f, 81.967f},  {79.414f, 82.182f},  {80.664f, 81.588f},  {81.655f, 80.361f},  {82.971f, 76.734f},
    {83.877f, 69.15f},   {84.172f, 62.135f},  {83.942f, 58.854f},  {82.92f, 58.033f},   {82.688f, 57.48f},
    {82.899f, 56.154f},  {83.971f, 47.003f},  {85.623f, 35.413f},  {84.883f, 25.54f},   {82.166f, 17.342f},
    {77.899f, 10.788f},  {72.502f, 5.831f},   {66.393f, 2.432f},   {59.994f, 0.559f},   {53.731f, 0.167f},
    {49.645f, 0.303f},   {44.406f, 0.501f},   {38.523f, 0.975f},   {32.51f, 1.954f},    {26.882f, 3.66f},
    {22.15f, 6.314f},    {18.831f, 10.145f},  {16.525f, 19.311f},  {13.766f, 22.229f},  {11.742f, 25.893f},
    {10.388f, 30.098f},  {9.641f, 34.631f},   {9.428f, 39.294f},   {9.689f, 43.874f},   {10.356f, 48.16f},
    {11.707f, 53.208f},  {11.755f, 56.312f},  {11.129f, 57.844f},  {9.693f, 59.691f},   {9.469f, 60.829f},
    {9.479f, 63.82f},    {10.153f, 68.842f},  {10.687f, 72.751f},  {11.465f, 78.189f},  {12.713f, 80.854f},
    {14.587f, 81.986f},  {16.27f, 81.852f},   {19.041f, 79.943f},  {19.575f, 84.836f},  {20.279f, 88.727f},
    {21.894f, 92.145f},  {23.969f, 96.34f},   {24.469f, 98.795f},  {24.614f, 103.154f}, {24.086f, 109.262f},
    {23.463f, 109.904f}, {20.522f, 111.703f}, {13.219f, 114.812f}, {0.041f, 118.943f},  {0.041f, 144.166f},
    {93.526f, 144.166f},
};

// The half height of the face's box: h x 144 / 94.
std::int64_t halfHeight(std::int64_t h) { return h * kTemplateHeight / kTemplateWidth; }

}  // namespace

const PointF* GO_Face::silhouetteTemplate() { return kTemplate; }

// The colour argument is ignored, as the base colour is fixed.
GO_Face::GO_Face(GraphicCanvas* canvas, const PointF* centre, std::int32_t width, std::uint32_t)
    : GraphicObject(Rect{}, kFaceColour) {
  // The canvas has to be set first, because the default limits come from its width, and setShape
  // needs both limits and the picture size.
  m_canvas = canvas;
  m_minWidth = defaultMinWidth();
  m_maxWidth = defaultMaxWidth();
  setShape(centre, width);
}

GO_Face::GO_Face(const GO_Face& other)
    : GraphicObject(other), m_minWidth(other.m_minWidth), m_maxWidth(other.m_maxWidth) {
  std::copy(other.m_silhouette, other.m_silhouette + kFacePoints, m_silhouette);
  // Builds a path of its own for the copy; the destructor deletes m_path, so a shared one would be
  // deleted twice.
  rebuildPath();
}

GO_Face::~GO_Face() {
  if (m_path != nullptr) GdipDeletePath(m_path);
}

std::unique_ptr<GraphicObject> GO_Face::clone() const { return std::unique_ptr<GraphicObject>(new GO_Face(*this)); }

std::int32_t GO_Face::logicalWidth() const { return m_canvas != nullptr ? m_canvas->logicalWidth() : 0; }
std::int32_t GO_Face::logicalHeight() const { return m_canvas != nullptr ? m_canvas->logicalHeight() : 0; }
std::int32_t GO_Face::defaultMinWidth() const {
  // Rounds 11/256 of the picture width to the nearest integer: a width of 640 gives 7168 / 256 =
  // 28. The 64-bit product cannot overflow.
  return static_cast<std::int32_t>((std::int64_t{logicalWidth()} * 11 + 128) / 256);
}
std::int32_t GO_Face::defaultMaxWidth() const {
  return static_cast<std::int32_t>((std::int64_t{logicalWidth()} * 48 + 128) / 256);
}

void GO_Face::setWidthLimits(std::int32_t minimum, std::int32_t maximum) {
  // A negative limit selects the default. The current width is not adjusted here; new limits take
  // effect at the next setShape.
  m_minWidth = minimum < 0 ? defaultMinWidth() : minimum;
  m_maxWidth = maximum < 0 ? defaultMaxWidth() : maximum;
}

void GO_Face::centre(PointF* out) const {
  if (out != nullptr) *out = m_centre;
}

SG::Builder4* GO_Face::setBuilder(SG::Builder4* builder) {
  m_builder = builder;
  // The reversed outline is kept up to date only while a builder is set, so it has to be filled
  // when one arrives.
  if (builder != nullptr) reverseOutline();
  return builder;
}

// ---- Placing ----

void GO_Face::setShape(const PointF* centre, std::int32_t width) {
  m_width = width < m_minWidth ? m_minWidth : width;
  // Applied after the minimum, so the maximum wins if the two limits contradict each other.
  if (m_width > m_maxWidth) m_width = m_maxWidth;
  if (centre != nullptr) m_centre = *centre;
  const std::int64_t w = logicalWidth();
  const std::int64_t hgt = logicalHeight();
  // Whole-number half width: a width of 81 gives 40.
  const std::int64_t h = m_width / 2;
  // With h 40 and a centre x of 30 the left side would be at -10, so the centre moves to 44. The
  // right limit is tested second and wins when the picture is too narrow for both.
  if (m_centre.X - static_cast<float>(h) < kSideMargin) m_centre.X = static_cast<float>(h + kSideMargin);
  if (m_centre.X + static_cast<float>(h) > static_cast<float>(w - kSideMargin)) {
    m_centre.X = static_cast<float>(w - h - kSideMargin);
  }
  // The face's box is h x 144 / 94 high on either side of the centre, whatever the picture's
  // height.
  const std::int64_t v = halfHeight(h);
  // The same scheme vertically: h 40 gives v = 5760 / 94 = 61, so the centre's y is at least 63 if
  // the picture is high enough.
  if (m_centre.Y - static_cast<float>(v) < kTopMargin) m_centre.Y = static_cast<float>(v + kTopMargin);
  if (m_centre.Y + static_cast<float>(v) > static_cast<float>(hgt - kTopMargin)) {
    m_centre.Y = static_cast<float>(hgt - v - kTopMargin);
  }
  // Derived after the limits above, so that the handles follow the corrected centre.
  m_leftHandle = PointF{m_centre.X - static_cast<float>(h), m_centre.Y};
  m_rightHandle = PointF{m_centre.X + static_cast<float>(h), m_centre.Y};
  // At width 160 the scale is 2, and a template x of 67 lands 40 right of the centre. The template
  // is wider than 80, so at scale 1 the outline reaches about 47 from the centre while the handles
  // sit at 40.
  const float s = static_cast<float>(m_width) / kTemplateFaceWidth;
  for (std::int32_t i = 0; i < kFacePoints; ++i) {
    m_silhouette[i] = PointF{(kTemplate[i].X - kReferenceX) * s + m_centre.X, (kTemplate[i].Y - kReferenceY) * s + m_centre.Y};
  }
  rebuildPath();
}

void GO_Face::reverseOutline() {
  for (std::int32_t i = 0; i < kFacePoints; ++i) m_reversed[i] = m_silhouette[kFacePoints - 1 - i];
  // Repeating the first point lets a polyline close the outline; the array needs kFacePoints + 1
  // elements.
  m_reversed[kFacePoints] = m_reversed[0];
}

void GO_Face::rebuildPath() {
  // Repaints the area still held in m_rect; the second call below covers the new bounds.
  invalidate();
  if (m_path != nullptr) GdipDeletePath(m_path);
  m_path = nullptr;
  GdipCreatePath(FillModeAlternate, &m_path);
  for (std::int32_t i = 0; i + 1 < kFacePoints; ++i) {
    GdipAddPathLine(m_path, m_silhouette[i].X, m_silhouette[i].Y, m_silhouette[i + 1].X, m_silhouette[i + 1].Y);
  }
  GdipClosePathFigure(m_path);
  GpPen* pen = nullptr;
  GdipCreatePen1(m_baseColour, m_lineWidth, UnitWorld, &pen);
  Rect bounds{};
  // Measured with the pen, so the line width is part of the bounds. If the call fails, the
  // previous rectangle stays.
  if (GdipGetPathWorldBoundsI(m_path, &bounds, nullptr, pen) == Ok) m_rect = bounds;
  if (pen != nullptr) GdipDeletePen(pen);
  invalidate();
  if (m_builder != nullptr) reverseOutline();
}

// ---- Pointer ----

void GO_Face::hover(const PointF* point) {
  if (point == nullptr) return;
  const std::int32_t left = pointDistance(*point, m_leftHandle);
  const std::int32_t right = pointDistance(*point, m_rightHandle);
  std::int32_t winner = -1;
  // With both handles in reach the nearer one wins, and the left one on a tie.
  if (left < kHandlePick || right < kHandlePick) winner = left <= right ? 0 : 1;
  // Without a canvas the active handle stays unchanged.
  if (m_canvas != nullptr && winner != m_activeHandle) m_activeHandle = winner;
  invalidate();
  CCursorHelper& cursor = CCursorHelper::shared();
  if (m_activeHandle < 0) {
    cursor.SetResourceCursor(kCursorFace);
  } else {
    cursor.SetCursor(kCursorResize);
  }
}

void GO_Face::moveBy(std::int32_t dx, std::int32_t dy) {
  if (m_activeHandle >= 0) {
    // Dragging outwards widens on either side: dx -10 on the left handle and +10 on the right both
    // add 10. The centre is passed on unchanged, so each side moves by about half of that.
    const std::int64_t widened = m_activeHandle == 0 ? std::int64_t{m_width} - dx : std::int64_t{m_width} + dx;
    setShape(&m_centre, static_cast<std::int32_t>(std::clamp<std::int64_t>(widened, INT32_MIN, INT32_MAX)));
    rebuildPath();
    invalidate();
    CCursorHelper::shared().SetCursor(kCursorResize);
    return;
  }
  // In 64 bits, negating the smallest 32-bit delta cannot overflow.
  std::int64_t mx = dx;
  std::int64_t my = dy;
  const std::int64_t x = m_rect.X;
  const std::int64_t y = m_rect.Y;
  // Lets the bounds go at most 4 past the left edge: from x 10 a dx of -20 becomes -14, which ends
  // at -4.
  if (mx < 0 && x + kSideMargin < -mx) mx = -kSideMargin - x;
  if (my < 0 && y + kSideMargin < -my) my = -kSideMargin - y;
  if (m_canvas != nullptr) {
    const std::int64_t w = logicalWidth();
    const std::int64_t h = logicalHeight();
    // The right side may pass the picture by 5: with width 640, x 500, bounds 100 wide and dx 60,
    // mx becomes 45 and the side stops at 645.
    if (x + m_rect.Width + mx - kMoveMargin > w) mx = w - m_rect.Width - x + kMoveMargin;
    if (y + m_rect.Height + my - kMoveMargin > h) my = h - m_rect.Height - y + kMoveMargin;
  }
  invalidate();
  const PointF moved{m_centre.X + static_cast<float>(mx), m_centre.Y + static_cast<float>(my)};
  // Applies the stricter limits for the centre, so the final position can differ from the delta
  // computed here.
  setShape(&moved, m_width);
  rebuildPath();
  invalidate();
  CCursorHelper::shared().SetResourceCursor(kCursorMove);
}

std::int32_t GO_Face::distanceTo(std::int32_t x, std::int32_t y, std::int32_t* insideCount) const {
  const std::int64_t h = m_width / 2;
  const std::int64_t v = halfHeight(h);
  const float px = static_cast<float>(x);
  const float py = static_cast<float>(y);
  const float fh = static_cast<float>(h);
  const float fv = static_cast<float>(v);
  // a to d tell how far the point is beyond the right, left, bottom and top side of the box; zero
  // or less means not beyond it.
  const std::int64_t a = truncateToInt(px - (fh + m_centre.X));
  const std::int64_t b = truncateToInt(m_centre.X - fh - px);
  const std::int64_t c = truncateToInt(py - (m_centre.Y + fv));
  const std::int64_t d = truncateToInt(m_centre.Y - fv - py);
  std::int64_t r = kFar;
  if (c <= 0 && d <= 0) {
    // Level with the box, the nearer vertical side counts. For a centre at (100, 100) and width
    // 80, the point (150, 100) gives a = 10, b = -90 and a distance of 10. Inside, the result is
    // the distance to a side and not 0.
    r = std::min(std::llabs(a), std::llabs(b));
  } else if (a <= 0 && b <= 0) {
    r = std::min(std::llabs(c), std::llabs(d));
  }
  bool inside = false;
  // The exact outline test needs the graphics object kept from the last painting; before that the
  // box stands in for it.
  if (m_path != nullptr && m_context != nullptr) {
    BOOL visible = FALSE;
    GdipIsVisiblePathPointI(m_path, x, y, m_context, &visible);
    inside = visible != FALSE;
  } else {
    inside = a <= 0 && b <= 0 && c <= 0 && d <= 0;
  }
  // Adds to the caller's counter and does not reset it, so it can be summed over several shapes.
  if (inside && insideCount != nullptr) ++*insideCount;
  return static_cast<std::int32_t>(std::min<std::int64_t>(std::llabs(r), INT32_MAX));
}

// ---- Drawing ----

std::uint32_t GO_Face::interiorColour() const {
  // The fill colour counts only if its alpha is not zero, and its alpha is then replaced: a base
  // of 0xFFE0E026 becomes 0x40E0E026 in the normal state.
  const std::uint32_t rgb = ((m_fillColour >> 24) != 0 ? m_fillColour : m_baseColour) & 0x00FFFFFFu;
  return rgb | (m_state > kShapeNormal ? 0x50000000u : 0x40000000u);
}

void GO_Face::draw(GpGraphics* graphics) {
  if (m_builder != nullptr) {
    buildScene(graphics);
  } else {
    drawGdiplus(graphics);
  }
}

// The builder argument is not used; without an earlier setBuilder nothing is added to a scene.
void GO_Face::build(GpGraphics* graphics, SG::Builder4*, HomoTransform*) { buildScene(graphics); }

void GO_Face::drawGdiplus(GpGraphics* graphics) {
  // Kept for distanceTo, so the graphics object has to stay alive as long as hit tests may follow.
  m_context = graphics;
  if (m_path == nullptr) return;
  if (m_filled != 0) {
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(interiorColour(), &brush);
    GdipFillPath(graphics, brush, m_path);
    if (brush != nullptr) GdipDeleteBrush(brush);
    // The selection pen belongs to the shared objects and is not deleted here, unlike the brush
    // and the pen created in this method.
    if (m_state == kShapeSelected) GdipDrawPath(graphics, SharedDrawingObjects::faceSelectionPen(m_lineWidth), m_path);
  }
  GpPen* pen = nullptr;
  GdipCreatePen1(m_baseColour, m_lineWidth * (m_state == kShapeNormal ? 1.0f : 1.5f), UnitWorld, &pen);
  GdipDrawPath(graphics, pen, m_path);
  if (pen != nullptr) GdipDeletePen(pen);
  if (m_state != kShapeSelected) return;
  drawHandle(graphics, m_leftHandle.X, m_leftHandle.Y, 0, m_activeHandle == 0, nullptr, nullptr, nullptr);
  drawHandle(graphics, m_rightHandle.X, m_rightHandle.Y, 0, m_activeHandle == 1, nullptr, nullptr, nullptr);
}

void GO_Face::buildScene(GpGraphics* graphics) {
  m_context = graphics;
  if (m_builder == nullptr) return;
  SG::Builder4& b = *m_builder;
  const scene::Points<kFacePoints + 1> outline(m_reversed, kFacePoints + 1);
  if (m_filled != 0) {
    // The fill takes the outline without the repeated first point, while the polylines need it to
    // close.
    b.addNode(b.fillPolygon(outline.begin(), outline.begin() + kFacePoints, scene::fillStyle(b, interiorColour())));
    if (m_state == kShapeSelected) b.addNode(b.polyline(outline.begin(), outline.end(), scene::lineStyle(b, kLight, m_lineWidth)));
  }
  const float width = m_lineWidth * (m_state == kShapeNormal ? 1.0f : 1.5f);
  b.addNode(b.polyline(outline.begin(), outline.end(), scene::lineStyle(b, m_baseColour, width)));
  if (m_state != kShapeSelected) return;
  // Handles are added last and so lie above fill and outline.
  buildHandle(m_builder, m_leftHandle.X, m_leftHandle.Y, 0, m_activeHandle == 0, 0, 0.0f, 0, 0);
  buildHandle(m_builder, m_rightHandle.X, m_rightHandle.Y, 0, m_activeHandle == 1, 0, 0.0f, 0, 0);
}
