#pragma once
// IdleRemovedParameters: the "Idle/Removed" page of the settings window (template 1417). It
// edits how the analytics treat tracked objects that stop and static objects that are placed or
// taken: two debounce times, the switches that make the camera generate those metadata events,
// and, on 3D-capable configurations, the range of areas of static objects. Everything lives in
// tag 69. The areas are kept in the tracking page's base unit; the object-size editor's squares
// show them over the video.

#include <cstdint>

#include "common/controls/ColoredButton.h"
#include "common/controls/EditIP.h"
#include "common/controls/XPGroupBox.h"
#include "plugin_ryl/dialogs/AreaFields.h"
#include "plugin_ryl/dialogs/ConfigDialog.h"

class CTitleDialog;
class GlobalSettingsEditor;
class SettingsUiIfc;

class IdleRemovedParameters : public CConfigDialog {
 public:
  static constexpr UINT kTemplate = 1417;
  enum : int {
    kTrackedGroup = 1412,
    kTrackedLabel = 1418,
    kTrackedDebounce = 1055,
    kTrackedNote = 1419,
    kStartedStopped = 1414,
    kStaticGroup = 1413,
    kPlacedTaken = 1415,
    kStaticLabel = 1416,
    kStaticDebounce = 1057,
    kAreaLabel = 1053,
    kMinTitle = 1016,
    kMaxTitle = 1017,
    kMinArea = 1054,
    kMaxArea = 1056,
  };
  static constexpr int kShortestDebounce = 1;
  static constexpr int kLongestDebounce = 64800;

  IdleRemovedParameters(CWnd* parent, SettingsUiIfc* ui);
  ~IdleRemovedParameters() override;

  bool hasPendingChanges() override;
  void activate(bool active) override;
  // Refuses debounce times that are no numbers or, typed, lie outside 1 to 64800 seconds, the
  // areas as the tracking page does, and a configuration that cannot hold tag 69 while it has
  // none; each with its message.
  bool validateAndStore(CString& message) override;
  // Writes tag 69; a configuration without the record gets it, as the calibration page adds its
  // tag to the block.
  void update() override;
  void detachUi() override;
  // From the object-size editor: its squares into the area fields; from anyone else: reload
  // (which keeps edits not applied yet).
  void notify(void* sender) override;
  void OnCancel() override;

  // The debounce times as typed, in seconds.
  int trackedDebounce() const { return m_trackedDebounce; }
  int staticDebounce() const { return m_staticDebounce; }
  float currentMinArea() const { return m_currentMin; }
  float currentMaxArea() const { return m_currentMax; }
  static bool isKeyboardHookInstalled();

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  afx_msg void OnReset();
  afx_msg void OnApply();
  afx_msg void OnCancelClicked();
  afx_msg void OnStartedStoppedClicked();
  afx_msg void OnPlacedTakenClicked();
  afx_msg void OnTrackedDebounceChanged();
  afx_msg void OnStaticDebounceChanged();
  afx_msg void OnAreaFocus();
  afx_msg void OnMinAreaChanged();
  afx_msg void OnMaxAreaChanged();
  afx_msg void OnMinAreaEnter();
  afx_msg void OnMaxAreaEnter();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  void setUpControls();
  void layout();
  // Every control and working value from the configuration; nothing is left pending.
  void loadConfiguration() override;
  // Edits not applied yet stay; the areas they are compared with follow the configuration.
  void followConfiguration() override;
  // The areas tag 69 holds, in the base unit (the defaults without areas or without the tag).
  areafields::Areas configuredAreas() const;
  void loadSwitches();
  void storeAreas(float minimum, float maximum);
  void editorToFields();
  bool differsFromConfiguration() const;
  void setModifiedState(bool modified);
  void showAreaFields();
  bool tagPresent(std::uint16_t tag) const;
  bool calibrated() const;
  bool threeDCapable() const;
  float imageShareUnit() const;
  // The largest area the page takes, in its base unit.
  float largestArea() const;
  // A debounce text in seconds (0 for no number); far beyond the bounds it stays beyond them.
  static int debounceOf(const CEditIP& field);
  // Whether the configuration holds tag 69, or may be given it.
  bool recordStorable() const;
  bool isChecked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }

  CTitleDialog* m_title = nullptr;
  CXPGroupBox m_trackedGroup;
  CXPGroupBox m_staticGroup;
  CColoredButton m_reset;
  CColoredButton m_apply;
  CColoredButton m_cancel;
  CColoredCheckBox m_startedStopped;
  CColoredCheckBox m_placedTaken;
  CEditIP m_trackedField;
  CEditIP m_staticField;
  CEditIP m_maxArea;
  CEditIP m_minArea;
  SettingsUiIfc* m_ui;
  GlobalSettingsEditor* m_sizes = nullptr;
  float m_currentMin = 0;
  float m_currentMax = 0;
  float m_appliedMin = 0;
  float m_appliedMax = 0;
  bool m_loading = true;
  bool m_areas = false;
  int m_trackedDebounce = 0;
  int m_staticDebounce = 0;
};
