/*
 * Connects element kinds with the functions that build their dialog pages. All these functions are
 * instances of one template, makePage, and differ only in the page class. The area, removed-object
 * and idle-object kinds share CSelectAreaDialog, so a change to that page affects all three
 * questions.
 */
#include "plugin_ryl/wizards/dialog/SelectionPages.h"

#include "plugin_ryl/wizards/dialog/CrowdPages.h"
#include "plugin_ryl/wizards/dialog/GeometryElements.h"
#include "plugin_ryl/wizards/dialog/HeadDetectionElements.h"
#include "plugin_ryl/wizards/dialog/HeadDetectionPage.h"
#include "plugin_ryl/wizards/dialog/ObjectConstraintsElement.h"
#include "plugin_ryl/wizards/dialog/ObjectConstraintsPage.h"
#include "plugin_ryl/wizards/dialog/SelectAreaPage.h"
#include "plugin_ryl/wizards/dialog/SelectLinesPage.h"
#include "plugin_ryl/wizards/dialog/SelectTrajectoryPage.h"
#include "plugin_ryl/wizards/dialog/WizardPageFactory.h"

namespace {

// The page of a class for the element; null when its window could not be made.
template <class Page>
CWizardDialog* makePage(WizardSession* session, CWnd* parent, WizardElement* element) {
  // A constructor cannot return a failure, so the window handle is tested afterwards. A page
  // without a window is deleted here and the caller gets null; otherwise no pointer to the page is
  // kept here.
  auto* page = new Page(session, parent, element);
  if (page->m_hWnd == nullptr) {
    delete page;
    return nullptr;
  }
  return page;
}

}  // namespace

void registerSelectionPages(WizardPageFactory& factory) {
  factory.setMaker(SelectLinesElement::kKind, &makePage<CSelectLinesDialog>);
  factory.setMaker(SelectAreaElement::kKind, &makePage<CSelectAreaDialog>);
  factory.setMaker(RemovedObjectElement::kKind, &makePage<CSelectAreaDialog>);
  factory.setMaker(IdleObjectElement::kKind, &makePage<CSelectAreaDialog>);
  factory.setMaker(SelectTrajectoryElement::kKind, &makePage<CSelectTrajectoryDialog>);
  factory.setMaker(SelectCrowdAreaElement::kKind, &makePage<CSelectCrowdAreaDialog>);
  factory.setMaker(CrowdDensityElement::kKind, &makePage<CrowdDensityDialog>);
  factory.setMaker(ObjectConstraintsElement::kKind, &makePage<CObjectConstraintsDialog>);
  factory.setMaker(HeadDetectionElement::kKind, &makePage<HeadDetectionDialog>);
}
