// The calibration editor's elements: creation, the clipboard, clearing and known sizes.

#include "plugin_ryl/calibration/O3D_Angle.h"
#include "plugin_ryl/calibration/O3D_Cube.h"
#include "plugin_ryl/calibration/O3D_Grid.h"
#include "plugin_ryl/calibration/O3D_Line.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"

namespace {

// The shift is done unsigned so that bit 31 can be tested too; the bit must lie between 0 and 31.
// Example: the default mask 24 has bits 3 and 4 set.
bool hasBit(std::int32_t mask, int bit) { return (static_cast<std::uint32_t>(mask) & (1u << bit)) != 0; }

// Decides which branch the value and type methods below take: one of these bits selects the
// calibration elements, and the cube bit is looked at only when none of them is set.
bool anyElementBits(std::int32_t mask) {
  return hasBit(mask, kKindConstraintLine) || hasBit(mask, kKindConstraintAngle) || hasBit(mask, kKindMeasuringLine) ||
         hasBit(mask, kKindMeasuringAngle);
}

bool isConstraintKind(std::int32_t kind) { return kind == kKindConstraintLine || kind == kKindConstraintAngle; }

}  // namespace

// Takes ownership in every case: at the limit the element is destroyed on return. Both counters
// are kept here, so new elements have to enter the grid through this method.
bool SimpleCalibEditor::addElement(std::unique_ptr<O3D_CalibrationElement> element) {
  if (m_elementCount >= kMaxElements) return false;
  // Read before the move, after which the pointer is null.
  const bool constraint = element->isConstraint();
  m_grid->addChild(std::move(element));
  ++m_elementCount;
  if (constraint) ++m_constraintCount;
  m_modified = true;
  return true;
}

bool SimpleCalibEditor::createLine(int mode, PointF point, float size) {
  // Tested here as well as in addElement, so that no line is built just to be thrown away.
  if (m_elementCount >= kMaxElements) return false;
  return addElement(std::make_unique<O3D_Line>(m_grid, mode, point, size > 0.0f ? size : 2.0f));
}

bool SimpleCalibEditor::createAngle(bool measuring, PointF point, float size) {
  if (m_elementCount >= kMaxElements) return false;
  const int kind = measuring ? O3D_Angle::kMeasuring : O3D_Angle::kConstraint;
  // A size of 0 or below, such as the -1 of setCreationTool, becomes 90 degrees.
  return addElement(std::make_unique<O3D_Angle>(m_grid, point, kind, size > 0.0f ? size : 90.0f));
}

O3D_CalibrationElement* SimpleCalibEditor::selectedElement() const {
  return asCalibrationElement(m_grid->selectedChild());
}

std::size_t SimpleCalibEditor::elementNodeCount() const {
  return m_grid != nullptr ? m_grid->childCount() : m_spareElements.size();
}

O3D* SimpleCalibEditor::elementNode(std::size_t i) const {
  if (m_grid != nullptr) return m_grid->child(i);
  return i < m_spareElements.size() ? m_spareElements[i] : nullptr;
}

// The element must still be alive, as its kind decides whether the constraint count drops too.
void SimpleCalibEditor::countRemoved(const O3D* element) {
  --m_elementCount;
  if (isConstraintKind(element->kind())) --m_constraintCount;
}

void SimpleCalibEditor::cutSelectedElement() {
  O3D_CalibrationElement* selected = selectedElement();
  if (selected != nullptr) {
    std::unique_ptr<O3D> removed = m_grid->removeChild(selected);
    countRemoved(removed.get());
    // The selected and hot marks are removed before the element goes to the clipboard, as it no
    // longer takes part in the scene.
    removed->setFlags(removed->flags() & ~(kFlagSelected | kFlagHot));
    m_modified = true;
    m_clipboard = std::move(removed);
  }
  invalidateCanvas();
}

void SimpleCalibEditor::copySelectedElement() {
  // Without a selection the clipboard keeps its earlier content.
  if (O3D_CalibrationElement* selected = selectedElement()) m_clipboard = selected->clone();
}

bool SimpleCalibEditor::pasteElement(float x, float y) {
  if (!m_clipboard || m_elementCount >= kMaxElements) return false;
  // A point counts only when both coordinates are above 0. Otherwise the clipboard element itself
  // moves 5 further each time, so repeated pastes are staggered: 5, then 10, then 15 from the
  // start.
  if (x > 0.0f && y > 0.0f) {
    m_clipboard->moveTo(x, y);
  } else {
    const PointF step{5.0f, 5.0f};
    m_clipboard->moveBy(&step);
  }
  // The moved element goes into the scene and a fresh clone takes its place, which leaves the
  // clipboard ready for the next paste.
  std::unique_ptr<O3D> pasted = std::move(m_clipboard);
  m_clipboard = pasted->clone();
  auto* element = asCalibrationElement(pasted.get());
  if (element == nullptr) return false;
  // Released only once the cast has succeeded; on the early return above, pasted still owns the
  // node and deletes it. Two owners would delete it twice.
  pasted.release();
  // The result can be ignored because the limit was tested at the top.
  addElement(std::unique_ptr<O3D_CalibrationElement>(element));
  invalidateCanvas();
  return true;
}

void SimpleCalibEditor::clearConstraintElements() {
  // Runs from the last child to the first, so a removal does not shift children still to be
  // visited. Testing before the decrement lets the unsigned index end at 0. The cubes are among
  // these children and are skipped by kind.
  for (std::size_t i = m_grid->childCount(); i-- > 0;) {
    O3D* c = m_grid->child(i);
    if (!isConstraintKind(c->kind())) continue;
    std::unique_ptr<O3D> removed = m_grid->removeChild(c);
    --m_elementCount;
  }
  m_constraintCount = 0;
  invalidateCanvas();
}

void SimpleCalibEditor::clearMeasuringElements() {
  for (std::size_t i = m_grid->childCount(); i-- > 0;) {
    O3D* c = m_grid->child(i);
    if (c->kind() != kKindMeasuringLine && c->kind() != kKindMeasuringAngle) continue;
    // The returned pointer destroys the element at the end of each pass. Only the total drops, as
    // measuring elements are not in the constraint count.
    std::unique_ptr<O3D> removed = m_grid->removeChild(c);
    --m_elementCount;
  }
  invalidateCanvas();
}

void SimpleCalibEditor::deselectElement() {
  if (O3D* selected = m_grid->selectedChild()) selected->setSelected(false);
}

bool SimpleCalibEditor::setSelectedElementValue(float value) {
  // Stored before anything is checked, so the value becomes the default size even when no element
  // is selected.
  m_defaultSize = value;
  if (anyElementBits(m_editMask)) {
    O3D_CalibrationElement* selected = selectedElement();
    if (selected == nullptr) return false;
    selected->setKnownValue(value);
    return true;
  }
  if (hasBit(m_editMask, kKindCube)) {
    m_cube1->setScale(value);
    m_cube2->setScale(value);
    // Gives the metres per scene unit from the cube's known size: if size() is 2, a value of 3
    // sets a scale of 1.5. getCalibration multiplies by this scale, so the reported height changes
    // with it. The test avoids a division by zero.
    if (m_cube1->size() != 0.0f) setScale(value / m_cube1->size());
  }
  return false;
}

// When false is returned, type and variant are left untouched, so the caller must check the result
// first.
bool SimpleCalibEditor::getSelectedElementType(int& type, int& variant) const {
  if (anyElementBits(m_editMask)) {
    const O3D_CalibrationElement* selected = selectedElement();
    if (selected == nullptr) return false;
    type = selected->kind();
    variant = selected->variant();
    return true;
  }
  if (hasBit(m_editMask, kKindCube)) {
    type = kKindCube;
    variant = 0;
    return true;
  }
  return false;
}

bool SimpleCalibEditor::getSelectedElementValue(float& value, int& unit) const {
  if (anyElementBits(m_editMask)) {
    const O3D_CalibrationElement* selected = selectedElement();
    if (selected == nullptr) return false;
    value = selected->knownValue();
    // The point count tells lines and angles apart, since a line has two points.
    unit = selected->pointCount() == 2 ? 0 : 1;  // metres for a line, degrees for an angle
    return true;
  }
  if (hasBit(m_editMask, kKindCube)) {
    // For the cubes the value is the scale of the whole scene, not the side of one cube.
    value = getScale();
    unit = 0;
    return true;
  }
  return false;
}
