// The plug-in object's configuration road: configure, the re-check of the model after an editor
// changed it, getCurrentConfiguration and the effect-record entries.
#include <algorithm>
#include <cstring>

#include "common/util/TranslationCatalogue.h"
#include "common/vcd/config/ZAMConfigChameleon.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigEncoder.h"
#include "common/vcd/config/ZAMConfigMerger.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/vcd/config/ZAMConversionGraph_Wrapper.h"
#include "platform/modal_fakes.h"
#include "plugin_ryl/EffectFormat.h"
#include "plugin_ryl/Plugin.h"

namespace Ryl {

namespace {

constexpr std::uint32_t kClassMask = 0xFFFF0000u;
constexpr std::uint32_t kSearchClass = 0x08000000u;
constexpr std::uint32_t kNoConfigurationClass = 0x000B0000u;
constexpr int kSearchBlockMinimum = 8;
constexpr std::uint32_t kSearchEncodeBuffer = 8112;
// The messages made of the rule engine's error texts.
constexpr std::size_t kErrorMessageSize = 2028;
// The state of the script tag once the plug-in set the script.
constexpr std::uint8_t kScriptSetByPlugin = C_ZamConfigModel::kSeenInScript;

bool isSearchAlgorithm(std::uint32_t algorithm) { return (algorithm & kClassMask) == kSearchClass; }

// The translated refusal with the rule engine's reason: "<text>\n<prefix><reason>\n", or the
// translated text alone for an empty reason; at most kErrorMessageSize - 1 characters.
std::u16string refusalMessage(const char* reason, const char16_t* prefix) {
  std::u16string message = tr("Task_Wizard", u"Script is invalid or too complex.");
  if (reason[0] != '\0') {
    message += u"\n";
    message += prefix;
    message += cwstring(reason).c_str();
    message += u"\n";
  }
  if (message.size() >= kErrorMessageSize) message.resize(kErrorMessageSize - 1);
  return message;
}

}  // namespace

// ---- configure ----

// What a refused configure puts back: everything it may have changed before the refusal.
struct Plugin::ConfigureUndo {
  C_ZamConfigModel model;
  std::uint32_t mergeMask;
  int canvasWidth;
  int canvasHeight;
  BlockMask blockMask;
  bool canvasAdopted = false;
};

int Plugin::configure(std::uint32_t algorithm, const unsigned char* block, int length) {
  CriticalSectionLock lock(m_mainLock);
  RYL_TRACE(m_log, "configure alg:%x len:%d start", algorithm, length);
  C_ZamConfigModel& model = m_ui.model();
  const std::uint32_t target = algorithm != 0 ? algorithm : model.version();
  if (isSearchAlgorithm(target)) {
    if (algorithm != 0) m_ui.setAlgorithm(algorithm);
    return configureSearch(block, length, lock);
  }
  // A refusal changes nothing: the model (its algorithm too), the canvas and the block editor,
  // the merge mask and the rules the engine runs stay as they were.
  ConfigureUndo undo{model, m_mergeMask, m_canvas->logicalWidth(), m_canvas->logicalHeight(),
                     m_blockEditor->mask()};
  if (algorithm != 0) {
    // The model's part of the algorithm; the help follows once the block is taken.
    model.setVersion(algorithm);
    if (m_canvas->logicalWidth() != model.imageWidth() || m_canvas->logicalHeight() != model.imageHeight()) {
      adoptCanvasSize();
      undo.canvasAdopted = true;
      if ((algorithm & kClassMask) == kNoConfigurationClass) {
        m_ui.setHelpAlgorithm(algorithm);
        return 0;
      }
    }
  }
  C_ZAMSplitConfig local;
  if (block == nullptr || length < 4 || !takeBlock(block, length, local)) {
    undoConfigure(undo);
    return -1;
  }
  model.decode();
  if (!compileForConfigure()) {
    undoConfigure(undo);
    restoreRules(kZamBlockSize);
    return -1;
  }
  if (algorithm != 0) m_ui.setHelpAlgorithm(algorithm);
  applyBlockOptions(local.getBlock(C_ZAMSplitConfig::kOptions));
  refreshEditors();
  m_effectHistory.clear();
  resetEffectState();
  if (model.seen(zamtag::ScriptRecord) == 0) model.document().setStoredScript(m_storedScript);
  m_graphicEditor->updateFromConfiguration();
  model.setSeen(zamtag::ScriptRecord, kScriptSetByPlugin);
  RYL_TRACE(m_log, "configure end");
  if (m_isLive) m_ui.refreshPageWindows();
  RYL_TRACE(m_log, "aftermenu end");
  return 0;
}

void Plugin::undoConfigure(const ConfigureUndo& undo) {
  m_ui.model() = undo.model;
  m_mergeMask = undo.mergeMask;
  if (!undo.canvasAdopted) return;
  m_canvas->setLogicalSize(undo.canvasWidth, undo.canvasHeight);
  m_blockEditor->setGrid(m_ui.model().imageFormat());
  m_blockEditor->setMask(static_cast<std::uint16_t>(undo.canvasWidth), static_cast<std::uint16_t>(undo.canvasHeight),
                         undo.blockMask);
}

int Plugin::configureSearch(const unsigned char* block, int length, CriticalSectionLock& lock) {
  (void)lock;
  C_ZamConfigModel& model = m_ui.model();
  m_canvas->setLogicalSize(model.imageWidth(), model.imageHeight());
  m_display->setResolution(kDisplayCoordinateFormat, model.imageWidth(), model.imageHeight());
  const bool given = block != nullptr && length > kSearchBlockMinimum;
  if (given) {
    model.setConfiguration(block, static_cast<std::uint32_t>(length));
    model.decode();
  } else {
    m_ui.installDefaultScript();
  }
  m_graphicEditor->updateFromConfiguration();
  std::vector<std::uint8_t> encoded(kSearchEncodeBuffer);
  unsigned written = 0;
  getCurrentConfiguration(reinterpret_cast<char*>(encoded.data()), kSearchEncodeBuffer, &written);
  if (!given && written > 0) {
    // The model's blocks hold the installed script as they hold a given block, so that a
    // forensic search configured from them runs it too.
    model.setConfiguration(encoded.data(), written);
    model.decode();
  }
  m_engine.configure(encoded.data(), written);
  if (m_isLive) m_ui.refreshPageWindows();
  return 0;
}

void Plugin::adoptCanvasSize() {
  C_ZamConfigModel& model = m_ui.model();
  m_canvas->setLogicalSize(model.imageWidth(), model.imageHeight());
  m_blockEditor->setGrid(model.imageFormat());
  ZamCameraParameters& camera = model.records().camera;
  camera.imageWidth = static_cast<std::uint16_t>(m_canvas->logicalWidth());
  camera.imageHeight = static_cast<std::uint16_t>(m_canvas->logicalHeight());
  camera.flags = static_cast<std::uint8_t>(camera.flags | kZamCameraHasMask);
  camera.mask = m_blockEditor->mask();
}

// Takes the block into the model: split into `local`, converted to the model's version when it
// has another, then merged into the model's blocks by the merge mask (or taken whole when the
// model holds no block of its version). False, the model's blocks untouched, when the block
// cannot be split or converted or the merge does not fit.
bool Plugin::takeBlock(const unsigned char* block, int length, C_ZAMSplitConfig& local) {
  C_ZamConfigModel& model = m_ui.model();
  if (!local.setFromBuffer(block, static_cast<std::uint32_t>(length))) return false;
  if (local.getVersion() != model.version()) {
    if (m_conversionGraph == nullptr || !m_conversionGraph->findConversionPath(local.getVersion(), model.version()))
      return false;
    C_ZAMConfigChameleon chameleon(local);
    if (!m_conversionGraph->convert(chameleon)) return false;
  }
  std::uint32_t mask = m_mergeMask;
  if (local.container(C_ZAMSplitConfig::kRuleScript).version() == 0) {
    // Without rules the block leaves the model's tasks alone.
    mask &= ~kMergeTasks;
    if (m_log.enabled(kLogKindTrace, kLogTopicApi)) RYL_TRACE(m_log, "no rule engine");
  }
  if (model.split().getVersion() != 0 && model.split().getVersion() == model.version()) {
    C_ZAMConfigMerger merger;
    if (!merger.merge(model.split(), local, mask)) return false;
    m_mergeMask = kMergeAll;
  } else {
    if (!model.setConfiguration(block, static_cast<std::uint32_t>(length))) return false;
    m_mergeMask = mask;
  }
  return true;
}

// The options carried in the block's options part (2028 bytes).
void Plugin::applyBlockOptions(const std::uint8_t* options) {
  C_ZAMConfigDecoder decoder;
  bool more = decoder.setBuffer(options, kZamBlockSize);
  while (more && decoder.isTagValid()) {
    if (decoder.getTagId() == zamtag::OptionEntry) {
      // Two terminated texts, the name and then the value, inside the entry.
      const C_VCDBitStreamReader payload = decoder.getTagStream();
      const char* text = reinterpret_cast<const char*>(payload.getCurrentPointer());
      const std::size_t size = decoder.getTagLength();
      const void* nameEnd = std::memchr(text, '\0', size);
      if (nameEnd != nullptr) {
        const std::size_t nameLength = static_cast<const char*>(nameEnd) - text;
        const char* value = text + nameLength + 1;
        if (std::memchr(value, '\0', size - nameLength - 1) != nullptr) setOptionLocked(text, value, true);
      }
    }
    more = decoder.nextTag();
  }
}

// Compiles a copy of the model's rule-engine block (`length` bytes of it); on refusal `reason`
// holds the rule engine's reason (empty when it gave none).
bool Plugin::compileRules(std::uint32_t length, char (&reason)[kErrorTextSize + 1]) {
  std::uint8_t rules[kZamBlockSize];
  std::memcpy(rules, m_ui.model().containerBlock(C_ZAMSplitConfig::kRuleScript, false), kZamBlockSize);
  reason[0] = '\0';
  if (m_engine.configure(rules, std::min<std::uint32_t>(length, kZamBlockSize))) return true;
  std::memcpy(reason, rules, kErrorTextSize);
  reason[kErrorTextSize] = '\0';
  return false;
}

void Plugin::restoreRules(std::uint32_t length) {
  char reason[kErrorTextSize + 1];
  if (compileRules(length, reason)) return;
  if (m_log.enabled(kLogKindError, kLogTopicAny))
    m_log.writef(kLogKindError, kLogTopicAny, "restoring the rules: RuleEngine Error: %s", reason);
}

bool Plugin::compileForConfigure() {
  char reason[kErrorTextSize + 1];
  if (compileRules(kZamBlockSize, reason)) return true;
  if (m_ui.hasPanelWindow()) postErrorText(refusalMessage(reason, u"Device error: "));
  if (m_log.enabled(kLogKindError, kLogTopicAny))
    m_log.writef(kLogKindError, kLogTopicAny, "configure: RuleEngine Error: %s", reason);
  return false;
}

// ---- The re-check after an editor or dialog changed the model ----

bool Plugin::updateLocalConfiguration(bool interactive) {
  CriticalSectionLock lock(m_mainLock);
  RYL_TRACE(m_log, "updateLocalConfiguration start");
  C_ZamConfigModel& model = m_ui.model();
  const C_ZAMSplitConfig backup = model.split();
  if (model.seen(zamtag::ScriptRecord) == 0) {
    model.applyNormalizedResolution();
    model.setSeen(zamtag::ScriptRecord, kScriptSetByPlugin);
  }
  model.encode();
  m_effectHistory.clear();
  m_counterStates.clear();
  m_colorAlarms.clear();
  m_taskAlarms.clear();
  m_alarmQueue.clear();
  char reason[kErrorTextSize + 1];
  if (!compileRules(model.containerUsedLength(C_ZAMSplitConfig::kRuleScript), reason)) {
    // The raw blocks go back before the lock may be left for the message, and the engine goes
    // back to the rules they hold.
    model.split() = backup;
    restoreRules(model.containerUsedLength(C_ZAMSplitConfig::kRuleScript));
    if (m_log.enabled(kLogKindState, kLogTopicState))
      m_log.writef(kLogKindState, kLogTopicState, "updateLocalConfiguration: RuleEngine Error: %s", reason);
    if (interactive && m_ui.hasPanelWindow()) {
      const std::u16string message = refusalMessage(reason, u"");
      const HWND owner = m_ui.panelParent();
      lock.release();
      MessageBoxW(owner, message.c_str(), tr("Task_Wizard", u"Error"), MB_OK);
    }
    return false;
  }
  if (interactive) {
    model.invalidateChecksum();
    enableRuleEngine(true);
  }
  if (m_isLive) m_ui.refreshPageWindows();
  RYL_TRACE(m_log, "updateLocalConfiguration end");
  return true;
}

// ---- The configuration handed back ----

std::uint32_t Plugin::getCurrentConfiguration(char* buffer, unsigned capacity, unsigned* length) {
  if (buffer == nullptr || static_cast<int>(capacity) <= 0) return 0;
  CriticalSectionLock lock(m_mainLock);
  RYL_TRACE(m_log, "getCurrentConfiguration start");
  C_ZamConfigModel& model = m_ui.model();
  const std::uint32_t algorithm = model.version();
  auto* out = reinterpret_cast<std::uint8_t*>(buffer);
  std::uint32_t written = 0;
  if (isSearchAlgorithm(algorithm)) {
    C_ZAMConfigEncoder encoder(out, capacity);
    StoredScriptRecord record;
    const bool ok = encoder.beginConfiguration(algorithm) &&
                    encoder.encodeScriptTag(model.document().getStoredScript(record, kStoredRaw)) &&
                    encoder.endConfiguration();
    if (length != nullptr) *length = ok ? encoder.getStream()->getLength() : 0;
    return algorithm;
  }
  if (model.seen(zamtag::CalibrationElements) != 0) m_calibEditor->storeToConfiguration(model.records().calibration);
  model.encode();
  written = model.getConfiguration(out, capacity);
  if (length != nullptr) *length = written;
  m_log.writeConfigurationCopy(out, written);
  RYL_TRACE(m_log, "getCurrentConfiguration alg:%x len:%u end", algorithm, written);
  return algorithm;
}

// ---- Effect records and callbacks ----

void Plugin::setConfigTags(const void* tags) {
  CriticalSectionLock lock(m_mainLock);
  RYL_TRACE(m_log, "setConfigTags start");
  if (tags == nullptr) return;
  // At most the bytes of the longest record: a host's record is never read beyond that.
  std::uint32_t size = kEffectRecordMaxSize;
  std::unique_ptr<Effect> effect = readEffectRecord(static_cast<const std::uint8_t*>(tags), &size);
  if (effect) m_effectHistory.add(std::move(effect));
}

void Plugin::registerConfigTagCallback(ZamConfigTagCallback callback, void* user) {
  CriticalSectionLock lock(m_mainLock);
  RYL_TRACE(m_log, "registerConfigTagCallback start");
  m_configTagCallback = callback;
  m_configTagUser = user;
  signalUpdateConfigTag(nullptr);
}

void Plugin::registerAlarmStateCallback(ZamAlarmStateCallback callback, void* user) {
  CriticalSectionLock lock(m_mainLock);
  RYL_TRACE(m_log, "registerAlarmStateCallback start");
  m_alarmStateCallback = callback;
  m_alarmStateUser = user;
  if (callback != nullptr) callback(user, time64Low(m_packetTime), time64High(m_packetTime), m_lastAlarmMask);
}

void Plugin::signalUpdateConfigTag(const Effect* effect) {
  if (effect != nullptr && m_intercom != nullptr) {
    m_intercom->pushEffect(effect);
    // Delivered once this object's entry has left the main lock.
    m_intercomNotifier.request(m_intercom);
  }
  if (m_configTagCallback != nullptr) {
    RYL_TRACE(m_log, "signalUpdateConfigTag start");
    RYL_TRACE(m_log, "signalUpdateConfigTag end");
  }
}

}  // namespace Ryl
