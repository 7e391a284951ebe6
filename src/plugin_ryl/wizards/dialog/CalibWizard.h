#pragma once
// CCalibWizard: the calibration page of the task wizard (template 1225), the page of the wizard's
// calibration element. The user calibrates the camera for the task by known values, by
// calibration elements drawn over the video and fitted with Calibrate, by the reference cubes
// (cube mode) or by the external self-calibration, on the plug-in's calibration editor. Leaving
// the page by any route stores the camera and the elements in the configuration; leaving it by
// Next, Previous or Finish first asks whether a camera tilted less than 70 degrees should be
// corrected (Yes keeps the page). The page reads and writes no answer of its element.
//
// Modes: 4 element mode, 3 cube mode.

#include <cstdint>

#include "common/controls/ColoredButton.h"
#include "common/controls/ColoredCombo.h"
#include "common/controls/EditIP.h"
#include "common/controls/IconButton.h"
#include "common/controls/XPTheme.h"
#include "common/graphics/SimpleCallback.h"
#include "plugin_ryl/calibration/CameraFields.h"
#include "plugin_ryl/wizards/dialog/WizardDialog.h"

class CalibrationUiIfc;
class SimpleCalibEditor;
class WizardElement;
class WizardSession;

class CCalibWizard : public CWizardDialog, public SimpleCallback {
 public:
  static constexpr UINT kTemplate = 1225;
  enum : int {
    kElementGroup = 1049,
    kLineTool = 1207,
    kVerticalTool = 1208,
    kAngleTool = 1209,
    kCubeTool = 1215,
    kSelfCalibration = 1220,
    kCalibrate = 1101,
    kReset = 1408,
    kSensorCombo = 1409,
    kElementModeCommand = 1204,
    kCubeModeCommand = 1205,
  };
  enum Mode : std::int32_t { kCubeMode = 3, kElementMode = 4 };
  // The tilt below which the task needs another camera position.
  static constexpr float kLowestTaskTilt = 70.0f;

  // Creates the page's window inside `parent` (the page frame), places it by the element's
  // attributes and shows it.
  CCalibWizard(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CCalibWizard() override;

  // Stores the camera, the fixed parameters and the elements in the configuration.
  void OnOK() override;
  void OnCancel() override {}
  void notify(void* sender) override;

  // Refreshes the page from the configuration (tag 76) and the editor.
  void updateControls();
  // The camera check on leaving: false when the user wants to correct a camera tilted below 70
  // degrees (the page stays) or the question cannot be asked.
  bool confirmCameraForTask();
  void enterElementMode();
  void enterCubeMode();
  // Fits the editor's camera to the calibration elements; the residual norm of the camera kept.
  float calibrateCamera();
  // The self-calibration in the page's current mode: a valid result becomes the editor's camera
  // (every parameter held) and reaches the page and the editor; the fields are not reloaded.
  // False, nothing changed, without the library or for a refused result.
  bool selfCalibrateInPlace();

  Mode mode() const { return m_mode; }
  int creationTool() const { return m_fields.tool; }
  CameraFields& fields() { return m_fields; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;

  afx_msg LRESULT OnPageShown(WPARAM shown, LPARAM);
  afx_msg void OnCalibrate();
  afx_msg void OnDeleteElement();
  afx_msg void OnElementValue();
  afx_msg void OnElevation();
  afx_msg void OnTilt();
  afx_msg void OnFocalLength();
  afx_msg void OnSensorAspect();
  afx_msg void OnRoll();
  afx_msg void OnFixed();
  afx_msg void OnLineTool();
  afx_msg void OnVerticalLineTool();
  afx_msg void OnAngleTool();
  afx_msg void OnCubeTool();
  afx_msg void OnSelfCalibration();
  afx_msg void OnReset();
  afx_msg void OnSensorSize();
  DECLARE_MESSAGE_MAP()

 private:
  void setUpControls();
  // The editor's fixed parameters, camera and selected element into the fields.
  void loadFields();
  void toolClicked(int tool);
  void askForTrackingMode();
  bool runSelfCalibration(bool reloadFields);
  void invalidateCanvas();
  void setTranslated(int id, const char16_t* english, int line);

  CalibrationUiIfc* m_ui = nullptr;
  SimpleCalibEditor* m_editor = nullptr;
  CEditIP m_tilt;
  CEditIP m_roll;
  CEditIP m_focal;
  CEditIP m_aspectWidth;
  CEditIP m_aspectHeight;
  CEditIP m_height;
  CEditIP m_element;
  CColoredCombo m_sensor;
  CIconButton m_lineTool;
  CIconButton m_verticalTool;
  CIconButton m_angleTool;
  CIconButton m_cubeTool;
  CIconButton m_selfCalibrationButton;
  CColoredButton m_calibrate;
  CColoredButton m_elementButton;
  Mode m_mode = kElementMode;
  CXPTheme m_theme;
  CameraFields m_fields;
};
