#pragma once
// HeadDetectionDialog: the page of the "headdetection" question. A check box switches the head
// filter on (u); three options choose what it asks for (r): no head ever, a largest head width
// in a range (d1, d2), or a head in the current frame with a width in a range (s1, s2). The
// widths, pixels of the video image, are typed or set by dragging the two head markers of the
// face-width editor (editor-table entry 6, shared and left in the table). Choosing an option
// offers to switch head detection on; leaving the page by Next or Finish with the filter on
// offers that and to widen the global head-width range, and a width the global settings refuse
// is reported.

#include "common/controls/ColoredButton.h"
#include "common/controls/EditIP.h"
#include "common/graphics/SimpleCallback.h"
#include "plugin_ryl/wizards/dialog/WizardDialog.h"

class FaceWidthEditor;
class WizardUiIfc;

class HeadDetectionDialog : public CWizardDialog, public SimpleCallback {
 public:
  static constexpr UINT kTemplate = 1205;
  static constexpr int kIdFilter = 1209;
  static constexpr int kIdOptions[3] = {1206, 1126, 1131};
  // Minimum and maximum of options 2 and 3.
  static constexpr int kIdWidths[2][2] = {{1128, 1130}, {1133, 1135}};
  static constexpr std::uint32_t kFaceSlot = 6;
  static constexpr std::uint32_t kNoEditor = 31;
  static constexpr int kWidthChars = 3;

  HeadDetectionDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~HeadDetectionDialog() override;

  // The markers moved: their widths go into the fields and parameters.
  void notify(void* source) override;
  void detach() override {}
  // The question about head detection and (with `checkWidths`) the global head-width range.
  void checkHeadDetectionSettings(bool checkWidths);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  void OnOK() override {}
  void OnCancel() override {}
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg LRESULT OnPageShown(WPARAM shown, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  WizardUiIfc* ui() const;
  FaceWidthEditor* faceEditor() const;
  std::string parameter(const char* key) const;
  void store(const char* key, const std::string& value);
  void onFilter();
  void chooseOption(int option);
  void onWidth(int option, int side);
  void updateLimits();
  void enableWidths(int option, bool enable);
  void checkOption(int option);

  CEditIP m_widths[2][2];
  CColoredCheckBox m_filter;
  CColoredRadioButton m_options[3];
  bool m_currentHeadOffered = true;
  bool m_updating = false;
};
