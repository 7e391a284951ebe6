/*
 * Passes the settings pages' requests to the task-geometry editor and converts between the pages'
 * int ids and the editor's unsigned ones. Each call tests the editor pointer first, so pages can
 * keep using the link while no editor is set. The link stores nothing but that pointer; the
 * overlays, the selection and the callback stay with the editor. Negative kinds are turned away
 * before the conversion, where they would become huge unsigned values.
 */
#include "plugin_ryl/dialogs/GeometryEditorLink.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/graphics/GO_DetectorBase.h"
#include "common/graphics/GraphicEditorBase.h"
#include "plugin_ryl/dialogs/GeometryShape.h"

namespace {
constexpr int kMaxIds = 32;
}  // namespace

void GeometryEditorLink::setEditKinds(int kinds) const {
  if (m_editor != nullptr) m_editor->setEditKinds(static_cast<std::uint32_t>(kinds));
}

// On entry `count` is the room in `ids`, of which at most 32 entries are used; on return it is the
// number of ids delivered. With room for 4 and two overlays, `ids` holds the two ids followed by
// 0, 0 and `count` becomes 2.
bool GeometryEditorLink::getOverlayIds(int kind, int* ids, int& count) const {
  const int capacity = std::clamp(count, 0, kMaxIds);
  std::array<std::uint32_t, kMaxIds> found{};
  std::int32_t n = capacity;
  const bool fits = m_editor != nullptr && kind >= 0 &&
                    m_editor->getOverlayIds(static_cast<std::uint32_t>(kind), found.data(), &n);
  // The editor was not asked, so n still holds the capacity; clearing it makes every used entry 0.
  if (m_editor == nullptr || kind < 0) n = 0;
  // Keeps the loop inside `found` even if the editor reports more overlays than there was room
  // for.
  n = std::clamp(n, 0, capacity);
  for (int i = 0; i < capacity && ids != nullptr; ++i) {
    ids[i] = i < n ? static_cast<int>(found[static_cast<std::size_t>(i)]) : 0;
  }
  count = n;
  return fits;
}

bool GeometryEditorLink::selectOverlay(int kind, int id) const {
  return m_editor != nullptr && kind >= 0 && id >= 0 &&
         m_editor->selectOverlay(static_cast<std::uint32_t>(kind), static_cast<std::uint32_t>(id));
}

int GeometryEditorLink::selectedId(int kind) const {
  if (m_editor == nullptr || kind < 0) return 0;
  return static_cast<int>(m_editor->getSelectedId(static_cast<std::uint32_t>(kind)));
}

void GeometryEditorLink::setCallback(SimpleCallback* callback) const {
  if (m_editor != nullptr) m_editor->setCallback(callback);
}

void GeometryEditorLink::removeCallback(SimpleCallback* callback) const {
  if (m_editor != nullptr) m_editor->removeCallback(callback);
}

// Compares bare addresses, so `sender` must have been turned into a void pointer from a
// GraphicEditorBase pointer.
bool GeometryEditorLink::isEditor(const void* sender) const {
  return m_editor != nullptr && sender == static_cast<const void*>(m_editor);
}

void GeometryEditorLink::setMaskEditMode(bool on) const {
  if (m_editor != nullptr) m_editor->setMaskEditMode(on);
}

bool GeometryEditorLink::createCrowdField() const { return m_editor != nullptr && m_editor->createCrowdField(); }

bool GeometryEditorLink::createMask() const { return m_editor != nullptr && m_editor->createMask(); }

void GeometryEditorLink::deleteSelected() const {
  if (m_editor != nullptr) m_editor->deleteSelected();
}

bool GeometryEditorLink::shape(int kind, int id, GeometryShape& out) const {
  if (m_editor == nullptr || kind < 0 || id <= 0) return false;
  const GO_DetectorBase* overlay =
      m_editor->findDetector(static_cast<std::uint32_t>(kind), static_cast<std::uint32_t>(id));
  if (overlay == nullptr) return false;
  out = GeometryShape{};
  // The full count is kept although only 16 points are copied: a polygon of 20 points reports 20,
  // which lets toStored refuse it instead of storing a cut-off shape.
  out.count = overlay->count();
  const int held = std::clamp(out.count, 0, GeometryShape::kMaxPoints);
  for (int i = 0; i < held; ++i) {
    out.x[i] = overlay->point(i).X;
    out.y[i] = overlay->point(i).Y;
  }
  return true;
}

void GeometryEditorLink::updateCrowdFieldOverlays(const ZamCrowdDensityEstimatorSettings& record) const {
  if (m_editor != nullptr) m_editor->updateCrowdFieldOverlays(record);
}

void GeometryEditorLink::updateMaskOverlays(const ZamPolygonList& record) const {
  if (m_editor != nullptr) m_editor->updateMaskOverlays(record);
}

void GeometryEditorLink::invalidate() const {
  if (m_editor != nullptr) m_editor->invalidate();
}
