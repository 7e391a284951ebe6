#pragma once
// PluginSettingsUi: the UI controller as the settings window, its pages, the information window
// and the popup see it (SettingsUiIfc). The geometry calls go to the task-geometry editor of slot
// 0 and the block editor's notify window to the block editor of slot 3.

#include <cstdint>
#include <map>

#include "plugin_ryl/PluginCalibrationUi.h"
#include "plugin_ryl/dialogs/GeometryEditorLink.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"

namespace Ryl {

class PluginUi;

class PluginSettingsUi final : public SettingsUiIfc {
 public:
  explicit PluginSettingsUi(PluginUi& ui) : m_ui(ui), m_calibration(ui) {}

  CanvasLock* windowLock() const override;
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
  void setBlockEditorNotifyWindow(HWND window) override;
  HWND blockEditorNotifyWindow() const;

  void setGeometryEditKinds(int kinds) override;
  bool getGeometryOverlayIds(int kind, int* ids, int& count) const override;
  bool selectGeometryOverlay(int kind, int id) override;
  int selectedGeometryId(int kind) const override;
  void setGeometryCallback(SimpleCallback* callback) override { geometry().setCallback(callback); }
  bool isGeometryEditor(const void* sender) const override { return geometry().isEditor(sender); }
  void removeGeometryCallback(SimpleCallback* callback) override { geometry().removeCallback(callback); }
  void setGeometryMaskEditMode(bool on) override { geometry().setMaskEditMode(on); }
  bool createGeometryCrowdField() override { return geometry().createCrowdField(); }
  bool createGeometryMask() override { return geometry().createMask(); }
  void deleteSelectedGeometry() override { geometry().deleteSelected(); }
  bool geometryShape(int kind, int id, GeometryShape& shape) const override {
    return geometry().shape(kind, id, shape);
  }
  void updateCrowdFieldOverlays(const ZamCrowdDensityEstimatorSettings& record) override {
    geometry().updateCrowdFieldOverlays(record);
  }
  void updateMaskOverlays(const ZamPolygonList& record) override { geometry().updateMaskOverlays(record); }
  void invalidateGeometry() override { geometry().invalidate(); }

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
  // The task-geometry editor of slot 0 (a link without an editor when the slot holds none).
  GeometryEditorLink geometry() const;
};

}  // namespace Ryl
