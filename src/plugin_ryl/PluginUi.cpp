// The UI controller's construction, identity, editor table, fonts and size limits.
#include "plugin_ryl/PluginUi.h"

#include "common/controls/ColorScheme.h"
#include "common/util/TranslationCatalogue.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "plugin_ryl/DefaultScripts.h"
#include "plugin_ryl/PluginModule.h"
#include "plugin_ryl/PluginSettingsUi.h"
#include "plugin_ryl/PluginWizardUi.h"
#include "plugin_ryl/RuleEditorOpener.h"

namespace Ryl {

namespace {

// Face widths are kept in 1/256 of the image width, within these limits.
constexpr std::uint8_t kFaceWidthLowest = 11;
constexpr std::uint8_t kFaceWidthHighest = 48;

// What a new plug-in object's model holds for the records no configuration has given yet.
void setModelDefaults(ZamModelRecords& records) {
  ZamCameraParameters& camera = records.camera;
  camera.firstExtra = 10;       // minimum object area, m2 x 100
  camera.secondExtra = 50000;   // maximum object area
  camera.tilt = 0x40000000u;    // a quarter turn: looking straight down
  camera.cameraHeight = 100u << 16;
  camera.flags = static_cast<std::uint8_t>(camera.flags | kZamCameraHasMask);
  records.analysisFlags.flags = 0xF0;
  records.analysisFlags.value = 20;
  records.calibration.fixedParameters = 0x12;
  records.calibration.sensorFormat = 2;
  records.tag24.firstSetting = kFaceWidthLowest;
  records.tag24.secondSetting = kFaceWidthHighest;
  for (const unsigned flag : {1u, 2u, 3u}) records.capabilities.set(flag, true);
  records.masks.kind = 1;
  records.lens.switches[6] = 1;
}

// A language code that may go into a file name, else an empty code.
cstring safeLanguage(const char* language) {
  if (language == nullptr || !isSafeLanguageCode(language)) return cstring();
  return cstring(language).copy();
}

}  // namespace

// Members are built in the order the header declares them, not in the order of this list. The
// three helpers that receive *this come after the model, the fonts and m_windows, but before the
// body below has replaced empty parts.
PluginUi::PluginUi(const char* language, PluginUiParts parts)
    : m_language(safeLanguage(language)),
      m_selectedObject(std::move(parts.snapshot)),
      m_normalFont(std::move(parts.normalFont)),
      m_boldFont(std::move(parts.boldFont)),
      m_windows(std::move(parts.windows)),
      m_wizardUi(std::make_unique<PluginWizardUi>(*this)),
      m_settingsUi(std::make_unique<PluginSettingsUi>(*this)),
      m_ruleEditor(std::make_unique<RuleEditorOpener>(*this, parts.ruleEditors)) {
  m_ruleEditorFactory = parts.ruleEditors;
  // Parts may come in empty, but the getters use the snapshot and the fonts without a test, so
  // defaults are made here.
  if (!m_selectedObject) m_selectedObject = std::make_unique<ObjectPropertySnapshot>();
  if (!m_normalFont) m_normalFont = std::make_unique<TApplicationFont>();
  if (!m_boldFont) m_boldFont = std::make_unique<TApplicationFont>();
  if (!m_windows) m_windows = std::make_unique<PanelWindowFactory>();
  // Without a usable code the fonts follow the user-interface language.
  const char* fontLanguage = m_language.empty() ? nullptr : m_language.c_str();
  m_boldFont->SetLanguage(fontLanguage);
  m_normalFont->SetLanguage(fontLanguage);
  updateFonts();
  setModelDefaults(m_model.records());
}

void PluginUi::updateFonts() {
  const ColorScheme* scheme = ColorScheme::instance(-1);
  const FontEntry title = scheme->getFont(kFontTitle);
  m_boldFont->SetFont(title.face.c_str(), title.size, FW_BOLD);
  const FontEntry normal = scheme->getFont(kFontDefault);
  m_normalFont->SetFont(normal.face.c_str(), normal.size, FW_NORMAL);
}

PluginUi::~PluginUi() {
  // As the last declared member, the rule editor would otherwise go only after this body; here it
  // goes before the pages, the popup and the wizard.
  m_ruleEditor.reset();
  detachPageWindows();
  if (m_popup) {
    // The popup is cut off from the controller before its window closes. SendMessageW returns only
    // after the message is handled, so the object is not deleted while it still handles WM_CLOSE.
    m_popup->detachUi();
    if (m_popup->hasHandle()) SendMessageW(m_popup->window(), WM_CLOSE, 1, 0);
    m_popup.reset();
  }
  m_closedPopup.reset();
  if (m_wizardSession) {
    m_wizardSession->setElementsActive(false);
    m_wizardSession.reset();
  }
  if (m_wizardList) {
    m_wizardList->clear();
    m_wizardList.reset();
  }
  dropPageWindows();
}

void PluginUi::beginShutdown() {
  // The focus goes while m_shuttingDown is still false, so whatever handles the loss of focus
  // finds the controller in its normal state.
  SetFocus(nullptr);
  m_shuttingDown = true;
  // The page windows go while the editors they point at still live.
  detachPageWindows();
  dropPageWindows();
}

// ---- Identity ----

void PluginUi::setInstallDir(const cstring& folder) {
  m_installDir = folder.copy();
  m_model.setDefaultScriptFolder(m_installDir);
  m_model.setDefaultScriptReader(loadDefaultScript);
  // The help file lies in the folder too: chosen again for it, for the module of the algorithm.
  chooseHelpFile();
}

bool PluginUi::setLanguage(const cstring& language) {
  if (!isSafeLanguageCode(language.c_str())) return false;
  m_language = language.copy();
  translationClear();
  translationLoad(m_installDir.c_str(), kPluginTranslationModule, m_language.c_str());
  // Run again for the help file, which depends on the language. The member can be passed to its
  // own setter because the setter copies it before assigning.
  setInstallDir(m_installDir);
  return true;
}

// Splits the algorithm number into its high word and low byte; bits 8 to 15 play no part.
// 0x000D0002 and 0x000A0009 give false, 0x000D0001 and 0x000A0008 true, and a set first switch in
// tag65 gives true for every algorithm.
bool PluginUi::isCalibrationUsed() const {
  if (m_model.records().tag65.switches[0] != 0) return true;
  const std::uint32_t algorithm = m_model.version();
  const std::uint32_t family = algorithm >> 16;
  const std::uint32_t low = algorithm & 0xFF;
  if (family == 0x000D && low > 1) return false;
  if (family == 0x000A && low > 8) return false;
  return true;
}

// ---- Editors ----

void PluginUi::setEditor(std::uint32_t slot, GraphicPlane* editor) {
  if (slot >= kEditorSlots) return;
  m_ownedEditors[slot].reset();
  m_editors[slot] = editor;
}

void PluginUi::adoptEditor(std::uint32_t slot, std::unique_ptr<GraphicPlane> editor) {
  if (slot >= kEditorSlots) return;
  // The plain pointer is read before the move, which leaves the parameter empty. The assignment
  // below also deletes an editor the slot owned before.
  m_editors[slot] = editor.get();
  m_ownedEditors[slot] = std::move(editor);
}

GraphicPlane* PluginUi::editor(std::uint32_t slot) const {
  return slot < kEditorSlots ? m_editors[slot] : nullptr;
}

void PluginUi::dropBuilderNodes() {
  for (GraphicPlane* editor : m_editors) {
    if (editor != nullptr) editor->dropBuilderNodes();
  }
}

void PluginUi::deleteEditor(std::uint32_t slot) {
  if (slot >= kEditorSlots || m_editors[slot] == nullptr) return;
  // Taken off the canvas first, or plane 1 would keep pointing at a deleted editor. For an editor
  // the caller keeps, the reset below does nothing and only the table entry goes.
  if (m_canvas != nullptr && m_canvas->plane(1) == m_editors[slot]) m_canvas->setPlane(1, nullptr);
  m_editors[slot] = nullptr;
  m_ownedEditors[slot].reset();
}

// ---- Limits ----

std::string PluginUi::installationFolder() const { return pluginFolder(); }

GraphicEditorBase* PluginUi::wiredGeometryEditor() const {
  // The result is null for an empty slot, for an editor of another class and for one whose owner
  // is not this controller.
  auto* geometry = dynamic_cast<GraphicEditorBase*>(editor(kEditorGeometry));
  return geometry != nullptr && geometry->owner() == this ? geometry : nullptr;
}

bool PluginUi::openRuleEditor(int taskNumber) {
  if (GraphicEditorBase* geometry = wiredGeometryEditor()) {
    geometry->openRuleEditor(taskNumber);
    return geometry->ruleEditor() != nullptr;
  }
  return m_ruleEditor->open(taskNumber);
}

// Makes the same choice as openRuleEditor, so it asks the side that opened the window as long as
// slot 0 is unchanged.
RuleEditorIfc* PluginUi::ruleEditor() const {
  if (GraphicEditorBase* geometry = wiredGeometryEditor()) return geometry->ruleEditor();
  return m_ruleEditor->editor();
}

bool PluginUi::scriptFitsLimit(const RuleScriptDocument& document, std::uint32_t extra) const {
  // One of the two stored forms has to fit: with a limit of 2000, a script of 2600 bytes raw and
  // 900 gzipped passes with 100 extra. A negative size never fits, and the 64-bit sum cannot wrap.
  const auto fits = [&](int size) {
    return size >= 0 && static_cast<std::uint64_t>(size) + extra <= m_storedScriptLimit;
  };
  return fits(document.getStoredScriptSize(kStoredRaw)) || fits(document.getStoredScriptSize(kStoredGzip));
}

bool PluginUi::recordFitsLimit(const std::uint16_t* record, std::uint32_t extra) const {
  // The size is read from the fourth 16-bit word, so the record must hold at least four.
  return record != nullptr && static_cast<std::uint64_t>(record[3]) + extra <= m_storedScriptLimit;
}

int PluginUi::canvasImageWidth() const { return m_canvas != nullptr ? m_canvas->imageWidth() : 0; }

int PluginUi::faceWidthFromFraction(std::uint8_t fraction) const {
  // Adding 128 rounds to the nearest pixel: 11/256 of 704 pixels is computed as 7872 / 256, giving
  // 30. Without a canvas the width is 0 and so is the result.
  return (fraction * canvasImageWidth() + 128) / 256;
}

int PluginUi::getFaceWidthLowerLimit() const {
  return faceWidthFromFraction(kFaceWidthLowest);
}

int PluginUi::getFaceWidthUpperLimit() const {
  return faceWidthFromFraction(kFaceWidthHighest);
}

int PluginUi::getFaceWidthMin() const { return faceWidthFromFraction(m_model.records().tag24.firstSetting); }

int PluginUi::getFaceWidthMax() const { return faceWidthFromFraction(m_model.records().tag24.secondSetting); }

bool PluginUi::setFaceWidth(std::uint32_t pixels, std::uint8_t& stored) {
  const int width = canvasImageWidth();
  // Without an image there is nothing to scale by, and the division below would be by zero.
  if (width <= 0) return false;
  const std::uint64_t w = static_cast<std::uint64_t>(width);
  // The range is tested on the whole quotient: narrowed to a byte first, a width of far more
  // than the image (734 px of 704, q = 267) would wrap into the range.
  const std::uint64_t q = (w / 2 + std::uint64_t{pixels} * 256) / w;
  // 100 pixels of 704 give q = 36, which faceWidthFromFraction turns back into 99, so a width can
  // come back slightly changed. On refusal the stored value stays.
  if (q < kFaceWidthLowest || q > kFaceWidthHighest) return false;
  stored = static_cast<std::uint8_t>(q);
  return true;
}

bool PluginUi::setFaceWidthMin(std::uint32_t pixels) {
  return setFaceWidth(pixels, m_model.records().tag24.firstSetting);
}

bool PluginUi::setFaceWidthMax(std::uint32_t pixels) {
  return setFaceWidth(pixels, m_model.records().tag24.secondSetting);
}

// ---- Self-calibration ----

DoSelfCalibrationFn PluginUi::getSelfCalibrationFunction() {
  // The folder comes from pluginFolder() and not from m_installDir; the second argument is true
  // once a non-empty image URL is set.
  return loadSelfCalibration(pluginFolder(), !m_imageUrl.empty());
}

}  // namespace Ryl
