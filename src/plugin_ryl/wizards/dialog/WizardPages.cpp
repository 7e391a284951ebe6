/*
 * Ties element kind numbers to page classes by storing one makeWizardPage instance per kind in the
 * factory. The factory later calls the stored function with the session, the frame and the
 * element, and the page's constructor has to create its window, because a page without one is
 * deleted and null returned.
 */
#include "plugin_ryl/wizards/dialog/WizardPages.h"

#include "plugin_ryl/wizards/dialog/CalibWizard.h"
#include "plugin_ryl/wizards/dialog/ClassElements.h"
#include "plugin_ryl/wizards/dialog/ClassPages.h"
#include "plugin_ryl/wizards/dialog/ColorElements.h"
#include "plugin_ryl/wizards/dialog/ConditionElements.h"
#include "plugin_ryl/wizards/dialog/ConditionPages.h"
#include "plugin_ryl/wizards/dialog/CounterElements.h"
#include "plugin_ryl/wizards/dialog/CounterPages.h"
#include "plugin_ryl/wizards/dialog/HeadDetectionElements.h"
#include "plugin_ryl/wizards/dialog/IdleRemovedPage.h"
#include "plugin_ryl/wizards/dialog/PickObjectPage.h"
#include "plugin_ryl/wizards/dialog/SelectColorPage.h"
#include "plugin_ryl/wizards/dialog/StructuralElements.h"
#include "plugin_ryl/wizards/dialog/VideoErrorPage.h"
#include "plugin_ryl/wizards/dialog/WizardPageFactory.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"

// A new page class needs a constructor taking session, parent and element, and a line here;
// without the line its kind shows the plain page.
void registerWizardPages(WizardPageFactory& factory) {
  factory.setMaker(LineConnectionElement::kKind, &makeWizardPage<CLineConnectionDialog>);
  factory.setMaker(LoiteringConditionElement::kKind, &makeWizardPage<CLoiteringConditionDialog>);
  factory.setMaker(ObjectNumberElement::kKind, &makeWizardPage<CObjectNumberDialog>);
  factory.setMaker(TemporalConditionElement::kKind, &makeWizardPage<CTemporalConditionDialog>);
  factory.setMaker(VideoErrorElement::kKind, &makeWizardPage<CVideoErrorDialog>);
  factory.setMaker(ClassificationElement::kKind, &makeWizardPage<ClassificationDialog>);
  factory.setMaker(SelectClassElement::kKind, &makeWizardPage<SelectClassDialog>);
  factory.setMaker(CounterSettingsWizardElement::kKind, &makeWizardPage<CounterSettingsDialog>);
  factory.setMaker(CounterTriggerWizardElement::kKind, &makeWizardPage<CounterTriggerDialog>);
  factory.setMaker(CounterDescriptionWizardElement::kKind, &makeWizardPage<CounterDescriptionDialog>);
  // Two kinds share this page class. Each needs its own entry because makers are looked up by kind
  // number, and the element passed in lets the page tell them apart.
  factory.setMaker(IdleRemovedElement::kIdleKind, &makeWizardPage<IdleRemovedDialog>);
  factory.setMaker(IdleRemovedElement::kRemovedKind, &makeWizardPage<IdleRemovedDialog>);
  factory.setMaker(PickObjectElement::kKind, &makeWizardPage<CPickObjectDialog>);
  factory.setMaker(SelectColorElement::kKind, &makeWizardPage<CSelectColorDialog>);
  factory.setMaker(CalibWizardElement::kKind, &makeWizardPage<CCalibWizard>);
}
