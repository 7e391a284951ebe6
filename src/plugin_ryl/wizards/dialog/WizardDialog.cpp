#include "plugin_ryl/wizards/dialog/WizardDialog.h"

#include <algorithm>

#include "common/graphics/WindowLockScope.h"
#include "common/wizard/template/WizardElement.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"
#include "plugin_ryl/wizards/dialog/WizardXml.h"

BEGIN_MESSAGE_MAP(CWizardDialog, CDialog)
  ON_WM_HELPINFO()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

// An attribute read as a decimal integer (a text that is no number reads as 0).
long long attributeNumber(WizardElement& element, const char* name) {
  const cwstring value = element.getAttribute(name);
  return attributeAsInt(cstring(value.c_str()).c_str());
}

}  // namespace

CWizardDialog::CWizardDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CWizardDialog::~CWizardDialog() {
  if (m_we != nullptr && m_we->getPage() == this) m_we->setPage(nullptr);
}

void CWizardDialog::placeFromAttributes(WizardElement* element) {
  m_we = element;
  if (element == nullptr || m_hWnd == nullptr) return;
  RECT own{};
  GetWindowRect(&own);
  const long long width = own.right - own.left;
  const long long height = own.bottom - own.top;
  long long top = kPageTop;
  long long bottom = kPageTop + height;
  if (!element->getAttribute("height").empty()) {
    const long long h = attributeNumber(*element, "height");
    bottom -= (100 - h) * height / 100;
  }
  if (!element->getAttribute("top").empty()) {
    const long long shift = attributeNumber(*element, "top") * height / 100;
    top += shift;
    bottom += shift;
  }
  // Attributes of any size keep the page within the range a window can take.
  constexpr long long kLimit = 32767;
  top = std::clamp(top, -kLimit, kLimit);
  const long long shown = std::clamp(bottom - top, 0LL, kLimit);
  MoveWindow(kPageLeft, static_cast<int>(top), static_cast<int>(std::max(0LL, width - kWidthTrim)),
             static_cast<int>(shown), TRUE);
}

CanvasLock* CWizardDialog::windowLock() {
  // Every page sets its session before it makes its window, so the first message finds it.
  if (!m_windowLockTaken && m_session != nullptr) {
    m_windowLock = m_session->ui() != nullptr ? m_session->ui()->windowLock() : nullptr;
    m_windowLockTaken = true;
  }
  return m_windowLock;
}

LRESULT CWizardDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The page may delete itself inside (PostNcDestroy): the scope keeps only the lock.
  const WindowLockScope hold(windowLock());
  return CDialog::WindowProc(message, wParam, lParam);
}

int CWizardDialog::showHelp() {
  if (m_session != nullptr && m_session->ui() != nullptr) m_session->ui()->showHelp();
  return 0;
}

void CWizardDialog::PostNcDestroy() {
  CDialog::PostNcDestroy();
  m_session = nullptr;
  delete this;
}

BOOL CWizardDialog::OnHelpInfo(HELPINFO*) { return showHelp(); }

HBRUSH CWizardDialog::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
  CDialog::OnCtlColor(dc, control, ctlColor);
  return m_drawLines.CtlColor(dc, control, ctlColor);
}
