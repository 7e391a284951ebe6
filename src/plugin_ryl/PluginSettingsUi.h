#pragma once
// PluginSettingsUi: the UI controller as the settings window, its pages, the information window
// and the popup see it (SettingsUiIfc). It also keeps what the task-geometry editor does not
// offer yet: its edit kinds and its selection as the windows set them, and the block editor's
// notify window.

#include <cstdint>
#include <map>

#include "plugin_ryl/PluginCalibrationUi.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"

namespace Ryl {

class PluginUi;

class PluginSettingsUi final : public SettingsUiIfc {
 public:
  explicit PluginSettingsUi(PluginUi& ui) : m_ui(ui), m_calibration(ui) {}

  C_ZamConfigModel& model() override;
  bool isCalibrationUsed() const override;
  void notifyConfigChanged() override;
  bool isShuttingDown() const override;
  PluginCalibrationUi* calibrationUi() override { return &m_calibration; }
  float areaUnitFactor() const override;
  float speedUnitFactor() const override;

  GraphicPlane* editor(std::uint32_t slot) const override;
  void setPageEditor(std::uint32_t slot) override;
  std::uint32_t currentPage() const override;
  FaceWidthEditor* faceWidthEditor() override;
  void setBlockEditorNotifyWindow(HWND window) override { m_blockNotifyWindow = window; }
  HWND blockEditorNotifyWindow() const { return m_blockNotifyWindow; }

  void setGeometryEditKinds(int kinds) override { m_editKinds = kinds; }
  int geometryEditKinds() const { return m_editKinds; }
  bool getGeometryOverlayIds(int kind, int* ids, int& count) const override;
  bool selectGeometryOverlay(int kind, int id) override;
  int selectedGeometryId(int kind) const override;

  void setHelpContext(std::uint32_t context) override;
  bool showHelp() override;
  CFont* getNormalFont() const override;
  CFont* getBoldFont() const override;

  int faceWidthFromFraction(std::uint8_t fraction) const override;
  bool setFaceWidthMin(std::uint32_t pixels) override;
  bool setFaceWidthMax(std::uint32_t pixels) override;

  bool hasSelectedObject() const override;
  const ColorList& selectedColors() const override;

  // The settings-sheet flag: set by the controller and cleared by nothing.
  bool offersSettingsSheet() const override { return true; }
  void showTasksPage() override;
  void showMetadataGenerationPage() override;
  void showMetadataInspectionPage() override;
  void setPropertyPanelParent(HWND parent) override;
  void destroyWizardSession() override;
  void forgetPopup() override;

 private:
  PluginUi& m_ui;
  PluginCalibrationUi m_calibration;
  int m_editKinds = kGeometryDefaultEditKinds;
  int m_selectedKind = 0;
  int m_selectedId = 0;
  HWND m_blockNotifyWindow = nullptr;
};

}  // namespace Ryl
