#pragma once
// The pages of the counting wizards. CounterSettingsDialog: the counter's maximum (a whole
// number up to a thousand million), an alarm on reaching it, and whether counting then restarts
// or stops. CounterTriggerDialog: whether objects count when they cross lines or when they enter
// a field. CounterDescriptionDialog: a name for the counter of each counted line (at most three,
// each counting "In" or "Out") and for the counter of objects inside the room that lines of both
// directions enclose, and the choice of one of those counters; it has the session write the task
// whenever it is shown and whenever a name is confirmed, so the counters appear on the video.
// Every answer goes into the element's parameters at once.

#include "common/controls/ColoredButton.h"
#include "common/controls/ColoredEdit.h"
#include "common/controls/EditIP.h"
#include "plugin_ryl/wizards/dialog/WizardDialog.h"

class CounterSettingsDialog : public CWizardDialog {
 public:
  static constexpr UINT kTemplate = 1243;
  enum : int {
    kIdHeading = 1400,
    kIdAlarm = 1407,
    kIdMaximumCaption = 1120,
    kIdMaximum = 1403,
    kIdRestart = 1401,
    kIdStop = 1402,
  };
  static constexpr int kMaximumLength = 10;

  CounterSettingsDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CounterSettingsDialog() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnRestart();
  afx_msg void OnStop();
  afx_msg void OnAlarm();
  afx_msg void OnMaximumChanged();
  afx_msg LRESULT OnElementPageShown(WPARAM shown, LPARAM value);
  DECLARE_MESSAGE_MAP()

 private:
  CColoredCheckBox m_alarm;
  CColoredRadioButton m_restart;
  CColoredRadioButton m_stop;
  CEditIP m_maximum;
};

class CounterTriggerDialog : public CWizardDialog {
 public:
  static constexpr UINT kTemplate = 1244;
  enum : int { kIdLines = 1404, kIdField = 1405 };

  CounterTriggerDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CounterTriggerDialog() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnLines();
  afx_msg void OnField();
  DECLARE_MESSAGE_MAP()

 private:
  CColoredRadioButton m_lines;
  CColoredRadioButton m_field;
};

class CounterDescriptionDialog : public CWizardDialog {
 public:
  static constexpr UINT kTemplate = 1245;
  static constexpr int kRows = 4;       // three lines and the room inside
  static constexpr int kLineRows = 3;
  static constexpr int kInsideRow = 3;
  // The controls of each row: option button, label, name field, direction box (none inside).
  static constexpr int kOptionIds[kRows] = {1108, 1109, 1110, 1130};
  static constexpr int kLabelIds[kRows] = {1406, 1125, 1128, 1131};
  static constexpr int kNameIds[kRows] = {1405, 1126, 1129, 1132};
  static constexpr int kDirectionIds[kLineRows] = {1404, 1164, 1165};
  // A counter's name is shown on the video: at most this many characters.
  static constexpr unsigned int kMaxNameLength = 30;

  CounterDescriptionDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CounterDescriptionDialog() override;

  // Fills and shows the line rows from the parameters, chooses a row and writes the task.
  void refreshRows();

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnOption1() { chooseRow(0); }
  afx_msg void OnOption2() { chooseRow(1); }
  afx_msg void OnOption3() { chooseRow(2); }
  afx_msg void OnOptionInside() { chooseRow(kInsideRow); }
  afx_msg void OnName1() { confirmName(0); }
  afx_msg void OnName2() { confirmName(1); }
  afx_msg void OnName3() { confirmName(2); }
  afx_msg void OnNameInside() { confirmName(kInsideRow); }
  afx_msg void OnDirection1() { directionChanged(0); }
  afx_msg void OnDirection2() { directionChanged(1); }
  afx_msg void OnDirection3() { directionChanged(2); }
  afx_msg LRESULT OnElementPageShown(WPARAM shown, LPARAM value);
  DECLARE_MESSAGE_MAP()

 private:
  void showRow(int row, bool show);
  // Row 0 to 2 from its line id; false (the row hidden) without one.
  bool fillLineRow(int row);
  void chooseRow(int row);
  void confirmName(int row);
  void directionChanged(int row);
  // Decides `c4` from the direction boxes and shows or hides the inside row.
  void updateInsideRow();
  void showInsideRow();
  // Decides `l` and refreshes the wizard's buttons.
  void updateSelectionFlag();
  void clearSelection();
  // The option button of the row is the only one checked.
  void checkOnly(int row);

  CColoredRadioButton m_options[kRows];
  CColoredEdit m_names[kRows];
  CComboBox m_directions[kLineRows];
};
