/*
 * Lets the user put up to three lines into the parameters `s1` to `s3` and edit the direction and
 * debounce time of a line. The slots form a chain: a later slot is usable only when the one before
 * it holds a line. Direction and debounce are read from the line's geometry record, not from the
 * element. Choices in a list go to the element and the editor through chooseEntry, while changes
 * in the editor come back through geometryChanged into the slot named by m_currentSlot.
 */
#include "plugin_ryl/wizards/dialog/SelectLinesPage.h"

#include "common/controls/ApplicationFont.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/ControlNotifications.h"
#include "common/graphics/GraphicEditorBase.h"
#include "common/util/TextFitChecker.h"
#include "common/wizard/template/WizardElement.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

BEGIN_MESSAGE_MAP(CSelectLinesDialog, CWizardDialog)
  ON_CONTROL(EN_EDITIP_ENTER, CSelectLinesDialog::kIdDebounce, &CSelectLinesDialog::OnDebounceEnter)
  ON_EN_KILLFOCUS(CSelectLinesDialog::kIdDebounce, &CSelectLinesDialog::OnDebounceKillFocus)
  ON_CBN_SELCHANGE(CSelectLinesDialog::kIdSlot1, &CSelectLinesDialog::OnSlot1Chosen)
  ON_CBN_SELCHANGE(CSelectLinesDialog::kIdSlot2, &CSelectLinesDialog::OnSlot2Chosen)
  ON_CBN_SELCHANGE(CSelectLinesDialog::kIdSlot3, &CSelectLinesDialog::OnSlot3Chosen)
  ON_CBN_SETFOCUS(CSelectLinesDialog::kIdSlot1, &CSelectLinesDialog::OnSlot1Focus)
  ON_CBN_SETFOCUS(CSelectLinesDialog::kIdSlot2, &CSelectLinesDialog::OnSlot2Focus)
  ON_CBN_SETFOCUS(CSelectLinesDialog::kIdSlot3, &CSelectLinesDialog::OnSlot3Focus)
  ON_CBN_SELCHANGE(CSelectLinesDialog::kIdDirection, &CSelectLinesDialog::OnDirectionChosen)
  ON_MESSAGE(wizardmsg::kElementPageShown, &CSelectLinesDialog::OnPageShown)
END_MESSAGE_MAP()

namespace {

// Paired by index with the names below; both arrays must keep the same length and order.
constexpr int kTitleIds[] = {1108, 1109, 1110, 1111, 1155, 1157};
constexpr const char* kTitleNames[] = {"title", "title2", "title3", "title4", "title5", "title6"};
constexpr int kDebounceChars = 6;

}  // namespace

CSelectLinesDialog::CSelectLinesDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CGeometryPage(kTemplate, parent) {
  m_session = session;
  m_we = element;
  // Set while the window is being created, so that focusSlot and OnPageShown do not act on a
  // half-built page. If the window cannot be opened the flag stays set and both keep returning
  // early.
  m_constructing = true;
  if (!openPageWindow(*this, kTemplate, parent, element)) return;
  m_constructing = false;
  if (m_session != nullptr && m_session->ui() != nullptr) m_session->ui()->setPageEditor(0);
  attachEditor();
}

CSelectLinesDialog::~CSelectLinesDialog() = default;

void CSelectLinesDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdDebounce, m_debounce);
  DDX_Control(exchange, kIdSlot3, m_slot3);
  DDX_Control(exchange, kIdSlot2, m_slot2);
  DDX_Control(exchange, kIdSlot1, m_slot1);
  DDX_Control(exchange, kIdDirection, m_direction);
}

// Slot numbers start at 1 here and in key; any number other than 1 or 2 means the third slot.
CColoredCombo& CSelectLinesDialog::list(int slot) { return slot == 1 ? m_slot1 : slot == 2 ? m_slot2 : m_slot3; }

const char* CSelectLinesDialog::key(int slot) { return slot == 1 ? "s1" : slot == 2 ? "s2" : "s3"; }

BOOL CSelectLinesDialog::OnInitDialog() {
  // Without an editor there are no lines to list, so the controls are attached but left unfilled.
  if (editor() == nullptr) {
    CDialog::OnInitDialog();
    return TRUE;
  }
  giveNormalFont(m_hWnd, m_session);
  CDialog::OnInitDialog();
  m_currentCombo = &m_slot1;
  m_currentSlot = 1;
  for (std::size_t i = 0; i < std::size(kTitleIds); ++i) setItemAttribute(m_hWnd, kTitleIds[i], m_we, kTitleNames[i]);
  // All slots start enabled because showSlot can only disable them.
  for (int slot = 1; slot <= 3; ++slot) list(slot).EnableWindow(TRUE);
  m_maxDebounce = maxDebounceOf(m_we);
  for (int slot = 1; slot <= 3; ++slot) fillSlot(slot);
  m_debounce.LimitText(kDebounceChars);
  m_debounce.setMinimum(CString(u"0"));
  m_debounce.setMaximum(CString(wholeSecondsText(m_maxDebounce).c_str()));
  const ColorScheme* scheme = ColorScheme::instance(-1);
  for (CColoredCombo* combo : {&m_slot1, &m_slot2, &m_slot3, &m_direction}) {
    combo->SetBkColor(scheme->getColor(kBackTextBox));
    combo->SetTextColor(scheme->getColor(kForeTextBox));
  }
  // The order matters: showLineProperties uses the record's direction, 0 to 2, directly as the
  // index into this list.
  for (const char16_t* entry : {u"Any", u"Forward", u"Backward"}) m_direction.AddString(trWizard(entry));
  // Lines that are gone leave their slots, and an empty slot empties those after it.
  bool dropped = false;
  for (int slot = 1; slot <= 3; ++slot) {
    // dropGoneId stands first so that it still runs for this slot when an earlier one has already
    // set the flag.
    dropped = dropGoneId(key(slot)) || dropped;
    // If `s2` names a line that is gone while `s1` and `s3` are valid, `s2` becomes 0 and this
    // loop then clears `s3` as well.
    if (slot < 3 && idParameter(key(slot)) == 0) {
      for (int later = slot + 1; later <= 3; ++later) {
        if (idParameter(key(later)) != 0) dropped = true;
        setIdParameter(key(later), 0);
      }
    }
  }
  // Slot 1 comes last because each showSlot selects its line in the editor, and the page should
  // open with the first slot's line selected. That matches the properties shown and the initial
  // m_currentSlot.
  showSlot(3);
  showSlot(2);
  showLineProperties(idParameter("s1"));
  showSlot(1);
  // Commits only if a parameter was cleared above, so merely opening an intact page does not
  // rewrite the task.
  if (dropped) commitTask();
  return TRUE;
}

void CSelectLinesDialog::showSlot(int slot) {
  const int id = idParameter(key(slot));
  const int k = id != 0 ? entryOf(m_lineIds, m_lineCount, id) : -1;
  if (k >= 0) {
    list(slot).SetCurSel(k);
    selectInEditor(id);
    return;
  }
  list(slot).SetCurSel(emptyEntry());
  // A slot without a listed line leaves the slots after it unusable.
  if (slot == 1) m_slot2.EnableWindow(FALSE);
  if (slot <= 2) m_slot3.EnableWindow(FALSE);
}

// Each list holds the lines first, then the empty entry, then "New line". With three lines,
// entries 0 to 2 are lines, 3 is empty and 4 creates a line; chooseEntry relies on these
// positions.
void CSelectLinesDialog::fillSlot(int slot) {
  const std::u16string empty = m_session != nullptr ? m_session->emptyLabel() : std::u16string(u"<Empty>");
  m_lineCount = fillList(list(slot), geometrykind::Line, u"Line %d", m_lineIds, kMaxListed,
                         {empty, bracketed(u"New line")});
}

void CSelectLinesDialog::showLineProperties(int id) {
  GraphicEditorBase* e = editor();
  if (e == nullptr) return;
  GeometryRecord record;
  // No line, or an id whose record cannot be read, blanks and disables both fields, so there is
  // nothing to edit without a line behind it.
  if (id < 1 || !readRecord(id, geometrykind::Line, record)) {
    m_direction.SetCurSel(-1);
    showText(m_debounce, u"");
    m_debounce.EnableWindow(FALSE);
    m_direction.EnableWindow(FALSE);
    return;
  }
  // The record holds milliseconds and the field shows seconds: 2500 is shown as 2.5.
  double seconds = record.line.debounceTime / 1000.0;
  // A time above the limit is corrected in the record too, not just on screen. With a maximum of
  // 10 seconds, a stored 15000 is written back as the maximum and shown as 10.
  if (static_cast<double>(m_maxDebounce) < seconds) {
    record.line.debounceTime = maximumMilliseconds(m_maxDebounce);
    writeRecord(record);
    seconds = m_maxDebounce;
  }
  showSeconds(m_debounce, seconds);
  m_debounce.EnableWindow(TRUE);
  m_direction.EnableWindow(TRUE);
  // A direction outside the three entries shows no selection.
  m_direction.SetCurSel(record.line.direction <= 2 ? record.line.direction : -1);
}

void CSelectLinesDialog::showStoredProperties() {
  GraphicEditorBase* e = editor();
  if (e != nullptr) showLineProperties(static_cast<int>(e->getSelectedId(geometrykind::Line)));
}

// The limit passed here and on losing focus is the one OnInitDialog read, the same that
// showLineProperties clamps to.
void CSelectLinesDialog::OnDebounceEnter() { applyDebounce(m_debounce, m_maxDebounce); }

void CSelectLinesDialog::OnDebounceKillFocus() { checkDebounce(m_debounce, m_maxDebounce); }

void CSelectLinesDialog::selectInEditor(int id) {
  if (GraphicEditorBase* e = editor()) e->selectOverlay(geometrykind::Line, static_cast<std::uint32_t>(id));
}

void CSelectLinesDialog::chooseEntry(int slot) {
  GraphicEditorBase* e = editor();
  if (e == nullptr) return;
  CColoredCombo& combo = list(slot);
  const int k = currentEntry(combo);
  if (k < 0) return;  // no choice
  // The last entry creates a line instead of naming one. The slot's parameter is not changed here;
  // geometryChanged is what enters the line selected in the editor.
  if (k == combo.GetCount() - 1) {
    if (!e->createLine()) reportNoRoom();
    return;
  }
  // Entries past the lines give id 0, which is how an empty slot is stored.
  const int id = k < m_lineCount ? m_lineIds[k] : 0;
  // Choosing the line already stored skips the writing and the commit.
  if (id != idParameter(key(slot))) {
    showLineProperties(id);
    setIdParameter(key(slot), id);
    if (id == 0 && slot < 3) {
      // An emptied slot empties the slots after it.
      for (int later = slot + 1; later <= 3; ++later) {
        setIdParameter(key(later), 0);
        // The second to last entry is the empty one.
        list(later).SetCurSel(list(later).GetCount() - 2);
      }
    }
    commitTask();
  }
  updateButtons();
  if (slot == 1) {
    m_slot2.EnableWindow(id != 0);
    // Slot 3 opens only if slot 2 shows a line; the empty entry has an index of at least
    // m_lineCount and fails this test.
    m_slot3.EnableWindow(id != 0 && currentEntry(m_slot2) >= 0 && currentEntry(m_slot2) < m_lineCount);
  } else if (slot == 2) {
    m_slot3.EnableWindow(id != 0);
  }
  // Emptying slot 1 passes 0 to the editor, whereas emptying slot 2 or 3 leaves the editor's
  // selection as it is.
  if (id != 0 || slot == 1) selectInEditor(id);
}

void CSelectLinesDialog::focusSlot(int slot) {
  // Recorded even during construction, so that a later geometryChanged knows which slot to fill.
  m_currentCombo = &list(slot);
  m_currentSlot = slot;
  if (m_constructing || m_session == nullptr || m_session->ui() == nullptr) return;
  selectInEditor(idParameter(key(slot)));
  notify(this);
}

// Takes the line now selected in the editor into the current slot. The list is refilled first, so
// that a newly drawn line has an entry to be found by entryOf.
void CSelectLinesDialog::geometryChanged() {
  GraphicEditorBase* e = editor();
  if (e == nullptr) return;
  fillSlot(m_currentSlot);
  const int id = static_cast<int>(e->getSelectedId(geometrykind::Line));
  showLineProperties(id);
  if (m_currentCombo == nullptr) return;
  const int k = id != 0 ? entryOf(m_lineIds, m_lineCount, id) : -1;
  if (k < 0) {
    m_currentCombo->SetCurSel(emptyEntry());
    updateButtons();
    return;
  }
  m_currentCombo->SetCurSel(k);
  const char* slotKey = key(m_currentSlot);
  // Stops here when the slot already holds this line, so a change of its shape or a selection made
  // by the page itself causes no commit.
  if (idParameter(slotKey) == id) {
    updateButtons();
    return;
  }
  setIdParameter(slotKey, id);
  // The slot now holds a line, which unlocks the next one; slot 3 also needs a line in slot 2.
  if (m_currentSlot == 1) {
    m_slot2.EnableWindow(TRUE);
    m_slot3.EnableWindow(currentEntry(m_slot2) >= 0 && currentEntry(m_slot2) < m_lineCount);
  } else if (m_currentSlot == 2) {
    m_slot3.EnableWindow(TRUE);
  }
  commitTask();
  updateButtons();
}

void CSelectLinesDialog::OnDirectionChosen() { storeDirection(m_direction); }

LRESULT CSelectLinesDialog::OnPageShown(WPARAM shown, LPARAM) {
  // showWithEditor stands first so that it runs for hiding as well as showing. The rest is only
  // for a fully built page that is being shown, and selects the current slot's line again.
  if (!showWithEditor(shown != 0, kindbit::Line) || shown == 0 || m_constructing) return 0;
  m_currentCombo = &list(m_currentSlot);
  selectInEditor(idParameter(key(m_currentSlot)));
  notify(this);
  return 0;
}
