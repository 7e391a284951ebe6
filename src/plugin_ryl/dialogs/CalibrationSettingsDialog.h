#pragma once
// CCalibrationSettingsDialog: the "Calibration" page of the settings window (template 1038). The
// user calibrates the camera by known values (tilt, roll, elevation, focal length, sensor size
// and aspect, each parameter fixed or left to the fit), by calibration elements of known size
// drawn over the video in the calibration editor and fitted with Calibrate, by aligning the
// editor's reference cubes with the scene (cube mode), or by the external self-calibration. A
// verification mode draws measuring elements that only show what the camera makes of them.
//
// Apply validates the fields and stores the camera, the fixed parameters and the elements in
// the configuration (tag 32, and tag 65 or the camera-parameters record of tags 0 and 36).
//
// Modes: 4 element mode, 5 verification mode, 3 cube mode, 2 cube verification mode.

#include <cstdint>

#include "common/controls/ColoredButton.h"
#include "common/controls/ColoredCombo.h"
#include "common/controls/EditIP.h"
#include "common/controls/IconButton.h"
#include "common/controls/IconLabel.h"
#include "common/controls/XPGroupBox.h"
#include "plugin_ryl/calibration/CameraFields.h"
#include "plugin_ryl/dialogs/ConfigDialog.h"

class CalibrationUiIfc;
class CTitleDialog;
class SettingsUiIfc;
class SimpleCalibEditor;

class CCalibrationSettingsDialog : public CConfigDialog {
 public:
  static constexpr UINT kTemplate = 1038;
  enum : int {
    kElementGroup = 1049,
    kCameraGroup = 1044,
    kLineTool = 1207,
    kVerticalTool = 1208,
    kAngleTool = 1209,
    kCubeTool = 1215,
    kSelfCalibration = 1220,
    kVerify = 1213,
    kCalibrate = 1101,
    kAdapt = 1108,
    kQuality = 1218,
    kError = 1219,
    kSensorCombo = 1212,
    kNoDefault = 1102,  // a default id that no control carries
    kElementModeCommand = 1204,
    kCubeModeCommand = 1205,
    kVerifyModeCommand = 1206,
  };
  enum Mode : std::int32_t { kCubeVerifyMode = 2, kCubeMode = 3, kElementMode = 4, kVerifyMode = 5 };
  // The bit of the UI's display flags that switches on the quality display.
  static constexpr std::uint32_t kQualityDisplay = 0x80000000u;
  // The sensor combo's left edge (client pixels) while it shows the device's sensor size.
  static constexpr int kWideSensorLeft = 115;

  CCalibrationSettingsDialog(CWnd* parent, SettingsUiIfc* ui);
  ~CCalibrationSettingsDialog() override;

  bool hasPendingChanges() override;
  void activate(bool active) override;
  bool validateAndStore(CString& message) override;
  void update() override;
  void OnCancel() override;
  // The sheet's refresh: updateControls.
  void reload() override { updateControls(); }
  void detachUi() override;
  void notify(void* sender) override;

  // Refreshes the page from the configuration (tag 76) and the editor.
  void updateControls();
  // Shows or hides the title panel with the page, after the dialog's own handling (no message
  // routes to it).
  void OnShowWindow(BOOL show, UINT status);
  const CToolTipCtrl& tooltip() const { return m_tooltip; }
  CWnd* titlePanel() const;
  void selfCalibrate();
  bool differsFromStored() const;
  void setPendingChanges(bool pending);

  Mode mode() const { return m_mode; }
  int creationTool() const { return m_fields.tool; }
  CameraFields& fields() { return m_fields; }
  const CameraFields& fields() const { return m_fields; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  afx_msg void OnVerify();
  afx_msg void OnCalibrate();
  afx_msg void OnDeleteElement();
  afx_msg void OnAdaptElements();
  afx_msg void OnElementValue();
  afx_msg void OnElevation();
  afx_msg void OnTilt();
  afx_msg void OnFocalLength();
  afx_msg void OnSensorAspect();
  afx_msg void OnRoll();
  afx_msg void OnFieldChange();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg void OnApply();
  afx_msg void OnFixed();
  afx_msg void OnLineTool();
  afx_msg void OnVerticalLineTool();
  afx_msg void OnAngleTool();
  afx_msg void OnCubeTool();
  afx_msg void OnSelfCalibration();
  afx_msg void OnSensorSize();
  afx_msg void OnCancelClicked();
  DECLARE_MESSAGE_MAP()

 public:
  void enterElementMode();
  void enterVerifyMode();
  void enterCubeMode();
  void enterCubeVerifyMode();
  void resetCalibration();

 private:
  // CalibrationSettingsModes.cpp
  void setModeTexts(bool verification, bool cube);
  void toolClicked(int tool);
  void enableCalibrationControls(bool enable);
  void calibrateCamera();
  void invalidateCanvas();
  void markChanged();
  void showSelfCalibrationButton();
  // The sensor and focal controls by what the device reports (tag 76): shown or hidden, or with
  // the quality display enabled or disabled.
  void showOpticsControls(bool sensorEditable);
  void setUpTooltip();
  void setUpControls();
  void setTranslated(int id, const char16_t* english, int line);

  SimpleCalibEditor* m_editor = nullptr;
  SettingsUiIfc* m_ui;
  CalibrationUiIfc* m_calibrationUi = nullptr;
  CXPGroupBox m_elementGroup;
  CXPGroupBox m_cameraGroup;
  CEditIP m_tilt;
  CEditIP m_roll;
  CEditIP m_focal;
  CEditIP m_aspectWidth;
  CEditIP m_aspectHeight;
  CEditIP m_height;
  CEditIP m_element;
  CColoredButton m_apply;
  CColoredButton m_cancel;
  CColoredButton m_verify;
  CColoredButton m_calibrate;
  CColoredButton m_elementButton;
  CColoredButton m_adapt;
  CIconButton m_lineTool;
  CIconButton m_verticalTool;
  CIconButton m_angleTool;
  CIconButton m_cubeTool;
  CIconButton m_selfCalibrationButton;
  CIconLabel m_quality;
  CIconLabel m_error;
  CColoredCombo m_sensor;
  CXPTheme m_theme;
  CTitleDialog* m_title = nullptr;
  CToolTipCtrl m_tooltip;
  cwstring m_subtitleHint;
  Mode m_mode = kElementMode;
  CameraFields m_fields;
};
