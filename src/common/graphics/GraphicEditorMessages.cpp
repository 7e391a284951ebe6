// The task-geometry editor as a layer of the canvas: hovering, selecting, dragging, drawing new
// shapes node by node, inserting and deleting nodes, the keyboard shortcuts, the menu commands
// and the periodic tick.
#include <algorithm>
#include <cstdlib>

#include "common/graphics/BlockEditor.h"
#include "common/graphics/EditorOwnerIfc.h"
#include "common/graphics/GO_DetectorBase.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/GraphicEditorBase.h"
#include "common/graphics/Geometry2D.h"
#include "common/util/MessageIds.h"
#include "common/config_model/ZamConfigModel.h"
#include "platform/keys.h"
#include "platform/messages.h"

namespace {

constexpr std::int32_t kDragThreshold = 3;
constexpr std::int32_t kLastNodeReach = 8;
constexpr std::int32_t kTicksPerStep = 5;
constexpr std::uint32_t kDragRoom = 50;
constexpr std::uint32_t kNodeRoom = 20;
constexpr WPARAM kCtrlC = 3;
constexpr WPARAM kCtrlV = 0x16;
constexpr WPARAM kCtrlX = 0x18;
const PointF kNowhere{-1000.0f, -1000.0f};

// The canvas point rounded to whole units and held in 0 .. limit.
std::int32_t pointerAxis(float v, std::int32_t limit) {
  const std::int32_t rounded = truncateToInt(v + 0.5f);
  return std::max(std::min(rounded, limit), 0);
}

// False also for a shape that is no editable polygon, so callers treat it like a drawing that
// could not be finished.
bool finishDrawingOf(GraphicObject* overlay) {
  auto* polygon = dynamic_cast<GO_EditablePolygon*>(overlay);
  return polygon != nullptr && polygon->finishDrawing();
}

}  // namespace

// Sorts the canvas messages by page and pointer state. Hit tests get the exact point, while
// dragging and drawing use x and y, which are whole and held inside the image.
void GraphicEditorBase::handleMessage(std::uint32_t message, WPARAM wParam, LPARAM, const PointF* point) {
  if (m_owner == nullptr || point == nullptr) return;
  const C_VCDImageFormat& format = m_owner->model().imageFormat();
  const std::int32_t x = pointerAxis(point->X, static_cast<std::int32_t>(format.getWidth()));
  const std::int32_t y = pointerAxis(point->Y, static_cast<std::int32_t>(format.getHeight()));
  if (m_owner->currentPage() == 1) {
    // Metadata inspection: a left press selects, nothing else, but for the Show commands of the
    // display's menu, which the display leaves to the editor in layer 1.
    if (message == WM_LBUTTONDOWN) {
      selectAt(point);
      m_owner->refreshPageWindows();
    } else if (message == WM_COMMAND && showOptionBit(LOWORD(static_cast<DWORD_PTR>(wParam))) != 0) {
      onCommand(LOWORD(static_cast<DWORD_PTR>(wParam)), x, y);
    }
    return;
  }
  // While a route is drawn, 0 means that the message is used up; any other result sends it through
  // the normal handling below as well.
  if (m_pointerState == kPointerDrawingRoute && handleRouteDrawing(message, x, y) == 0) return;
  switch (message) {
    case WM_MOUSEMOVE: onMouseMove(point, x, y); break;
    case WM_KEYDOWN:
      if (wParam == VK_DELETE) deleteSelected();
      break;
    case WM_CHAR:
      if ((m_creatable & kindbit::CrowdField) != 0) break;
      // Ctrl with a letter arrives as the letter's place in the alphabet: C is 3, V is 22, X is
      // 24. Pages that create crowd fields have no shortcuts but Delete.
      if (wParam == kCtrlC) copy();
      if (wParam == kCtrlV) paste();
      if (wParam == kCtrlX) deleteSelected();
      break;
    case WM_COMMAND: onCommand(LOWORD(static_cast<DWORD_PTR>(wParam)), x, y); break;
    case WM_LBUTTONDOWN: onLeftButtonDown(point, x, y); break;
    case WM_LBUTTONUP: endDrag(); break;
    case WM_LBUTTONDBLCLK: onDoubleClick(x, y, wParam); break;
    case WM_RBUTTONDOWN: onRightButtonDown(point); break;
    case kCanvasTickMessage: tick(); break;
    default: break;
  }
}

// ---- Moving and hovering ----

void GraphicEditorBase::onMouseMove(const PointF* point, std::int32_t x, std::int32_t y) {
  const bool idleOrDragging = m_pointerState == kPointerIdle || m_pointerState == kPointerDragging;
  if (idleOrDragging && !(m_dragAllowed && m_buttonDown != 0)) {
    hoverAt(point);
    return;
  }
  // A press may tremble by 3 units without moving the shape. After a press at (100, 100), (103,
  // 98) is ignored and (104, 100) starts the drag; m_lastX still holds the press, so the shape
  // then moves by the full 4 units.
  if (m_pointerState == kPointerIdle && std::max(std::abs(x - m_lastX), std::abs(y - m_lastY)) <= kDragThreshold) return;
  if (m_pointerState != kPointerDrawing) m_pointerState = kPointerDragging;
  for (std::size_t i = 0; i < m_selection.size(); ++i) {
    m_selection[i]->moveBy(x - m_lastX, y - m_lastY);
    m_selection[i]->dragTo(x, y);
  }
  m_lastX = x;
  m_lastY = y;
}

void GraphicEditorBase::hoverAt(const PointF* point) {
  GraphicObject* hit = hitOverlay(point, 0);
  // A point far outside the picture tells the shape left behind that the pointer is no longer near
  // any of its nodes.
  if (hit != m_hovered && m_hovered != nullptr) m_hovered->hover(&kNowhere);
  m_hovered = hit;
  if (hit != nullptr) {
    if (hit->state() == kShapeSelected) {
      hit->hover(point);
    } else if (hit->state() == kShapeNormal) {
      hit->setState(kShapeHover);
      hit->invalidate();
    }
  }
  // Sweeps the whole list, so at most the overlay just hit keeps the hover state.
  for (GraphicObject* o = m_overlays; o != nullptr; o = o->next()) {
    if (o == hit || o->state() != kShapeHover) continue;
    o->setState(kShapeNormal);
    o->invalidate();
  }
}

// ---- The left button ----

void GraphicEditorBase::onLeftButtonDown(const PointF* point, std::int32_t x, std::int32_t y) {
  if (m_buttonDown != 0) {
    // The release of the last press never came: the drag ends where it was last seen, so that a
    // shape it leaves invalid goes back by the distance it was moved.
    endDrag();
    m_lastX = x;
    m_lastY = y;
  }
  m_buttonDown = 1;
  if (isSearchPlugin() || isRestricted()) {
    m_pressX = m_lastX = x;
    m_pressY = m_lastY = y;
    // A press during a drawing sets a node, so here the selection must stay on the shape being
    // drawn, whatever lies under the pointer.
    if (m_pointerState != kPointerDrawing) {
      selectAt(point);
      m_pointerState = kPointerIdle;
    }
  } else {
    selectAt(point);
  }
  // Has to be earned anew by each press: it needs an interactive selection and enough room in the
  // script, as dragged shapes write their geometry back.
  m_dragAllowed = false;
  GraphicObject* first = selectedOverlay();
  if (first != nullptr && isInteractive(first)) {
    m_pressX = m_lastX = x;
    m_pressY = m_lastY = y;
    if (scriptHasRoom(kDragRoom)) {
      m_dragAllowed = true;
      if (m_pointerState == kPointerDrawing && (first->editCapabilities(-1, -1) & kCanInsertNode) != 0) {
        // False means that the shape takes no further point, so this click ends the drawing. The
        // state goes idle first; otherwise clearing the selection with notify would try to finish
        // the shape a second time.
        if (!first->editAt(kEditAddDrawingPoint, x, y)) {
          m_pointerState = kPointerIdle;
          if (!finishDrawingOf(first)) refuseDrawing();
        }
      } else {
        m_pointerState = kPointerIdle;
        notePressedShapes();
      }
    }
  }
  notifyCallback();
  if (!m_dragAllowed && m_pointerState == kPointerIdle) beginByClick(x, y);
}

// In the search variant a click draws the existing area anew. Elsewhere the switch compares the
// whole mask, so a shape starts only on pages that create exactly one kind; with several kinds a
// click starts none.
void GraphicEditorBase::beginByClick(std::int32_t x, std::int32_t y) {
  const auto fx = static_cast<float>(x);
  const auto fy = static_cast<float>(y);
  if (isSearchPlugin()) {
    beginDrawing(nullptr, fx, fy);
    return;
  }
  if (!isNormalisedVariant()) return;
  FreeCounts room = scriptHasRoom(200) ? getFreeCounts() : FreeCounts{};
  switch (m_creatable) {
    case kindbit::Field:
      if (room.fields > 0) beginFieldAt(fx, fy);
      break;
    case kindbit::Line:
      if (room.lines > 0) beginLineAt(fx, fy);
      break;
    case kindbit::Route:
      if (room.routes > 0) beginRouteAt(fx, fy);
      break;
    case kindbit::CrowdField:
      if (room.crowdFields > 0) beginCrowdFieldAt(fx, fy);
      break;
    case kindbit::Mask:
      if (room.masks > 0) beginMaskAt(fx, fy);
      break;
    default:
      break;
  }
}

// Ends a press for the whole selection: shapes left invalid return to where they were, then every
// shape submits its record. The page hears of it only when press and last point differ.
void GraphicEditorBase::endDrag() {
  if (m_owner == nullptr) return;
  for (std::size_t i = 0; i < m_selection.size(); ++i) {
    GraphicObject* o = m_selection[i];
    if (!o->isValid()) {
      // Back to where the drag started: to the nodes it had at the press where they were noted,
      // as the shape's own way (held in the picture, never onto a neighbour) can differ from the
      // pointer's.
      o->invalidate();
      o->dragTo(m_pressX, m_pressY);
      // The way back for shapes without noted nodes is the opposite of the pointer's path: pressed
      // at (100, 100) and last seen at (130, 90), the shape moves by (-30, 10).
      if (!restorePressedShape(o)) o->moveBy(m_pressX - m_lastX, m_pressY - m_lastY);
      o->invalidate();
    }
    // The detector overlays submit their final record.
    o->moveBy(0, 0);
  }
  m_buttonDown = 0;
  m_pressedShapes.clear();
  if (m_pressX != m_lastX || m_pressY != m_lastY) notifyCallbackOr(true);
}

void GraphicEditorBase::notePressedShapes() {
  m_pressedShapes.clear();
  for (GraphicObject* o : m_selection) {
    // Only shapes that can be given their points back are noted.
    const auto* polygon = dynamic_cast<const GO_EditablePolygon*>(o);
    // The note has room for kPolygonCapacity points; a larger shape is left out, and endDrag moves
    // it back instead.
    if (polygon == nullptr || polygon->count() > kPolygonCapacity) continue;
    PressedShape& shape = m_pressedShapes.emplace_back();
    shape.overlay = o;
    shape.count = polygon->count();
    std::copy(polygon->points(), polygon->points() + polygon->count(), shape.points);
  }
}

bool GraphicEditorBase::restorePressedShape(GraphicObject* overlay) {
  auto* polygon = dynamic_cast<GO_EditablePolygon*>(overlay);
  if (polygon == nullptr) return false;
  for (const PressedShape& shape : m_pressedShapes) {
    if (shape.overlay == overlay) return polygon->setPoints(shape.points, shape.count);
  }
  return false;
}

// Undoes a drawing that could not be finished. A shape drawn anew by beginDrawing gets its old
// points back; a new one has no origin and is deleted.
void GraphicEditorBase::refuseDrawing() {
  GraphicObject* shape = selectedOverlay();
  auto* backup = dynamic_cast<GO_Polygon*>(m_drawingBackup);
  auto* polygon = dynamic_cast<GO_EditablePolygon*>(shape);
  if (shape != nullptr && shape == m_drawingOrigin && backup != nullptr && polygon != nullptr) {
    // The shape takes back what it was when its drawing began, and stays the selection.
    polygon->setPoints(backup->points(), backup->count());
    m_drawingOrigin = nullptr;
    select(shape);
    // A move by nothing makes the shape submit the restored points.
    shape->moveBy(0, 0);
    return;
  }
  deleteSelected();
}

// Ends a drawing, or deletes a node with Shift and inserts one without. Windows sends a normal
// press before the double click, so during a drawing that press has already set a node here, and
// one is taken away again before finishing.
void GraphicEditorBase::onDoubleClick(std::int32_t x, std::int32_t y, WPARAM wParam) {
  GraphicObject* first = selectedOverlay();
  if (first == nullptr && isSearchPlugin()) first = m_overlays;
  if (first == nullptr || !isInteractive(first)) return;
  if (m_pointerState == kPointerDrawing) {
    first->editAt(kEditDeleteNode, x, y);
    if (!finishDrawingOf(first)) refuseDrawing();
  } else if ((wParam & MK_SHIFT) != 0) {
    first->editAt(kEditDeleteNode, x, y);
  } else {
    insertNodeAt(x, y);
  }
  m_pointerState = kPointerIdle;
}

// ---- The right button ----

void GraphicEditorBase::onRightButtonDown(const PointF* point) {
  GraphicObject* first = selectedOverlay();
  if (dynamic_cast<GO_DetectorBase*>(first) != nullptr && m_pointerState == kPointerDrawing) {
    // Idle before the outcome is known, so that a deletion below does not finish the same shape
    // again through clearSelection.
    m_pointerState = kPointerIdle;
    if (!finishDrawingOf(first)) {
      if (isNormalisedVariant()) {
        deleteSelected();
      } else {
        refuseDrawing();
      }
    }
    endDrag();
    return;
  }
  showContextMenu(point);
}

// ---- Drawing a route ----

std::int32_t GraphicEditorBase::handleRouteDrawing(std::uint32_t message, std::int32_t x, std::int32_t y) {
  auto* route = dynamic_cast<GO_EditablePolygon*>(selectedOverlay());
  if (route == nullptr) {
    m_pointerState = kPointerIdle;
    return -1;
  }
  switch (message) {
    case WM_MOUSEMOVE:
      route->moveBy(x - m_lastX, y - m_lastY);
      route->dragTo(x, y);
      m_lastX = x;
      m_lastY = y;
      return 0;
    case WM_LBUTTONUP:
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // With the last fixed node at x = 200, a click at 207 on the same height ends the route and
      // one at 209 sets another node.
      if (std::abs(m_pressX - x) <= kLastNodeReach && std::abs(m_pressY - y) <= kLastNodeReach) {
        // A click on the last fixed node ends the route without a new node.
        if (route->count() <= 2) return 0;
        route->editAt(kEditDeleteNode, -1, -1);
        return -1;
      }
      route->moveBy(x - m_lastX, y - m_lastY);
      route->dragTo(x, y);
      if (message == WM_LBUTTONDOWN && (route->editCapabilities(-1, -1) & kCanInsertNode) != 0) {
        // The click fixes the loose node where it is, and the appended one becomes the new loose
        // end.
        route->appendNode();
        route->setActiveNode(route->count() - 1);
        m_lastX = m_pressX = x;
        m_lastY = m_pressY = y;
        route->invalidate();
        return 0;
      }
      route->invalidate();
      return -1;
    case WM_RBUTTONDOWN: {
      if (!route->appendNode()) return 0;
      route->setActiveNode(route->count() - 1);
      // Must precede selectAt: a miss there clears the selection with notify, which finishes a
      // polygon's drawing unless the pointer is idle.
      m_pointerState = kPointerIdle;
      const PointF at{static_cast<float>(x), static_cast<float>(y)};
      selectAt(&at);
      route->editAt(kEditDeleteNode, -1, -1);
      route->invalidate();
      notifyCallback();
      return 0;
    }
    default:
      // Keys, commands and ticks are swallowed too, so nothing can delete or replace the route
      // while it is being drawn.
      return 0;
  }
}

// ---- Nodes ----

void GraphicEditorBase::insertNodeAt(std::int32_t x, std::int32_t y) {
  GraphicObject* first = selectedOverlay();
  if (m_owner == nullptr || first == nullptr) return;
  if ((first->editCapabilities(x, y) & kCanInsertNode) == 0 || !scriptHasRoom(kNodeRoom)) return;
  first->editAt(kEditInsertNode, x, y);
  // The owner is told directly only when no page is registered.
  if (m_callback == nullptr) m_owner->notifyConfigChanged();
}

void GraphicEditorBase::deleteNodeAt(std::int32_t x, std::int32_t y) {
  if (m_owner == nullptr) return;
  for (std::size_t i = 0; i < m_selection.size(); ++i) m_selection[i]->editAt(kEditDeleteNode, x, y);
  if (m_callback == nullptr) m_owner->notifyConfigChanged();
}

// ---- Commands ----

bool GraphicEditorBase::isDisplayOptionSet(std::uint32_t command) const {
  return m_canvas != nullptr && (m_canvas->mode() & showOptionBit(command)) != 0;
}

void GraphicEditorBase::setDisplayOption(std::uint32_t command, bool on) {
  const std::uint32_t bit = showOptionBit(command);
  if (m_canvas == nullptr || bit == 0) return;
  // drawOverlays goes by m_drawn and draw by the canvas mode, so both must change together.
  // Nothing is repainted here; the callers invalidate the canvas.
  if (bit == showOptionBit(kCmdShowMasks)) m_drawn = on ? m_drawn | kindbit::Mask : m_drawn & ~kindbit::Mask;
  if (bit == showOptionBit(kCmdShowItems)) m_drawn = on ? m_drawn | kindbit::Items : m_drawn & ~kindbit::Items;
  m_canvas->setMode(on ? m_canvas->mode() | bit : m_canvas->mode() & ~bit);
}

void GraphicEditorBase::setItemsShown(bool on) {
  setDisplayOption(kCmdShowItems, on);
  if (m_canvas != nullptr) m_canvas->invalidate();
}

void GraphicEditorBase::onCommand(std::uint32_t command, std::int32_t x, std::int32_t y) {
  const auto fx = static_cast<float>(x);
  const auto fy = static_cast<float>(y);
  // Node commands act where the menu was opened, as the pointer has since moved to the menu entry.
  // The create commands start at the pointer.
  const PointF context = m_canvas != nullptr ? m_canvas->contextPoint() : PointF{fx, fy};
  if (command >= kCmdShowFirst && command <= kCmdShowLast) {
    // Both layers receive the command; the display leaves the toggle to the editor in layer 1.
    setDisplayOption(command, !isDisplayOptionSet(command));
    if (m_canvas != nullptr) m_canvas->invalidate();
    return;
  }
  switch (command) {
    case kCmdCut: deleteSelected(); break;
    case kCmdCopy: copy(); break;
    case kCmdPaste: paste(); break;
    case kCmdAddInCounters: addInCounters(); break;
    case kCmdInsertNode: insertNodeAt(truncateToInt(context.X), truncateToInt(context.Y)); break;
    case kCmdDeleteNode: deleteNodeAt(truncateToInt(context.X), truncateToInt(context.Y)); break;
    case kCmdCreateCrowdField: beginCrowdFieldAt(fx, fy); break;
    case kCmdCreateField: beginFieldAt(fx, fy); break;
    case kCmdCreateLine: beginLineAt(fx, fy); break;
    case kCmdCreateRoute: beginRouteAt(fx, fy); break;
    case kCmdCreateMask: beginMaskAt(fx, fy); break;
    case kCmdShowCalibrationEditor:
      if (m_canvas != nullptr) m_canvas->setPlane(1, m_calibEditor);
      break;
    case kCmdShowBlockEditor:
      if (m_canvas != nullptr) m_canvas->setPlane(1, m_blockEditor);
      refreshPageWindows();
      break;
    case kCmdRuleEditor: openRuleEditor(0); break;
    case kCmdViewOriginalData: m_originalDataView = m_originalDataView != 0 ? 0 : 1; break;
    case kCmdShowCrowdLevel:
      if (m_canvas != nullptr) m_canvas->invalidate();
      break;
    default: break;
  }
}

void GraphicEditorBase::tick() {
  // Five messages are only counted and the sixth passes the tick on, so overlays step once in six.
  if (++m_tickCount <= kTicksPerStep) return;
  m_tickCount = 0;
  for (GraphicObject* o = m_overlays; o != nullptr; o = o->next()) {
    if (auto* d = dynamic_cast<GO_DetectorBase*>(o)) d->tick();
  }
}
