#include "plugin_ryl/wizards/dialog/WizardPages.h"

#include "plugin_ryl/wizards/dialog/ConditionElements.h"
#include "plugin_ryl/wizards/dialog/ConditionPages.h"
#include "plugin_ryl/wizards/dialog/VideoErrorPage.h"
#include "plugin_ryl/wizards/dialog/WizardPageFactory.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"

void registerWizardPages(WizardPageFactory& factory) {
  factory.setMaker(LineConnectionElement::kKind, &makeWizardPage<CLineConnectionDialog>);
  factory.setMaker(LoiteringConditionElement::kKind, &makeWizardPage<CLoiteringConditionDialog>);
  factory.setMaker(ObjectNumberElement::kKind, &makeWizardPage<CObjectNumberDialog>);
  factory.setMaker(TemporalConditionElement::kKind, &makeWizardPage<CTemporalConditionDialog>);
  factory.setMaker(VideoErrorElement::kKind, &makeWizardPage<CVideoErrorDialog>);
}
