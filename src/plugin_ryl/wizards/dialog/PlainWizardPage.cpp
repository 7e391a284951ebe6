/*
 * Shows an element's title as a simple page and chooses which page an element kind gets. The
 * factory looks up a maker by kind and falls back to createPlainPage when none is registered. The
 * plain page creates its window in its constructor, so createPlainPage checks the handle
 * afterwards and gives callers either a page with a window or null.
 */
#include "plugin_ryl/wizards/dialog/PlainWizardPage.h"

#include "common/controls/ApplicationFont.h"
#include "common/util/TextFitChecker.h"
#include "common/wizard/template/WizardElement.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardPageFactory.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

CPlainWizardPage::CPlainWizardPage(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kDialogPlainPage, parent) {
  m_session = session;
  m_we = element;
  // Create runs OnInitDialog before it returns, so the session must be set by now. On failure the
  // handle stays null, which is how createPlainPage notices it.
  if (!Create(kDialogPlainPage, parent)) return;
  placeFromAttributes(element);
  const cwstring title = element != nullptr ? element->getAttribute("title") : cwstring();
  TextFitChecker::instance().setWindowText(::GetDlgItem(m_hWnd, kIdPlainPageText), title.c_str(),
                                           u"m_we->getAttribute(\"title\")", u"PlainWizardPage.cpp", __LINE__);
  ShowWindow(SW_SHOW);
}

CPlainWizardPage::~CPlainWizardPage() = default;

BOOL CPlainWizardPage::OnInitDialog() {
  if (m_session != nullptr && m_session->ui() != nullptr) {
    // The session's font is handed to the child windows one by one through the callback.
    EnumChildWindows(m_hWnd, &TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(m_session->ui()->getNormalFont()));
  }
  return CDialog::OnInitDialog();
}

void WizardPageFactory::setMaker(std::int32_t kind, Maker make) {
  // Registering null removes the maker, so the kind goes back to the plain page. A second maker
  // for the same kind replaces the first.
  if (make == nullptr) {
    m_makers.erase(kind);
  } else {
    m_makers[kind] = make;
  }
}

WizardPageFactory::Maker WizardPageFactory::maker(std::int32_t kind) const {
  const auto found = m_makers.find(kind);
  return found != m_makers.end() ? found->second : nullptr;
}

CWizardDialog* WizardPageFactory::createPage(WizardSession* session, CWnd* parent, WizardElement* element) const {
  // The kind is read from the element, so without one there is nothing to choose by.
  if (element == nullptr) return nullptr;
  const Maker make = maker(element->getKind());
  return make != nullptr ? make(session, parent, element) : createPlainPage(session, parent, element);
}

CWizardDialog* createPlainPage(WizardSession* session, CWnd* parent, WizardElement* element) {
  auto* page = new CPlainWizardPage(session, parent, element);
  if (page->m_hWnd == nullptr) {
    // No window exists at this point to destroy the object later, so it is deleted here.
    delete page;
    return nullptr;
  }
  return page;
}
