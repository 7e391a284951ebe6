#pragma once
// GlobalSettings: the "Global Settings" page of the settings window (template 1001). It edits
// the settings of the whole scene: the range of object areas, head detection with the range of
// head widths, the debounce time of idle and removed objects, and the function switches (idle and
// removed object detection, image stabilization, enhanced separation, enhanced noise
// suppression, face detection). It touches only the tags the configuration holds.
//
// Two editors over the video work with it: the object-size editor (slot 2), whose squares show
// the area limits, and the face-width editor (slot 6), whose markers show the head widths.
// Configurations with the camera calibration record (tag 65) get the calibration layout: the
// calibration status and the face-detection switch only.
//
// Reloading changes only the page's working values; the configuration is written by Apply
// (update) alone.

#include <cstdint>

#include "common/controls/ColoredButton.h"
#include "common/controls/EditIP.h"
#include "common/controls/XPGroupBox.h"
#include "plugin_ryl/dialogs/ConfigDialog.h"

class CTitleDialog;
class FaceWidthEditor;
class GlobalSettingsEditor;
class SettingsUiIfc;

class GlobalSettings : public CConfigDialog {
 public:
  static constexpr UINT kTemplate = 1001;
  // Controls.
  enum : int {
    kAreaGroup = 1052,
    kMinTitle = 1016,
    kMaxTitle = 1017,
    kAreaLabel = 1053,
    kMinArea = 1054,
    kMaxArea = 1055,
    kHeadGroup = 1060,
    kFaceDetection = 1070,
    kHeadDetection = 1068,
    kWidthMinTitle = 1018,
    kWidthMaxTitle = 1019,
    kWidthLabel = 1059,
    kMinWidth = 1061,
    kMaxWidth = 1062,
    kFunctionGroup = 1056,
    kIdle = 1064,
    kDebounceLabel = 1058,
    kDebounce = 1057,
    kRemoved = 1065,
    kStabilization = 1066,
    kSeparation = 1069,
    kNoiseSuppression = 1410,
    kUseCalibration = 1067,
    kCalibrationHint = 1063,
  };
  static constexpr int kLargestDebounce = 64800;

  GlobalSettings(CWnd* parent, SettingsUiIfc* ui);
  ~GlobalSettings() override;

  bool hasPendingChanges() override;
  void activate(bool active) override;
  void update() override;
  bool validateAndStore(CString& message) override;
  void detachUi() override;
  void notify(void* sender) override;
  void OnCancel() override;

  // The working values (square metres, seconds, pixels).
  float currentMinArea() const { return m_currentMin; }
  float currentMaxArea() const { return m_currentMax; }
  float currentDebounce() const { return m_currentDebounce; }
  int currentMinWidth() const { return m_currentMinWidth; }
  int currentMaxWidth() const { return m_currentMaxWidth; }
  static bool isKeyboardHookInstalled();

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  afx_msg void OnReset();
  afx_msg void OnApply();
  afx_msg void OnCancelClicked();
  afx_msg void OnSwitchClicked();
  afx_msg void OnFaceDetectionClicked();
  afx_msg void OnUseCalibrationClicked();
  afx_msg void OnHeadDetectionClicked();
  afx_msg void OnAreaFocus();
  afx_msg void OnWidthFocus();
  afx_msg void OnMinAreaEnter();
  afx_msg void OnMaxAreaEnter();
  afx_msg void OnMinWidthEnter();
  afx_msg void OnMaxWidthEnter();
  afx_msg void OnMinAreaChanged();
  afx_msg void OnMaxAreaChanged();
  afx_msg void OnDebounceChanged();
  afx_msg void OnMinWidthChanged();
  afx_msg void OnMaxWidthChanged();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  // GlobalSettingsLayout.cpp
  void setTexts();
  void setUpFields();
  void loadSwitches();
  void layoutByConfiguration();
  void layoutCalibration();
  void layoutSettings();
  std::u16string calibrationStatus() const;
  void enableWidthControls(bool enabled);
  // GlobalSettingsValues.cpp
  // The values the configuration holds: debounce (s), areas (square metres), head widths (px).
  struct Configured {
    float debounce;
    float minimum;
    float maximum;
    int minWidth;
    int maxWidth;
  };
  Configured configuredValues() const;
  // Every control and working value from the configuration; nothing is left pending.
  void loadConfiguration() override;
  // Edits not applied yet stay; the values they are compared with follow the configuration.
  void followConfiguration() override;
  // The pair settled into the working values, the squares and (when corrected) the fields.
  void settleAreas(float minimum, float maximum);
  void writeAreas();
  void writeSwitches();
  bool differsFromConfiguration() const;
  void markModified();
  void setModifiedState(bool modified);
  void showAreaFields(const char16_t* format);
  void setSizesCallback(bool mine);
  bool tagPresent(std::uint16_t tag) const;

  GlobalSettingsEditor* m_sizes = nullptr;
  CTitleDialog* m_title = nullptr;
  CXPGroupBox m_areaGroup;
  CXPGroupBox m_headGroup;
  CXPGroupBox m_functionGroup;
  CEditIP m_maxArea;
  CEditIP m_minArea;
  CEditIP m_maxWidth;
  CEditIP m_minWidth;
  CEditIP m_debounce;
  CColoredButton m_reset;
  CColoredButton m_apply;
  CColoredButton m_cancel;
  CColoredCheckBox m_useCalibration;
  CColoredCheckBox m_faceDetection;
  CColoredCheckBox m_headDetection;
  CColoredCheckBox m_idle;
  CColoredCheckBox m_removed;
  CColoredCheckBox m_stabilization;
  CColoredCheckBox m_separation;
  CColoredCheckBox m_noiseSuppression;
  SettingsUiIfc* m_ui;
  FaceWidthEditor* m_faces = nullptr;
  bool m_loading = true;
  int m_focusMode = 1;
  float m_currentMin = 0;
  float m_currentMax = 0;
  float m_appliedMin = 0;
  float m_appliedMax = 0;
  float m_currentDebounce = 0;
  float m_appliedDebounce = 0;
  int m_appliedMinWidth = 0;
  int m_appliedMaxWidth = 0;
  int m_currentMinWidth = 0;
  int m_currentMaxWidth = 0;
};
