/*
 * Asks one question with three radio buttons and keeps the answer as a number in the element's
 * parameter `r`. The constructor remembers session and element and then opens the window;
 * OnInitDialog fills in the captions, the stored choice and the debounce times. When the page is
 * shown, updateAvailability compares the choice with the metadata facts of the session's UI and
 * enables the matching buttons. A click and an automatic pick both end in choose, which writes
 * `r`.
 */
#include "plugin_ryl/wizards/dialog/IdleRemovedPage.h"

#include <string>

#include "common/wizard/template/WizardElement.h"
#include "plugin_ryl/wizards/dialog/HeadDetectionElements.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

namespace {

constexpr std::uint16_t kTagIdleRemoved = 69;
constexpr int kOptionIds[3] = {IdleRemovedDialog::kIdAll, IdleRemovedDialog::kIdStopped, IdleRemovedDialog::kIdPlaced};

// "label<tab>seconds".
std::u16string debounceLine(const char16_t* label, std::uint16_t seconds) {
  return std::u16string(trWizard(label)) + u"\t" + decimalText(seconds);
}

}  // namespace

BEGIN_MESSAGE_MAP(IdleRemovedDialog, CWizardDialog)
  ON_BN_CLICKED(kIdAll, &IdleRemovedDialog::OnAll)
  ON_BN_CLICKED(kIdStopped, &IdleRemovedDialog::OnStopped)
  ON_BN_CLICKED(kIdPlaced, &IdleRemovedDialog::OnPlaced)
  ON_MESSAGE(wizardmsg::kElementPageShown, &IdleRemovedDialog::OnElementPageShown)
END_MESSAGE_MAP()

IdleRemovedDialog::IdleRemovedDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  // Both members must be set before openPageWindow, because OnInitDialog reads them while the
  // window is being created.
  m_session = session;
  m_we = element;
  openPageWindow(*this, kTemplate, parent, element);
}

IdleRemovedDialog::~IdleRemovedDialog() = default;

void IdleRemovedDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  for (int i = 0; i < 3; ++i) DDX_Control(exchange, kOptionIds[i], m_options[i]);
}

BOOL IdleRemovedDialog::OnInitDialog() {
  giveNormalFont(m_hWnd, m_session);
  CDialog::OnInitDialog();
  setItemAttribute(m_hWnd, kIdHeading, m_we, "title");
  setItemAttribute(m_hWnd, kIdAll, m_we, "title2");
  setItemAttribute(m_hWnd, kIdStopped, m_we, "title3");
  setItemAttribute(m_hWnd, kIdPlaced, m_we, "title4");
  setItemTranslation(m_hWnd, kIdDebounceHeading, u"Debounce time settings [s]:");
  // The unsigned cast turns a negative number into a huge one, so the single comparison below
  // refuses -1 as well as 3 and no button is checked.
  const auto option = static_cast<unsigned int>(textToInt(parameterOf(m_we, "r").c_str()));
  if (option <= 2) m_options[option].SetCheck(BST_CHECKED);
  WizardUiIfc* ui = m_session != nullptr ? m_session->ui() : nullptr;
  const WizardConditions facts = ui != nullptr ? ui->conditions() : WizardConditions{};
  const bool idle = m_we == nullptr || m_we->getKind() == IdleRemovedElement::kIdleKind;
  if (idle) {
    setItemText(m_hWnd, kIdFirstDebounce, debounceLine(u"Stopped objects", facts.stoppedDebounce));
    setItemText(m_hWnd, kIdSecondDebounce, debounceLine(u"Placed objects", facts.placedTakenDebounce));
  } else {
    // Taken objects share the debounce time of placed ones, so this variant needs one line and the
    // second is hidden.
    setItemText(m_hWnd, kIdFirstDebounce, debounceLine(u"Taken objects", facts.placedTakenDebounce));
  }
  showItem(m_hWnd, kIdSecondDebounce, idle);
  return TRUE;
}

void IdleRemovedDialog::choose(int option) {
  storeParameter(m_we, "r", cstring::fromLong(option));
  for (int i = 0; i < 3; ++i) {
    if (i != option) repaintNow(m_options[i].m_hWnd);
  }
}

void IdleRemovedDialog::updateAvailability() {
  WizardUiIfc* ui = m_session != nullptr ? m_session->ui() : nullptr;
  // Without a UI, an element or a state for the tag, the buttons stay as they are.
  if (ui == nullptr || m_we == nullptr || ui->tagState(kTagIdleRemoved) == 0) return;
  const WizardConditions facts = ui->conditions();
  const bool startedStopped = facts.startedStoppedMetadata;
  const bool placedTaken = facts.placedTakenMetadata;
  if (parameterOf(m_we, "r").empty()) {
    // SetCheck does not clear the other buttons of a group as a click does, so "all" is unchecked
    // here before another button is checked.
    if (m_options[0].GetCheck() == BST_CHECKED && !(startedStopped && placedTaken)) m_options[0].SetCheck(BST_UNCHECKED);
    // Exactly one kind of metadata exists. With placed/taken alone, button 2 is checked and
    // choose(2) stores "2"; the explicit call is needed because SetCheck sends no click. With
    // neither kind nothing is picked, and all three buttons end up disabled.
    if (startedStopped != placedTaken) {
      if (m_options[2].GetCheck() != BST_CHECKED && !startedStopped) {
        m_options[2].SetCheck(BST_CHECKED);
        choose(2);
      }
      if (m_options[1].GetCheck() != BST_CHECKED && !placedTaken) {
        m_options[1].SetCheck(BST_CHECKED);
        choose(1);
      }
    }
  }
  m_options[0].EnableWindow(startedStopped && placedTaken);
  m_options[1].EnableWindow(startedStopped);
  m_options[2].EnableWindow(placedTaken);
}

LRESULT IdleRemovedDialog::OnElementPageShown(WPARAM shown, LPARAM) {
  if (shown != 0) updateAvailability();
  return 0;
}
