#pragma once
// InsensitiveAreaDialog: the masks page of the settings window (template 10241), which stands in
// place of the sensitive-area page for the variant 0x0F. Masks are polygons of the image that the
// analytics ignores (tag 68: up to 16 records of 3 to 16 points in 15-bit normalised
// coordinates). They are drawn and moved over the video in the task-geometry editor, which the
// page switches into mask-only editing while it is current; the page lists them, adds and removes
// them, and holds the motion sensitivity (tag 72, class 0xB0C2) or the tracking parameters (tag
// 27, class 0x0008). Nothing reaches the configuration before Apply: a refresh fixes up only the
// page's working values, and only masks of 3 to 16 points inside the image are stored.

#include <cstdint>

#include "common/controls/ColoredButton.h"
#include "common/controls/ColoredListBox.h"
#include "common/controls/EditIP.h"
#include "common/controls/XPGroupBox.h"
#include "common/vcd/config/ZAMConfigRecords.h"
#include "platform/mfc/afx_controls.h"
#include "plugin_ryl/dialogs/ConfigDialog.h"
#include "plugin_ryl/dialogs/OverlayList.h"

class CTitleDialog;
class SettingsUiIfc;

class InsensitiveAreaDialog : public CConfigDialog {
 public:
  static constexpr UINT kTemplate = 10241;
  enum : int {
    kMasksGroup = 10242,
    kListLabel = 10243,
    kAdd = 10244,
    kRemove = 10245,
    kParametersGroup = 10246,
    kDurationLabel = 10247,
    kDistanceLabel = 10248,
    kSensitivityLabel = 10249,
    kMinLabel = 10250,
    kMaxLabel = 10251,
    kSlider = 10252,
    kDurationCheck = 10253,
    kDuration = 10254,
    kDistanceCheck = 10255,
    kDistance = 10256,
    kApply = 10257,
    kCancel = 10258,
    kList = 10259,
  };
  static constexpr int kMaxMasks = 16;
  // Tracking parameters: durations in 1/150 s, distances as stored.
  static constexpr int kShortestDuration = 75;
  static constexpr int kLongestDuration = 300;
  static constexpr int kShortestDistance = 16;
  static constexpr int kLongestDistance = 32;

  // The page's working values of the parameters.
  struct Parameters {
    int sensitivity = 0;
    bool durationOn = false;
    bool distanceOn = false;
    int duration = -1;
    int distance = -1;
    bool operator==(const Parameters&) const = default;
  };

  InsensitiveAreaDialog(CWnd* parent, SettingsUiIfc* ui);
  ~InsensitiveAreaDialog() override;

  bool hasPendingChanges() override;
  // Mask-only editing in the task-geometry editor while current, with the page as its callback.
  // Apply then follows the change test: masks that the editor holds and the configuration does
  // not stay pending.
  void activate(bool active) override;
  void update() override;
  // Refuses masks without a stored form and tracking values outside their limits.
  bool validateAndStore(CString& message) override;
  void notify(void* sender) override;
  void detach() override { m_attached = false; }
  void detachUi() override;
  void OnCancel() override;

  const Parameters& parameters() const { return m_values; }
  // The configuration's parameters as the page shows them: tag 27 with at least one criterion
  // on and its duration and distance within their limits, the sensitivity within the slider's
  // range.
  Parameters configuredParameters() const;
  // The page differs from the configuration.
  bool differsFromConfiguration();
  const OverlayList& masks() const { return m_masks; }
  bool masksShown() const { return m_masksShown; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}

  afx_msg void OnApply();
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnListSelection();
  afx_msg void OnDurationCheck();
  afx_msg void OnDistanceCheck();
  afx_msg void OnDurationChanged();
  afx_msg void OnDistanceChanged();
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  enum class Kind : std::uint8_t { kMotion, kTracking, kMasksOnly };
  Kind kind() const;
  void setUpParameters();
  void loadParameters();
  // The configuration's parameters again, where the user has not edited the page's since they
  // were loaded; edited ones stay.
  void refreshParameters();
  void showParameters();
  void refreshList();
  void selectListed(int position);
  void showPending(bool pending);
  // The mask's overlay in its stored form; false when it has none (no overlay, or not 3 to 16
  // points inside the image). `found` tells whether the overlay exists.
  bool storedMask(int id, ZamPolygon& record, bool& found) const;
  bool masksDiffer() const;

  CEditIP m_durationEdit;
  CEditIP m_distanceEdit;
  CXPGroupBox m_masksGroup;
  CColoredListBox m_list;
  CColoredButton m_apply;
  CColoredButton m_add;
  CColoredButton m_remove;
  CColoredButton m_cancel;
  CSliderCtrl m_slider;
  CXPGroupBox m_parametersGroup;
  CTitleDialog* m_title = nullptr;
  SettingsUiIfc* m_ui;
  Parameters m_values;
  Parameters m_loaded;  // the configuration's, when last loaded
  bool m_attached = false;
  OverlayList m_masks;
  bool m_masksShown = false;
  bool m_loading = false;
};
