#pragma once
// CPlainWizardPage: the element page that stands in for a question's own page until that page
// is registered in the WizardPageFactory: the element's title text, placed like every page.

#include "plugin_ryl/wizards/dialog/WizardDialog.h"

class CPlainWizardPage : public CWizardDialog {
 public:
  // Creates and shows the page inside `parent`.
  CPlainWizardPage(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CPlainWizardPage() override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
};
