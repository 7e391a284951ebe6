// The task-geometry editor's life, the commits of geometry changes into the shared rule-script
// document, the application of a new document to the overlays, and the overlays made from
// records.
#include "common/graphics/GraphicEditorBase.h"

#include <algorithm>
#include <cstring>

#include "common/graphics/ConfigurationCallback.h"
#include "common/graphics/EditorOwnerIfc.h"
#include "common/graphics/GO_AreaDetector.h"
#include "common/graphics/GO_CounterDisplay.h"
#include "common/graphics/GO_CrowdLevelDetector.h"
#include "common/graphics/GO_LineDetector.h"
#include "common/graphics/GO_SensitivePolygon.h"
#include "common/graphics/GO_TrajectoryDetector.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/SimpleCallback.h"
#include "common/graphics/UnitFactors.h"
#include "common/config_model/ZamConfigModel.h"

namespace {

// Keeps the drawn overlays and the shared rule-script document in step, in both directions. An
// edit copies the shared document into m_working, changes it there, and commitWorkingCopy writes
// it back if it fits the size limit. A new document is compared with m_working instead, and the
// differences create, update or remove overlays before it becomes m_working. Between calls
// m_working must therefore stand for the state that the overlays show. The editor owns the
// overlays and the clipboard as linked lists, while selection, hover and drawing pointers merely
// refer to objects.
constexpr int kWorkingWidth = 176;
constexpr int kWorkingHeight = 144;
constexpr std::uint32_t kOverlayColour = 0xFF7F007F;
constexpr std::uint32_t kCounterColour = 0xFF00FF00;
constexpr std::uint32_t kSearchClass = 0x08000000;
constexpr std::uint32_t kNormalisedVariant = 0x0F00;
constexpr float kCounterCharWidth = 5.0f;
constexpr float kCounterPadding = 20.0f;

PointF pointOf(std::uint16_t x, std::uint16_t y) { return PointF{static_cast<float>(x), static_cast<float>(y)}; }

template <std::size_t N>
std::int32_t copyPoints(const std::uint16_t (&xs)[N], const std::uint16_t (&ys)[N], std::uint8_t count,
                        PointF* out) {
  // A count above the array size is cut to N, so out needs room for N points at most; a count of 0
  // writes nothing.
  const std::int32_t n = std::min<std::int32_t>(count, static_cast<std::int32_t>(N));
  for (std::int32_t i = 0; i < n; ++i) out[i] = pointOf(xs[i], ys[i]);
  return n;
}

// A detector overlay over the points: with the index its record's id copy names (a copy restored
// from a record keeps its item), else with the first free index of its kind.
template <typename Detector>
Detector* newDetector(const PointF* points, std::int32_t count, GraphicEditorI* editor, std::uint16_t idCopy) {
  // Id copies count from 1 and indices from 0: an id copy of 3 gives index 2, while 0 means that
  // there is none.
  return idCopy != 0 ? new Detector(points, count, kOverlayColour, editor, idCopy - 1)
                     : new Detector(points, count, kOverlayColour, editor);
}

// The four corners of a counter's box at its position, 5 units per byte of the label plus 20.
void counterBox(const CounterGeometry& part, PointF (&box)[4]) {
  const float x = part.x;
  const float y = part.y;
  // strnlen keeps the scan inside the field when the text fills it without a terminator. A label
  // of 4 bytes gives a width of 5 * 4 + 20 = 40.
  const float w = kCounterCharWidth * static_cast<float>(strnlen(part.text, sizeof part.text)) + kCounterPadding;
  box[0] = PointF{x, y};
  box[1] = PointF{x + w, y};
  box[2] = PointF{x + w, y + GO_CounterDisplay::kBoxHeight};
  box[3] = PointF{x, y + GO_CounterDisplay::kBoxHeight};
}

// The counter's label with its terminator guaranteed.
std::string counterLabel(const CounterGeometry& part) { return std::string(part.text, strnlen(part.text, sizeof part.text)); }

}  // namespace

GraphicEditorBase::GraphicEditorBase()
    : m_working(kWorkingWidth, kWorkingHeight), m_ruleEditorFactory(nullptr) {
  m_selection.reserve(4);
  setUnitFactorsFromCatalogue();
}

// Takes the editor apart from the outside in: first the links through which others could call
// back, then the pointers to overlays, and last the overlays themselves.
GraphicEditorBase::~GraphicEditorBase() {
  if (m_ruleEditor) {
    // The rule editor loses its owner before it is destroyed, so it has no way back into this
    // object while it goes.
    m_ruleEditor->setOwner(nullptr);
    m_ruleEditor.reset();
  }
  if (SimpleCallback* callback = m_callback) {
    // The member is cleared first, so a notifyCallback during detach finds no callback.
    m_callback = nullptr;
    callback->detach();
  }
  if (m_owner != nullptr) {
    // The document belongs to the owner's model, so its syntax callback must be removed while
    // m_owner can still be followed.
    m_owner->model().document().setSyntaxCallback(nullptr);
    m_owner = nullptr;
  }
  m_domeTransform.reset();
  // These refer to overlays without owning them and are dropped before the lists are deleted.
  m_selection.clear();
  m_hovered = nullptr;
  m_drawingBackup = nullptr;
  m_drawingOrigin = nullptr;
  deleteList(m_clipboard);
  deleteList(m_overlays);
}

void GraphicEditorBase::deleteList(GraphicObject*& head) {
  while (GraphicObject* o = head) {
    // The head moves on before the object is deleted, so the caller's pointer never names a
    // deleted object and ends up null.
    head = o->next();
    o->setNext(nullptr);
    // Nothing repaints while the editor goes.
    o->setCanvas(nullptr);
    delete o;
  }
}

// ---- Small helpers ----

RuleScriptDocument* GraphicEditorBase::sharedDocument() const {
  return m_owner != nullptr ? &m_owner->model().document() : nullptr;
}

bool GraphicEditorBase::isSearchPlugin() const {
  // The upper 16 bits of the version decide: 0x08000123 matches, 0x08010000 does not.
  return m_owner != nullptr && (m_owner->model().version() & 0xFFFF0000u) == kSearchClass;
}

bool GraphicEditorBase::isNormalisedVariant() const {
  // Only bits 8 to 15 count here, so 0x08000F12 matches whatever its other bits are.
  return m_owner != nullptr && (m_owner->model().version() & 0xFF00u) == kNormalisedVariant;
}

bool GraphicEditorBase::scriptHasRoom(std::uint32_t extra) const {
  // Asks whether the shared document plus extra stays within the owner's limit; without an owner
  // there is no room.
  return m_owner != nullptr && m_owner->scriptFitsLimit(m_owner->model().document(), extra);
}

std::uint32_t GraphicEditorBase::kindBit(std::int32_t kind) {
  switch (kind) {
    case overlaykind::Field: return kindbit::Field;
    case overlaykind::Line: return kindbit::Line;
    case overlaykind::Route: return kindbit::Route;
    case overlaykind::CrowdField: return kindbit::CrowdField;
    case overlaykind::Mask: return kindbit::Mask;
    case overlaykind::Counter: return kindbit::Counter;
    // An unknown kind has no bit, so each test against a kind mask fails for it.
    default: return 0;
  }
}

bool GraphicEditorBase::isInteractive(const GraphicObject* overlay) const {
  const auto* d = dynamic_cast<const GO_DetectorBase*>(overlay);
  if (d == nullptr) return false;
  // A crowd field can be worked with when either its own bit or the counter bit is set; other
  // kinds need exactly their own.
  if (d->kind() == overlaykind::CrowdField) return (m_interactive & (kindbit::CrowdField | kindbit::Counter)) != 0;
  return (m_interactive & kindBit(d->kind())) != 0;
}

bool GraphicEditorBase::isCreatable(const GraphicObject* overlay) const {
  const auto* d = dynamic_cast<const GO_DetectorBase*>(overlay);
  return d != nullptr && (m_creatable & kindBit(d->kind())) != 0;
}

bool GraphicEditorBase::isPickable(const GraphicObject* overlay) const {
  const auto* d = dynamic_cast<const GO_DetectorBase*>(overlay);
  return d != nullptr && (m_pickable & kindBit(d->kind())) != 0;
}

void GraphicEditorBase::refreshPageWindows() {
  if (m_owner != nullptr) m_owner->refreshPageWindows();
}

void GraphicEditorBase::notifyCallback() {
  if (m_callback != nullptr) m_callback->notify(this);
}

void GraphicEditorBase::notifyCallbackOr(bool configNotice) {
  // The callback takes precedence: the owner is told only when there is none and the caller asked
  // for the notice.
  if (m_callback != nullptr) {
    m_callback->notify(this);
  } else if (configNotice && m_owner != nullptr) {
    m_owner->notifyConfigChanged();
  }
}

bool GraphicEditorBase::notifyConfigurationChanged() {
  return m_configurationCallback != nullptr && m_configurationCallback->configurationChanged();
}

RuleEditorUi* GraphicEditorBase::ui() const {
  // The plug-in UI is the rule editor's UI as well, once it implements that interface.
  return dynamic_cast<RuleEditorUi*>(m_owner);
}

// ---- The overlay list ----

void GraphicEditorBase::addOverlay(GraphicObject* overlay) {
  if (overlay == nullptr) return;
  // New overlays go to the head, so a walk through the list meets the latest one first.
  overlay->setNext(m_overlays);
  m_overlays = overlay;
  overlay->setEditor(this);
  overlay->invalidate();
}

// Unlinks the overlay without deleting it, which leaves it to the caller. The result is 0, or -1
// when it was not in the list.
std::int32_t GraphicEditorBase::removeOverlay(GraphicObject* overlay) {
  GraphicObject* previous = nullptr;
  for (GraphicObject* o = m_overlays; o != nullptr; previous = o, o = o->next()) {
    if (o != overlay) continue;
    if (previous != nullptr) {
      previous->setNext(o->next());
    } else {
      m_overlays = o->next();
    }
    o->setNext(nullptr);
    return 0;
  }
  return -1;
}

// Deletes an overlay after dropping it from the selection, hover, drawing and press state that
// could still name it. It may already be unlinked, since the result of removeOverlay is not
// needed.
void GraphicEditorBase::discardOverlay(GraphicObject* overlay) {
  if (overlay == nullptr) return;
  m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), overlay), m_selection.end());
  if (m_hovered == overlay) m_hovered = nullptr;
  if (m_drawingOrigin == overlay) m_drawingOrigin = nullptr;
  m_pressedShapes.clear();
  removeOverlay(overlay);
  delete overlay;
}

void GraphicEditorBase::emptyClipboard() {
  m_drawingBackup = nullptr;
  m_drawingOrigin = nullptr;
  deleteList(m_clipboard);
}

GraphicObject* GraphicEditorBase::findOverlay(std::uint32_t kind, std::uint32_t id) const {
  return findDetector(kind, id);
}

// Finds an overlay by kind and id, where the id is the index plus 1. The id is compared as a
// 64-bit value, so one above 0x7FFFFFFF cannot pass for a negative index.
GO_DetectorBase* GraphicEditorBase::findDetector(std::uint32_t kind, std::uint32_t id) const {
  for (GraphicObject* o = m_overlays; o != nullptr; o = o->next()) {
    auto* d = dynamic_cast<GO_DetectorBase*>(o);
    if (d != nullptr && d->kind() == static_cast<std::int32_t>(kind) && d->index() + 1 == static_cast<std::int64_t>(id))
      return d;
  }
  return nullptr;
}

bool GraphicEditorBase::getOverlayIds(std::uint32_t kind, std::uint32_t* ids, std::int32_t* count) const {
  if (ids == nullptr || count == nullptr) return false;
  // On entry count is the capacity of ids, a negative one counting as 0; on success it becomes the
  // number found. With capacity 4 and indices 2 and 0 the result is 1, 3, 0, 0 and a count of 2.
  const std::int32_t capacity = std::max(*count, 0);
  std::int32_t n = 0;
  for (GraphicObject* o = m_overlays; o != nullptr; o = o->next()) {
    const auto* d = dynamic_cast<const GO_DetectorBase*>(o);
    if (d == nullptr || d->kind() != static_cast<std::int32_t>(kind)) continue;
    // Tested before the write, so exactly capacity overlays still fit. On one more the call fails
    // with count unchanged and ids already partly written.
    if (n == capacity) return false;
    ids[n++] = static_cast<std::uint32_t>(d->index() + 1);
  }
  std::fill(ids + n, ids + capacity, 0u);
  *count = n;
  // Only the ids found are sorted; the zeros that fill the rest stay behind them.
  std::sort(ids, ids + n);
  return true;
}

// Returns 0 when the overlay was found and marked for repainting, else the id that was asked for.
std::uint32_t GraphicEditorBase::invalidateOverlay(std::uint32_t id, std::uint32_t kind) {
  GraphicObject* o = findOverlay(kind, id);
  if (o == nullptr) return id;
  o->invalidate();
  return 0;
}

// ---- Commits ----

bool GraphicEditorBase::commitWorkingCopy() {
  // Callers must have checked m_owner, which is used here without a test.
  RuleScriptDocument& shared = m_owner->model().document();
  if (!m_owner->scriptFitsLimit(m_working, 0)) {
    // A refused change is dropped from the working copy too, so the next comparison does not start
    // from a state that was never shared.
    m_working = shared;
    return false;
  }
  shared = m_working;
  // The open rule editor gets the new text, except while a configuration is being applied, when
  // the echo flag holds it back.
  if (m_ruleEditor && m_configurationEcho == 0) m_ruleEditor->setScriptText(shared.scriptText(), false);
  return true;
}

bool GraphicEditorBase::replaceGeometry(const GeometryRecord* record) {
  if (m_owner == nullptr || record == nullptr) return false;
  const RuleScriptDocument& shared = m_owner->model().document();
  const GeometryRecord* stored = shared.findGeometry(record->id, record->kind);
  // Only a record that the shared document already holds can be replaced; a new one has to go
  // through addGeometry.
  if (stored == nullptr) return false;
  GeometryRecord changed = *record;
  // The span comes from the stored record, whatever the caller's record carries there.
  changed.span = stored->span;
  m_working = shared;
  m_working.replaceGeometry(changed.id, changed.kind, changed);
  return commitWorkingCopy();
}

bool GraphicEditorBase::addGeometry(const GeometryRecord* record) {
  if (m_owner == nullptr || record == nullptr) return false;
  const RuleScriptDocument& shared = m_owner->model().document();
  m_working = shared;
  // In this variant a document without a resolution gets a coordinate frame from -1 to 1 on both
  // axes before its geometry is added.
  if (isNormalisedVariant() && !m_working.hasResolution()) {
    m_working.coordinateFrame().setTopLeft(-1, -1);
    m_working.coordinateFrame().setBottomRight(1, 1);
  }
  if (m_working.addGeometry(*record) != kScriptOk) {
    // A failed add may have left the working copy changed, for instance by the frame above, so it
    // is taken from the shared document again.
    m_working = shared;
    return false;
  }
  if (!commitWorkingCopy()) return false;
  // The owner is told directly only when no callback is set.
  if (m_callback == nullptr) m_owner->notifyConfigChanged();
  return true;
}

bool GraphicEditorBase::removeGeometry(std::uint32_t id, std::uint32_t kind) {
  if (m_owner == nullptr) return false;
  RuleScriptDocument& shared = m_owner->model().document();
  const auto i = static_cast<int>(id);
  const auto k = static_cast<int>(kind);
  const GeometryRecord* stored = shared.findGeometry(i, k);
  const bool held = stored != nullptr;
  if (held) {
    // This comes before the removal, because stored refers to the record in the shared document
    // that is about to go.
    if (m_ruleEditor && m_configurationEcho == 0) m_ruleEditor->removeStatement(*stored);
    // Removal changes the shared document directly and skips the size check of commitWorkingCopy;
    // the working copy follows it.
    shared.removeGeometry(i, k);
    m_working = shared;
  }
  // The selection is cleared and the callback notified even when the document held no such
  // geometry; only the result tells the difference.
  clearSelection(true);
  notifyCallback();
  return held;
}

// ---- A new document ----

bool GraphicEditorBase::updateFromConfiguration() {
  if (m_canvas == nullptr || m_owner == nullptr) return false;
  RuleScriptDocument& shared = m_owner->model().document();
  if (m_ruleEditor) m_ruleEditor->setScriptText(shared.scriptText(), true);
  const ZamModelRecords& records = m_owner->model().records();
  if (m_owner->isTagChanged(zamtag::MasksCombined) || m_owner->isTagChanged(zamtag::MasksPolygons)) {
    // A cell mask in the mask tags carries no polygons.
    updateMaskOverlays(records.masks.kind == 1 ? records.masks.polygons : ZamPolygonList{});
  }
  // Crowd fields come from records of their own and not from the script, so a change in either tag
  // updates them separately.
  if (m_owner->isTagChanged(zamtag::CrowdDensityEstimatorSettings) || m_owner->isTagChanged(zamtag::CrowdFields2))
    updateCrowdFieldOverlays(records.crowdFields);
  // A text that does not parse where the one shown before did is a change the rule engine
  // refuses: the overlays show what its parse collected, and the caller hears of the failure.
  const bool worse = shared.parseFailed() && !m_working.parseFailed();
  // The parse states had to be compared before this call, which normally makes the new document
  // the working copy. If both texts fail to parse, the result is still true.
  applyGeometryChanges(shared, false);
  return !worse;
}

void GraphicEditorBase::applyGeometryChanges(const RuleScriptDocument& document, bool fromRuleEditor) {
  if (m_owner == nullptr) return;
  // While this is 1, commitWorkingCopy and removeGeometry leave the open rule editor alone, so a
  // document from the configuration is not sent to it piece by piece.
  m_configurationEcho = fromRuleEditor ? 0 : 1;
  if (m_canvas == nullptr || !m_owner->scriptFitsLimit(document, 0)) {
    // Refused: later commits go to an open rule editor again.
    m_configurationEcho = 0;
    return;
  }
  // The document may be the shared one, which the changes below may touch: work from a copy.
  const RuleScriptDocument next(document);
  GeometryChangeList changes;
  m_working.collectGeometryChanges(next, changes);
  bool any = false;
  // The loop index is passed on as the position in the old document, so m_working must not be
  // replaced until all changes have been applied.
  for (std::int32_t i = changes.count - 1; i >= 0; --i) {
    if (changes.entries[i].code != kGeometryUnchanged) any = true;
    applyChange(changes.entries[i], i, next);
  }
  m_working = next;
  m_configurationEcho = 0;
  // One redraw request covers all changes, and none is posted when every entry is unchanged.
  if (any) m_canvas->postRedraw();
}

void GraphicEditorBase::applyChange(const GeometryChange& change, std::int32_t position,
                                    const RuleScriptDocument& document) {
  // For a removal the old record is read from m_working instead of from this one.
  const GeometryRecord& r = change.record;
  switch (change.code) {
    case kGeometryModified: {
      if (r.kind == geometrykind::Line) updateLineOverlay(r.line);
      if (r.kind == geometrykind::Route) updateRouteOverlay(r.route);
      if (r.kind == geometrykind::Field) updateFieldOverlay(r.field);
      if (r.kind == geometrykind::CounterPosition) updateCounterOverlay(r.counter);
      const std::uint32_t mask = document.getGeometryRefMask(r.id, r.kind);
      // The geometry kind serves as the overlay kind here. The usage mask comes from the new
      // document and is set only when it differs.
      if (GO_DetectorBase* d = findDetector(r.kind, r.id); d != nullptr && d->usage() != mask) d->setUsage(mask);
      break;
    }
    case kGeometryNew: {
      // A copy is needed because the change is const and setId alters the record.
      GeometryRecord created = r;
      created.setId(r.id);
      if (r.kind == geometrykind::Line) createLineOverlay(created.line);
      if (r.kind == geometrykind::Route) createRouteOverlay(created.route);
      if (r.kind == geometrykind::Field) createFieldOverlay(created.field);
      if (r.kind == geometrykind::CounterPosition) createCounterOverlay(created.counter);
      // The overlay has just been added to the list, so the lookup by kind and id can find it and
      // give it its usage.
      if (GO_DetectorBase* d = findDetector(r.kind, r.id)) d->setUsage(document.getGeometryRefMask(r.id, r.kind));
      break;
    }
    case kGeometryRemoved: {
      const GeometryRecord* old = m_working.geometryAt(position);
      GO_DetectorBase* d = old != nullptr ? findDetector(old->kind, old->id) : nullptr;
      if (d == nullptr) break;
      // A crowd field's overlay outlives its script geometry and loses only its usage, because
      // updateCrowdFieldOverlays looks after it.
      if (d->kind() == overlaykind::CrowdField) {
        d->setUsage(0);
        break;
      }
      // The area is marked while the overlay is still in the list; then it is unlinked, so that
      // the deletion notice below runs with a list that no longer contains it.
      d->invalidate();
      removeOverlay(d);
      d->editAt(kDetectorDeleted, -1, -1);
      // The second unlinking inside finds nothing; what remains is to drop the pointers to the
      // overlay and delete it.
      discardOverlay(d);
      break;
    }
    default:
      break;
  }
}

// ---- Overlays from records ----

GO_DetectorBase* GraphicEditorBase::createLineOverlay(const LineGeometry& part) {
  PointF points[kLinePoints] = {pointOf(part.x[0], part.y[0]), pointOf(part.x[1], part.y[1])};
  auto* line = newDetector<GO_LineDetector>(points, 2, this, part.idCopy);
  line->setDirection(part.direction);
  line->setDebounce(part.debounceTime);
  line->setCalibrationValues(m_reference.values[0], m_reference.values[1], m_reference.values[2]);
  // Added last, because addOverlay asks for a repaint and the overlay should have its settings by
  // then.
  addOverlay(line);
  return line;
}

GO_DetectorBase* GraphicEditorBase::createFieldOverlay(const FieldGeometry& part) {
  PointF points[kFieldMaxPoints];
  // n is the count after clamping, so the detector is never given more points than the buffer
  // holds.
  const std::int32_t n = copyPoints(part.x, part.y, part.pointCount, points);
  auto* field = newDetector<GO_AreaDetector>(points, n, this, part.idCopy);
  field->setDebounce(part.debounceTime);
  field->setFieldFlags(part.flags);
  field->setCalibrationValues(m_reference.values[0], m_reference.values[1], m_reference.values[2]);
  addOverlay(field);
  return field;
}

GO_DetectorBase* GraphicEditorBase::createRouteOverlay(const RouteGeometry& part) {
  PointF points[kRouteMaxPoints];
  const std::int32_t n = copyPoints(part.x, part.y, part.pointCount, points);
  auto* route = newDetector<GO_TrajectoryDetector>(points, n, this, part.idCopy);
  route->buildCorridor(part);
  route->setDirection(part.direction);
  route->setMaxGap(part.maxGap);
  route->setMinPercentage(part.minPercentage);
  // The widths run over the clamped count n as well, which keeps the index inside part.distance.
  for (std::int32_t i = 0; i < n; ++i) route->setCorridorWidth(i, part.distance[i]);
  addOverlay(route);
  return route;
}

GO_DetectorBase* GraphicEditorBase::createCrowdFieldOverlay(const FieldGeometry& part) {
  PointF points[kFieldMaxPoints];
  const std::int32_t n = copyPoints(part.x, part.y, part.pointCount, points);
  auto* crowd = newDetector<GO_CrowdLevelDetector>(points, n, this, part.idCopy);
  crowd->setEnabled(true);
  addOverlay(crowd);
  return crowd;
}

GO_DetectorBase* GraphicEditorBase::createCounterOverlay(const CounterGeometry& part) {
  PointF box[4];
  counterBox(part, box);
  // The constructor takes no editor, unlike those of the other overlays; addOverlay sets it. An id
  // copy of 2 gives index 1.
  auto* counter = new GO_CounterDisplay(box, kCounterColour, static_cast<std::int32_t>(part.idCopy) - 1,
                                        counterLabel(part).c_str());
  addOverlay(counter);
  return counter;
}

// Creates the mask without points; the caller has to supply its shape through the returned
// pointer, while the list owns the object.
GO_SensitivePolygon* GraphicEditorBase::createMaskOverlay(bool sensitive) {
  auto* mask = new GO_SensitivePolygon(0xFF7F7F00, this);
  mask->setSensitive(sensitive);
  addOverlay(mask);
  return mask;
}

void GraphicEditorBase::updateLineOverlay(const LineGeometry& part) {
  auto* line = dynamic_cast<GO_LineDetector*>(findDetector(overlaykind::Line, part.idCopy));
  if (line == nullptr) return;
  // Invalidated before and after the change, so both the old and the new position are repainted.
  // The other update methods do the same.
  line->invalidate();
  const PointF points[kLinePoints] = {pointOf(part.x[0], part.y[0]), pointOf(part.x[1], part.y[1])};
  line->replacePoints(points, 2);
  line->setDebounce(part.debounceTime);
  line->setCalibrationValues(m_reference.values[0], m_reference.values[1], m_reference.values[2]);
  line->setDirection(part.direction);
  line->invalidate();
}

void GraphicEditorBase::updateFieldOverlay(const FieldGeometry& part) {
  auto* field = dynamic_cast<GO_AreaDetector*>(findDetector(overlaykind::Field, part.idCopy));
  if (field == nullptr) return;
  field->invalidate();
  field->setDebounce(part.debounceTime);
  field->setFieldFlags(part.flags);
  field->setCalibrationValues(m_reference.values[0], m_reference.values[1], m_reference.values[2]);
  PointF points[kFieldMaxPoints];
  // The inner call fills points and yields the count before setPoints runs, so the buffer is ready
  // when it is read.
  field->setPoints(points, copyPoints(part.x, part.y, part.pointCount, points));
  field->invalidate();
}

void GraphicEditorBase::updateRouteOverlay(const RouteGeometry& part) {
  auto* route = dynamic_cast<GO_TrajectoryDetector*>(findDetector(overlaykind::Route, part.idCopy));
  if (route == nullptr) return;
  route->invalidate();
  // More points than the buffer holds leave the route as it is, whereas createRouteOverlay cuts
  // the list to what fits.
  if (part.pointCount > kRouteMaxPoints) return;
  PointF points[kRouteMaxPoints];
  const std::int32_t n = copyPoints(part.x, part.y, part.pointCount, points);
  for (std::int32_t i = 0; i < n; ++i) route->setCorridorWidth(i, part.distance[i]);
  route->buildCorridor(part);
  route->setPoints(points, n);
  route->setDirection(part.direction);
  route->setMaxGap(part.maxGap);
  route->setMinPercentage(part.minPercentage);
  route->invalidate();
}

void GraphicEditorBase::updateCounterOverlay(const CounterGeometry& part) {
  auto* counter = dynamic_cast<GO_CounterDisplay*>(findDetector(overlaykind::Counter, part.idCopy));
  if (counter == nullptr) return;
  counter->invalidate();
  PointF box[4];
  // The width depends on the label, so the box is computed again even if only the text changed.
  counterBox(part, box);
  counter->setPoints(box, 4);
  counter->setText(counterLabel(part).c_str());
  counter->invalidate();
}

// ---- References of the task being edited ----

void GraphicEditorBase::addGeometryRef(std::uint32_t id, std::uint32_t kind) { changeGeometryRef(id, kind, true); }

void GraphicEditorBase::releaseGeometryRef(std::uint32_t id, std::uint32_t kind) { changeGeometryRef(id, kind, false); }

void GraphicEditorBase::changeGeometryRef(std::uint32_t id, std::uint32_t kind, bool add) {
  // Ids count from 1, so 0 stands for no geometry and is ignored.
  if (m_owner == nullptr || id == 0) return;
  RuleScriptDocument& shared = m_owner->model().document();
  const auto i = static_cast<int>(id);
  const auto k = static_cast<int>(kind);
  // The document is reached only through a matching overlay: without one, no reference is added or
  // released.
  for (GraphicObject* o = m_overlays; o != nullptr; o = o->next()) {
    auto* d = dynamic_cast<GO_DetectorBase*>(o);
    if (d == nullptr || d->kind() != k || d->index() + 1 != static_cast<std::int64_t>(id)) continue;
    // add selects which call runs. The usage mask is read again only if that call reports success,
    // but the overlay is repainted either way.
    if (add ? shared.addGeometryRef(i, k) : shared.releaseGeometryRef(i, k)) d->setUsage(shared.getGeometryRefMask(i, k));
    d->invalidate();
  }
}

void GraphicEditorBase::resetGeometryRefs(std::int32_t ownerIndex) {
  // Works on the document alone; the usage masks that the overlays hold are not refreshed here.
  if (m_owner != nullptr) m_owner->model().document().resetGeometryRefs(ownerIndex);
}
