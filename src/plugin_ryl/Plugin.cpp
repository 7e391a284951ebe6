// The plug-in object's construction and tear-down, its refresh thread, the rule-engine switch and
// the intercom listener.
#include "plugin_ryl/Plugin.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

#include "common/controls/CursorHelper.h"
#include "common/util/RegistrySettings.h"
#include "common/util/TranslationCatalogue.h"
#include "common/vcd/config/ZAMConversionGraph_Wrapper.h"
#include "common/forensic_search/ForensicSearch.h"
#include "common/vcd/stream/VCDStreamDumper.h"
#include "platform/kernel.h"
#include "plugin_ryl/EffectFormat.h"
#include "plugin_ryl/SGBuilderProxy.h"

namespace Ryl {

namespace {

// The task script of a new plug-in object; the name is the translated "Detect any object".
constexpr char kDefaultTaskScript[] =
    "//@Task T:1 V:0 I:1 \"%s\" {\n//[1.b=1;]\nexternal ObjectState #1 := true;\n"
    "external Event #1 := Appeared;\n//@}";
constexpr std::uint8_t kStoredScriptLanguage = 1;

// Sleeps one period, in slices; false as soon as the stop word is read.
bool sleepPeriod(const RefreshCell& cell) {
  for (DWORD slept = 0; slept < kRefreshPeriodMs; slept += kRefreshSliceMs) {
    if (cell.value.load() == kRefreshStop) return false;
    Sleep(kRefreshSliceMs);
  }
  return cell.value.load() != kRefreshStop;
}

void refreshThread(void* argument) {
  auto* cell = static_cast<RefreshCell*>(argument);
  while (sleepPeriod(*cell)) {
    const std::uintptr_t value = cell->value.load();
    if (value != 0 && value != kRefreshStop)
      PostMessageW(platform::handleFromValue<HWND>(value), WM_COMMAND, kCmdRefreshTick, 0);
  }
  cell->finished.store(true);
}

PluginParts completeParts(PluginParts parts, ZamRepaintCallback repaint, void* user) {
  PluginParts defaults = makeDefaultParts(repaint, user);
  if (!parts.canvas) parts.canvas = std::move(defaults.canvas);
  if (!parts.display) parts.display = std::move(defaults.display);
  if (!parts.calibEditor) parts.calibEditor = std::move(defaults.calibEditor);
  if (!parts.globalSettingsEditor) parts.globalSettingsEditor = std::move(defaults.globalSettingsEditor);
  if (!parts.blockEditor) parts.blockEditor = std::move(defaults.blockEditor);
  if (!parts.graphicEditor) parts.graphicEditor = std::move(defaults.graphicEditor);
  return parts;
}

}  // namespace

Plugin::Plugin(const char* language, ZamRepaintCallback repaint, void* callbackUser, SG::Provider* provider)
    : Plugin(language, repaint, callbackUser, provider, makeDefaultParts(repaint, callbackUser)) {}

Plugin::Plugin(const char* language, ZamRepaintCallback repaint, void* callbackUser, SG::Provider* provider,
               PluginParts parts)
    : m_parts(completeParts(std::move(parts), repaint, callbackUser)),
      m_ui(language, std::move(m_parts.ui)),
      m_canvas(m_parts.canvas.get()),
      m_isLive(repaint != nullptr),
      m_layerDecoder(C_VCDBitStreamWriter(m_layerBuffer, sizeof m_layerBuffer)),
      m_calibEditor(m_parts.calibEditor.get()),
      m_globalSettingsEditor(m_parts.globalSettingsEditor.get()),
      m_blockEditor(m_parts.blockEditor.get()),
      m_graphicEditor(m_parts.graphicEditor.get()),
      m_display(m_parts.display.get()),
      m_motionMap(std::make_unique<MotionMapRecord>()),
      m_cellMap(std::make_unique<BlockTrackingMapPolar>()) {
  m_mainLock.setReleaseHook(&m_intercomNotifier);
  CriticalSectionLock lock(m_mainLock);
  m_ui.setAlgorithm(kDefaultAlgorithm);
  m_conversionGraph.reset(new (std::nothrow) C_ZAMConversionGraph_Wrapper());
  wireParts();
  installStoredDefaultScript();
  m_repaintCallback = repaint;
  m_callbackUser = callbackUser;
  m_log.open(m_isLive);
  m_ui.setRegistryLogLevel(getRegistryLogLevel());
  m_dumper = m_log.openDumper();
  m_display->setDiagnosticMarkers(m_log.diagnosticMarkers());
  m_display->setRegistryLogLevel(m_log.level());
  m_engine.connectSink(this);
  m_ui.setSnapshotSource(m_engine.getGeometryComponents());
  bindDrawing(provider);
  m_streamTime = 0;
  updateLocalConfiguration(true);
  RYL_TRACE(m_log, "Plugin end");
}

void Plugin::wireParts() {
  C_ZamConfigModel& model = m_ui.model();
  m_graphicEditor->setOwner(&m_ui);
  model.document().setSyntaxCallback(m_graphicEditor);
  m_ui.setCanvas(m_canvas);
  m_ui.setDisplay(m_display);
  m_ui.setEditor(kEditorGeometry, m_graphicEditor);
  m_ui.setEditor(kEditorCalibration, m_calibEditor);
  m_ui.setEditor(kEditorGlobalSettings, m_globalSettingsEditor);
  m_ui.setEditor(kEditorBlocks, m_blockEditor);
  m_globalSettingsEditor->attach(&m_ui);
  m_alarmRecord.clear();
  m_canvas->setLock(&m_mainLock);
  m_ui.setWindowLock(&m_mainLock);
  m_canvas->setPlane(0, m_display);
  m_canvas->setPlane(1, m_graphicEditor);
  // The editors' cursor follows the canvas's window; it has none yet (see setDisplay).
  CCursorHelper::shared().SetWindow(m_canvas->window());
  CCursorHelper::shared().SetCurrentId(0);
  m_graphicEditor->setConfigurationCallback(this);
  m_graphicEditor->setRuleEditorFactory(m_ui.ruleEditorFactory());
  m_graphicEditor->setCalibEditor(m_calibEditor);
  m_graphicEditor->setBlockEditor(m_blockEditor);
  m_calibEditor->setCanvas(m_canvas);
  m_calibEditor->setConfigModel(&model);
  m_canvas->setLogicalSize(model.imageWidth(), model.imageHeight());
  m_display->setEffectHistory(&m_effectHistory);
  m_display->setPluginUi(&m_ui);
}

void Plugin::installStoredDefaultScript() {
  C_ZamConfigModel& model = m_ui.model();
  const cstring name(tr("Task_Wizard", u"Detect any object"));
  char text[kZamScriptDataMax + 1] = {};
  const int written = std::snprintf(text, sizeof text, kDefaultTaskScript, name.c_str());
  const std::size_t length = written < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(written), kZamScriptDataMax);
  m_storedScript = StoredScriptRecord{};
  m_storedScript.language = kStoredScriptLanguage;
  m_storedScript.encoding = kStoredRaw;
  m_storedScript.dataLength = static_cast<std::uint16_t>(length);
  std::memcpy(m_storedScript.data, text, length);
  model.document().setStoredScript(m_storedScript);
  m_graphicEditor->updateFromConfiguration();
  const int width = m_canvas->logicalWidth();
  const int height = m_canvas->logicalHeight();
  m_calibEditor->setPrincipalPoint(width / 2, height / 2);
  m_blockEditor->setGrid(model.imageFormat());
  m_blockEditor->setColors(kGridFilled | kGridMargins | kGridDiagonalHatch, 0xFFFFFF00u, 0);
  m_blockEditor->setMode(kBlockEditorMode);
  model.records().imageSize.imageWidth = static_cast<std::uint16_t>(width);
  model.records().imageSize.imageHeight = static_cast<std::uint16_t>(height);
  model.records().camera.mask = m_blockEditor->mask();
  m_canvas->setFirstPlane(m_graphicEditor);
}

void Plugin::bindDrawing(SG::Provider* provider) {
  if (provider != nullptr) {
    m_sceneGraphProvider = provider;
    auto* proxy = new (std::nothrow) SGBuilderProxy();
    if (proxy != nullptr && proxy->attach(provider)) {
      m_builderProxy = proxy;
      m_display->setBuilderMode(proxy);
      m_blockEditor->setBuilder(proxy);
      m_graphicEditor->setBuilder(proxy);
      m_canvas->setBuilder(proxy);
    } else {
      delete proxy;
    }
    return;
  }
  if (m_isLive) startRefreshThread();
}

void Plugin::startRefreshThread() {
  auto* cell = new (std::nothrow) RefreshCell();
  if (cell == nullptr) return;
  // A thread of our own rather than a detached one: the object waits for its end.
  try {
    m_refreshThread = std::thread(refreshThread, cell);
  } catch (const std::system_error&) {
    delete cell;
    return;
  }
  m_refreshCell = cell;
}

void Plugin::stopRefreshThread() {
  if (m_refreshCell == nullptr) return;
  // The thread ends within one slice. Waiting for it keeps it from running library code after
  // the object (or the library) is gone. The wait sleeps on the clock, which a test's driven
  // clock counts as time passing, so the thread's own sleep ends; the join then waits out the
  // last steps of the thread itself.
  m_refreshCell->value.store(kRefreshStop);
  while (!m_refreshCell->finished.load()) Sleep(1);
  m_refreshThread.join();
  delete m_refreshCell;
  m_refreshCell = nullptr;
}

Plugin::~Plugin() {
  // Leaving the channel may wait for a delivery to this object, which needs the main lock: so
  // it happens before the lock is taken.
  if (m_intercom != nullptr) m_intercom->removeListener(this);
  CriticalSectionLock lock(m_mainLock);
  RYL_TRACE(m_log, "~Plugin start");
  m_ui.beginShutdown();
  m_engine.disconnectSink(this);
  if (m_intercom != nullptr) {
    m_intercom->Release();
    m_intercom = nullptr;
  }
  m_canvas->detachWindow();
  RuleScriptDocument::releaseParser();
  m_conversionGraph.reset();
  m_canvas->setLock(nullptr);
  delete m_forensicSearch;
  m_forensicSearch = nullptr;
  if (m_builderProxy != nullptr) {
    // Nothing may keep a node or a pointer of the builder once the proxy goes.
    m_ui.dropBuilderNodes();
    m_display->setBuilderMode(nullptr);
    m_blockEditor->setBuilder(nullptr);
    m_graphicEditor->setBuilder(nullptr);
    m_canvas->setBuilder(nullptr);
    delete m_builderProxy;
    m_builderProxy = nullptr;
    m_sceneGraphProvider = nullptr;
  } else {
    stopRefreshThread();
  }
  // The editor outlives the UI controller, its owner: it lets go of it now.
  m_ui.model().document().setSyntaxCallback(nullptr);
  m_ui.setEditor(kEditorGeometry, nullptr);
  m_graphicEditor->setOwner(nullptr);
  RYL_TRACE(m_log, "~Plugin end");
  lock.release();
  m_mainLock.setReleaseHook(nullptr);
}

void Plugin::enableRuleEngine(bool enable) {
  if (m_ruleEngineDisabled != enable) return;
  m_log.writef(kLogKindState, kLogTopicState, "enableRuleEngine: %d", enable ? 1 : 0);
  m_engine.setRuleEngineEnabled(enable);
  m_ruleEngineDisabled = !enable;
}

void Plugin::notify(void*) {
  CriticalSectionLock lock(m_mainLock);
  if (m_intercom == nullptr) return;
  while (std::unique_ptr<Effect> effect = m_intercom->popEffect()) {
    if (effect->type() == kEffectTypePlain) {
      m_effectHistory.clear();
      m_countersFromIntercom = false;
      return;
    }
    if (effect->asCounter() != nullptr) m_countersFromIntercom = true;
    m_effectHistory.add(std::move(effect));
  }
}

}  // namespace Ryl
