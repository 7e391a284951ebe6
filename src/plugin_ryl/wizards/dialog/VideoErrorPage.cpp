/*
 * Edits one number, a mask of six picture conditions, through six check boxes. When the page
 * opens, a new task first gets a preset written to its parameter "v"; the mask is then read from
 * "v" for new and existing tasks alike and shown in the boxes. toggle() takes a box's state into
 * the mask and writes the mask back, so m_mask and "v" stay equal. kBoxTable and m_boxes share
 * their index.
 */
#include "plugin_ryl/wizards/dialog/VideoErrorPage.h"

#include "common/controls/ColorScheme.h"
#include "common/wizard/template/WizardElement.h"
#include "plugin_ryl/wizards/dialog/PageDialog.h"
#include "plugin_ryl/wizards/dialog/PageElement.h"
#include "plugin_ryl/wizards/dialog/PagedElement.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

namespace {

// The boxes in the order they are bound, with their captions; a box's bit is its place in the
// mask.
struct Box {
  int id;
  int bit;
  const char16_t* caption;
};
// The order here is not the bit order: a mask of 65 (64 + 1) checks the boxes with bits 6 and 0,
// the second and the first entry.
constexpr Box kBoxTable[CVideoErrorDialog::kBoxes] = {
    {CVideoErrorDialog::kIdGlobalChange, 0, u"Global change"},
    {CVideoErrorDialog::kIdReferenceCheck, 6, u"Reference check"},
    {CVideoErrorDialog::kIdTooNoisy, 4, u"Scene too noisy"},
    {CVideoErrorDialog::kIdTooDark, 3, u"Scene too dark"},
    {CVideoErrorDialog::kIdTooBright, 2, u"Scene too bright"},
    {CVideoErrorDialog::kIdSignalLoss, 5, u"Signal loss"},
};
constexpr std::uint32_t kVariantMask = 0xFF00;
constexpr std::uint32_t kReducedVariant = 0x0F00;
constexpr std::uint32_t kReferenceCheckBit = 1u << 29;

}  // namespace

BEGIN_MESSAGE_MAP(CVideoErrorDialog, CWizardDialog)
  ON_BN_CLICKED(kIdGlobalChange, &CVideoErrorDialog::OnGlobalChange)
  ON_BN_CLICKED(kIdTooBright, &CVideoErrorDialog::OnTooBright)
  ON_BN_CLICKED(kIdTooDark, &CVideoErrorDialog::OnTooDark)
  ON_BN_CLICKED(kIdTooNoisy, &CVideoErrorDialog::OnTooNoisy)
  ON_BN_CLICKED(kIdSignalLoss, &CVideoErrorDialog::OnSignalLoss)
  ON_BN_CLICKED(kIdReferenceCheck, &CVideoErrorDialog::OnReferenceCheck)
END_MESSAGE_MAP()

CVideoErrorDialog::CVideoErrorDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  // Session and element are set before the window is opened, because OnInitDialog() reads both.
  m_session = session;
  m_we = element;
  openPageWindow(*this, kTemplate, parent, element);
}

CVideoErrorDialog::~CVideoErrorDialog() = default;

void CVideoErrorDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  for (int i = 0; i < kBoxes; ++i) DDX_Control(exchange, kBoxTable[i].id, m_boxes[i]);
}

// Gives -1 for an id that is not in the table, which toggle() takes as nothing to do.
int CVideoErrorDialog::bitOf(int id) {
  for (const Box& box : kBoxTable) {
    if (box.id == id) return box.bit;
  }
  return -1;
}

BOOL CVideoErrorDialog::OnInitDialog() {
  giveNormalFont(m_hWnd, m_session);
  // The boxes are bound before anything is done with them.
  const BOOL result = CDialog::OnInitDialog();
  const COLORREF text = ColorScheme::instance()->getColor(kForeText);
  for (int i = 0; i < kBoxes; ++i) {
    setItemTranslation(m_hWnd, kBoxTable[i].id, kBoxTable[i].caption);
    m_boxes[i].SetTextColor(text);
  }
  WizardUiIfc* ui = m_session != nullptr ? m_session->ui() : nullptr;
  const WizardConditions facts = ui != nullptr ? ui->conditions() : WizardConditions{};
  const bool newTask = m_session != nullptr && m_session->isNewTask();
  // Presets go only to new tasks; an existing task keeps its stored value. Hiding a box does not
  // clear its bit in the mask.
  if (facts.capabilityFlag == 1) {
    if (newTask) storeParameter(m_we, "v", cstring::fromLong(kReducedPreset));
    for (const int id : {kIdTooBright, kIdTooDark, kIdTooNoisy, kIdSignalLoss, kIdReferenceCheck}) showItem(m_hWnd, id, false);
  } else {
    if (newTask) storeParameter(m_we, "v", cstring::fromLong(kFullPreset));
    for (const int id : {kIdTooBright, kIdTooDark, kIdSignalLoss, kIdReferenceCheck}) showItem(m_hWnd, id, true);
    enableItem(m_hWnd, kIdTooNoisy, true);
  }
  // Comes after the choice above because it overrides it: an id ending in 0x0F02 gives 0x0F00
  // under the mask, so a new task ends with the reduced preset.
  if ((facts.algorithmId & kVariantMask) == kReducedVariant) {
    if (newTask) storeParameter(m_we, "v", cstring::fromLong(kReducedPreset));
    showItem(m_hWnd, kIdSignalLoss, false);
  }
  // Has to follow the branch above, which may just have shown this box.
  if ((facts.capabilityRecord[0] & kReferenceCheckBit) == 0) showItem(m_hWnd, kIdReferenceCheck, false);
  // Read only after the presets are stored, so that a new task shows them.
  m_mask = textToInt(parameterOf(m_we, "v").c_str());
  for (int i = 0; i < kBoxes; ++i) m_boxes[i].SetCheck((m_mask & (1 << kBoxTable[i].bit)) != 0 ? BST_CHECKED : BST_UNCHECKED);
  PageElement* page = m_session != nullptr ? m_session->currentPage() : nullptr;
  if (CPageDialog* frame = page != nullptr ? page->frame() : nullptr) {
    // Finish needs at least one condition in the mask.
    if (CColoredButton* finish = frame->button(kIdFinish)) finish->EnableWindow(m_mask != 0);
  }
  return result;
}

void CVideoErrorDialog::OnOK() { sessionDefaultButton(m_session); }
void CVideoErrorDialog::OnCancel() { sessionCancel(m_session); }

// Changes just the bit of the given box, so bits of hidden boxes survive. Clearing bit 4 in a mask
// of 17 leaves 1; clearing bit 0 as well stores an empty value instead of 0.
void CVideoErrorDialog::toggle(int id) {
  const int bit = bitOf(id);
  if (bit < 0) return;
  if (isItemChecked(m_hWnd, id)) {
    m_mask |= 1 << bit;
  } else {
    m_mask &= ~(1 << bit);
  }
  storeParameter(m_we, "v", m_mask != 0 ? cstring::fromLong(m_mask) : cstring());
  updateSessionButtons(m_session);
}
