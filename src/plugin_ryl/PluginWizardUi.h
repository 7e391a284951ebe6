#pragma once
// PluginWizardUi: the UI controller as the task list and the task wizard see it (WizardUiIfc):
// the controller's panel, pages, editors, help and document, its graphic editor of the task
// geometry, and the facts of the configuration read from its model. It also keeps what the
// controller does not hold of its own yet: the makers of the wizard's element pages, the
// colour converter of the colour questions, and the device facts the host has not told
// (the capability flag and bits and the camera-calibration flags, at their defaults until set).

#include <cstdint>
#include <memory>

#include "common/graphics/SimpleCallback.h"
#include "common/rule_engine/colour/ColorConvert.h"
#include "plugin_ryl/PluginUi.h"
#include "plugin_ryl/wizards/dialog/WizardPageFactory.h"
#include "plugin_ryl/wizards/dialog/ObjectAreaEditing.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

namespace Ryl {

class PluginWizardUi final : public WizardUiIfc {
 public:
  // The element pages of the wizard's questions are registered at once.
  explicit PluginWizardUi(PluginUi& ui);
  ~PluginWizardUi();

  // ---- Device facts not held by the controller ----
  void setCapabilityFlag(std::uint8_t flag) { m_capabilityFlag = flag; }
  void setCapabilityBits(std::uint8_t bits) { m_capabilityBits = bits; }
  void setCameraCalibration(bool cameraCalibrates, bool useCameraCalibration) {
    m_cameraCalibrates = cameraCalibrates;
    m_useCameraCalibration = useCameraCalibration;
  }

  CanvasLock* windowLock() const override;
  HWND panelWindow() const override;
  CalibrationUiIfc* calibrationUi() override;
  CFont* getNormalFont() const override;
  CFont* getBoldFont() const override;
  PanelWindow* taskListWindow() const override;
  CWizardOverviewDlg* wizardOverview() const override;
  void setWizardOverview(CWizardOverviewDlg* overview) override;
  std::uint32_t currentPage() const override;
  void setPageWindow(PanelWindow* window, LPARAM value) override;
  void setPageWindowAt(std::uint32_t page, PanelWindow* window) override;
  void setPageEditor(std::uint32_t slot) override;
  void deleteEditor(std::uint32_t slot) override;
  bool hasPopup() const override;
  void setDisplayPlaneVisible(bool visible, std::uint8_t mode) override;
  bool showHelp() override;
  void setHelpPage(const cwstring& page) override;
  void setHelpContext(std::uint32_t context) override;
  RuleScriptDocument& document() override;
  bool updateFromConfiguration() override;
  void resetGeometryRefs(int owner) override;
  bool configurationChanged() override;
  void openRuleEditor(int taskIndex) override;
  int getOverlayIds(int kind, int* ids, int capacity) const override;
  GraphicEditorBase* geometryEditor() const override;
  int getFaceWidthMin() const override;
  int getFaceWidthMax() const override;
  int getFaceWidthLowerLimit() const override;
  int getFaceWidthUpperLimit() const override;
  bool setFaceWidthMin(std::uint32_t pixels) override;
  bool setFaceWidthMax(std::uint32_t pixels) override;
  void enableHeadDetection() override;
  GraphicPlane* editorAt(std::uint32_t slot) const override;
  void adoptEditor(std::uint32_t slot, std::unique_ptr<GraphicPlane> editor) override;
  EditorOwnerIfc* editorOwner() override;
  ObjectAreaEditing* objectAreaEditing() override;
  bool calibratedAreaEditing() const override;
  void notifyConfigChanged() override;
  bool scriptFitsLimit(std::uint32_t extra) const override;
  bool setTaskEnabled(int taskIndex, bool enabled) override;
  bool enableOnlyTask(int taskIndex) override;
  bool isTaskAlarmed(std::uint32_t taskIndex) const override;
  int getSearchTaskCount() const override;
  void setWizardSession(std::unique_ptr<WizardSession> session) override;
  WizardSession* wizardSession() const override;
  void destroyWizardSession() override;
  void setWizardList(std::unique_ptr<WizardList> list) override;
  WizardList* wizardList() const override;
  WizardPageFactory& wizardPages() override { return m_pages; }
  cstring pluginFolder() const override;
  WizardConditions conditions() const override;
  std::uint8_t tagState(std::uint16_t tag) const override;
  int faceWidthFromFraction(std::uint8_t fraction) const override;
  float getGlobalObjectArea(bool maximum) const override;
  float areaUnitFactor() const override;
  float lengthUnitFactor() const override;
  float speedUnitFactor() const override;
  ColorConvert* colorConvert() override { return &m_colorConvert; }
  // The level that the picked-object snapshot's source (the plug-in's rule engine) reports for
  // the crowd-density estimator of the task; 0 when it has none.
  int measuredCrowdLevel(std::uint16_t taskId) const override;
  void setPickCallback(std::uint32_t slot, SimpleCallback* callback) override;
  ObjectPropertySnapshot* propertySnapshot() override;

 private:
  // The controller's pick registration told on to a page of the wizard.
  class PickRelay final : public PickCallback {
   public:
    void objectPicked(PluginUi* ui) override {
      if (target != nullptr) target->notify(ui);
    }
    SimpleCallback* target = nullptr;
  };

  PluginUi& m_ui;
  // The object-size squares of the global-settings editor (entry 2) as the pages drive them.
  std::unique_ptr<ObjectAreaEditing> m_areaEditing;
  PickRelay m_pickRelays[2];
  WizardPageFactory m_pages;
  ColorConvert m_colorConvert;
  std::uint8_t m_capabilityFlag = 0;
  std::uint8_t m_capabilityBits = 0xF0;
  bool m_cameraCalibrates = false;
  bool m_useCameraCalibration = false;
};

}  // namespace Ryl
