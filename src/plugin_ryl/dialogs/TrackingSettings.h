#pragma once
// TrackingSettings: the "Tracking" page of the settings window (template 1226). It edits the
// tracking mode, the noise-suppression (or shape-smoothing) switch, the range of object areas
// that the tracker accepts and the sensitivity, in the tags the configuration holds. One
// template serves two layouts: the new one for the variant 0x0F, the older one for the others;
// 3D-capable configurations (class 0xD0000, or 0xA0000 from revision 8) name the modes for 3D.
//
// The areas are kept in a base unit: square metres while the use-calibration flag (tag 65) is
// set, else A x percent of the image with A = width x height / 10000 of tag 75. With the scene
// calibrated, the object-size editor's squares show them over the video.

#include <cstdint>

#include "common/controls/ColoredButton.h"
#include "common/controls/EditIP.h"
#include "common/controls/XPGroupBox.h"
#include "plugin_ryl/dialogs/AreaFields.h"
#include "plugin_ryl/dialogs/ConfigDialog.h"

class CTitleDialog;
class GlobalSettingsEditor;
class SettingsUiIfc;

class TrackingSettings : public CConfigDialog {
 public:
  static constexpr UINT kTemplate = 1226;
  enum : int {
    kModeGroup = 1240,
    kOptionGroup = 1241,
    kPeopleMode = 1242,
    kSecondMode = 1067,
    kStandardMode = 1068,
    kFourthMode = 1069,
    kNoiseSuppression = 1075,
    kAreaLabel = 1053,
    kMinTitle = 1016,
    kMaxTitle = 1017,
    kMinArea = 1054,
    kMaxArea = 1056,
    kSensitivityLabel = 1055,
    kSensitivity = 1206,
    kSliderMin = 1020,
    kSliderMax = 1021,
  };

  TrackingSettings(CWnd* parent, SettingsUiIfc* ui);
  ~TrackingSettings() override;

  bool hasPendingChanges() override;
  void activate(bool active) override;
  // Refuses areas that are no numbers, and changed areas beyond the largest area or with a
  // maximum below twice the minimum, with the global settings page's messages.
  bool validateAndStore(CString& message) override;
  void update() override;
  void detachUi() override;
  // From the object-size editor: its squares into the fields; from anyone else: reload (which
  // keeps edits not applied yet).
  void notify(void* sender) override;
  void OnCancel() override;

  float currentMinArea() const { return m_currentMin; }
  float currentMaxArea() const { return m_currentMax; }
  // The mode button selected (0 for none).
  int selectedMode() const;
  static bool isKeyboardHookInstalled();

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  afx_msg void OnReset();
  afx_msg void OnApply();
  afx_msg void OnCancelClicked();
  afx_msg void OnStandardClicked();
  afx_msg void OnSecondClicked();
  afx_msg void OnPeopleClicked();
  afx_msg void OnFourthClicked();
  afx_msg void OnNoiseClicked();
  afx_msg void OnAreaFocus();
  afx_msg void OnMinAreaChanged();
  afx_msg void OnMaxAreaChanged();
  afx_msg void OnMinAreaEnter();
  afx_msg void OnMaxAreaEnter();
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  // TrackingSettingsLayout.cpp
  void setUpControls();
  void layoutByAlgorithm();
  void attachEditor();
  void layoutNew(bool threeD);
  void layoutOlder();
  void layoutModes();
  // TrackingSettingsValues.cpp
  // Every control and working value from the configuration; nothing is left pending.
  void loadConfiguration() override;
  // Edits not applied yet stay; the areas they are compared with follow the configuration.
  void followConfiguration() override;
  // The areas the configuration holds, in the base unit.
  areafields::Areas configuredAreas() const;
  void modesFromConfiguration();
  void selectMode(int id);
  void afterModeOrSwitch();
  void storeAreas(float minimum, float maximum);
  void editorToFields();
  bool differsFromConfiguration() const;
  void setModifiedState(bool modified);
  void writeModes();
  void showAreaFields();
  bool tagPresent(std::uint16_t tag) const;
  bool calibrated() const;
  bool threeDCapable() const;
  bool newLayout() const;
  // A of the base unit: image width x height / 10000 from tag 75.
  float imageShareUnit() const;
  // The largest area the page takes, in its base unit.
  float largestArea() const;
  bool isChecked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }

  GlobalSettingsEditor* m_sizes = nullptr;
  CTitleDialog* m_title = nullptr;
  CXPGroupBox m_modeGroup;
  CXPGroupBox m_optionGroup;
  CColoredRadioButton m_people;
  CColoredRadioButton m_second;
  CColoredRadioButton m_standard;
  CColoredRadioButton m_fourth;
  CColoredButton m_reset;
  CColoredButton m_apply;
  CColoredButton m_cancel;
  CColoredCheckBox m_noise;
  CEditIP m_maxArea;
  CEditIP m_minArea;
  CSliderCtrl m_sensitivity;
  SettingsUiIfc* m_ui;
  float m_currentMin = 0;
  float m_currentMax = 0;
  float m_appliedMin = 0;
  float m_appliedMax = 0;
  bool m_loading = true;
};
