#pragma once
// Ryl::PluginUi: the user-interface state and controller of one plug-in object. It owns the
// decoded configuration (C_ZamConfigModel), the plug-in's identity (folder, language, algorithm,
// image URL, help file and page), the property panel with its three pages and their windows,
// the table of editor planes laid on plane 1 of the canvas, the popup, the running task wizard,
// the two interface fonts, the picked object's snapshot, the task alarm indicators and the
// search task names. The windows, pages and editors call back into it.
//
// No lock of its own: the host's entries reach it under the plug-in object's main lock, and the
// windows, on the thread that owns them, handle every message inside the same lock.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/rule_engine/colour/ColorConvert.h"
#include "common/rule_engine/colour/ColorList.h"
#include "common/graphics/EditorOwnerIfc.h"
#include "common/util/MessageIds.h"
#include "common/util/Time64.h"
#include "common/util/cstring.h"
#include "common/util/cwstring.h"
#include "common/config_model/ZamConfigModel.h"
#include "plugin_ryl/HelpPageTable.h"
#include "plugin_ryl/PluginParts.h"
#include "plugin_ryl/SelfCalibration.h"
#include "plugin_ryl/wizards/dialog/WizardList.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"

class C_VCDGeometryComponentIfc;

namespace Ryl {

class PluginSettingsUi;
class PluginWizardUi;
class RuleEditorOpener;

// Pages of the property panel.
enum PanelPage : std::uint32_t { kPageTasks = 0, kPageInspection = 1, kPageGeneration = 2 };
constexpr std::uint32_t kPanelPageCount = 3;

// Editor slots.
enum EditorSlot : std::uint32_t {
  kEditorGeometry = 0,
  kEditorCalibration = 1,
  kEditorGlobalSettings = 2,
  kEditorBlocks = 3,
  kEditorWizard1 = 4,
  kEditorWizard2 = 5,
  kEditorFaceWidth = 6,
};
constexpr std::uint32_t kEditorSlots = 32;

// Messages between the controller and its windows (common/util/MessageIds.h).
using ::kCmdLiveValues;
using ::kCmdReloadConfiguration;
using ::kCmdTaskAlarms;
using ::kMsgConfigurationChanged;
using ::kMsgPageShown;

// Task alarm indicators.
constexpr std::uint32_t kTaskCount = 16;
constexpr std::uint32_t kTaskAlarmFlash = 3;
constexpr Time64 kTaskAlarmWindow = 180000;

// The stored script's size limit, and the search task names kept.
constexpr std::uint32_t kStoredScriptLimit = 2000;
constexpr std::uint32_t kSearchTaskNameSlots = 16;

// Popup placements.
constexpr std::uint32_t kPopupRightOfVideo = 1;
constexpr std::uint32_t kPopupLeftOfVideo = 2;
constexpr int kPopupLeftOffset = 362;

// An object told when the user picks an object.
class PickCallback {
 public:
  virtual void objectPicked(PluginUi* ui) = 0;

 protected:
  ~PickCallback() = default;
};
constexpr std::uint32_t kPickCallbackSlots = 3;

class PluginUi final : public EditorOwnerIfc, public RuleEditorUi {
 public:
  // The language is the user-interface language code; a code that may not go into a file name
  // is not taken.
  PluginUi(const char* language, PluginUiParts parts);
  ~PluginUi();
  PluginUi(const PluginUi&) = delete;
  PluginUi& operator=(const PluginUi&) = delete;

  // Takes the focus from every window; from then on page switches and posts do nothing.
  void beginShutdown();
  bool isShuttingDown() const { return m_shuttingDown; }

  // ---- Identity ----
  void setInstallDir(const cstring& folder);
  const cstring& installDir() const { return m_installDir; }
  // Reloads the translations for the language; false (nothing changed) for a code that may not
  // go into a file name.
  bool setLanguage(const cstring& language);
  cstring getLanguage() const { return m_language; }
  // The model's algorithm, its image format, the help pages and the help file (Help).
  void setAlgorithm(std::uint32_t algorithm);
  // The help pages and the help file of the algorithm alone (the model is left as it is).
  void setHelpAlgorithm(std::uint32_t algorithm);
  void setImageUrl(const cstring& url) { m_imageUrl = url.copy(); }
  cstring getImageUrl() const { return m_imageUrl; }
  cwstring getHelpFile() const { return m_helpFile; }
  bool isCalibrationUsed() const;
  C_ZamConfigModel& model() override { return m_model; }
  const C_ZamConfigModel& model() const { return m_model; }
  bool configMode() const { return m_configMode; }
  void setConfigMode(bool on) { m_configMode = on; }

  // ---- What the plug-in object sets at construction ----
  // The plug-in object's main lock, inside which every window of the controller handles its
  // messages (set before any window is made).
  void setWindowLock(CanvasLock* lock) { m_windowLock = lock; }
  CanvasLock* windowLock() const override { return m_windowLock; }
  void setCanvas(GraphicCanvas* canvas) { m_canvas = canvas; }
  GraphicCanvas* canvas() const override { return m_canvas; }
  void setDisplay(DisplayZAMObjects* display) { m_display = display; }
  GraphicPlane* displayPlane() const override { return m_display; }
  // Puts an editor the caller keeps into the slot (null clears it).
  void setEditor(std::uint32_t slot, GraphicPlane* editor);
  // Puts an editor into the slot that the controller then owns (the wizard's editors).
  void adoptEditor(std::uint32_t slot, std::unique_ptr<GraphicPlane> editor);
  GraphicPlane* editor(std::uint32_t slot) const override;
  // Clears the slot and deletes the editor in it when the controller owns it; an empty slot is
  // left alone.
  void deleteEditor(std::uint32_t slot) override;

  // ---- Pages and windows ----
  void showTasksPage();
  void showMetadataInspectionPage();
  void showMetadataGenerationPage();
  // One of the three above. Called on a thread other than the one of the page windows (a host
  // thread), the switch is posted to the settings window, and the panel's thread makes it.
  void showPage(std::uint32_t page);
  std::uint32_t currentPage() const override { return m_currentPage; }
  // Replaces the window shown for the current page.
  void setPageWindow(PanelWindow* window, LPARAM value);
  void setPageWindowAt(std::uint32_t page, PanelWindow* window);
  PanelWindow* pageWindow(std::uint32_t page) const;
  void setPageEditor(std::uint32_t slot) override;
  void setDisplayPlaneVisible(bool visible, std::uint8_t mode) override;
  // The registry value "ZamLogLevel" as the plug-in object read it at start-up.
  std::uint32_t registryLogLevel() const override { return m_registryLogLevel; }
  void setRegistryLogLevel(std::uint32_t level) { m_registryLogLevel = level; }
  // Every page window: re-read the configuration.
  void refreshPageWindows() override;
  void postLiveValues(std::uint32_t page);
  void createPageWindows();
  void detachPageWindows();
  void setPropertyPanelParent(HWND parent);
  HWND panelParent() const override { return m_panelParent; }
  bool hasPanelWindow() const;
  void createPopup();
  void closePopup();
  // The popup's window goes (the popup tells it from its own handler): the popup is forgotten,
  // and deleted once no handler of it runs.
  void forgetPopup();
  bool hasPopup() const { return m_popup != nullptr; }
  void setPopupPosition(std::int32_t x, std::int32_t y, std::uint32_t placement);
  void applyOnClose();
  // An editor, page or dialog changed the model.
  void notifyConfigChanged() override;
  // The last configuration carried the tag (the model's seen tags).
  bool isTagChanged(std::uint16_t tag) const override { return m_model.seen(tag) != 0; }
  // Set by the masks page when it applies mask polygons: the cell mask is not drawn.
  bool isBlockMaskHidden() const override { return m_blockMaskHidden; }
  void setBlockMaskHidden(bool hidden) { m_blockMaskHidden = hidden; }
  // The host's scene-graph builder goes away: every editor of the table drops what it keeps.
  void dropBuilderNodes();
  int getInfoTabKey() const;

  // ---- Rule-script editor ----
  RuleScriptDocument& ruleScriptDocument() override { return m_model.document(); }
  // The folder of the most recent plug-in creation.
  std::string installationFolder() const override;
  // Opens the rule-script editor window on the document's script (a task number above 0
  // scrolls to that task), or shows the open one; false when none is open afterwards. The
  // task-geometry editor of slot 0 opens and owns it once this controller is its owner, so that
  // the scripts the window checks reach the overlays.
  bool openRuleEditor(int taskNumber);
  // The open window, or null.
  RuleEditorIfc* ruleEditor() const;
  // How the window is made (null: none is made).
  RuleEditorFactory ruleEditorFactory() const { return m_ruleEditorFactory; }

  // ---- Wizard ----
  void setWizardSession(std::unique_ptr<WizardSession> session);
  WizardSession* wizardSession() const { return m_wizardSession.get(); }
  void destroyWizardSession();
  void setWizardList(std::unique_ptr<WizardList> list) { m_wizardList = std::move(list); }
  WizardList* wizardList() const { return m_wizardList.get(); }
  void setWizardOverview(CWizardOverviewDlg* overview) { m_wizardOverview = overview; }
  CWizardOverviewDlg* wizardOverview() const { return m_wizardOverview; }
  TaskListPage* taskList() const { return m_taskList; }
  void closeWizardSession();
  // The controller as the task list and the wizard see it.
  PluginWizardUi& wizardUi() { return *m_wizardUi; }
  // The controller as the settings window, the information window and the popup see it.
  PluginSettingsUi& settingsUi() { return *m_settingsUi; }

  // ---- Fonts and limits ----
  CFont* getNormalFont() const override { return m_normalFont->GetFont(); }
  CFont* getBoldFont() const { return m_boldFont->GetFont(); }
  // Makes both fonts again from the colour scheme: bold from the "Title" slot at weight 700,
  // normal from the "Default" slot at weight 400.
  void updateFonts();
  bool scriptFitsLimit(const RuleScriptDocument& document, std::uint32_t extra) const override;
  // The largest stored, possibly compressed, rule script in bytes.
  std::uint32_t storedScriptLimit() const override { return m_storedScriptLimit; }
  bool recordFitsLimit(const std::uint16_t* record, std::uint32_t extra) const;
  int faceWidthFromFraction(std::uint8_t fraction) const override;
  int getFaceWidthLowerLimit() const override;
  int getFaceWidthUpperLimit() const override;
  int getFaceWidthMin() const override;
  int getFaceWidthMax() const override;
  bool setFaceWidthMin(std::uint32_t pixels) override;
  bool setFaceWidthMax(std::uint32_t pixels) override;

  // ---- Help ----
  void setHelpContext(std::uint32_t context);
  void setHelpPage(const cwstring& name);
  cwstring helpPage() const { return m_helpPage; }
  std::uint32_t helpContext() const { return m_help.context(); }
  bool showHelp() override;

  // ---- Self-calibration library ----
  DoSelfCalibrationFn getSelfCalibrationFunction();

  // ---- Task alarm indicators ----
  bool setTaskAlarmBits(std::uint16_t bits, Time64 frameTime);
  void resetTaskAlarms();
  void tickTaskAlarms();
  bool isTaskAlarmed(std::uint32_t task) const;
  std::uint16_t getTaskAlarmBits() const { return m_taskAlarmBits; }
  bool isTaskAlarmFlashing(std::uint32_t task) const;

  // ---- Picked object and information values ----
  void setSnapshotSource(C_VCDGeometryComponentIfc* source);
  void setSnapshotScale(float sx, float sy) override;
  void updateSelectedObject(std::uint32_t objectId, Time64 time, bool picked) override;
  void clearSelectedObject() override;
  bool hasSelectedObject() const;
  bool isSelectedObject(std::uint32_t id) const;
  ObjectPropertySnapshot& getPropertySnapshot() { return *m_selectedObject; }
  const ColorList& selectedColors() const { return m_selectedColors; }
  void setPickCallback(std::uint32_t index, PickCallback* callback);
  PickCallback* getPickCallback() const;
  void postInfoValue(std::uint32_t channel, std::uint32_t key, std::uint32_t alarm, std::uint32_t kind,
                     float value);

  // ---- Tasks ----
  bool setTaskEnabled(int task, bool enabled);
  // Enables the task and disables every other, unless the task is enabled already (the task
  // list's switch).
  bool enableOnlyTask(int task);
  // Leaves the task enabled alone, also when it is enabled already beside others (the search
  // mode's switch); true at once when it runs alone already.
  bool runTaskAlone(int task);
  int getSearchTaskCount() const { return m_searchTaskCount; }
  cstring getSearchTaskName(int i) const;
  static cwstring trMainMenu(const cstring& text);
  // The names of the tasks of the algorithm's default task script, translated; false when the
  // script cannot be read.
  bool buildSearchTaskList();
  // Installs the algorithm's default task script (its task names translated) into the model's
  // document; false, nothing changed, when there is none.
  bool installDefaultScript();

 private:
  // Page switches (PluginUiPages.cpp).
  void showPageWindow(PanelWindow* window, bool focus);
  void hidePageWindow(PanelWindow* window);
  void sendPageShown(PanelWindow* window, bool shown, LPARAM value);
  void postToWindow(PanelWindow* window, WPARAM command);
  void setPlaneOne(std::uint32_t page);
  void dropPageWindows();
  // Task switches (PluginUiTasks.cpp).
  bool applyTaskChange(const RuleScriptDocument& before);
  bool switchToTaskAlone(int task);
  // The algorithm's default task script as a stored record; false when there is none.
  bool readDefaultScript(StoredScriptRecord& record) const;
  int translateTaskNames(RuleScriptDocument& document, bool rename);
  // Indicators (PluginUiAlarms.cpp).
  void postTaskAlarmsChanged();
  bool isTaskAlarmRecent(std::uint32_t task) const;
  void expireTaskAlarms();
  void countDownTaskAlarms();
  Time64 canvasTime() const;
  // Help: the help file of the module from the folder and the language.
  void chooseHelpFile();
  // The task-geometry editor of slot 0 when this controller is its owner.
  GraphicEditorBase* wiredGeometryEditor() const;
  // Face widths.
  int canvasImageWidth() const;
  bool setFaceWidth(std::uint32_t pixels, std::uint8_t& stored);
  bool speedShown() const;

  bool m_shuttingDown = false;
  CanvasLock* m_windowLock = nullptr;
  RuleEditorFactory m_ruleEditorFactory = nullptr;
  bool m_blockMaskHidden = false;
  std::uint32_t m_registryLogLevel = 0;
  cstring m_installDir;
  cstring m_language;
  cstring m_imageUrl;
  cwstring m_helpFile;
  // The help module of the last algorithm that has one; null before.
  const char* m_helpModule = nullptr;
  std::unique_ptr<ObjectPropertySnapshot> m_selectedObject;
  cwstring m_helpPage;
  std::uint32_t m_storedScriptLimit = kStoredScriptLimit;
  bool m_configMode = true;
  std::unique_ptr<TApplicationFont> m_normalFont;
  std::unique_ptr<TApplicationFont> m_boldFont;
  ColorList m_selectedColors;
  HelpPageTable m_help;
  ColorConvert m_colorConvert;
  C_ZamConfigModel m_model;
  GraphicCanvas* m_canvas = nullptr;
  HWND m_panelParent = nullptr;
  std::unique_ptr<WizardSession> m_wizardSession;
  DisplayZAMObjects* m_display = nullptr;
  std::array<GraphicPlane*, kEditorSlots> m_editors{};
  std::array<std::unique_ptr<GraphicPlane>, kEditorSlots> m_ownedEditors;
  std::array<PanelWindow*, kPanelPageCount> m_pageWindows{};
  TaskListPage* m_taskList = nullptr;
  CWizardOverviewDlg* m_wizardOverview = nullptr;
  std::array<std::uint32_t, kPanelPageCount> m_pageEditors{kEditorGeometry, kEditorGeometry,
                                                           kEditorCalibration};
  std::unique_ptr<WizardList> m_wizardList;
  std::unique_ptr<PopupWindow> m_popup;
  // A popup whose window went while it handled a message: deleted at the next safe point.
  std::unique_ptr<PopupWindow> m_closedPopup;
  std::int32_t m_popupX = 0;
  std::int32_t m_popupY = 0;
  std::uint32_t m_popupPlacement = kPopupRightOfVideo;
  std::array<PickCallback*, kPickCallbackSlots> m_pickCallbacks{};
  std::uint32_t m_currentPage = kPageTasks;
  std::uint16_t m_taskAlarmBits = 0;
  std::array<std::uint32_t, kTaskCount> m_taskAlarmFlash{};
  std::array<Time64, kTaskCount> m_lastTaskAlarm{};
  std::array<cstring, kSearchTaskNameSlots> m_searchTaskNames;
  int m_searchTaskCount = 0;
  std::unique_ptr<PanelWindowFactory> m_windows;
  // Before the page windows and the wizard session, which reach the controller through it.
  std::unique_ptr<PluginWizardUi> m_wizardUi;
  std::unique_ptr<PluginSettingsUi> m_settingsUi;
  // The page windows made by createPageWindows (owned; pageWindows only points at them).
  std::unique_ptr<InfoTabsPage> m_infoTabs;
  std::unique_ptr<TaskListPage> m_ownedTaskList;
  std::unique_ptr<ConfigTabsPage> m_configTabs;
  // The open rule-script editor window goes first.
  std::unique_ptr<RuleEditorOpener> m_ruleEditor;
};

}  // namespace Ryl
