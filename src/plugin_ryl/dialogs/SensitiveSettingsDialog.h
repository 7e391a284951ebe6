#pragma once
// CSensitiveSettingsDialog: the "Sensitive Area" page of the settings window (template 1023). The
// sensitive area is a mask of image cells: the analytics only looks at the cells that are set.
// The user paints it over the video with the block editor; the page chooses the block editor's
// tool, offers Set All and Clear All, and applies the edited mask to the configuration's
// camera-parameters record (tag 0 or 36) or throws it away. The block editor holds the working
// mask and a backup of the last applied one; the page keeps no copy of its own.

#include <cstdint>

#include "common/controls/ColoredButton.h"
#include "common/controls/ColoredCombo.h"
#include "common/controls/XPGroupBox.h"
#include "plugin_ryl/dialogs/ConfigDialog.h"

class C_BlockEditor;
class CTitleDialog;
class SettingsUiIfc;

class CSensitiveSettingsDialog : public CConfigDialog {
 public:
  static constexpr UINT kTemplate = 1023;
  enum : int {
    kToolGroup = 1146,
    kTool = 1094,
    kClearAll = 4,
    kSetAll = 3,
    kApply = 1026,
    kCancel = 2,
  };

  CSensitiveSettingsDialog(CWnd* parent, SettingsUiIfc* ui, C_BlockEditor* blockEditor);
  ~CSensitiveSettingsDialog() override;

  bool hasPendingChanges() override;
  // The base's keyboard hook; leaving, the block editor no longer reports to the page.
  void activate(bool active) override;
  // Apply: the block editor's mask becomes its backup and goes into the camera-parameters
  // record, whose mask bit is set so that the mask is stored.
  void update() override;
  // Refuses without a block editor whose grid is valid, or without a camera-parameters record
  // in the configuration.
  bool validateAndStore(CString& message) override;
  void detachUi() override;
  // Cancel: the block editor returns to the mask of the last Apply.
  void OnCancel() override;

  // The block-editor tool of each position of the tool list.
  static int toolOfPosition(int position) { return position - 1; }
  C_BlockEditor* blockEditor() const { return m_blocks; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}

  afx_msg void OnClearAll();
  afx_msg void OnSetAll();
  afx_msg void OnApply();
  afx_msg void OnToolChange();
  afx_msg void OnMaskChanged();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  void showPending(bool pending, UINT defaultId);
  void redrawCanvas();

  C_BlockEditor* m_blocks;
  CXPGroupBox m_toolGroup;
  CColoredCombo m_tool;
  CColoredButton m_clearAll;
  CColoredButton m_setAll;
  CColoredButton m_apply;
  CColoredButton m_cancel;
  CTitleDialog* m_title = nullptr;
  SettingsUiIfc* m_ui;
};
