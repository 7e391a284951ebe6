/*
 * Runs a wizard page as a container: creating and validating it means walking its children in
 * their stored order. It shares the frame's lifetime with CPageDialog, and whichever goes first
 * cuts the link.
 */
#include "plugin_ryl/wizards/dialog/PageElement.h"

#include "platform/window.h"
#include "plugin_ryl/wizards/dialog/PageDialog.h"
#include "plugin_ryl/wizards/dialog/WizardDialog.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

PageElement::PageElement(const cwstring& helpPage) : WizardElement(kKind), m_helpPage(helpPage.toOwned()) {
  m_prevButton.title = cwstring(trWizard(u"Previous"));
  m_nextButton.title = cwstring(trWizard(u"Next"));
  m_finishButton.title = cwstring(trWizard(u"Finish"));
  m_cancelButton.title = cwstring(trWizard(u"Cancel"));
}

PageElement::~PageElement() {
  CPageDialog* frame = m_frame;
  m_frame = nullptr;
  if (frame == nullptr) return;
  // Detaching comes before DestroyWindow(), whose PostNcDestroy would otherwise call back into
  // this half-destroyed element; that call also deletes the frame.
  if (m_ownsWindow && frame->m_hWnd != nullptr) {
    frame->detachPage();
    frame->DestroyWindow();
  } else {
    frame->detachPage();
  }
}

void PageElement::createPage(WizardSession* session, CWnd*) {
  for (const cstring& id : getChildOrder()) {
    const smart_ptr<WizardElement> child = findChild(id);
    if (!child) continue;
    if (CWizardDialog* page = child->getPage()) {
      // Repeated calls are fine: a child that already has a page is only shown again, not created
      // twice.
      if (page->m_hWnd != nullptr) page->ShowWindow(SW_SHOW);
      continue;
    }
    child->createPage(session, m_frame);
  }
  if (session != nullptr && session->ui() != nullptr && m_frame != nullptr) session->ui()->setPageWindow(m_frame, 1);
}

bool PageElement::validate(WizardSession* session, bool show) {
  for (const cstring& id : getChildOrder()) {
    const smart_ptr<WizardElement> child = findChild(id);
    // Stops at the first failure: if the second of three children fails, the third is not asked. A
    // page without children is valid.
    if (child && !child->validate(session, show)) return false;
  }
  return true;
}
