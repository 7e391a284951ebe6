// The task-geometry editor's selection and hit test, the default shapes of the pages, the start
// of a drawing, the clipboard, the deletion with its guard against items that tasks use, and the
// rule-script editor window.
#include <algorithm>
#include <string>

#include "common/graphics/EditorOwnerIfc.h"
#include "common/graphics/GO_CounterDisplay.h"
#include "common/graphics/GO_LineDetector.h"
#include "common/graphics/GO_SensitivePolygon.h"
#include "common/graphics/GO_TrajectoryDetector.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/GraphicEditorBase.h"
#include "common/graphics/Geometry2D.h"
#include "common/graphics/NearestPick.h"
#include "common/graphics/SimpleCallback.h"
#include "common/util/TranslationCatalogue.h"
#include "common/config_model/ZamConfigModel.h"
#include "platform/modal_fakes.h"

namespace {

constexpr std::int32_t kHalfSide = 25;
constexpr std::int32_t kPlacementStep = 4;
constexpr std::int32_t kPlacementMargin = 30;
constexpr std::int32_t kPlacementSteps = 256;
// Wider than the half side of 25, so a crowd field started at the very edge of the canvas still
// has its whole square inside: a centre at 31 puts the nearest side at 6.
constexpr std::int32_t kCrowdMargin = 31;
constexpr std::int32_t kCounterMargin = 31;
constexpr std::int32_t kPasteOffset = 5;
constexpr std::uint8_t kRouteMinPercentage = 80;
constexpr std::uint8_t kRouteMaxGap = 10;
constexpr char kInCounterLabel[] = "In:";

// The conversion is modulo 65536, so a negative coordinate keeps its low 16 bits: -5 is stored as
// 65531.
std::uint16_t wrap16(std::int32_t v) { return static_cast<std::uint16_t>(v); }

// The square of half side 25 around (cx, cy) as the part of a field or crowd field.
void squarePart(FieldGeometry& part, std::int32_t cx, std::int32_t cy) {
  // Corners in drawing order, around the square rather than across it; a centre of (320, 240)
  // gives (295, 215), (345, 215), (345, 265), (295, 265).
  const std::int32_t xs[4] = {cx - kHalfSide, cx + kHalfSide, cx + kHalfSide, cx - kHalfSide};
  const std::int32_t ys[4] = {cy - kHalfSide, cy - kHalfSide, cy + kHalfSide, cy + kHalfSide};
  part.pointCount = 4;
  for (int i = 0; i < 4; ++i) {
    part.x[i] = wrap16(xs[i]);
    part.y[i] = wrap16(ys[i]);
  }
}

// A new route of two points with the given width at both: one way, 80 percent, gap 10.
RouteGeometry routePart(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t width) {
  RouteGeometry part;
  part.direction = 1;
  part.minPercentage = kRouteMinPercentage;
  part.maxGap = kRouteMaxGap;
  part.pointCount = 2;
  part.x[0] = wrap16(x0);
  part.y[0] = wrap16(y0);
  part.x[1] = wrap16(x1);
  part.y[1] = wrap16(y1);
  part.distance[0] = part.distance[1] = wrap16(width);
  return part;
}

// v held in lo .. hi, lo winning when the range is empty.
float within(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

// ---- Selection ----

void GraphicEditorBase::select(GraphicObject* overlay) {
  // The old selection goes without a notification, since the selectionChanged below already
  // reports the new one. This also puts an overlay that was selected before back to normal, so it
  // passes the state test and is selected afresh.
  clearSelection(false);
  if (overlay == nullptr || overlay->state() == kShapeSelected) return;
  overlay->setState(kShapeSelected);
  m_selection.push_back(overlay);
  const auto* d = dynamic_cast<const GO_DetectorBase*>(overlay);
  selectionChanged(static_cast<std::uint16_t>(d != nullptr ? d->index() : 0),
                   static_cast<std::uint16_t>(d != nullptr ? d->kind() : 0));
  overlay->invalidate();
}

// Puts the selected shapes back to normal and forgets the nodes noted at the press, which are
// keyed by overlay. With notify set it also finishes a polygon still being drawn, makes the
// pointer idle and reports an empty selection. Without it the pointer state stays, so select can
// run in the middle of a drawing without ending it.
void GraphicEditorBase::clearSelection(bool notify) {
  for (GraphicObject* o : m_selection) {
    o->setState(kShapeNormal);
    if (notify && m_pointerState != kPointerIdle) {
      if (auto* polygon = dynamic_cast<GO_EditablePolygon*>(o)) polygon->finishDrawing();
    }
    o->invalidate();
  }
  m_selection.clear();
  m_pressedShapes.clear();
  if (!notify) return;
  m_pointerState = kPointerIdle;
  selectionChanged(0, 0);
}

// Id 0 means "nothing" and succeeds by clearing the selection; an unknown id returns false and
// leaves the selection as it was.
bool GraphicEditorBase::selectOverlay(std::uint32_t kind, std::uint32_t id) {
  if (id == 0) {
    clearSelection(true);
    return true;
  }
  GraphicObject* o = findOverlay(kind, id);
  if (o == nullptr) return false;
  select(o);
  return true;
}

std::uint32_t GraphicEditorBase::getSelectedId(std::uint32_t kind) const {
  const auto* d = dynamic_cast<const GO_DetectorBase*>(selectedOverlay());
  if (d == nullptr || (kind != 0 && d->kind() != static_cast<std::int32_t>(kind))) return 0;
  // Ids count from 1 while index counts from 0, which leaves 0 free for "nothing selected": index
  // 0 gives id 1.
  return static_cast<std::uint32_t>(d->index() + 1);
}

// Offers every pickable overlay, of the one kind or of all when kind is 0, to a NearestPick that
// chooses among them. Null means that no overlay was hit.
GraphicObject* GraphicEditorBase::hitOverlay(const PointF* point, std::uint32_t kind) {
  if (point == nullptr) return nullptr;
  std::int32_t inside = 0;
  NearestPick<GraphicObject> pick;
  for (GraphicObject* o = m_overlays; o != nullptr; o = o->next()) {
    if (!isPickable(o)) continue;
    const auto* d = dynamic_cast<const GO_DetectorBase*>(o);
    if (kind != 0 && d->kind() != static_cast<std::int32_t>(kind)) continue;
    const std::int32_t before = inside;
    const std::int32_t distance = o->hitTest(point->X, point->Y, &inside);
    // The counter runs on over all overlays, so only its growth during this one hitTest tells that
    // the point lies inside this overlay.
    pick.offer(o, distance, inside > before);
  }
  return pick.result();
}

void GraphicEditorBase::selectAt(const PointF* point) {
  GraphicObject* hit = hitOverlay(point, 0);
  if (hit != nullptr) {
    select(hit);
  } else {
    clearSelection(true);
  }
}

// Only the callback now registered can take itself out; a page that was replaced meanwhile changes
// nothing for its successor. The member is cleared before detach, so a call back into the editor
// from there no longer finds the callback.
void GraphicEditorBase::removeCallback(SimpleCallback* callback) {
  if (callback == nullptr || callback != m_callback) return;
  m_callback = nullptr;
  callback->detach();
}

// ---- Room and placement ----

FreeCounts GraphicEditorBase::getFreeCounts() const {
  FreeCounts c{16, 16, 16, 8, 3, 16};
  for (GraphicObject* o = m_overlays; o != nullptr; o = o->next()) {
    const auto* d = dynamic_cast<const GO_DetectorBase*>(o);
    if (d == nullptr) continue;
    switch (d->kind()) {
      case overlaykind::Field: --c.fields, --c.geometry; break;
      case overlaykind::Line: --c.lines, --c.geometry; break;
      case overlaykind::Route: --c.routes, --c.geometry; break;
      case overlaykind::CrowdField: --c.crowdFields; break;
      case overlaykind::Mask: --c.masks; break;
      default: break;
    }
  }
  // Once the shared room is used up none of the three kinds can be made, even if its own count has
  // some left: 10 fields and 6 lines also leave no route.
  if (m_overlays != nullptr && c.geometry <= 0) c.fields = c.lines = c.routes = 0;
  // For paste, which looks at the geometry count alone: a clipboard whose first item is of a full
  // kind closes that count too.
  if (const auto* first = dynamic_cast<const GO_DetectorBase*>(m_clipboard)) {
    const std::int32_t kind = first->kind();
    if ((kind == overlaykind::Field && c.fields <= 0) || (kind == overlaykind::Line && c.lines <= 0) ||
        (kind == overlaykind::Route && c.routes <= 0))
      c.geometry = 0;
  }
  return c;
}

// Finds a centre for a new default shape on which no polygon is centred yet, so that shapes
// created one after the other do not cover each other exactly. It walks diagonally from the middle
// of the canvas and jumps to a random place when it nears the right or bottom edge.
std::pair<std::int32_t, std::int32_t> GraphicEditorBase::freeCentre() {
  const std::int32_t w = m_canvas != nullptr ? m_canvas->logicalWidth() : 0;
  const std::int32_t h = m_canvas != nullptr ? m_canvas->logicalHeight() : 0;
  std::int32_t x = w / 2;
  std::int32_t y = h / 2;
  // A bounded walk: on a crowded or tiny canvas the last point tried is taken.
  for (std::int32_t step = 0; step < kPlacementSteps; ++step) {
    bool taken = false;
    for (GraphicObject* o = m_overlays; o != nullptr && !taken; o = o->next()) {
      const auto* polygon = dynamic_cast<const GO_Polygon*>(o);
      if (polygon == nullptr) continue;
      const PointF c = polygon->centroid();
      // Exact comparison is enough here: only a shape with precisely this centre would hide the
      // new one, and one moved by a single unit no longer counts.
      taken = c.X == static_cast<float>(x) && c.Y == static_cast<float>(y);
    }
    if (!taken) return {x, y};
    x += kPlacementStep;
    y += kPlacementStep;
    // On a 640 x 480 canvas the walk runs from (320, 240) to (532, 452), where y passes 450, and
    // then jumps to x in 30 .. 609 and y in 30 .. 449. From there a square of half side 25 stays
    // inside the picture.
    if (x > w - kPlacementMargin || y > h - kPlacementMargin) {
      // The modulus must be positive, so a canvas of 60 units or less in either direction goes
      // back to its middle instead.
      if (w > 2 * kPlacementMargin && h > 2 * kPlacementMargin) {
        x = static_cast<std::int32_t>(m_random() % static_cast<std::uint32_t>(w - 2 * kPlacementMargin)) + kPlacementMargin;
        y = static_cast<std::int32_t>(m_random() % static_cast<std::uint32_t>(h - 2 * kPlacementMargin)) + kPlacementMargin;
      } else {
        x = w / 2;
        y = h / 2;
      }
    }
  }
  return {x, y};
}

// What goes into the record's colour is the dome reference kept by setDomePosition, so the item
// carries the position at which it was drawn.
void GraphicEditorBase::takeCalibration(std::int32_t (&values)[3]) const {
  for (int i = 0; i < 3; ++i) values[i] = m_reference.values[i];
}

// ---- Default shapes ----

bool GraphicEditorBase::commitCreated(GraphicObject* overlay, GeometryRecord& record, bool clearQuietly) {
  const auto* d = dynamic_cast<const GO_DetectorBase*>(overlay);
  record.setId(d->id());
  if (!addGeometry(&record)) {
    clearSelection(true);
    discardOverlay(overlay);
    return false;
  }
  if (clearQuietly) clearSelection(false);
  select(overlay);
  notifyCallback();
  return true;
}

// Returns the overlay, not just success, because beginFieldAt goes on to draw with it. Null means
// no room or a refused item.
GraphicObject* GraphicEditorBase::createField() {
  if (getFreeCounts().fields <= 0) return nullptr;
  const auto [cx, cy] = freeCentre();
  GeometryRecord record;
  record.kind = geometrykind::Field;
  FieldGeometry& part = record.field;
  part.debounceTime = kDefaultDebounce;
  squarePart(part, cx, cy);
  takeCalibration(part.colour);
  GO_DetectorBase* field = createFieldOverlay(part);
  return commitCreated(field, record, false) ? field : nullptr;
}

bool GraphicEditorBase::createLine() {
  if (getFreeCounts().lines <= 0) return false;
  const auto [cx, cy] = freeCentre();
  GeometryRecord record;
  record.kind = geometrykind::Line;
  LineGeometry& part = record.line;
  part.debounceTime = kDefaultDebounce;
  part.direction = 1;
  part.pointCount = 2;
  part.x[0] = part.x[1] = wrap16(cx);
  part.y[0] = wrap16(cy - kHalfSide);
  part.y[1] = wrap16(cy + kHalfSide);
  takeCalibration(part.colour);
  return commitCreated(createLineOverlay(part), record, false);
}

bool GraphicEditorBase::createRoute() {
  if (getFreeCounts().routes <= 0) return false;
  const auto [cx, cy] = freeCentre();
  GeometryRecord record;
  record.kind = geometrykind::Route;
  // The route runs from right to left around the centre. With cx = 320 it goes from x = 426 to x =
  // 213 and is 18 wide, which on a 640 wide canvas is the same width that beginRouteAt gives.
  record.route = routePart(4 * cx / 3, cy, 2 * cx / 3, cy, cx / 17);
  takeCalibration(record.route.colour);
  return commitCreated(createRouteOverlay(record.route), record, true);
}

// Crowd fields and masks are kept in the configuration, not among the script's geometry, so
// neither this nor createMask makes a GeometryRecord or goes through commitCreated.
bool GraphicEditorBase::createCrowdField() {
  if (getFreeCounts().crowdFields <= 0) return false;
  const auto [cx, cy] = freeCentre();
  FieldGeometry part;
  part.debounceTime = kDefaultDebounce;
  squarePart(part, cx, cy);
  select(createCrowdFieldOverlay(part));
  notifyCallback();
  return true;
}

bool GraphicEditorBase::createMask() {
  if (getFreeCounts().masks <= 0) return false;
  const auto [cx, cy] = freeCentre();
  const auto fx = static_cast<float>(cx);
  const auto fy = static_cast<float>(cy);
  const auto half = static_cast<float>(kHalfSide);
  const PointF square[4] = {{fx - half, fy - half}, {fx + half, fy - half}, {fx + half, fy + half}, {fx - half, fy + half}};
  GO_SensitivePolygon* mask = createMaskOverlay(false);
  mask->setPoints(square, 4);
  select(mask);
  notifyCallback();
  return true;
}

// ---- Drawing a new shape ----

bool GraphicEditorBase::beginDrawing(GraphicObject* overlay, float x, float y) {
  if (overlay != nullptr) {
    // A new shape: nothing to go back to when its drawing is refused.
    m_drawingOrigin = nullptr;
  } else {
    // A search area drawn anew: the old one is kept in the clipboard to come back to.
    overlay = m_overlays;
    if (overlay == nullptr) return false;
    emptyClipboard();
    m_clipboard = overlay->clone().release();
    // The backup is a second pointer to the clipboard's clone, not a copy of its own;
    // refuseDrawing takes the old points from it.
    m_drawingBackup = m_clipboard;
    m_drawingOrigin = overlay;
  }
  auto* polygon = dynamic_cast<GO_EditablePolygon*>(overlay);
  if (polygon == nullptr) return false;
  overlay->invalidate();
  const PointF start[2] = {{x, y}, {x, y}};
  polygon->setPoints(start, 2);
  polygon->setActiveNode(polygon->count() - 1);
  // Cleared without notify: with it, the shape would count as finished and the pointer state be
  // reset.
  clearSelection(false);
  if (overlay->state() != kShapeSelected) select(overlay);
  m_pointerState = kPointerDrawing;
  m_lastX = truncateToInt(x);
  m_lastY = truncateToInt(y);
  overlay->invalidate();
  return true;
}

// The field enters the script first as the default square of createField; only then does its
// drawing begin at the pointer.
bool GraphicEditorBase::beginFieldAt(float x, float y) {
  GraphicObject* field = createField();
  return field != nullptr && beginDrawing(field, x, y);
}

bool GraphicEditorBase::beginCrowdFieldAt(float x, float y) {
  const auto w = static_cast<float>(m_canvas != nullptr ? m_canvas->logicalWidth() : 0);
  const auto h = static_cast<float>(m_canvas != nullptr ? m_canvas->logicalHeight() : 0);
  const auto margin = static_cast<float>(kCrowdMargin);
  // Holds the start 31 units from each edge: on a 640 wide canvas a click at x = 5 starts at 31
  // and one at 630 starts at 609.
  x = within(x, margin, w - margin);
  y = within(y, margin, h - margin);
  FieldGeometry part;
  part.debounceTime = kDefaultDebounce;
  squarePart(part, truncateToInt(x), truncateToInt(y));
  return beginDrawing(createCrowdFieldOverlay(part), x, y);
}

bool GraphicEditorBase::beginMaskAt(float x, float y) { return beginDrawing(createMaskOverlay(false), x, y); }

bool GraphicEditorBase::beginLineAt(float x, float y) {
  const PointF start[2] = {{x, y}, {x, y}};
  auto* line = new GO_LineDetector(start, 2, 0xFF7F007F, this);
  addOverlay(line);
  line->setDirection(1);
  line->setActiveNode(1);
  select(line);
  m_pointerState = kPointerDrawing;
  m_lastX = truncateToInt(x);
  m_lastY = truncateToInt(y);
  line->invalidate();
  // Comes after points and direction are set, so the creation is announced with the line's real
  // values.
  line->editAt(kDetectorCreated, -1, -1);
  notifyCallback();
  return true;
}

// Unlike the other shapes a route is drawn in a pointer state of its own, in which
// handleRouteDrawing sees the messages first.
bool GraphicEditorBase::beginRouteAt(float x, float y) {
  GeometryRecord record;
  record.kind = geometrykind::Route;
  const std::int32_t width = (m_canvas != nullptr ? m_canvas->logicalWidth() : 0) / 34;
  // The second point starts 2 units lower, so the route does not begin with two equal points.
  record.route = routePart(truncateToInt(x), truncateToInt(y), truncateToInt(x), truncateToInt(y + 2), width);
  takeCalibration(record.route.colour);
  auto* route = static_cast<GO_TrajectoryDetector*>(createRouteOverlay(record.route));
  record.setId(route->id());
  // A refused item discards the route before anything is selected, so the previous selection
  // survives.
  if (!addGeometry(&record)) {
    discardOverlay(route);
    return false;
  }
  route->setActiveNode(route->count() - 1);
  clearSelection(false);
  select(route);
  notifyCallback();
  m_pointerState = kPointerDrawingRoute;
  m_lastX = truncateToInt(x);
  m_lastY = truncateToInt(y);
  route->invalidate();
  return true;
}

// ---- Clipboard ----

void GraphicEditorBase::copy() {
  if (m_owner == nullptr || isSearchPlugin()) return;
  emptyClipboard();
  for (GraphicObject* o : m_selection) {
    // Counters belong to the script's counter definitions, which the editor does not make: the
    // clipboard takes no counters.
    const auto* d = dynamic_cast<const GO_DetectorBase*>(o);
    if (d != nullptr && d->kind() == overlaykind::Counter) continue;
    GraphicObject* copyOf = o->clone().release();
    copyOf->setNext(m_clipboard);
    m_clipboard = copyOf;
  }
  // The first paste after a copy is shifted by 5 units and the next by 10, so that none lies on
  // the original. After a cut the step is 0 and the first paste lands where the item was.
  m_pasteStep = 1;
}

void GraphicEditorBase::paste() {
  if (m_owner == nullptr || isSearchPlugin()) return;
  const FreeCounts counts = getFreeCounts();
  for (GraphicObject* o = m_clipboard; o != nullptr; o = o->next()) {
    if (counts.geometry < 1) return;
    // The clipboard keeps its own items and gives out clones, so the same content can be pasted
    // repeatedly. As select replaces the selection each time, only the last pasted item ends up
    // selected.
    GraphicObject* pasted = o->clone().release();
    pasted->editAt(kDetectorCreated, -1, -1);
    pasted->moveBy(kPasteOffset * m_pasteStep, kPasteOffset * m_pasteStep);
    addOverlay(pasted);
    select(pasted);
    pasted->invalidate();
  }
  ++m_pasteStep;
  m_owner->notifyConfigChanged();
  notifyCallback();
}

void GraphicEditorBase::addInCounters() {
  const std::int32_t w = m_canvas != nullptr ? m_canvas->logicalWidth() : 0;
  const std::int32_t h = m_canvas != nullptr ? m_canvas->logicalHeight() : 0;
  // Works on a copy, so the walk does not depend on what creating overlays does to the selection.
  const std::vector<GraphicObject*> selected = m_selection;
  for (GraphicObject* o : selected) {
    const auto* d = dynamic_cast<const GO_DetectorBase*>(o);
    if (d == nullptr) continue;
    CounterGeometry part;
    part.idCopy = d->id();
    part.x = wrap16(w - kCounterMargin);
    part.y = wrap16(h - kCounterMargin);
    // sizeof counts the closing zero, so 4 characters are copied and the text is terminated.
    std::copy(kInCounterLabel, kInCounterLabel + sizeof kInCounterLabel, part.text);
    createCounterOverlay(part);
  }
}

void GraphicEditorBase::moveSelection(std::int32_t dx, std::int32_t dy) {
  for (GraphicObject* o : m_selection) o->moveBy(dx, dy);
}

// ---- Deletion ----

void GraphicEditorBase::deleteSelected() {
  if (m_owner == nullptr || isSearchPlugin()) return;
  const bool configurationKinds = (m_creatable & (kindbit::CrowdField | kindbit::Mask)) != 0;
  if (!configurationKinds) emptyClipboard();
  // Disabled tasks count as users too.
  RuleScriptDocument document(m_owner->model().document());
  // Done on a local copy, so the tasks of the shared document keep their state.
  document.enableAllTasks();
  bool stayed = false;
  // A copy, because the loop erases items from m_selection as it goes.
  const std::vector<GraphicObject*> selected = m_selection;
  for (GraphicObject* o : selected) {
    auto* d = dynamic_cast<GO_DetectorBase*>(o);
    if (d == nullptr) continue;
    const std::uint32_t usage = document.getGeometryRefMask(d->index() + 1, d->kind());
    // The guard holds only in the default edit mode; with other interactive kinds an item goes
    // even when tasks use it.
    if (usage == 0 || m_interactive != kindbit::DefaultInteractive) {
      removeOverlay(d);
      d->invalidate();
      d->editAt(kDetectorDeleted, -1, -1);
      if (configurationKinds || d->kind() == overlaykind::Counter) {
        discardOverlay(d);
        continue;
      }
      // Kept for Cut and Paste; a kept overlay is no longer selected or hovered.
      m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), o), m_selection.end());
      if (m_hovered == o) m_hovered = nullptr;
      d->setState(kShapeNormal);
      // The overlay itself changes lists: it was unlinked by removeOverlay above, so its next
      // pointer is free to link the clipboard.
      d->setNext(m_clipboard);
      m_clipboard = d;
      continue;
    }
    stayed = true;
    if (m_owner->panelParent() == nullptr) continue;
    const std::u16string text = deletionText(usage, document);
    // MessageBoxW returns 0 when the box could not be shown; the deletion then stops at this item.
    if (MessageBoxW(m_owner->panelParent(), text.c_str(), tr("Menu", u"Note"), MB_OK) == 0) return;
  }
  if (!stayed) {
    clearSelection(true);
    m_pasteStep = 0;
    notifyCallbackOr(true);
  } else {
    notifyCallback();
  }
}

std::u16string GraphicEditorBase::deletionText(std::uint32_t usage, const RuleScriptDocument& document) const {
  std::u16string names;
  // Bit b stands for task b + 1: usage 0x5 names tasks 1 and 3. A number the document cannot
  // deliver is passed over.
  for (int b = 0; b < 32; ++b) {
    if ((usage & (1u << b)) == 0) continue;
    TaskContent task;
    if (document.getTask(b + 1, task) != kScriptOk) continue;
    names += u"\"";
    names += task.getName().c_str();
    names += u"\"\n";
  }
  // The names go into the translation's first "%s" by hand: a translation is never a format.
  std::u16string text = tr("Menu", u"The selected item is used by the following tasks:\n%s\n\nDelete the tasks first.");
  const std::size_t at = text.find(u"%s");
  if (at != std::u16string::npos) text.replace(at, 2, names);
  return text;
}

// ---- Rule-script editor ----

void GraphicEditorBase::openRuleEditor(std::int32_t taskNumber) {
  if (m_owner == nullptr) return;
  if (m_ruleEditor) {
    m_ruleEditor->show();
    return;
  }
  m_configurationEcho = 0;
  if (m_ruleEditorFactory == nullptr) return;
  std::unique_ptr<RuleEditorIfc> editor = m_ruleEditorFactory(ui(), m_canvas != nullptr ? m_canvas->window() : nullptr);
  // A window that cannot be made is dropped; the next request tries again.
  if (!editor || !editor->isInitialised()) return;
  if (m_canvas != nullptr) editor->setResolution(m_canvas->logicalWidth(), m_canvas->logicalHeight());
  const RuleScriptDocument& shared = m_owner->model().document();
  editor->setScriptText(shared.scriptText(), true);
  if (taskNumber > 0) {
    TaskContent task;
    if (shared.getTask(taskNumber, task) == kScriptOk) {
      const int line = task.span().first_line;
      editor->scrollLines(line > 0 ? line - 1 : 0);
    }
  }
  // Set only after the text is in, so filling the window cannot reach this editor through the
  // owner link.
  editor->setOwner(this);
  m_ruleEditor = std::move(editor);
  m_ruleEditor->show();
}
