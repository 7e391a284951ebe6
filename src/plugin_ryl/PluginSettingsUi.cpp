/*
 * Adapts the UI controller to the interface that the settings windows use. Most calls pass
 * straight on to the controller, which holds the state. Geometry calls instead look up the editor
 * in its slot on each call and go through a link that may be empty, so pages can call them whether
 * or not the editor exists. The face-width editor is made on first demand, and overlay ids can be
 * read from the rule document when there is no geometry editor.
 */
#include "plugin_ryl/PluginSettingsUi.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/graphics/BlockEditor.h"
#include "common/graphics/FaceWidthEditor.h"
#include "common/graphics/GraphicEditorBase.h"
#include "common/util/TranslationCatalogue.h"
#include "plugin_ryl/PluginUi.h"

namespace Ryl {

namespace {

constexpr float kImperialArea = 10.764f;
constexpr float kImperialSpeed = 0.6214f;

// The units come from the translation catalogue: a "unitOfMeasurement" entry of exactly "imperial"
// selects them, and any other text leaves both factors at 1.
bool imperialUnits() { return std::u16string_view(tr("Menu", u"unitOfMeasurement")) == u"imperial"; }

}  // namespace

CanvasLock* PluginSettingsUi::windowLock() const { return m_ui.windowLock(); }
C_ZamConfigModel& PluginSettingsUi::model() { return m_ui.model(); }
bool PluginSettingsUi::isCalibrationUsed() const { return m_ui.isCalibrationUsed(); }
void PluginSettingsUi::notifyConfigChanged() { m_ui.notifyConfigChanged(); }
bool PluginSettingsUi::isShuttingDown() const { return m_ui.isShuttingDown(); }
// Multiplying converts for display: an area of 10 becomes 107.64 in imperial units.
float PluginSettingsUi::areaUnitFactor() const { return imperialUnits() ? kImperialArea : 1.0f; }
float PluginSettingsUi::speedUnitFactor() const { return imperialUnits() ? kImperialSpeed : 1.0f; }

GraphicPlane* PluginSettingsUi::editor(std::uint32_t slot) const { return m_ui.editor(slot); }
void PluginSettingsUi::setPageEditor(std::uint32_t slot) { m_ui.setPageEditor(slot); }
std::uint32_t PluginSettingsUi::currentPage() const { return m_ui.currentPage(); }

// Returns the editor in the face-width slot, or makes it on the first call. The controller owns
// it; callers get a borrowed pointer.
FaceWidthEditor* PluginSettingsUi::faceWidthEditor() {
  if (auto* existing = dynamic_cast<FaceWidthEditor*>(m_ui.editor(kEditorFaceWidth))) return existing;
  // A plane of another type in the slot is left alone, and the caller gets null.
  if (m_ui.editor(kEditorFaceWidth) != nullptr) return nullptr;
  auto made = std::make_unique<FaceWidthEditor>(&m_ui);
  // The pointer is taken before the move, which empties the unique pointer.
  FaceWidthEditor* editor = made.get();
  m_ui.adoptEditor(kEditorFaceWidth, std::move(made));
  return editor;
}

// The link is built anew for each call, so it follows a change of the slot. An empty slot or a
// plane of another type gives a link without an editor.
GeometryEditorLink PluginSettingsUi::geometry() const {
  return GeometryEditorLink(dynamic_cast<GraphicEditorBase*>(m_ui.editor(kEditorGeometry)));
}

void PluginSettingsUi::setGeometryEditKinds(int kinds) { geometry().setEditKinds(kinds); }

// On entry count is the capacity of ids, on return the number of ids available within it. The
// result is false when not all ids fit.
bool PluginSettingsUi::getGeometryOverlayIds(int kind, int* ids, int& count) const {
  const GeometryEditorLink link = geometry();
  if (link.editor() != nullptr) return link.getOverlayIds(kind, ids, count);
  // Without the editor the document's items stand for its overlays.
  std::vector<int> found;
  const RuleScriptDocument& document = m_ui.model().document();
  for (int i = 0; i < document.geometryCount(); ++i) {
    const GeometryRecord* record = document.geometryAt(i);
    if (record != nullptr && record->kind == kind) found.push_back(record->id);
  }
  // Sorted ids make the result independent of the document's order. With ids 7, 2 and 5 found, a
  // capacity of 2 yields 2 and 5, count 2 and false; a capacity of 4 yields 2, 5, 7 and 0, count 3
  // and true.
  std::sort(found.begin(), found.end());
  // A negative count is treated as no room at all.
  const int capacity = std::max(count, 0);
  // Unused entries are filled with 0. A null array is skipped, yet count and the result are still
  // set.
  for (int i = 0; i < capacity && ids != nullptr; ++i) {
    ids[i] = i < static_cast<int>(found.size()) ? found[static_cast<std::size_t>(i)] : 0;
  }
  const bool fits = static_cast<int>(found.size()) <= capacity;
  count = std::min(capacity, static_cast<int>(found.size()));
  return fits;
}

bool PluginSettingsUi::selectGeometryOverlay(int kind, int id) { return geometry().selectOverlay(kind, id); }

int PluginSettingsUi::selectedGeometryId(int kind) const { return geometry().selectedId(kind); }

// Has no effect when the slot holds no block editor, so the window is not remembered for one that
// comes later.
void PluginSettingsUi::setBlockEditorNotifyWindow(HWND window) {
  if (auto* blocks = dynamic_cast<C_BlockEditor*>(m_ui.editor(kEditorBlocks))) blocks->setNotifyWindow(window);
}

HWND PluginSettingsUi::blockEditorNotifyWindow() const {
  const auto* blocks = dynamic_cast<const C_BlockEditor*>(m_ui.editor(kEditorBlocks));
  return blocks != nullptr ? blocks->notifyWindow() : nullptr;
}

void PluginSettingsUi::setHelpContext(std::uint32_t context) { m_ui.setHelpContext(context); }
bool PluginSettingsUi::showHelp() { return m_ui.showHelp(); }
CFont* PluginSettingsUi::getNormalFont() const { return m_ui.getNormalFont(); }
CFont* PluginSettingsUi::getBoldFont() const { return m_ui.getBoldFont(); }

int PluginSettingsUi::faceWidthFromFraction(std::uint8_t fraction) const { return m_ui.faceWidthFromFraction(fraction); }
bool PluginSettingsUi::setFaceWidthMin(std::uint32_t pixels) { return m_ui.setFaceWidthMin(pixels); }
bool PluginSettingsUi::setFaceWidthMax(std::uint32_t pixels) { return m_ui.setFaceWidthMax(pixels); }

bool PluginSettingsUi::hasSelectedObject() const { return m_ui.hasSelectedObject(); }
const ColorList& PluginSettingsUi::selectedColors() const { return m_ui.selectedColors(); }

void PluginSettingsUi::showTasksPage() { m_ui.showTasksPage(); }
void PluginSettingsUi::showMetadataGenerationPage() { m_ui.showMetadataGenerationPage(); }
void PluginSettingsUi::showMetadataInspectionPage() { m_ui.showMetadataInspectionPage(); }
void PluginSettingsUi::setPropertyPanelParent(HWND parent) { m_ui.setPropertyPanelParent(parent); }
void PluginSettingsUi::destroyWizardSession() { m_ui.destroyWizardSession(); }
void PluginSettingsUi::forgetPopup() { m_ui.forgetPopup(); }

}  // namespace Ryl
