#pragma once
// CVideoErrorDialog: the page of the video-error question. The user ticks the camera faults that
// raise the task's alarm; the page keeps the choice as the bit mask `v` of its element. Which
// faults are offered follows the device's capabilities and the algorithm's variant, and a new
// task starts with a preset choice. A fault that is not offered keeps its bit: an edited task
// keeps what its annotation holds.

#include "common/controls/ColoredButton.h"
#include "plugin_ryl/wizards/dialog/WizardDialog.h"

class CVideoErrorDialog : public CWizardDialog {
 public:
  static constexpr UINT kTemplate = 1035;
  enum : int {
    kIdGlobalChange = 1103,
    kIdTooBright = 1105,
    kIdTooDark = 1106,
    kIdTooNoisy = 1107,
    kIdSignalLoss = 1108,
    kIdReferenceCheck = 1109,
  };
  // The presets of a new task: every fault but the reference check, or without signal loss
  // where the device does not report it.
  static constexpr int kFullPreset = 61;
  static constexpr int kReducedPreset = 29;
  static constexpr int kBoxes = 6;

  CVideoErrorDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CVideoErrorDialog() override;

  int triggerMask() const { return m_mask; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnGlobalChange() { toggle(kIdGlobalChange); }
  afx_msg void OnTooBright() { toggle(kIdTooBright); }
  afx_msg void OnTooDark() { toggle(kIdTooDark); }
  afx_msg void OnTooNoisy() { toggle(kIdTooNoisy); }
  afx_msg void OnSignalLoss() { toggle(kIdSignalLoss); }
  afx_msg void OnReferenceCheck() { toggle(kIdReferenceCheck); }
  DECLARE_MESSAGE_MAP()

 private:
  // The box's bit in the mask; -1 for a control that is none of the boxes.
  static int bitOf(int id);
  void toggle(int id);

  CColoredCheckBox m_boxes[kBoxes];
  int m_mask = 0;
};
