// Recording parts for the tests of the plug-in object: the canvas, the metadata display, the
// editors and the windows of the property panel note what the plug-in object asks of them.
// RecordingParts builds a whole set and keeps a pointer to each for the assertions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/graphics/FaceWidthEditor.h"
#include "plugin_ryl/Plugin.h"
#include "plugin_ryl/PluginModule.h"
#include "plugin_ryl/PluginParts.h"
#include "plugin_ryl/dialogs/InfoTabs.h"
#include "support/stand_in_window.h"
#include "plugin_ryl/wizards/dialog/TaskListDialog.h"

namespace pluginfakes {

// A task list that shows nothing: a plain window in the panel.
class StandInTaskList : public TaskListPage, public StandInWindow {
 public:
  explicit StandInTaskList(HWND parent) : StandInWindow(parent) {}
  HWND window() const override { return StandInWindow::window(); }
  void detachUi() override {}
};

// The canvas with the calls the plug-in object makes of it counted; invalidations and messages
// are only noted, so nothing is drawn.
class RecordingCanvas : public GraphicCanvas {
 public:
  using GraphicCanvas::GraphicCanvas;
  // Counted and passed on, so the canvas really has the new size; the two overrides below keep
  // their calls from the base.
  void setLogicalSize(int width, int height) override {
    ++logicalSizeCalls;
    GraphicCanvas::setLogicalSize(width, height);
  }
  void invalidate() override { ++invalidations; }
  // Both lists grow together, so entry i of messages and entry i of wParams belong to the same
  // call. The LPARAM is not kept.
  void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM) override {
    messages.push_back(message);
    wParams.push_back(wParam);
  }
  int logicalSizeCalls = 0;
  int invalidations = 0;
  std::vector<std::uint32_t> messages;
  std::vector<WPARAM> wParams;
};

// Counts or lists what the display is told. Only setResolution reaches the real display; the other
// overrides stop the call here, so the base neither parses packets nor keeps the flags, levels or
// configuration elements it would have been given.
class RecordingDisplay : public DisplayZAMObjects {
 public:
  void startFrame() override { ++framesStarted; }
  void finishFrame() override { ++framesFinished; }
  void clearOverlays() override { ++overlayClears; }
  void setResolution(std::uint32_t format, std::uint16_t width, std::uint16_t height) override {
    ++resolutionCalls;
    DisplayZAMObjects::setResolution(format, width, height);
  }
  // Counts calls without reading the packet, so a malformed packet counts like a good one.
  void processVcdPacket(C_VCDBitStreamReader) override { ++objects; }
  void processObjectExtension(C_VCDBitStreamReader) override { ++extensions; }
  void setAlarmFlags(std::uint32_t flags) override { alarmFlags.push_back(flags); }
  // Keeps the number of levels in the record, not the levels themselves.
  void setCrowdLevels(const C_VCDCrowdDensity& record) override { crowdCounts.push_back(record.count); }
  void setConfigInfo(const ZamConfigInfo& element) override { configInfoIds.push_back(element.id); }

  int framesStarted = 0;
  int framesFinished = 0;
  int overlayClears = 0;
  int resolutionCalls = 0;
  int objects = 0;
  int extensions = 0;
  std::vector<std::uint32_t> alarmFlags;
  std::vector<std::uint8_t> crowdCounts;
  std::vector<std::uint16_t> configInfoIds;
};

// The real task-geometry editor with the plug-in object's calls of it noted.
class RecordingGraphicEditor : public GraphicEditor {
 public:
  // The real editor does its refresh, but its result is dropped: the caller gets refreshResult, so
  // a test can play a failed refresh by setting it to false.
  bool updateFromConfiguration() override {
    ++refreshes;
    GraphicEditor::updateFromConfiguration();
    return refreshResult;
  }
  // The note keeps the low 16 bits while the editor gets the full mask: 0x00010003 is noted as 3.
  void setAlarmState(std::uint32_t mask, Time64 time) override {
    alarmStates.push_back(static_cast<std::uint16_t>(mask));
    GraphicEditor::setAlarmState(mask, time);
  }
  void resetCounters() override {
    ++counterResets;
    GraphicEditor::resetCounters();
  }
  // The noted id is cut to 8 bits, the editor's is not: id 257 is noted as 1.
  void setCounterValue(std::uint32_t id, std::uint32_t value) override {
    counterValues.push_back({static_cast<std::uint8_t>(id), value});
    GraphicEditor::setCounterValue(id, value);
  }
  void setCrowdLevels(const C_VCDCrowdDensity& record) override {
    crowdCounts.push_back(record.count);
    GraphicEditor::setCrowdLevels(record);
  }
  void setDetectorTriggered(std::uint32_t id, Time64 time) override {
    triggered.push_back(static_cast<std::uint16_t>(id));
    GraphicEditor::setDetectorTriggered(id, time);
  }

  bool refreshResult = true;
  int refreshes = 0;
  int counterResets = 0;
  std::vector<std::uint16_t> alarmStates;
  std::vector<std::pair<std::uint8_t, std::uint32_t>> counterValues;
  std::vector<std::uint8_t> crowdCounts;
  std::vector<std::uint16_t> triggered;
};

// Counts the camera calls and still passes each camera to the real editor, whose state therefore
// follows as usual.
class RecordingCalibEditor : public SimpleCalibEditor {
 public:
  void setCamera(const CalibrationCamera& camera) override {
    ++cameraCalls;
    SimpleCalibEditor::setCamera(camera);
  }
  int cameraCalls = 0;
};

class RecordingInfoTabs : public InfoTabsPage, public StandInWindow {
 public:
  // The fields stand in the order of postValue's parameters because that method fills them by
  // position. Swapping two of the integer fields would still compile but mix up the recorded
  // values.
  struct Value {
    std::uint32_t channel, key, subkey, kind;
    float value;
  };
  explicit RecordingInfoTabs(HWND parent) : StandInWindow(parent) {}
  HWND window() const override { return StandInWindow::window(); }
  // Fixed at 0, so callers see the same tab key whatever was posted before.
  int getCurrentTabKey() const override { return 0; }
  void detachUi() override {}
  void postValue(std::uint32_t channel, std::uint32_t key, std::uint32_t subkey, std::uint32_t kind,
                 float value) override {
    values.push_back({channel, key, subkey, kind, value});
  }
  void resetObjectPage() override { ++objectPageResets; }
  std::vector<Value> values;
  int objectPageResets = 0;
};

class RecordingConfigTabs : public ConfigTabsPage, public StandInWindow {
 public:
  explicit RecordingConfigTabs(HWND parent) : StandInWindow(parent) {}
  HWND window() const override { return StandInWindow::window(); }
  // The request is noted before the answer is given, so refused activations appear in the list
  // too. Set leaveAllowed to false to have the page refuse.
  bool activatePage(bool fromTabControl, bool show) override {
    activations.push_back({fromTabControl, show});
    return leaveAllowed;
  }
  void applyPendingChanges() override { ++applied; }
  void detachUi() override { ++detached; }
  bool leaveAllowed = true;
  std::vector<std::pair<bool, bool>> activations;
  int applied = 0;
  int detached = 0;
};

// Makes the recording page windows and remembers the last of each.
class RecordingWindows : public Ryl::PanelWindowFactory {
 public:
  // The caller owns the window; info only observes it and dangles once the window is destroyed. A
  // second call overwrites info, so it points to the latest window.
  std::unique_ptr<InfoTabsPage> createInfoTabs(HWND parent, Ryl::PluginUi*) override {
    auto window = std::make_unique<RecordingInfoTabs>(parent);
    info = window.get();
    return window;
  }
  std::unique_ptr<ConfigTabsPage> createConfigTabs(HWND parent, Ryl::PluginUi*) override {
    auto window = std::make_unique<RecordingConfigTabs>(parent);
    config = window.get();
    return window;
  }
  std::unique_ptr<TaskListPage> createTaskList(HWND parent, Ryl::PluginUi*) override {
    auto window = std::make_unique<StandInTaskList>(parent);
    tasks = window.get();
    return window;
  }
  std::unique_ptr<PopupWindow> createPopup(HWND video, Ryl::PluginUi* ui) override {
    // The popup is the plug-in's own window, made from the module's templates.
    static const CPlugin_RYL module;
    ++popups;
    // Runs after the static module above, which is built once, at the first popup, and then lives
    // until the program ends.
    auto popup = Ryl::PanelWindowFactory::createPopup(video, ui);
    lastPopup = popup.get();
    return popup;
  }
  RecordingInfoTabs* info = nullptr;
  RecordingConfigTabs* config = nullptr;
  TaskListPage* tasks = nullptr;
  PopupWindow* lastPopup = nullptr;
  int popups = 0;
};

// Notes the width pairs and accepts each of them. The base never receives them, so its own widths
// do not follow.
class RecordingFaceWidthEditor : public FaceWidthEditor {
 public:
  RecordingFaceWidthEditor() : FaceWidthEditor(nullptr) {}
  bool setWidths(std::int32_t minimum, std::int32_t maximum) override {
    widths.push_back({minimum, maximum});
    return true;
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> widths;
};

// A set of recording parts; the pointers stay valid while the plug-in object that took them
// lives.
struct RecordingParts {
  RecordingCanvas* canvas = nullptr;
  RecordingDisplay* display = nullptr;
  RecordingGraphicEditor* editor = nullptr;
  RecordingCalibEditor* calibEditor = nullptr;
  // This and globalSettings point to the default parts, which record nothing.
  C_BlockEditor* blockEditor = nullptr;
  GlobalSettingsEditor* globalSettings = nullptr;
  RecordingWindows* windows = nullptr;

  // Starts from the complete default set and replaces five parts. Each pointer is taken before the
  // move, since the local unique_ptr is null afterwards. The pointers are null until this has run,
  // and a second call points them at the new set.
  Ryl::PluginParts make(ZamRepaintCallback repaint = nullptr, void* user = nullptr) {
    Ryl::PluginParts parts = Ryl::makeDefaultParts(repaint, user);
    auto c = std::make_unique<RecordingCanvas>(repaint, user);
    canvas = c.get();
    parts.canvas = std::move(c);
    auto d = std::make_unique<RecordingDisplay>();
    display = d.get();
    parts.display = std::move(d);
    auto e = std::make_unique<RecordingGraphicEditor>();
    editor = e.get();
    parts.graphicEditor = std::move(e);
    auto k = std::make_unique<RecordingCalibEditor>();
    calibEditor = k.get();
    parts.calibEditor = std::move(k);
    blockEditor = parts.blockEditor.get();
    globalSettings = parts.globalSettingsEditor.get();
    // The window pointers inside the factory stay null until the plug-in object asks it for the
    // windows.
    auto w = std::make_unique<RecordingWindows>();
    windows = w.get();
    parts.ui.windows = std::move(w);
    return parts;
  }
};

inline void noRepaint(void*, const ZamRect*) {}

// Hands a whole packet (a 12-byte header and its records) to the plug-in object.
inline void feed(Ryl::Plugin& plugin, const std::vector<std::uint8_t>& packet, Time64 time = 0) {
  // The packet must hold at least 12 bytes. Exactly 12 gives a length of 0, but 8 would give -4
  // and a pointer past the end. The header size is fixed here, so a longer header would have its
  // remainder taken for records.
  plugin.processZamData(time, packet.data() + 12, static_cast<int>(packet.size() - 12), packet.data());
}

// Every alarm-state call: time (low, high) and state.
struct AlarmCalls {
  struct Call {
    std::uint32_t low, high, state;
    // makeTime64 takes the high half first, the reverse of the order in which the fields are
    // stored.
    Time64 time() const { return makeTime64(high, low); }
  };
  std::vector<Call> calls;
  // Static, so it can serve as a plain function callback; user must be the address of an
  // AlarmCalls that is still alive at each call.
  static void record(void* user, std::uint32_t low, std::uint32_t high, std::uint32_t state) {
    static_cast<AlarmCalls*>(user)->calls.push_back({low, high, state});
  }
};

}  // namespace pluginfakes
