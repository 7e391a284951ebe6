/*
 * Connects a window, a target image and a set of drawing planes: it gathers the dirty area in
 * logical units, has it redrawn, and passes messages on to planes 1 and 0. Changes widen m_dirty;
 * with a window a posted command leads back to redraw, without one redraw runs at once. redraw
 * then either paints a band of the image through GDI+ or, when a builder is set, presents the
 * whole picture through it. Both ways clear the dirty area at the end, which lets the next change
 * request a redraw again.
 */
#include "common/graphics/GraphicCanvas.h"

#include <algorithm>
#include <cmath>

#include "common/graphics/SharedDrawingObjects.h"
#include "common/util/MessageIds.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/messages.h"
#include "platform/mfc/afx_wnd.h"
#include "platform/window.h"

namespace {

constexpr ARGB kTransparent = 0x00000000;
// x of the mouse: the low word as unsigned, above this (a captured mouse left of the window,
// whose negative x arrives as a large word) it counts as 0.
constexpr WORD kMouseXLimit = 16384;
const PointF kOrigin{0.0f, 0.0f};

// The end of an edge clipped to 0 .. limit, in 64 bits so that no sum can overflow.
std::int32_t clampToExtent(std::int64_t v, int limit) {
  const std::int64_t hi = std::max(limit, 0);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, hi));
}

// A logical extent of 0 gives scale 1 instead of a division by zero.
float axisScale(int device, int logical) {
  return logical != 0 ? static_cast<float>(static_cast<double>(device) / static_cast<double>(logical)) : 1.0f;
}

}  // namespace

GraphicCanvas::GraphicCanvas(ZamRepaintCallback invalidated, void* context)
    : m_invalidated(invalidated), m_context(context) {
  clearDirty();
  // Paired with the release in the destructor, so each canvas holds one reference while it lives.
  SharedDrawingObjects::retain();
}

GraphicCanvas::~GraphicCanvas() {
  // Only the graphics context made in attach is deleted here; the image and the planes are left
  // alone.
  if (m_graphics != nullptr) GdipDeleteGraphics(m_graphics);
  SharedDrawingObjects::release();
}

void GraphicCanvas::clearDirty() {
  // A mark for the empty state, not a usable rectangle. Its far edges mean nothing, so
  // addDirtyRect leaves them out when the area was empty.
  m_dirty = Rect{kEmptyDirtyX, kEmptyDirtyX, static_cast<INT>(0x80000001u), static_cast<INT>(0x80000001u)};
}

CWnd* GraphicCanvas::windowObject() const { return m_window != nullptr ? CWnd::FromHandle(m_window) : nullptr; }

bool GraphicCanvas::windowUsable() const { return m_window != nullptr && IsWindow(m_window) != FALSE; }

// ---- Binding ----

void GraphicCanvas::attach(HWND window, GpImage* image, const ZamRect* area) {
  // The old context goes first. The planes are then given the new one, or null, before any early
  // return, so that none keeps a pointer to the deleted context.
  if (m_graphics != nullptr) GdipDeleteGraphics(m_graphics);
  m_graphics = nullptr;
  m_window = window;
  m_image = image;
  if (image != nullptr && GdipGetImageGraphicsContext(image, &m_graphics) != Ok) m_graphics = nullptr;
  for (GraphicPlane* plane : m_planes) {
    if (plane != nullptr) plane->setGraphics(m_graphics);
  }
  if (m_graphics == nullptr) return;
  GdipSetCompositingMode(m_graphics, CompositingModeSourceCopy);
  GdipSetSmoothingMode(m_graphics, SmoothingModeAntiAlias);
  UINT width = 0;
  UINT height = 0;
  GdipGetImageWidth(image, &width);
  GdipGetImageHeight(image, &height);
  GdipSetClipRect(m_graphics, 0.0f, 0.0f, static_cast<REAL>(width), static_cast<REAL>(height), CombineModeReplace);
  // Without a given area the picture fills the whole image.
  m_imageArea = area != nullptr ? *area
                                : ZamRect{0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  // Must come before the mouse point is worked out, because that is mapped back through this
  // transform.
  updateTransform();
  const PointF point = logicalMousePoint();
  sendToLayer(1, kPlaneImageMessage, 0, 0, point);
  sendToLayer(0, kPlaneImageMessage, 0, 0, point);
  invalidate();
}

void GraphicCanvas::updateTransform() {
  if (m_graphics == nullptr) return;
  // device = logical * scale + origin: the image area is where the logical area lands, so its
  // origin is added in device pixels, after the scale.
  GdipResetWorldTransform(m_graphics);
  // With prepended steps the one added last acts on a point first, so the scale below applies
  // before this shift. For an area at x 100 and 320 wide under a logical width of 640, logical 200
  // becomes 200 * 0.5 + 100 = 200.
  GdipTranslateWorldTransform(m_graphics, static_cast<REAL>(m_imageArea.x), static_cast<REAL>(m_imageArea.y),
                              MatrixOrderPrepend);
  GdipScaleWorldTransform(m_graphics, axisScale(m_imageArea.width, m_logicalWidth),
                          axisScale(m_imageArea.height, m_logicalHeight), MatrixOrderPrepend);
}

void GraphicCanvas::setLogicalSize(int width, int height) {
  // Negative sizes count as 0, and an unchanged size returns early without a redraw.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == m_logicalWidth && height == m_logicalHeight) return;
  m_logicalWidth = width;
  m_logicalHeight = height;
  updateTransform();
  // The picture drawn at the old scale is wrong everywhere: everything is drawn again.
  if (m_graphics != nullptr || m_builder != nullptr) invalidate();
}

// ---- Layers and mode ----

void GraphicCanvas::sendToLayer(int index, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                                const PointF& point) {
  // The index is used unchecked; the callers in this class pass 0 or 1. An empty slot swallows the
  // message.
  if (GraphicPlane* plane = m_planes[index]) plane->handleMessage(message, wParam, lParam, &point);
}

void GraphicCanvas::setPlane(int index, GraphicPlane* plane) {
  if (index < 0 || index >= kCanvasPlaneCount) return;
  // Null is accepted and empties the slot. A plane gets its canvas before the placed message, so
  // that it can use it while handling that message.
  m_planes[index] = plane;
  if (plane != nullptr) {
    plane->setCanvas(this);
    plane->handleMessage(kPlanePlacedMessage, 0, 0, &kOrigin);
  }
  if (m_image == nullptr) return;
  if (m_builder != nullptr) {
    invalidateForBuilder();
  } else {
    addDirtyRect(0, 0, m_logicalWidth, m_logicalHeight);
  }
  postRedraw();
}

GraphicPlane* GraphicCanvas::plane(int index) const {
  return index >= 0 && index < kCanvasPlaneCount ? m_planes[index] : nullptr;
}

void GraphicCanvas::setMode(std::uint32_t mode) {
  m_mode = mode;
  sendToLayer(0, kPlaneModeMessage, 0, static_cast<LPARAM>(mode), kOrigin);
  sendToLayer(1, kPlaneModeMessage, 0, static_cast<LPARAM>(mode), kOrigin);
}

// ---- Dirty area and redraw requests ----

void GraphicCanvas::addDirtyRect(int x, int y, int width, int height) {
  // Read before m_dirty changes, since it decides both how the old edges count and whether a
  // redraw is requested.
  const bool wasEmpty = !isDirty();
  const std::int64_t oldRight = wasEmpty ? 0 : std::int64_t{m_dirty.X} + m_dirty.Width;
  const std::int64_t oldBottom = wasEmpty ? 0 : std::int64_t{m_dirty.Y} + m_dirty.Height;
  // The result is the box around the old and the new area, cut to the logical area. In a 640 by
  // 480 area, 20 by 20 at (10,10) joined with 10 by 30 at (40,15) gives 40 by 35 at (10,10).
  const std::int32_t left = clampToExtent(std::min<std::int64_t>(x, m_dirty.X), m_logicalWidth);
  const std::int32_t top = clampToExtent(std::min<std::int64_t>(y, m_dirty.Y), m_logicalHeight);
  const std::int32_t right = clampToExtent(std::max(std::int64_t{x} + width, oldRight), m_logicalWidth);
  const std::int32_t bottom = clampToExtent(std::max(std::int64_t{y} + height, oldBottom), m_logicalHeight);
  m_dirty = Rect{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
  if (m_window != nullptr) {
    // Only the first rectangle posts a message; later ones just widen the area that the pending
    // redraw will paint.
    if (windowUsable() && wasEmpty) postRedraw();
  } else if (wasEmpty) {
    // Without a window there is no message queue, so the redraw happens within this call.
    redraw(true);
  }
}

void GraphicCanvas::invalidate() {
  if (m_builder != nullptr) {
    invalidateForBuilder();
    return;
  }
  // Saved before the rectangle is overwritten: requestRedraw needs the old left edge to tell
  // whether the area was empty.
  const std::int32_t notedX = m_dirty.X;
  m_dirty = Rect{0, 0, m_logicalWidth, m_logicalHeight};
  requestRedraw(notedX);
}

void GraphicCanvas::requestRedraw(std::int32_t notedX) {
  if (m_window == nullptr) {
    redraw(true);
  } else if (windowUsable() && (notedX == kEmptyDirtyX || notedX == 0)) {
    postRedraw();
  }
}

void GraphicCanvas::invalidateRect(int x, int y, int width, int height) {
  if (m_builder != nullptr) {
    invalidateRectForBuilder(x, y, width, height);
  } else {
    addDirtyRect(x, y, width, height);
  }
}

// The callback fires only when the canvas turns from clean to dirty. Further changes stay silent
// until renderToBuilder has cleared the area.
void GraphicCanvas::invalidateForBuilder() {
  const bool wasEmpty = !isDirty();
  m_dirty = Rect{0, 0, m_logicalWidth, m_logicalHeight};
  if (wasEmpty) notifyInvalidated();
}

// The rectangle is ignored, because renderToBuilder presents the whole picture each time.
void GraphicCanvas::invalidateRectForBuilder(int, int, int, int) { invalidateForBuilder(); }

void GraphicCanvas::notifyInvalidated() {
  if (m_invalidated == nullptr) return;
  // In logical units here, whereas paint hands the same callback device pixels.
  const ZamRect area{m_dirty.X, m_dirty.Y, m_dirty.Width, m_dirty.Height};
  m_invalidated(m_context, &area);
}

void GraphicCanvas::postRedraw() {
  // Posting returns at once; the command comes back through handleMessage, which calls redraw.
  if (m_window != nullptr) PostMessageW(m_window, WM_COMMAND, kCmdRedraw, 0);
}

// ---- Repainting ----

void GraphicCanvas::redraw(bool layers) {
  if (m_builder != nullptr) {
    renderToBuilder();
  } else {
    paint(layers);
  }
}

// Turns a logical dirty area into whole device rows plus the logical rectangle the planes must
// draw to cover them. It maps through the current world transform, so it has to run before paint
// resets that transform.
GraphicCanvas::RepaintBand GraphicCanvas::repaintBandOf(const Rect& dirty) const {
  if (dirty.Width <= 0 || dirty.Height <= 0) return RepaintBand{convertRect(dirty.X, dirty.Y, dirty.Width, dirty.Height, true), dirty};
  UINT imageWidth = 0;
  UINT imageHeight = 0;
  GdipGetImageWidth(m_image, &imageWidth);
  GdipGetImageHeight(m_image, &imageHeight);
  // The image area may reach beyond the image, so each edge is held inside it, and the far edge
  // never falls before the near one.
  const std::int64_t left = std::clamp<std::int64_t>(m_imageArea.x, 0, imageWidth);
  const std::int64_t right = std::clamp<std::int64_t>(std::int64_t{m_imageArea.x} + m_imageArea.width, left, imageWidth);
  const std::int64_t areaTop = std::clamp<std::int64_t>(m_imageArea.y, 0, imageHeight);
  const std::int64_t areaBottom =
      std::clamp<std::int64_t>(std::int64_t{m_imageArea.y} + m_imageArea.height, areaTop, imageHeight);
  const auto row = [](REAL v, std::int64_t low, std::int64_t high) {
    // The value is bounded as a float first, since casting a very large one to an integer is
    // undefined.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(std::clamp(v, -1e9f, 1e9f)), low, high));
  };
  // Every device row that the dirty area touches.
  PointF edges[2] = {{0.0f, static_cast<REAL>(dirty.Y)}, {0.0f, static_cast<REAL>(std::int64_t{dirty.Y} + dirty.Height)}};
  GdipTransformPoints(m_graphics, CoordinateSpaceDevice, CoordinateSpaceWorld, edges, 2);
  // Rounding outward takes in partly touched rows. At scale 0.5 and area top 0, logical rows 11 to
  // 21 map to 5.5 and 10.5, giving device rows 5 to 11.
  const std::int32_t top = row(std::floor(std::min(edges[0].Y, edges[1].Y)), areaTop, areaBottom);
  const std::int32_t bottom = row(std::ceil(std::max(edges[0].Y, edges[1].Y)), top, areaBottom);
  // The logical rows that cover them, across the whole logical width, and two device pixels more
  // on either side: what a layer draws to the edges of the rectangle it is handed then ends
  // outside the clip, never half across a pixel of the band.
  PointF back[2] = {{0.0f, static_cast<REAL>(top - 2)}, {0.0f, static_cast<REAL>(bottom + 2)}};
  GdipTransformPoints(m_graphics, CoordinateSpaceWorld, CoordinateSpaceDevice, back, 2);
  // Continuing that case, rows 3 to 13 map back to logical 6 to 26, which encloses the dirty 11 to
  // 21.
  const std::int32_t logicalTop = row(std::floor(std::min(back[0].Y, back[1].Y)), 0, m_logicalHeight);
  const std::int32_t logicalBottom = row(std::ceil(std::max(back[0].Y, back[1].Y)), logicalTop, m_logicalHeight);
  return RepaintBand{Rect{static_cast<INT>(left), top, static_cast<INT>(right - left), bottom - top},
                     Rect{0, logicalTop, m_logicalWidth, logicalBottom - logicalTop}};
}

void GraphicCanvas::paint(bool layers) {
  // When the image or the context is absent nothing is drawn, and the dirty area is kept.
  if (m_image == nullptr || m_graphics == nullptr || !isDirty()) return;
  // A partial repaint leaves the pixels of a whole one. The repainted area is cleared and
  // clipped on whole device pixels, so that no pixel blends the old picture with the new one, and
  // it spans the image area's whole width: the rasteriser's anti-aliasing of an edge depends on
  // where the clip cuts the rows it crosses, never on the rows the clip leaves out. The layers
  // are handed the logical rectangle that covers the band.
  const RepaintBand band = repaintBandOf(m_dirty);
  const Rect& device = band.device;
  // A clip rectangle is read in world coordinates, so the transform is reset to make these numbers
  // device pixels; updateTransform restores it before the planes draw.
  GdipResetWorldTransform(m_graphics);
  GdipSetClipRectI(m_graphics, device.X, device.Y, device.Width, device.Height, CombineModeReplace);
  // The clear respects the clip, so pixels outside the band keep their picture.
  GdipGraphicsClear(m_graphics, kTransparent);
  updateTransform();
  // Planes have to blend over one another, while attach leaves the context in copy mode.
  GdipSetCompositingMode(m_graphics, CompositingModeSourceOver);
  if (layers) {
    for (GraphicPlane* plane : m_planes) {
      if (plane != nullptr) plane->draw(&band.logical);
    }
  }
  if (m_invalidated != nullptr) {
    const ZamRect area{device.X, device.Y, device.Width, device.Height};
    m_invalidated(m_context, &area);
  }
  // Cleared only after the planes have drawn, so an addDirtyRect made while they draw finds the
  // area non-empty and does not start another redraw.
  clearDirty();
}

void GraphicCanvas::renderToBuilder() {
  if (m_builder == nullptr || !isDirty()) return;
  // A copy, so the planes get a rectangle that does not change if m_dirty does while they draw.
  const Rect dirty = m_dirty;
  m_builder->beginGroup();
  // Goes from the last plane to the first, the reverse of paint.
  for (int i = kCanvasPlaneCount - 1; i >= 0; --i) {
    if (m_planes[i] != nullptr) m_planes[i]->draw(&dirty);
  }
  const SG::NodeRef picture = m_builder->endGroup();
  m_builder->present(static_cast<float>(m_logicalWidth), static_cast<float>(m_logicalHeight), picture);
  clearDirty();
}

Rect GraphicCanvas::convertRect(int x, int y, int width, int height, bool toDevice) const {
  const std::int64_t right = std::int64_t{x} + width;
  const std::int64_t bottom = std::int64_t{y} + height;
  if (m_graphics == nullptr) return Rect{x, y, width, height};
  // Both corners are converted and the size is taken from their difference, because the shift of
  // the image area must affect the position but not the size. The far corner is summed in 64 bits
  // and cut to the 32-bit range.
  GpPoint corners[2] = {{x, y}, {static_cast<INT>(std::clamp<std::int64_t>(right, INT32_MIN, INT32_MAX)),
                                 static_cast<INT>(std::clamp<std::int64_t>(bottom, INT32_MIN, INT32_MAX))}};
  if (toDevice) {
    GdipTransformPointsI(m_graphics, CoordinateSpaceDevice, CoordinateSpaceWorld, corners, 2);
  } else {
    GdipTransformPointsI(m_graphics, CoordinateSpaceWorld, CoordinateSpaceDevice, corners, 2);
  }
  return Rect{corners[0].X, corners[0].Y, corners[1].X - corners[0].X, corners[1].Y - corners[0].Y};
}

// ---- Input ----

PointF GraphicCanvas::logicalMousePoint() const {
  // m_lastMouse stays in device pixels and is converted on each use, so it remains right after the
  // transform changes.
  PointF p = m_lastMouse;
  if (m_graphics != nullptr) GdipTransformPoints(m_graphics, CoordinateSpaceWorld, CoordinateSpaceDevice, &p, 1);
  return p;
}

void GraphicCanvas::handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
    // x is read as an unsigned word and y as a signed one: an x of -5 arrives as 65531 and becomes
    // 0, while a negative y is kept.
    const WORD rawX = LOWORD(static_cast<DWORD_PTR>(lParam));
    const int y = GET_Y_LPARAM(lParam);
    m_lastMouse = PointF{rawX > kMouseXLimit ? 0.0f : static_cast<REAL>(rawX), static_cast<REAL>(y)};
    if (message == WM_RBUTTONDOWN) m_contextPoint = logicalMousePoint();
  } else if (message == WM_COMMAND && LOWORD(static_cast<DWORD_PTR>(wParam)) == kCmdRedraw) {
    redraw(true);
    // The canvas's own redraw command ends here and is not passed on to the planes.
    return;
  }
  if (m_graphics == nullptr) return;
  const PointF point = logicalMousePoint();
  // Plane 1 gets each message before plane 0, with the mouse point already in logical units.
  sendToLayer(1, message, wParam, lParam, point);
  sendToLayer(0, message, wParam, lParam, point);
}
