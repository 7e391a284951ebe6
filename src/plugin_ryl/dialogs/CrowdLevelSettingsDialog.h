#pragma once
// CCrowdLevelSettingsDialog: the "Crowd Fields" page of the settings window (template 10141). A
// crowd field is a polygon of the image in which the analytics estimates the crowd density; a
// configuration holds at most three, in the slots of the crowd-field record (tag 74 for the
// variant 0x0F, whose coordinates are 15-bit normalised, tag 34 otherwise). The user draws and
// moves the fields as crowd-field overlays of the task-geometry editor over the video; the page
// lists them, adds and removes them, keeps the list and the editor's selection in step, writes
// them on Apply and rebuilds the overlays from the configuration on Cancel. Nothing reaches the
// configuration before Apply, and only fields of 3 to 16 points inside the image reach it.

#include <cstdint>

#include "common/controls/ColoredButton.h"
#include "common/controls/ColoredListBox.h"
#include "common/controls/XPGroupBox.h"
#include "common/vcd/config/ZAMConfigRecords.h"
#include "plugin_ryl/dialogs/ConfigDialog.h"
#include "plugin_ryl/dialogs/GeometryShape.h"
#include "plugin_ryl/dialogs/OverlayList.h"

class CTitleDialog;
class SettingsUiIfc;

class CCrowdLevelSettingsDialog : public CConfigDialog {
 public:
  static constexpr UINT kTemplate = 10141;
  enum : int {
    kGroup = 1146,
    kListLabel = 10145,
    kList = 10148,
    kAdd = 10149,
    kRemove = 10150,
    kApply = 1026,
    kCancel = 2,
  };
  static constexpr int kMaxFields = 3;

  CCrowdLevelSettingsDialog(CWnd* parent, SettingsUiIfc* ui);
  ~CCrowdLevelSettingsDialog() override;

  bool hasPendingChanges() override;
  // Attaches to the task-geometry editor (crowd fields only) or lets go of it.
  void activate(bool active) override;
  // Apply: the listed fields into the slots of the crowd-field record.
  void update() override;
  // Refuses fields of fewer than 3 or more than 16 points or with points outside the image.
  bool validateAndStore(CString& message) override;
  // The editor changed its selection or shapes, or the sheet asks for a refresh.
  void notify(void* sender) override;
  void detach() override { m_attached = false; }
  void detachUi() override;
  // Throws the changes away: the overlays are rebuilt from the configuration.
  void OnCancel() override;

  // The crowd tag of the configuration's version: 74 for the variant 0x0F, else 34.
  std::uint16_t crowdTag() const;
  // The record that Apply would write; `stored` receives the number of fields it holds and
  // `refused` the number of listed fields without a stored form.
  ZamCrowdDensityEstimatorSettings recordToApply(int& stored, int& refused) const;
  // The overlays differ from the stored record.
  bool hasFieldChanges() const;
  const OverlayList& fields() const { return m_fields; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}

  afx_msg void OnApply();
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnListSelection();
  afx_msg void OnMarkModified();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  enum class ShapeState : std::uint8_t { kMissing, kRefused, kStored };
  // The stored form of the field's overlay: none without one, refused when it has no valid
  // stored form.
  ShapeState storedShape(int id) const;
  ShapeState storedShape(int id, std::uint16_t (&x)[GeometryShape::kMaxPoints],
                         std::uint16_t (&y)[GeometryShape::kMaxPoints], int& count) const;
  // Takes the editor's field ids (true when they changed) and marks the fields Apply would refuse.
  bool refreshList();
  void markModified();
  void showClean();
  bool normalised() const;

  CXPGroupBox m_group;
  CColoredListBox m_list;
  CColoredButton m_apply;
  CColoredButton m_add;
  CColoredButton m_remove;
  CColoredButton m_cancel;
  SettingsUiIfc* m_ui;
  bool m_attached = false;
  CTitleDialog* m_title = nullptr;
  OverlayList m_fields;
};
