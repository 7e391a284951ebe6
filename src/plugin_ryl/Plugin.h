#pragma once
// Ryl::Plugin: the plug-in object, one per video view of the host. It owns everything of one
// view: the UI controller with the configuration model, the overlay canvas and its editor planes,
// the metadata pipeline with its rule engine, its own layer decoder for the metadata sink, the
// effect history, the alarm queue and the alarm and counter maps, the metadata display, the
// object decoder and the configuration conversion graph.
//
// Every host entry takes the main lock (a recursive section) for its whole duration. Intercom
// notifications that an entry asks for are delivered after the entry left the lock, so two
// objects that listen to each other cannot deadlock.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "common/graphics/SimpleCallback.h"
#include "common/pipeline/RTPPacket.h"
#include "common/pipeline/VCDSink.h"
#include "common/runtime/VCDRuleEngineFacade.h"
#include "common/forensic_search/ForensicSearchCb.h"
#include "common/vcd/stream/VCDLayerDecoder_RTP.h"
#include "common/vcd/stream/VCDMapRecords.h"
#include "common/vcd/stream/VCDObjectDecoder.h"
#include "plugin_ryl/AlarmInfo.h"
#include "plugin_ryl/AlarmQueue.h"
#include "plugin_ryl/ConfigurationCallback.h"
#include "plugin_ryl/CriticalSection.h"
#include "plugin_ryl/EffectHistory.h"
#include "plugin_ryl/FlatMap.h"
#include "plugin_ryl/PluginComObject.h"
#include "plugin_ryl/PluginLog.h"
#include "plugin_ryl/PluginParts.h"
#include "plugin_ryl/PluginUi.h"
#include "plugin_ryl/ZamUiPluginBase.h"

class C_ForensicSearchIfc;
class C_VCDStreamDumper;
class C_ZAMConversionGraph_Wrapper;
class SGBuilderProxy;
class TaskContent;

namespace Ryl {

// The default algorithm of a new plug-in object.
constexpr std::uint32_t kDefaultAlgorithm = 0x00070001;
// The configuration parts that `configure` merges (options "mergemask" and "mergenames").
constexpr std::uint32_t kMergeTamper = 1;
constexpr std::uint32_t kMergeTasks = 2;
constexpr std::uint32_t kMergeGlobal = 4;
constexpr std::uint32_t kMergeAll = 0xFFFFFFFF;
// Commands that reach handleEvent from the plug-in's own windows and threads
// (common/util/MessageIds.h).
using ::kCmdErrorText;
using ::kCmdRefreshTick;
// The refresh thread's period.
constexpr DWORD kRefreshPeriodMs = 100;
// The refresh thread sleeps in slices of this length, so that it ends soon after it is told.
constexpr DWORD kRefreshSliceMs = 10;

// Room of the rule engine's error text.
constexpr std::size_t kErrorTextSize = 2028;

// True for the task types whose alarms become alarm entries for the host.
bool isAlarmRecordType(const TaskContent& task);

// The cell that the refresh thread reads: written by the host's thread (a window handle value,
// 0 to pause the ticks, kRefreshStop to end the thread) and read by the thread, which sets
// `finished` as the last thing it does with the cell.
struct RefreshCell {
  std::atomic<std::uintptr_t> value{0};
  std::atomic<bool> finished{false};
};
constexpr std::uintptr_t kRefreshStop = ~std::uintptr_t{0};

class Plugin final : public ZamUiPluginBase,
                     public C_VCDSink,
                     public ConfigurationCallback,
                     public C_ForensicSearchCbIfc,
                     public SimpleCallback {
 public:
  // A live object (non-null repaint callback) shows video; otherwise a search object.
  Plugin(const char* language, ZamRepaintCallback repaint, void* callbackUser, SG::Provider* provider);
  Plugin(const char* language, ZamRepaintCallback repaint, void* callbackUser, SG::Provider* provider,
         PluginParts parts);
  ~Plugin() override;
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  // ---- ZamUiPluginBase ----
  void setDisplay(HWND window, Gdiplus::Image* image, const ZamRect* area) override;
  void handleEvent(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void setMode(std::uint32_t kind, std::uint32_t mode, std::uint32_t extra) override;
  void processZamData(Time64 time, const unsigned char* payload, int payloadLength,
                      const unsigned char* packet) override;
  int configure(std::uint32_t algorithm, const unsigned char* block, int length) override;
  std::uint32_t getCurrentConfiguration(char* buffer, unsigned capacity, unsigned* length) override;
  void setConfigTags(const void* tags) override;
  void registerConfigTagCallback(ZamConfigTagCallback callback, void* user) override;
  void registerAlarmStateCallback(ZamAlarmStateCallback callback, void* user) override;
  int getOption(const char* name, char* buffer, int capacity) override;
  int setOption(const char* name, const char* value) override;

  // ---- C_VCDSink: the metadata sink ----
  void processVCDPacket(C_VCDPacket* packet) override;

  // ---- ConfigurationCallback ----
  bool configurationChanged() override { return updateLocalConfiguration(true); }

  // ---- C_ForensicSearchCbIfc ----
  void onSearchHit(const HitReport* hit) override;
  void onTextMatch(const std::uint8_t*) override {}
  void onStatus(const ErrorReport*) override {}
  void onProgress(std::uint32_t) override {}

  // ---- SimpleCallback: the intercom listener ----
  void notify(void* source) override;

  // Re-checks the model after an editor or dialog changed it; false when the rule engine refuses
  // the scripts (the raw blocks are then restored).
  bool updateLocalConfiguration(bool interactive);
  // Switches the pipeline's rule engine when that changes its state.
  void enableRuleEngine(bool enable);

  // For the UI controller's callers and tests.
  PluginUi& ui() { return m_ui; }
  const PluginLog& log() const { return m_log; }
  EffectHistory& effectHistory() { return m_effectHistory; }
  AlarmQueue& alarmQueue() { return m_alarmQueue; }
  C_VCDRuleEngineFacade& engine() { return m_engine; }
  GraphicCanvas& canvas() { return *m_canvas; }
  DisplayZAMObjects& display() { return *m_display; }
  GraphicEditor& graphicEditor() { return *m_graphicEditor; }
  C_BlockEditor& blockEditor() { return *m_blockEditor; }
  SimpleCalibEditor& calibEditor() { return *m_calibEditor; }
  GlobalSettingsEditor& globalSettingsEditor() { return *m_globalSettingsEditor; }
  bool isLive() const { return m_isLive; }
  bool isRuleEngineDisabled() const { return m_ruleEngineDisabled; }
  bool bypassesRuleEngine() const { return m_bypassRuleEngine; }
  bool popupPending() const { return m_popupPending; }
  std::uint32_t mode() const { return m_mode; }
  std::uint32_t mergeMask() const { return m_mergeMask; }
  std::int32_t searchLayer() const { return m_searchLayer; }
  std::uint16_t lastAlarmMask() const { return m_lastAlarmMask; }
  bool hasForensicSearch() const { return m_forensicSearch != nullptr; }
  bool hasRefreshThread() const { return m_refreshCell != nullptr; }
  bool hasBuilder() const { return m_builderProxy != nullptr; }
  bool countersFromIntercom() const { return m_countersFromIntercom; }
  std::size_t pendingErrorTexts() const { return m_errorTexts.size(); }
  // The intercom channel held, or null.
  PluginComObjectIfc* intercom() const { return m_intercom; }

 private:
  struct AlarmSpan {
    Time64 begin = 0;
    Time64 end = 0;
    bool running = false;
  };
  using ColorAlarmKey = std::pair<std::uint32_t, std::uint8_t>;
  struct CounterState {
    std::uint32_t value = 0;
    Time64 since = 0;
  };

  // Construction and tear-down (Plugin.cpp).
  void construct(ZamRepaintCallback repaint, void* callbackUser, SG::Provider* provider);
  void wireParts();
  void installStoredDefaultScript();
  void bindDrawing(SG::Provider* provider);
  void startRefreshThread();
  void stopRefreshThread();
  // Display and window events (PluginDisplay.cpp).
  void refreshTick(WPARAM wParam, LPARAM lParam);
  void showErrorText(LPARAM key, CriticalSectionLock& lock);
  // Posts an error text to the canvas window for handleEvent to show; false when it could not
  // be posted (the text is then dropped).
  bool postErrorText(std::u16string text);
  // Metadata intake (PluginIntake.cpp).
  void takePacketTime(Time64 time, std::uint32_t rtpTimestamp);
  void checkConfigurationHash(const std::uint8_t* payload, std::uint32_t length);
  void bypassToSink(const std::uint8_t* packet, std::uint32_t length);
  void endOfRecording();
  void handleSequenceGap(std::uint16_t previous, std::uint16_t sequence);
  // Metadata sink (PluginSink.cpp, PluginSinkTags.cpp).
  void dispatchTag(C_VCDLayerDecoder& decoder);
  void onFrameInfo(const C_VCDLayerDecoder& decoder);
  void onFrameSizeChanged(std::uint16_t skip, std::uint16_t width, std::uint16_t height);
  void onEventState(const C_VCDLayerDecoder& decoder);
  void onSyncInfo(const C_VCDLayerDecoder& decoder);
  void onCrowdDensity(const C_VCDLayerDecoder& decoder);
  void onStdEvent1(const C_VCDLayerDecoder& decoder);
  void onStdEvent2(const C_VCDLayerDecoder& decoder);
  // False when the task's alarms give no entry (nothing queued or called).
  bool queueTaskAlarm(Time64 begin, Time64 now, std::uint16_t eventId);
  void onObjectState(const C_VCDLayerDecoder& decoder);
  void onCounter(const C_VCDLayerDecoder& decoder);
  void onDomeInfo(const C_VCDLayerDecoder& decoder);
  void onDetectionInfo(const C_VCDLayerDecoder& decoder, std::uint16_t tag);
  void onConfigTag(const C_VCDLayerDecoder& decoder);
  void traceTag(const char* name);
  // Object properties (PluginObjects.cpp).
  void updateObjectProperties(C_VCDBitStreamReader payload);
  void updateObjectExtension(C_VCDBitStreamReader payload);
  void logObject(C_VCDBitStreamReader payload, Time64 now);
  void postObjectStatistics(std::uint32_t id, std::uint32_t subkey);
  // Alarm and counter effects (PluginEffects.cpp).
  // The packet's time converted to the host's clock through the sync point (a bare 32-bit
  // stream time becomes a full one): the clock of every effect.
  Time64 effectNow() const;
  // The same on the 51-bit tick clock: the time of the canvas and the effect history, and of
  // everything compared with it.
  Time64 clockNow() const;
  void updateAlarmMask(std::uint16_t eventBits);
  void markObjectAlarm(const ColorAlarmKey& key, bool objectCurrent);
  void markTaskAlarm(std::uint8_t stateId);
  void updateColorAlarms(bool flushAll);
  void updateTaskAlarms(bool flushAll);
  // The rule engine's per-stream state, the counters and the alarm maps start again; the effect
  // state also drops the queued alarm entries.
  void resetEffectState();
  void resetStreamState();
  void updateCounter(std::uint8_t counterId, std::uint32_t value);
  void showCountersFromHistory();
  void publishCounter(std::uint8_t counterId, const CounterState& state);
  void queueAlarm(Time64 begin, Time64 end, std::uint8_t id, const char* name);
  void callAlarmState(Time64 time, std::uint32_t state);
  // The task with that id in the rule-script document, or null; its name is read in place.
  const TaskContent* findTask(std::uint32_t id) const;
  static const char* taskNameOf(const TaskContent* task);
  // Configuration road (PluginConfigure.cpp, PluginConfigureEditors.cpp).
  int configureSearch(const unsigned char* block, int length, CriticalSectionLock& lock);
  void adoptCanvasSize();
  struct ConfigureUndo;
  void undoConfigure(const ConfigureUndo& undo);
  bool takeBlock(const unsigned char* block, int length, C_ZAMSplitConfig& local);
  void applyBlockOptions(const std::uint8_t* options);
  void refreshEditors();
  void refreshCalibration(float& focalX, float& focalY);
  void refreshMasks();
  bool compileRules(std::uint32_t length, char (&reason)[kErrorTextSize + 1]);
  bool compileForConfigure();
  // After a refused compile: the engine compiles the rules that the model holds again (the
  // refused ones replaced them), so that it goes on running them.
  void restoreRules(std::uint32_t length);
  void signalUpdateConfigTag(const Effect* effect);
  // Named options (PluginOptions.cpp, PluginGetOptions.cpp).
  int setOptionLocked(const char* name, const char* value, bool fromBlock);
  int setIntercomOption(const char* value);
  int setForensicMode(const char* value);
  int setPropertyPanel(const char* value);
  int setPopupPosition(const char* value);
  int setTabPage(const char* value);
  int setSearchMode(const char* value);
  int setMergeNames(const char* value);
  int getOptionLocked(const char* name, char* buffer, int capacity);
  int getAlarmStateInfo(char* buffer, int capacity);
  void endForensicSearch();

  // Members, in the order they are built.
  PluginComNotifier m_intercomNotifier;
  CriticalSection m_mainLock;
  PluginParts m_parts;
  PluginUi m_ui;
  bool m_resolutionChanged = false;
  std::int32_t m_searchLayer = 3;
  bool m_popupPending = false;
  GraphicCanvas* m_canvas;
  bool m_isLive;
  RefreshCell* m_refreshCell = nullptr;
  // Joined when the object goes, so that no code of the library runs on after it.
  std::thread m_refreshThread;
  PluginComObjectIfc* m_intercom = nullptr;
  std::uint32_t m_eventStateBits = 0;
  std::uint32_t m_objectStateBits = 0;
  C_VCDRuleEngineFacade m_engine;
  std::uint8_t m_layerBuffer[kVcdReassemblyBufferSize] = {};
  C_VCDLayerDecoder_RTP m_layerDecoder;
  std::unique_ptr<C_VCDStreamDumper> m_dumper;
  C_AlarmInfo m_alarmRecord;
  AlarmQueue m_alarmQueue;
  EffectHistory m_effectHistory;
  StoredScriptRecord m_storedScript{};
  C_ForensicSearchIfc* m_forensicSearch = nullptr;
  bool m_forensicMode = false;
  std::int32_t m_tickCount = 0;
  std::int32_t m_liveValuesDue = 1;
  std::map<std::uint8_t, CounterState> m_counterStates;
  FlatMap<ColorAlarmKey, AlarmSpan> m_colorAlarms;
  FlatMap<std::uint8_t, AlarmSpan> m_taskAlarms;
  SimpleCalibEditor* m_calibEditor;
  GlobalSettingsEditor* m_globalSettingsEditor;
  C_BlockEditor* m_blockEditor;
  GraphicEditor* m_graphicEditor;
  bool m_bypassRuleEngine = false;
  ZamRepaintCallback m_repaintCallback = nullptr;
  void* m_callbackUser = nullptr;
  bool m_countersFromIntercom = false;
  std::uint32_t m_mode = 0;
  std::uint16_t m_lastSequence = 0xFFFF;
  bool m_ruleEngineDisabled = false;
  DisplayZAMObjects* m_display;
  std::unique_ptr<C_ZAMConversionGraph_Wrapper> m_conversionGraph;
  std::uint32_t m_mergeMask = kMergeAll;
  SG::Provider* m_sceneGraphProvider = nullptr;
  SGBuilderProxy* m_builderProxy = nullptr;
  Time64 m_streamTime = 0;
  Time64 m_lastLiveValues = 0;
  PluginLog m_log;
  ZamConfigTagCallback m_configTagCallback = nullptr;
  void* m_configTagUser = nullptr;
  ZamAlarmStateCallback m_alarmStateCallback = nullptr;
  void* m_alarmStateUser = nullptr;
  Time64 m_packetTime = 0;
  Time64 m_lastCrowdTime = 0;
  bool m_crowdSeen = false;
  C_VCDObjectDecoder m_objectDecoder;
  std::uint8_t m_objectCopy[kVcdReassemblyBufferSize] = {};
  // The packet that carries a packet bypassing the rule engine into the sink.
  C_RTPPacket m_bypassPacket;
  // Scratch records of the sink's map tags, too large for the stack.
  std::unique_ptr<MotionMapRecord> m_motionMap;
  std::unique_ptr<BlockTrackingMapPolar> m_cellMap;
  std::uint32_t m_rtpTimestampRef = 0;
  std::uint32_t m_timeRef[2] = {0, 0};
  std::uint16_t m_lastAlarmMask = 0;
  // Error texts posted to the canvas window, by the key that travels in the message.
  std::map<std::uintptr_t, std::u16string> m_errorTexts;
  std::uintptr_t m_nextErrorKey = 1;
};

}  // namespace Ryl
