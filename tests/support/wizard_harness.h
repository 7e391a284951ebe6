// The task list's and the wizard's tests: a module with the control library's and the wizard's
// resources, the panel window the pages live in, and a plug-in UI that keeps what it is told and
// answers from fields the test sets. Pictures go to build/screenshots/wizard/. Input and timers
// run on a virtual clock.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/controls/ApplicationFont.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/ControlResources.h"
#include "common/controls/PanelWindow.h"
#include "common/graphics/GraphicEditorBase.h"
#include "common/graphics/SimpleCallback.h"
#include "plugin_ryl/wizards/dialog/ObjectAreaEditing.h"
#include "common/rule_engine/colour/ColorConvert.h"
#include "common/wizard/task_model/RuleScriptDocument.h"
#include "common/wizard/template/WizardTemplate.h"
#include "platform/gdi/window_pictures.h"
#include "platform/harness/input_script.h"
#include "platform/harness/pump.h"
#include "platform/kernel.h"
#include "platform/mfc/afx_app.h"
#include "platform/mfc/afxwin.h"
#include "platform/modal_fakes.h"
#include "platform/modules.h"
#include "platform/resources.h"
#include "plugin_ryl/display/ObjectPropertySnapshot.h"
#include "plugin_ryl/wizards/dialog/WizardList.h"
#include "plugin_ryl/wizards/dialog/WizardOverviewDlg.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardPageFactory.h"
#include "plugin_ryl/wizards/dialog/WizardResources.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"
#include "support/mfc_keyboard_hook.h"
#include "support/panel_window.h"
#include "support/project_fonts.h"

namespace wizardtest {

// The test module: the control library's and the wizard's resources, made the MFC module.
inline HINSTANCE wizardModule() {
  static const HINSTANCE module = [] {
    const HINSTANCE m = platform::registerProcessModule(
        "wizard_dialog_tests.dll", platform::joinResourceTables({&controlResources(), &wizardDialogResources()}));
    AfxWinInit(m, nullptr, nullptr, 0);
    return m;
  }();
  return module;
}

inline std::string fixtures() { return std::string(RYL_SOURCE_DIR) + "/tests/plugin_ryl/wizards/fixtures"; }

#ifdef RYL_BINARY_DIR
inline std::string picturePath(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(RYL_BINARY_DIR) / "screenshots" / "wizard";
  std::filesystem::create_directories(folder);
  return (folder / (name + ".png")).string();
}
#endif

// The property panel: a top-level MFC window of the panel's size on which the pages live.
class Panel : public testpanel::Panel {
 public:
  explicit Panel(SIZE size = SIZE{330, 500}) : testpanel::Panel(wizardModule, size, testpanel::ModalFakes::kKept) {}
};

// A window of the panel that shows nothing (the task list's place in the session tests).
struct PlainPanelWindow : PanelWindow {
  explicit PlainPanelWindow(HWND parent)
      : handle(CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr)) {}
  HWND window() const override { return handle; }
  HWND handle;
};

// Keys reach the dialogs' PreTranslateMessage while this lives.
class Keyboard {
 public:
  Keyboard() { application(); }

 private:
  static CWinApp& application() {
    static CWinApp app(u"Ryl wizard tests");
    return app;
  }
  test::MfcKeyboardHook m_hook;
};

// The plug-in UI of the tests.
class FakeUi : public WizardUiIfc {
 public:
  explicit FakeUi(HWND panel = nullptr, int width = 352, int height = 288)
      : live(width, height), m_panel(panel), m_normal(u"Tahoma", 8, FW_NORMAL), m_bold(u"Tahoma", 8, FW_BOLD) {}
  ~FakeUi() {
    session.reset();
    list.reset();
  }

  // ---- What the test sets ----
  RuleScriptDocument live;
  WizardConditions facts;
  std::map<std::uint16_t, std::uint8_t> tags;
  std::map<int, std::vector<int>> overlays;
  bool refreshSucceeds = true;
  bool callbackSucceeds = true;
  bool popup = false;
  int searchTasks = 0;
  std::vector<int> alarmed;
  bool fitsLimit = true;
  bool switchSucceeds = true;
  cstring folder;
  int imageWidth = 352;
  float globalAreas[2] = {0.0f, 0.0f};
  float areaFactor = 1.0f;
  float lengthFactor = 1.0f;
  float speedFactor = 1.0f;
  ObjectPropertySnapshot snapshot;
  bool keepsSnapshot = true;
  PanelWindow* taskList = nullptr;
  // The graphic editor the geometry pages work with, and the document it shares (the live one
  // when null); crowd levels by task id.
  GraphicEditorBase* editor = nullptr;
  RuleScriptDocument* shared = nullptr;
  std::map<int, int> crowdLevels;
  // The editor table (entries the code under test put there are owned), its owner, the
  // object-area squares and the calibrated-editing answer.
  std::map<std::uint32_t, std::unique_ptr<GraphicPlane>> editorTable;
  EditorOwnerIfc* owner = nullptr;
  ObjectAreaEditing* areaEditing = nullptr;
  bool calibrated = false;
  // The global head-width range in pixels; setting a bound outside the limits is refused.
  int faceRange[2] = {20, 60};
  int headDetections = 0;
  bool refuseFaceWidths = false;
  CalibrationUiIfc* calibration = nullptr;  // the calibration page's view of the controller
  // Told after each task the session commits, while the document holds it.
  std::function<void()> committed;
  std::uint32_t page = 0;  // the page of the panel shown

  // ---- What the code under test did ----
  int refreshes = 0;
  int callbacks = 0;
  int notifications = 0;
  std::vector<int> geometryOwners;
  std::vector<std::uint32_t> pageEditors;
  std::vector<std::uint32_t> deletedEditors;
  std::vector<int> ruleEditorTasks;
  std::vector<std::pair<int, bool>> enableCalls;
  std::vector<int> onlyTaskCalls;
  int helpShown = 0;
  cwstring helpPageName;
  std::vector<std::uint32_t> helpContexts;
  PanelWindow* shown = nullptr;
  std::vector<std::pair<PanelWindow*, LPARAM>> pageWindows;
  std::unique_ptr<WizardSession> session;
  std::unique_ptr<WizardList> list;
  int sessionsDestroyed = 0;
  SimpleCallback* pickCallbacks[2] = {nullptr, nullptr};
  std::vector<std::pair<bool, int>> displayPlanes;  // (shown, mode) as set
  CWizardOverviewDlg* overview = nullptr;
  WizardPageFactory pages;
  ColorConvert convert;

  HWND panelWindow() const override { return m_panel; }
  CalibrationUiIfc* calibrationUi() override { return calibration; }
  CFont* getNormalFont() const override { return m_normal.GetFont(); }
  CFont* getBoldFont() const override { return m_bold.GetFont(); }
  PanelWindow* taskListWindow() const override { return taskList; }
  CWizardOverviewDlg* wizardOverview() const override { return overview; }
  void setWizardOverview(CWizardOverviewDlg* page) override { overview = page; }
  std::uint32_t currentPage() const override { return page; }
  // As the plug-in UI switches: the page shown is told it is hidden, then the new one shown.
  void setPageWindow(PanelWindow* window, LPARAM value) override {
    if (window == nullptr || !window->hasHandle()) return;
    pageWindows.emplace_back(window, value);
    if (shown != nullptr && shown->hasHandle()) {
      ::SendMessageW(shown->window(), wizardmsg::kPageShown, 0, value);
      ::ShowWindow(shown->window(), SW_HIDE);
    }
    shown = window;
    ::ShowWindow(window->window(), SW_SHOW);
    ::SendMessageW(window->window(), wizardmsg::kPageShown, 1, 0);
  }
  void setPageWindowAt(std::uint32_t page, PanelWindow* window) override {
    if (page == 0) shown = window;
  }
  void setPageEditor(std::uint32_t slot) override { pageEditors.push_back(slot); }
  void deleteEditor(std::uint32_t slot) override {
    deletedEditors.push_back(slot);
    editorTable.erase(slot);
  }
  GraphicPlane* editorAt(std::uint32_t slot) const override {
    const auto found = editorTable.find(slot);
    return found != editorTable.end() ? found->second.get() : nullptr;
  }
  void adoptEditor(std::uint32_t slot, std::unique_ptr<GraphicPlane> e) override { editorTable[slot] = std::move(e); }
  EditorOwnerIfc* editorOwner() override { return owner; }
  ObjectAreaEditing* objectAreaEditing() override { return areaEditing; }
  bool calibratedAreaEditing() const override { return calibrated; }
  bool hasPopup() const override { return popup; }
  void setDisplayPlaneVisible(bool visible, std::uint8_t mode) override { displayPlanes.emplace_back(visible, mode); }
  bool showHelp() override { return ++helpShown, true; }
  void setHelpPage(const cwstring& page) override { helpPageName = page.copy(); }
  void setHelpContext(std::uint32_t context) override { helpContexts.push_back(context); }
  RuleScriptDocument& document() override { return shared != nullptr ? *shared : live; }
  bool updateFromConfiguration() override {
    ++refreshes;
    if (editor != nullptr && refreshSucceeds) return editor->updateFromConfiguration();
    return refreshSucceeds;
  }
  GraphicEditorBase* geometryEditor() const override { return editor; }
  int measuredCrowdLevel(std::uint16_t taskId) const override {
    const auto found = crowdLevels.find(taskId);
    return found != crowdLevels.end() ? found->second : 0;
  }
  void resetGeometryRefs(int owner) override {
    geometryOwners.push_back(owner);
    document().resetGeometryRefs(owner);
  }
  bool configurationChanged() override {
    ++callbacks;
    if (committed) committed();
    return callbackSucceeds;
  }
  void openRuleEditor(int taskIndex) override { ruleEditorTasks.push_back(taskIndex); }
  int getOverlayIds(int kind, int* ids, int capacity) const override {
    const auto found = overlays.find(kind);
    const int n = found == overlays.end() ? 0 : std::min<int>(capacity, static_cast<int>(found->second.size()));
    for (int i = 0; i < n; ++i) ids[i] = found->second[static_cast<std::size_t>(i)];
    return n;
  }
  void notifyConfigChanged() override { ++notifications; }
  bool scriptFitsLimit(std::uint32_t) const override { return fitsLimit; }
  bool setTaskEnabled(int taskIndex, bool enabled) override {
    enableCalls.emplace_back(taskIndex, enabled);
    if (!switchSucceeds) return false;
    TaskContent task;
    if (live.getTask(taskIndex, task) != kScriptOk) return false;
    task.setEnabled(enabled ? 1 : 0);
    return live.setTask(taskIndex, task) == kScriptOk;
  }
  bool enableOnlyTask(int taskIndex) override {
    onlyTaskCalls.push_back(taskIndex);
    if (!switchSucceeds) return false;
    for (int i = 0; i < live.taskCount(); ++i) {
      TaskContent task = live.taskAt(i);
      task.setEnabled(task.index() == taskIndex ? 1 : 0);
      live.setTask(task.index(), task);
    }
    return true;
  }
  bool isTaskAlarmed(std::uint32_t taskIndex) const override {
    return std::find(alarmed.begin(), alarmed.end(), static_cast<int>(taskIndex)) != alarmed.end();
  }
  int getSearchTaskCount() const override { return searchTasks; }
  void setWizardSession(std::unique_ptr<WizardSession> s) override { session = std::move(s); }
  WizardSession* wizardSession() const override { return session.get(); }
  void destroyWizardSession() override {
    ++sessionsDestroyed;
    session.reset();
  }
  void setWizardList(std::unique_ptr<WizardList> l) override { list = std::move(l); }
  WizardList* wizardList() const override { return list.get(); }
  WizardPageFactory& wizardPages() override { return pages; }
  cstring pluginFolder() const override { return folder; }
  WizardConditions conditions() const override { return facts; }
  std::uint8_t tagState(std::uint16_t tag) const override {
    const auto found = tags.find(tag);
    return found != tags.end() ? found->second : 0;
  }
  int faceWidthFromFraction(std::uint8_t fraction) const override { return (fraction * imageWidth + 128) / 256; }
  int getFaceWidthMin() const override { return faceRange[0]; }
  int getFaceWidthMax() const override { return faceRange[1]; }
  int getFaceWidthLowerLimit() const override { return (11 * imageWidth + 128) / 256; }
  int getFaceWidthUpperLimit() const override { return (48 * imageWidth + 128) / 256; }
  bool setFaceWidthMin(std::uint32_t pixels) override { return setFaceBound(0, pixels); }
  bool setFaceWidthMax(std::uint32_t pixels) override { return setFaceBound(1, pixels); }
  void enableHeadDetection() override {
    ++headDetections;
    facts.trackingFlags |= 0x08;
  }
  bool setFaceBound(int i, std::uint32_t pixels) {
    const int p = static_cast<int>(pixels);
    if (refuseFaceWidths || p < getFaceWidthLowerLimit() || p > getFaceWidthUpperLimit()) return false;
    faceRange[i] = p;
    return true;
  }
  float getGlobalObjectArea(bool maximum) const override { return globalAreas[maximum ? 1 : 0]; }
  float areaUnitFactor() const override { return areaFactor; }
  float lengthUnitFactor() const override { return lengthFactor; }
  float speedUnitFactor() const override { return speedFactor; }
  ColorConvert* colorConvert() override { return &convert; }
  void setPickCallback(std::uint32_t slot, SimpleCallback* callback) override {
    if (slot < 2) pickCallbacks[slot] = callback;
  }
  ObjectPropertySnapshot* propertySnapshot() override { return keepsSnapshot ? &snapshot : nullptr; }
  // The user picks an object: the snapshot holds it, then pick registration 0 is told.
  void pick(const ObjectPropertySnapshot& picked) {
    snapshot = picked;
    if (pickCallbacks[0] != nullptr) pickCallbacks[0]->notify(this);
  }

 private:
  HWND m_panel;
  TApplicationFont m_normal;
  TApplicationFont m_bold;
};

// A wizard file in the temporary folder for the life of the object.
class TempWizardFile {
 public:
  explicit TempWizardFile(const std::string& text)
      : m_path((std::filesystem::temp_directory_path() /
                ("ryl_wizard_" + std::to_string(::getpid()) + "_" + std::to_string(s_count++) + ".xml"))
                   .string()) {
    std::ofstream(m_path, std::ios::binary) << text;
  }
  ~TempWizardFile() { std::filesystem::remove(m_path); }
  cstring path() const { return cstring(m_path.c_str()).copy(); }

 private:
  static inline int s_count = 0;
  std::string m_path;
};

// A wizard of one page "p" holding the elements given, with a script that writes nothing.
inline std::string onePageWizard(const std::string& elements, const std::string& script = "''") {
  return "<wizard xmlversion=\"0\" wizardtype=\"1\"><page id=\"p\">" + elements + "</page><script>" + script +
         "</script></wizard>";
}

// A registered session (no windows) over a wizard text, for the elements' tests.
class ElementSession {
 public:
  explicit ElementSession(const std::string& text, std::uint16_t taskId = 0) : m_file(text) {
    ui.session = std::make_unique<WizardSession>(m_file.path(), &ui, cwstring(u"Task"), taskId);
  }
  ElementSession(const std::string& text, const std::string& script, std::uint16_t taskId = 0) : m_file(text) {
    ui.live.setScript(script.c_str(), 0);
    ui.session = std::make_unique<WizardSession>(m_file.path(), &ui, cwstring(u"Task"), taskId);
  }
  WizardSession& session() { return *ui.session; }
  WizardElement& element(const char* path) {
    return *ui.session->getTemplate()->findElementByPath(cstring(path)).get();
  }
  std::string fragment(const char* path) { return element(path).getParameter(cstring()).c_str(); }
  void set(const char* path, const char* key, const char* value) { element(path).setParameter(cstring(key), cstring(value)); }

  FakeUi ui;

 private:
  TempWizardFile m_file;
};

// The message boxes shown since the last call, as "caption: text", and forgets them.
inline std::vector<std::string> takeMessages() {
  std::vector<std::string> out;
  for (const auto& record : platform::messageBoxRecords()) {
    out.push_back(cstring(record.caption.c_str()).c_str() + std::string(": ") + cstring(record.text.c_str()).c_str());
  }
  platform::resetModalFakes();
  return out;
}

}  // namespace wizardtest
