// The settings window's, the information window's and the popup's tests: a module with the
// control library's and the settings dialogs' resources, the property panel the windows live in,
// and a UI controller that keeps what it is told, answers from fields the test sets and holds
// the calibration and global-settings editors over a 704 x 576 canvas. Pictures go to
// build/screenshots/settings/. Input runs on a virtual clock.
#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/controls/ApplicationFont.h"
#include "common/controls/ControlResources.h"
#include "common/graphics/BlockEditor.h"
#include "common/graphics/EditorOwnerIfc.h"
#include "common/graphics/FaceWidthEditor.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/GraphicEditorBase.h"
#include "common/graphics/SimpleCallback.h"
#include "common/rule_engine/colour/ColorList.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"
#include "platform/gdi/window_pictures.h"
#include "platform/harness/input_script.h"
#include "platform/harness/pump.h"
#include "platform/kernel.h"
#include "platform/mfc/afx_app.h"
#include "platform/mfc/afxwin.h"
#include "platform/modal_fakes.h"
#include "platform/modules.h"
#include "platform/resources.h"
#include "plugin_ryl/calibration/GlobalSettingsEditor.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "plugin_ryl/dialogs/DialogResources.h"
#include "plugin_ryl/dialogs/GeometryEditorLink.h"
#include "plugin_ryl/dialogs/GeometryShape.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"
#include "plugin_ryl/wizards/dialog/WizardResources.h"
#include "support/fake_calibration_ui.h"
#include "support/panel_window.h"
#include "support/project_fonts.h"

namespace settingstest {

// The test module: the control library's and the settings dialogs' resources, made the MFC
// module.
inline HINSTANCE settingsModule() {
  // The function-local static registers the module and initialises MFC once, on the first call;
  // later calls return the same handle. The three resource tables are joined first, because a
  // window looks its resources up in one module.
  static const HINSTANCE module = [] {
    const HINSTANCE m = platform::registerProcessModule(
        "settings_dialog_tests.dll", platform::joinResourceTables({&controlResources(), &settingsDialogResources(), &wizardDialogResources()}));
    AfxWinInit(m, nullptr, nullptr, 0);
    return m;
  }();
  return module;
}

#ifdef RYL_BINARY_DIR
inline std::string picturePath(const std::string& name) {
  // Takes the name without extension and creates the missing folders, so a test can write to the
  // path at once. Creating a folder that is already there is no error; a real failure throws.
  const std::filesystem::path folder = std::filesystem::path(RYL_BINARY_DIR) / "screenshots" / "settings";
  std::filesystem::create_directories(folder);
  return (folder / (name + ".png")).string();
}
#endif

// The property panel: a top-level MFC window of the panel's size on which the windows live.
class Panel : public testpanel::Panel {
 public:
  explicit Panel(SIZE size = SIZE{330, 500}) : testpanel::Panel(settingsModule, size, testpanel::ModalFakes::kReset) {}
};

// The UI controller of the tests. It is also the editors' owner, with the calibration editor in
// slot 1 and the global-settings editor in slot 2 over a 704 x 576 canvas.
class FakeUi : public SettingsUiIfc, public EditorOwnerIfc {
 public:
  // The body runs after all members are built, so it may link them by address whatever their
  // declaration order. The editors, slots and calibrationSide then refer to members of this very
  // object, so a FakeUi must not be copied. The principal point 352, 288 is the middle of the 704
  // x 576 canvas.
  FakeUi() : m_canvas(nullptr, nullptr), m_normal(u"Tahoma", 8, FW_NORMAL), m_bold(u"Tahoma", 8, FW_BOLD) {
    m_canvas.setLogicalSize(704, 576);
    calibration.setCanvas(&m_canvas);
    calibration.setConfigModel(&configuration);
    calibration.setPrincipalPoint(352, 288);
    calibration.resetCamera();
    editors[settingsslot::kCalibration] = &calibration;
    editors[settingsslot::kGlobalSettings] = &sizes;
    sizes.attach(this);
    // The fonts are declared after calibrationSide and so are built later; they can be handed over
    // only here, not in its initialiser.
    calibrationSide.normalFont = m_normal.GetFont();
    calibrationSide.boldFont = m_bold.GetFont();
  }

  // ---- What the test sets ----
  C_ZamConfigModel configuration;
  // Plain pointers that own nothing, indexed by the settingsslot values; null means no editor in
  // that slot. A test may put its own plane in a slot as long as it outlives its use there.
  std::array<GraphicPlane*, 32> editors{};
  SimpleCalibEditor calibration;
  GlobalSettingsEditor sizes;
  bool calibrationUsed = true;
  bool imperial = false;
  bool shuttingDown = false;
  std::uint32_t page = panelpage::kGeneration;
  bool selectedObject = false;
  ColorList colors;
  // With a task-geometry editor set, the geometry calls go to it (as the plug-in's controller
  // sends them); without one, to the fake overlays below.
  GraphicEditorBase* geometryEditor = nullptr;
  std::vector<int> fields;  // ids of the field overlays (kind 2)
  // The task-geometry editor's overlays by kind and id, as the pages see them.
  std::map<int, std::map<int, GeometryShape>> overlays;
  // The highest id create() hands out for a crowd field; maxMasks is the same for masks. With 0,
  // creation is refused at once, which lets a test reach the failure path.
  int maxCrowdFields = 3;
  int maxMasks = 16;
  bool sheetOffered = true;
  // The controller as the calibration page sees it (over the same model and editors).
  calibrationtest::FakeCalibrationUi calibrationSide{configuration, editors};

  // ---- What the windows did ----
  int configChanges = 0;
  std::vector<std::uint32_t> pageEditors;
  std::vector<std::uint32_t> helpContexts;
  int helpShown = 0;
  int editKinds = kGeometryDefaultEditKinds;
  // One selection is shared by all kinds, and kind 0 with id 0 means none. Both fields follow only
  // the fake overlays; with geometryEditor set the selection is asked of the editor and these stay
  // as they were.
  int selectedKind = 0;
  int selectedId = 0;
  HWND blockNotify = nullptr;
  // Not owned. editorChanged() calls through it, so it must be taken out with
  // removeGeometryCallback() before the callback object is destroyed.
  SimpleCallback* geometryCallback = nullptr;
  bool maskEditMode = false;
  // Counts only removals from the fake overlays; with geometryEditor set, removal goes through the
  // link and this stays unchanged.
  int detaches = 0;
  int deletions = 0;
  int crowdRebuilds = 0;
  int maskRebuilds = 0;
  int geometryInvalidations = 0;
  std::vector<std::string> calls;  // page switches and the popup's steps, in order

  // Marks a tag present, as the decoder does.
  void present(std::uint16_t tag) { configuration.setSeen(tag, C_ZamConfigModel::kSeenInAnalysis); }
  GraphicCanvas& graphicCanvas() { return m_canvas; }

  // ---- SettingsUiIfc and EditorOwnerIfc ----
  C_ZamConfigModel& model() override { return configuration; }
  bool isCalibrationUsed() const override { return calibrationUsed; }
  void notifyConfigChanged() override { ++configChanges; }
  bool isShuttingDown() const override { return shuttingDown; }
  CalibrationUiIfc* calibrationUi() override { return &calibrationSide; }
  float areaUnitFactor() const override { return imperial ? 10.764f : 1.0f; }
  float speedUnitFactor() const override { return imperial ? 0.6214f : 1.0f; }
  // An unknown slot, 32 or above, gives null just as an empty one does.
  GraphicPlane* editor(std::uint32_t slot) const override { return slot < editors.size() ? editors[slot] : nullptr; }
  void setPageEditor(std::uint32_t slot) override { pageEditors.push_back(slot); }
  std::uint32_t currentPage() const override { return page; }
  // Fills the slot on first use, so until then editor() reports it empty. A plane the test has put
  // there is kept, and the cast gives null when it is no FaceWidthEditor. After deleteEditor() the
  // next call puts the same m_faceWidths back, with the state it had.
  FaceWidthEditor* faceWidthEditor() override {
    if (editors[settingsslot::kFaceWidth] == nullptr) editors[settingsslot::kFaceWidth] = &m_faceWidths;
    return dynamic_cast<FaceWidthEditor*>(editors[settingsslot::kFaceWidth]);
  }
  void setBlockEditorNotifyWindow(HWND window) override {
    blockNotify = window;
    // The cast also gives null for an empty slot, so without a block editor the window is only
    // recorded in blockNotify.
    if (auto* blocks = dynamic_cast<C_BlockEditor*>(editors[settingsslot::kBlocks])) blocks->setNotifyWindow(window);
  }
  void setGeometryEditKinds(int kinds) override {
    editKinds = kinds;
    link().setEditKinds(kinds);
  }
  // On entry count is the room in ids, on return the number of ids written. Unused places are set
  // to 0, and the result is false when not all ids fit. With room for 3, overlays 1, 2, 4 and 5
  // give 1, 2, 4, count 3 and false; overlay 2 alone gives 2, 0, 0, count 1 and true.
  bool getGeometryOverlayIds(int kind, int* ids, int& count) const override {
    if (geometryEditor != nullptr) return link().getOverlayIds(kind, ids, count);
    const int capacity = count;
    // Field ids come from two places: first the bare ids in fields, then those in overlays, which
    // the map yields in ascending order. An id entered in both is listed twice.
    std::vector<int> found = kind == kGeometryKindField ? fields : std::vector<int>{};
    if (const auto it = overlays.find(kind); it != overlays.end()) {
      for (const auto& entry : it->second) found.push_back(entry.first);
    }
    for (int i = 0; i < capacity; ++i) ids[i] = i < static_cast<int>(found.size()) ? found[static_cast<std::size_t>(i)] : 0;
    count = std::min(capacity, static_cast<int>(found.size()));
    return static_cast<int>(found.size()) <= capacity;
  }
  bool selectGeometryOverlay(int kind, int id) override {
    if (geometryEditor != nullptr) return link().selectOverlay(kind, id);
    // Id 0 clears the selection, so the kind goes to 0 with it. The id is not checked against the
    // overlays; selecting one that does not exist succeeds too.
    selectedKind = id == 0 ? 0 : kind;
    selectedId = id;
    return true;
  }
  int selectedGeometryId(int kind) const override {
    if (geometryEditor != nullptr) return link().selectedId(kind);
    return selectedKind == kind ? selectedId : 0;
  }
  void setGeometryCallback(SimpleCallback* callback) override {
    geometryCallback = callback;
    link().setCallback(callback);
  }
  bool isGeometryEditor(const void* sender) const override {
    // The address of overlays stands for the fake editor; editorChanged() passes the same address
    // as sender, so the two must be changed together.
    return geometryEditor != nullptr ? link().isEditor(sender) : sender == &overlays;
  }
  void removeGeometryCallback(SimpleCallback* callback) override {
    if (geometryEditor != nullptr) {
      if (callback == geometryCallback) geometryCallback = nullptr;
      link().removeCallback(callback);
      return;
    }
    // Null, or a callback that is not the registered one, is ignored, so a window that goes late
    // cannot remove its successor's callback.
    if (callback == nullptr || callback != geometryCallback) return;
    // Cleared before detach(), so that an overlay change made from within it no longer reaches the
    // departing callback.
    geometryCallback = nullptr;
    ++detaches;
    callback->detach();
  }
  void setGeometryMaskEditMode(bool on) override {
    maskEditMode = on;
    link().setMaskEditMode(on);
  }
  bool createGeometryCrowdField() override {
    return geometryEditor != nullptr ? link().createCrowdField() : create(kGeometryKindCrowdField, maxCrowdFields);
  }
  bool createGeometryMask() override {
    return geometryEditor != nullptr ? link().createMask() : create(kGeometryKindMask, maxMasks);
  }
  void deleteSelectedGeometry() override {
    ++deletions;
    if (geometryEditor != nullptr) return link().deleteSelected();
    // Without the check, having nothing selected would create an empty entry for kind 0 in
    // overlays.
    if (selectedId != 0) overlays[selectedKind].erase(selectedId);
    selectedKind = 0;
    selectedId = 0;
    // Told after the selection is cleared, so a callback that asks back finds the overlay gone and
    // nothing selected. It is told even when there was nothing to delete.
    editorChanged();
  }
  bool geometryShape(int kind, int id, GeometryShape& shape) const override {
    if (geometryEditor != nullptr) return link().shape(kind, id, shape);
    // Looks up with find, since indexing would insert missing entries and is not possible on a
    // const map. When the kind or id is missing, shape is left untouched. Ids listed only in
    // fields have no shape.
    const auto it = overlays.find(kind);
    if (it == overlays.end()) return false;
    const auto found = it->second.find(id);
    if (found == it->second.end()) return false;
    shape = found->second;
    return true;
  }
  void updateCrowdFieldOverlays(const ZamCrowdDensityEstimatorSettings& record) override {
    ++crowdRebuilds;
    if (geometryEditor != nullptr) return link().updateCrowdFieldOverlays(record);
    // This local name hides the member fields, which is not touched here. The old overlays are
    // dropped first, so a field that was disabled in the record disappears.
    auto& fields = overlays[kGeometryKindCrowdField];
    fields.clear();
    // Only configurations of resolution class 0x0F hold normalised coordinates, which must be
    // converted to pixels; in the others the values are taken as pixels already.
    const bool normalised = zamResolutionClass(configuration.version()) == 0x0F;
    const C_VCDImageFormat& format = configuration.imageFormat();
    for (int s = 0; s < std::min<int>(record.count, 3); ++s) {
      if (record.enabled[s] == 0) continue;
      GeometryShape shape;
      shape.count = std::min<int>(record.pointCount[s], GeometryShape::kMaxPoints);
      for (int i = 0; i < shape.count; ++i) {
        shape.x[i] = static_cast<float>(normalised ? format.denormalizeX(record.x[s][i]) : record.x[s][i]);
        shape.y[i] = static_cast<float>(normalised ? format.denormalizeY(record.y[s][i]) : record.y[s][i]);
      }
      // The id is the place in the record plus one, and disabled places keep theirs: with places 0
      // and 2 enabled the ids are 1 and 3. Numbering only the enabled ones would break the link
      // from overlay to record.
      fields[s + 1] = shape;
    }
  }
  void updateMaskOverlays(const ZamPolygonList& record) override {
    ++maskRebuilds;
    if (geometryEditor != nullptr) return link().updateMaskOverlays(record);
    auto& masks = overlays[kGeometryKindMask];
    masks.clear();
    const C_VCDImageFormat& format = configuration.imageFormat();
    for (int i = 0; i < std::min<int>(record.count, 16); ++i) {
      GeometryShape shape;
      // The record stores the number of points less three, so a stored 1 is a four-point polygon
      // and 0 a triangle. The result is cut to what a GeometryShape can hold.
      shape.count = std::min<int>(record.polygons[i].countMinus3 + 3, GeometryShape::kMaxPoints);
      for (int j = 0; j < shape.count; ++j) {
        // Mask points are converted from normalised coordinates for every configuration version,
        // unlike those of the crowd fields.
        shape.x[j] = static_cast<float>(format.denormalizeX(record.polygons[i].points[j].x));
        shape.y[j] = static_cast<float>(format.denormalizeY(record.polygons[i].points[j].y));
      }
      masks[i + 1] = shape;
    }
  }
  void invalidateGeometry() override { ++geometryInvalidations; }

  // Built anew for each call around the current pointer, so a test can set or change
  // geometryEditor at any time.
  GeometryEditorLink link() const { return GeometryEditorLink(geometryEditor); }

  // The editor tells its callback of a change, as the real one does after every edit.
  void editorChanged() {
    if (geometryCallback != nullptr) geometryCallback->notify(&overlays);
  }
  // A square overlay of `half` pixels around (x, y).
  static GeometryShape square(float x, float y, float half) {
    // The corners run round the outline from (x - half, y - half), so consecutive points are
    // joined by an edge and none cross. create() asks for 352, 288 and 20, which gives x from 332
    // to 372 and y from 268 to 308.
    GeometryShape shape;
    shape.count = 4;
    const float xs[] = {x - half, x + half, x + half, x - half};
    const float ys[] = {y - half, y - half, y + half, y + half};
    std::copy(std::begin(xs), std::end(xs), shape.x);
    std::copy(std::begin(ys), std::end(ys), shape.y);
    return shape;
  }
  void setHelpContext(std::uint32_t context) override { helpContexts.push_back(context); }
  bool showHelp() override {
    ++helpShown;
    return true;
  }
  CFont* getNormalFont() const override { return m_normal.GetFont(); }
  CFont* getBoldFont() const override { return m_bold.GetFont(); }
  // Turns 256ths of the 704-pixel width into pixels, where 128 rounds to the nearest: 11 gives
  // 7872 / 256 = 30 and 48 gives 33920 / 256 = 132.
  int faceWidthFromFraction(std::uint8_t fraction) const override { return (fraction * 704 + 128) / 256; }
  // The minimum is stored in firstSetting and the maximum in secondSetting. Each is checked
  // against the limits alone, not against the other, so a minimum above the maximum is accepted.
  bool setFaceWidthMin(std::uint32_t pixels) override { return storeFace(pixels, configuration.records().tag24.firstSetting); }
  bool setFaceWidthMax(std::uint32_t pixels) override { return storeFace(pixels, configuration.records().tag24.secondSetting); }
  bool hasSelectedObject() const override { return selectedObject; }
  const ColorList& selectedColors() const override { return colors; }
  bool offersSettingsSheet() const override { return sheetOffered; }
  void showTasksPage() override { calls.push_back("tasks"); }
  void showMetadataGenerationPage() override { calls.push_back("generation"); }
  void showMetadataInspectionPage() override { calls.push_back("inspection"); }
  // Records only whether a parent was given, as window handles differ from run to run.
  void setPropertyPanelParent(HWND parent) override { calls.push_back(parent == nullptr ? "parent null" : "parent"); }
  void destroyWizardSession() override { calls.push_back("wizard destroyed"); }
  void forgetPopup() override { calls.push_back("popup forgotten"); }

  // ---- EditorOwnerIfc only ----
  GraphicCanvas* canvas() const override { return const_cast<GraphicCanvas*>(&m_canvas); }
  void deleteEditor(std::uint32_t slot) override {
    // Only empties the slot. The editors put there by this class are its own members and must not
    // be deleted.
    if (slot < editors.size()) editors[slot] = nullptr;
  }
  GraphicPlane* displayPlane() const override { return nullptr; }
  bool scriptFitsLimit(const RuleScriptDocument&, std::uint32_t) const override { return true; }
  // Any seen bit counts as changed, so present() is enough to make a tag count here.
  bool isTagChanged(std::uint16_t tag) const override { return configuration.seen(tag) != 0; }
  bool isBlockMaskHidden() const override { return false; }
  std::uint32_t registryLogLevel() const override { return 0; }
  void refreshPageWindows() override {}
  HWND panelParent() const override { return nullptr; }
  void setDisplayPlaneVisible(bool, std::uint8_t) override {}
  int getFaceWidthLowerLimit() const override { return faceWidthFromFraction(11); }
  int getFaceWidthUpperLimit() const override { return faceWidthFromFraction(48); }
  int getFaceWidthMin() const override { return faceWidthFromFraction(configuration.records().tag24.firstSetting); }
  int getFaceWidthMax() const override { return faceWidthFromFraction(configuration.records().tag24.secondSetting); }
  void updateSelectedObject(std::uint32_t, Time64, bool) override {}
  void clearSelectedObject() override {}
  void setSnapshotScale(float, float) override {}

 private:
  static bool storeFace(std::uint32_t pixels, std::uint8_t& stored) {
    // The inverse of faceWidthFromFraction(), with 352 to round. The range is checked after
    // rounding, so 29 to 133 pixels pass although the limits read 30 and 132. Storing is lossy:
    // 100 pixels become 36, which reads back as 99. The 64-bit product keeps huge values from
    // wrapping into the range. A refused value leaves stored unchanged.
    const std::uint64_t q = (352 + std::uint64_t{pixels} * 256) / 704;
    if (q < 11 || q > 48) return false;
    stored = static_cast<std::uint8_t>(q);
    return true;
  }

  // A new square overlay at the centre with the lowest free id, selected.
  bool create(int kind, int limit) {
    auto& items = overlays[kind];
    // Takes the first gap: with ids 1 and 3 in use and a limit of 3 the new one is 2. With all ids
    // taken nothing changes and no callback is told.
    for (int id = 1; id <= limit; ++id) {
      if (items.count(id) != 0) continue;
      items[id] = square(352, 288, 20);
      selectedKind = kind;
      selectedId = id;
      // Told last, so that the callback already finds the new overlay present and selected.
      editorChanged();
      return true;
    }
    return false;
  }

  GraphicCanvas m_canvas;
  TApplicationFont m_normal;
  TApplicationFont m_bold;
  // Declared last, so the canvas and fonts exist when its constructor receives this object, and it
  // is destroyed before them.
  FaceWidthEditor m_faceWidths{this};
};

// Clicks a button of a window the way the user does: its BN_CLICKED to the parent.
inline void click(CWnd& window, int id) {
  ::SendMessageW(window.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(window.m_hWnd, id)));
}
// Whether a control of the window is enabled, visible, checked.
inline bool enabled(const CWnd& window, int id) { return ::IsWindowEnabled(::GetDlgItem(window.m_hWnd, id)) != FALSE; }
// Windows counts a control as visible only when its parents are too, so this is false for each
// control of a hidden window.
inline bool visible(const CWnd& window, int id) { return ::IsWindowVisible(::GetDlgItem(window.m_hWnd, id)) != FALSE; }
inline bool checked(const CWnd& window, int id) {
  // A three-state box in its indeterminate state does not count as checked.
  return ::SendMessageW(::GetDlgItem(window.m_hWnd, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
inline std::u16string text(const CWnd& window, int id) {
  CString t;
  ::CWnd::FromHandle(::GetDlgItem(window.m_hWnd, id))->GetWindowText(t);
  return t.str();
}
// The dialog's default button (DM_GETDEFID), 0 for none.
inline UINT defaultId(const CWnd& window) {
  // The answer packs two values: DC_HASDEFID in the high word marks that there is a default
  // button, and only then is the low word its id.
  const auto answer = static_cast<DWORD>(::SendMessageW(window.m_hWnd, DM_GETDEFID, 0, 0));
  return HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : 0;
}

}  // namespace settingstest
