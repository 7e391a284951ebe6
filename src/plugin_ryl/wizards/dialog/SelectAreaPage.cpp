/*
 * Lets the user choose the field a question applies to, or the whole screen, and edit that field's
 * debounce time and trigger. The list, the graphic editor's selection and the element's id
 * parameter are kept in step: chooseEntry carries a choice from the list to the editor, and
 * geometryChanged carries a change in the editor back to the list. Id 0 stands for the whole
 * screen. One class serves three element kinds, and m_variant decides which controls are visible.
 * Field properties live in the geometry record, while the chosen id lives in the element and is
 * followed by a task commit when it changes.
 */
#include "plugin_ryl/wizards/dialog/SelectAreaPage.h"

#include "common/controls/ApplicationFont.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/ControlNotifications.h"
#include "common/graphics/GraphicEditorBase.h"
#include "common/util/TextFitChecker.h"
#include "common/wizard/template/WizardElement.h"
#include "plugin_ryl/wizards/dialog/GeometryElements.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

BEGIN_MESSAGE_MAP(CSelectAreaDialog, CWizardDialog)
  ON_EN_CHANGE(CSelectAreaDialog::kIdDebounce, &CSelectAreaDialog::OnDebounceChange)
  ON_CONTROL(EN_EDITIP_ENTER, CSelectAreaDialog::kIdDebounce, &CSelectAreaDialog::OnDebounceCheck)
  ON_EN_KILLFOCUS(CSelectAreaDialog::kIdDebounce, &CSelectAreaDialog::OnDebounceCheck)
  ON_CBN_SELCHANGE(CSelectAreaDialog::kIdFields, &CSelectAreaDialog::OnFieldChosen)
  ON_CBN_SELCHANGE(CSelectAreaDialog::kIdTrigger, &CSelectAreaDialog::OnTriggerChosen)
  ON_MESSAGE(wizardmsg::kElementPageShown, &CSelectAreaDialog::OnPageShown)
END_MESSAGE_MAP()

namespace {

constexpr int kIdTitle = 1116;
constexpr int kIdTitle2 = 1117;
constexpr int kIdTitle3 = 1155;
constexpr int kIdTriggerTitle = 1157;
constexpr int kDebounceChars = 6;

int variantOf(WizardElement* element) {
  if (element == nullptr) return CSelectAreaDialog::kArea;
  switch (element->getKind()) {
    case RemovedObjectElement::kKind: return CSelectAreaDialog::kRemoved;
    case IdleObjectElement::kKind: return CSelectAreaDialog::kIdle;
    default: return CSelectAreaDialog::kArea;
  }
}

}  // namespace

// The upper 16 bits select the class. 0x000D qualifies with any lower part, while 0x000A needs a
// low byte of at least 4: 0x000A0004 passes and 0x000A0003 does not.
bool CSelectAreaDialog::offersTriggerPoint(std::uint32_t algorithmId) {
  const std::uint32_t cls = algorithmId >> 16;
  return cls == 0x000D || (cls == 0x000A && (algorithmId & 0xFFu) >= 4);
}

// The results are list positions: 1 is the edge of the box, 2 the complete box and 0 the object
// center. A foot point, with or without the covering bit, has no entry and gives -1, which leaves
// the list without a selection.
int CSelectAreaDialog::triggerEntryOf(std::uint8_t flags) {
  switch (flags) {
    case kFieldBoundingBox: return 1;
    case kFieldBoundingBox | kFieldCovering: return 2;
    default: break;
  }
  const std::uint8_t withoutCovering = flags & static_cast<std::uint8_t>(~kFieldCovering);
  return withoutCovering == kFieldFootPoint ? -1 : 0;
}

// The reverse of triggerEntryOf for the three list entries; an entry other than 1 or 2 gives no
// flags.
std::uint8_t CSelectAreaDialog::triggerFlagsOf(int entry) {
  return entry == 1 ? kFieldBoundingBox : entry == 2 ? static_cast<std::uint8_t>(kFieldBoundingBox | kFieldCovering) : 0;
}

CSelectAreaDialog::CSelectAreaDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CGeometryPage(kTemplate, parent), m_variant(variantOf(element)) {
  m_session = session;
  m_we = element;
  // The flag is raised while the window opens, so a page-shown message arriving during that time
  // does not call notify on a page still under construction.
  m_constructing = true;
  if (!openPageWindow(*this, kTemplate, parent, element)) return;
  m_constructing = false;
}

CSelectAreaDialog::~CSelectAreaDialog() = default;

void CSelectAreaDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdGlobalValue, m_globalValue);
  DDX_Control(exchange, kIdFields, m_fields);
  DDX_Control(exchange, kIdTrigger, m_trigger);
  DDX_Control(exchange, kIdDebounce, m_debounce);
}

bool CSelectAreaDialog::triggerOffered() const {
  return m_session != nullptr && m_session->ui() != nullptr &&
         offersTriggerPoint(m_session->ui()->conditions().algorithmId);
}

BOOL CSelectAreaDialog::OnInitDialog() {
  WizardUiIfc* ui = m_session != nullptr ? m_session->ui() : nullptr;
  giveNormalFont(m_hWnd, m_session);
  CDialog::OnInitDialog();
  if (ui != nullptr) ui->setPageEditor(0);
  setItemAttribute(m_hWnd, kIdTitle, m_we, "title");
  setItemAttribute(m_hWnd, kIdTitle2, m_we, "title2");
  setItemAttribute(m_hWnd, kIdTitle3, m_we, "title3");
  setItemTranslation(m_hWnd, kIdTriggerTitle, u"Intersection trigger");
  const bool trigger = triggerOffered();
  if (trigger) {
    // The order of these texts fixes the entry numbers that triggerEntryOf and triggerFlagsOf use.
    for (const char16_t* entry : {u"Object center", u"Edge of box", u"Complete box"}) m_trigger.AddString(trWizard(entry));
  } else {
    ::ShowWindow(::GetDlgItem(m_hWnd, kIdTriggerTitle), SW_HIDE);
    m_trigger.ShowWindow(SW_HIDE);
  }
  m_maxDebounce = maxDebounceOf(m_we);
  // The list is filled first because entryOf below searches the ids that this call stores.
  fillFields();
  const ColorScheme* scheme = ColorScheme::instance(-1);
  for (CColoredCombo* combo : {&m_fields, &m_trigger}) {
    combo->SetBkColor(scheme->getColor(kBackTextBox));
    combo->SetTextColor(scheme->getColor(kForeTextBox));
  }
  m_debounce.LimitText(kDebounceChars);
  m_debounce.setMinimum(CString(u"0"));
  m_debounce.setMaximum(CString(wholeSecondsText(m_maxDebounce).c_str()));
  const bool dropped = dropGoneId("");
  const int id = idParameter("");
  const int k = id != 0 ? entryOf(m_fieldIds, m_fieldCount, id) : -1;
  // The task is rewritten here only if the stored id was dropped, so merely opening the page with
  // a valid field commits nothing.
  if (dropped) commitTask();
  if (k >= 0) {
    m_fields.SetCurSel(k);
    showFieldProperties(id);
    m_trigger.EnableWindow(TRUE);
    if (GraphicEditorBase* e = editor()) e->selectOverlay(geometrykind::Field, static_cast<std::uint32_t>(id));
  } else {
    m_fields.SetCurSel(wholeScreenEntry());
    m_trigger.EnableWindow(FALSE);
    m_debounce.EnableWindow(FALSE);
  }
  // The area page edits the debounce time, so it hides the global value. The removed-object page
  // hides both, and the idle-object page shows the global value when no trigger is offered.
  if (m_variant == kArea) {
    m_globalValue.ShowWindow(SW_HIDE);
  } else if (m_variant == kRemoved) {
    for (int hidden : {kIdTitle2, kIdTitle3, kIdDebounce, kIdGlobalValue}) ::ShowWindow(::GetDlgItem(m_hWnd, hidden), SW_HIDE);
  } else {
    m_debounce.ShowWindow(SW_HIDE);
    if (trigger) {
      for (int hidden : {kIdTitle2, kIdTitle3, kIdGlobalValue}) ::ShowWindow(::GetDlgItem(m_hWnd, hidden), SW_HIDE);
    } else {
      m_globalValue.ShowWindow(SW_SHOW);
      showGlobalValue();
    }
  }
  return TRUE;
}

void CSelectAreaDialog::showGlobalValue() {
  if (m_variant != kIdle || m_session == nullptr || m_session->ui() == nullptr) return;
  setItemText(m_hWnd, kIdGlobalValue, decimalText(m_session->ui()->conditions().stoppedDebounce));
}

void CSelectAreaDialog::fillFields() {
  // The two bracketed entries are passed along with the fields. "New field" is the last entry of
  // the list, which chooseEntry relies on.
  m_fieldCount = fillList(m_fields, geometrykind::Field, u"Field %d", m_fieldIds, kMaxListed,
                          {bracketed(u"Whole screen"), bracketed(u"New field")});
}

bool CSelectAreaDialog::showFieldProperties(int id) {
  GeometryRecord record;
  if (!readRecord(id, geometrykind::Field, record)) return false;
  bool cut = false;
  if (m_variant == kArea) {
    m_debounce.EnableWindow(TRUE);
    double seconds = record.field.debounceTime / 1000.0;
    // The record holds milliseconds. With a maximum of 30, a stored 45000 is 45 seconds, so the
    // record is written back with the maximum and 30 is shown. The return value tells the caller
    // that this happened.
    if (static_cast<double>(m_maxDebounce) < seconds) {
      record.field.debounceTime = maximumMilliseconds(m_maxDebounce);
      writeRecord(record);
      seconds = m_maxDebounce;
      cut = true;
    }
    showSeconds(m_debounce, seconds);
  }
  m_trigger.SetCurSel(triggerEntryOf(record.field.flags));
  return cut;
}

void CSelectAreaDialog::showStoredProperties() {
  GraphicEditorBase* e = editor();
  const int id = e != nullptr ? static_cast<int>(e->getSelectedId(geometrykind::Field)) : 0;
  if (id != 0) showFieldProperties(id);
}

void CSelectAreaDialog::chooseWholeScreen() {
  // Id 0 is stored before the commit so that the rewritten task already applies to the whole
  // screen.
  setIdParameter("", 0);
  commitTask();
  if (m_variant == kArea) {
    showText(m_debounce, u"");
    m_debounce.EnableWindow(FALSE);
  }
  m_trigger.EnableWindow(FALSE);
}

void CSelectAreaDialog::chooseEntry() {
  GraphicEditorBase* e = editor();
  if (e == nullptr) return;
  const int k = currentEntry(m_fields);
  if (k < 0) return;  // no choice
  // The last entry is a command rather than a field. The id parameter is not touched here, and a
  // null result is reported as no room.
  if (k == m_fields.GetCount() - 1) {
    if (e->createField() == nullptr) reportNoRoom();
    return;
  }
  // Entries at or past m_fieldCount are not fields, so whole screen gives id 0.
  const int id = k < m_fieldCount ? m_fieldIds[k] : 0;
  // Choosing the current entry again changes no parameter and commits no task, but the editor's
  // selection is still set below.
  if (id != idParameter("")) {
    if (id != 0) {
      setIdParameter("", id);
      commitTask();
      showFieldProperties(id);
      m_trigger.EnableWindow(TRUE);
    } else {
      chooseWholeScreen();
    }
  }
  updateButtons();
  e->selectOverlay(geometrykind::Field, static_cast<std::uint32_t>(id));
}

void CSelectAreaDialog::geometryChanged() {
  GraphicEditorBase* e = editor();
  if (e == nullptr) return;
  // The editor may have added or removed fields, so list and ids are rebuilt before the selected
  // id is looked up.
  fillFields();
  const int id = static_cast<int>(e->getSelectedId(geometrykind::Field));
  const int k = id != 0 ? entryOf(m_fieldIds, m_fieldCount, id) : -1;
  if (k >= 0) {
    m_fields.SetCurSel(k);
    // The task is committed when another field is selected; a change to the same field just
    // refreshes the values shown.
    if (idParameter("") != id) {
      setIdParameter("", id);
      commitTask();
      showFieldProperties(id);
      m_trigger.EnableWindow(TRUE);
    } else {
      showFieldProperties(id);
    }
  } else {
    // With no listed field selected, the question falls back to the whole screen, and the list
    // selection is set to match.
    chooseWholeScreen();
    m_fields.SetCurSel(wholeScreenEntry());
  }
  updateButtons();
}

void CSelectAreaDialog::OnTriggerChosen() {
  GraphicEditorBase* e = editor();
  const int k = currentEntry(m_trigger);
  GeometryRecord record;
  // The trigger is written to the field selected in the editor. Without an editor, a list choice
  // or a readable record, nothing changes.
  if (e == nullptr || k < 0 ||
      !readRecord(static_cast<int>(e->getSelectedId(geometrykind::Field)), geometrykind::Field, record)) {
    return;
  }
  record.field.flags = triggerFlagsOf(k);
  writeRecord(record);
}

void CSelectAreaDialog::OnDebounceChange() {
  // Changes are ignored while m_writingField is set, so text written by the page itself is not
  // taken for user input.
  if (!m_writingField && m_variant == kArea) applyDebounce(m_debounce, m_maxDebounce);
}

void CSelectAreaDialog::OnDebounceCheck() {
  if (m_variant == kArea) checkDebounce(m_debounce, m_maxDebounce);
}

LRESULT CSelectAreaDialog::OnPageShown(WPARAM shown, LPARAM) {
  // showWithEditor runs for hiding as well as showing, so it must stay first in the condition. The
  // rest is for a page that was shown successfully.
  if (!showWithEditor(shown != 0, kindbit::Field) || shown == 0) return 0;
  showGlobalValue();
  if (!m_constructing) notify(this);
  return 0;
}
