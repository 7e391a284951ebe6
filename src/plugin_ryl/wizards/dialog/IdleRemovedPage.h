#pragma once
// IdleRemovedDialog: the page of the idle-object and removed-object questions. The user chooses
// whether the task reacts to all such objects or only to those that became so in one way
// (stopped or placed, started or taken; element parameter `r` "0", "1", "2"). The page shows
// the debounce times the analytics use for them and offers only the choices whose metadata the
// analytics generate; a stored choice is never changed, a task without one gets the only choice
// there is.

#include "common/controls/ColoredButton.h"
#include "plugin_ryl/wizards/dialog/WizardDialog.h"

class IdleRemovedDialog : public CWizardDialog {
 public:
  static constexpr UINT kTemplate = 1419;
  enum : int {
    kIdHeading = 1419,
    kIdAll = 1207,
    kIdStopped = 1208,
    kIdPlaced = 1209,
    kIdDebounceHeading = 1416,
    kIdFirstDebounce = 1417,
    kIdSecondDebounce = 1418,
  };

  IdleRemovedDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~IdleRemovedDialog() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnAll() { choose(0); }
  afx_msg void OnStopped() { choose(1); }
  afx_msg void OnPlaced() { choose(2); }
  afx_msg LRESULT OnElementPageShown(WPARAM shown, LPARAM value);
  DECLARE_MESSAGE_MAP()

 private:
  void choose(int option);
  // Offers the choices whose metadata is generated (and picks one for a task without a choice).
  void updateAvailability();

  CColoredRadioButton m_options[3];
};
