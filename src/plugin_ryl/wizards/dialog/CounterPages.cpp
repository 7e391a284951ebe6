/*
 * Shows the counting parameters in controls and writes each click or entry straight back to the
 * element. The parameters are the only lasting state: a switch is "1" when on and empty when off,
 * and the pages set their controls from them. In the description page the row contents, the
 * direction boxes and the chosen row together decide two derived switches, c4 (the inside counter
 * is offered) and l (a usable counter is chosen). Its refresh therefore runs in a fixed order:
 * line rows, inside row, selection, then the task is committed.
 */
#include "plugin_ryl/wizards/dialog/CounterPages.h"

#include <string>

#include "common/controls/ControlNotifications.h"
#include "common/wizard/template/WizardElement.h"
#include "common/wizard/template/WizardTemplate.h"
#include "plugin_ryl/wizards/dialog/CounterElements.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"

namespace {

// The view points into the CString's own buffer and must not outlive it. A temporary passed in
// lives until the end of the full expression, so use the view within the same statement.
std::u16string_view viewOf(const CString& text) {
  return std::u16string_view(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

// The parameter keys of the counter rows: line id, name, direction, selection.
constexpr const char* kLineKeys[] = {"s1", "s2", "s3"};
// Four names and selections but three lines and directions: the index is the row, and kInsideRow
// (3) fits only the name and selection arrays.
constexpr const char* kNameKeys[] = {"t1", "t2", "t3", "t4"};
constexpr const char* kDirectionKeys[] = {"c1", "c2", "c3"};
constexpr const char* kSelectionKeys[] = {"l1", "l2", "l3", "l4"};

}  // namespace

// ---- Settings ----

BEGIN_MESSAGE_MAP(CounterSettingsDialog, CWizardDialog)
  ON_BN_CLICKED(kIdRestart, &CounterSettingsDialog::OnRestart)
  ON_BN_CLICKED(kIdStop, &CounterSettingsDialog::OnStop)
  ON_BN_CLICKED(kIdAlarm, &CounterSettingsDialog::OnAlarm)
  ON_EN_CHANGE(kIdMaximum, &CounterSettingsDialog::OnMaximumChanged)
  ON_MESSAGE(wizardmsg::kElementPageShown, &CounterSettingsDialog::OnElementPageShown)
END_MESSAGE_MAP()

CounterSettingsDialog::CounterSettingsDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  // Both members are set before the window is opened because OnInitDialog reads them.
  m_session = session;
  m_we = element;
  openPageWindow(*this, kTemplate, parent, element);
}

CounterSettingsDialog::~CounterSettingsDialog() = default;

void CounterSettingsDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdAlarm, m_alarm);
  DDX_Control(exchange, kIdRestart, m_restart);
  DDX_Control(exchange, kIdStop, m_stop);
  DDX_Control(exchange, kIdMaximum, m_maximum);
}

BOOL CounterSettingsDialog::OnInitDialog() {
  giveNormalFont(m_hWnd, m_session);
  // The base call runs DoDataExchange, which binds the member controls to their windows. Calls on
  // m_maximum, m_stop and the other members must come after it.
  CDialog::OnInitDialog();
  setItemAttribute(m_hWnd, kIdHeading, m_we, "title1");
  setItemAttribute(m_hWnd, kIdAlarm, m_we, "title2");
  setItemAttribute(m_hWnd, kIdMaximumCaption, m_we, "title3");
  setItemAttribute(m_hWnd, kIdRestart, m_we, "title4");
  setItemAttribute(m_hWnd, kIdStop, m_we, "title5");
  // Ten characters are just enough for the largest maximum, 1000000000.
  m_maximum.SetLimitText(kMaximumLength);
  m_maximum.setUpperBound(u"4294967295");
  m_maximum.setDecimals(0);
  // An empty t means restart, so a fresh element starts with that choice without anything being
  // stored.
  if (parameterIsOn(m_we, "t")) {
    m_stop.SetRadioCheck(BST_CHECKED);
  } else {
    m_restart.SetRadioCheck(BST_CHECKED);
  }
  if (parameterIsOn(m_we, "a")) m_alarm.SetCheck(BST_CHECKED);
  m_maximum.setMinimum(u"0");
  m_maximum.setMaximum(u"1000000000");
  // Showing the value reports a change like typing does: `m` then holds what the field shows.
  const cstring maximum = parameterOf(m_we, "m");
  m_maximum.SetValueText(maximum.empty() ? CString(CounterSettingsWizardElement::kDefaultMaximum) : CString(maximum.c_str()));
  return TRUE;
}

void CounterSettingsDialog::OnRestart() {
  // A click counts only if it left the button checked. The other button of the pair is repainted
  // below, since its look changes with this choice.
  if (!isItemChecked(m_hWnd, kIdRestart)) return;
  storeParameter(m_we, "t", cstring());
  repaintNow(m_stop.m_hWnd);
}

void CounterSettingsDialog::OnStop() {
  if (!isItemChecked(m_hWnd, kIdStop)) return;
  storeParameter(m_we, "t", cstring("1"));
  repaintNow(m_restart.m_hWnd);
}

void CounterSettingsDialog::OnAlarm() { storeParameter(m_we, "a", isItemChecked(m_hWnd, kIdAlarm) ? cstring("1") : cstring()); }

void CounterSettingsDialog::OnMaximumChanged() {
  // The view's CString lasts through this call. If the stored text is no whole number, the
  // element's getParameter answers with the default when m is read, so an emptied field does not
  // leave the script without a maximum.
  storeParameter(m_we, "m", wholeNumberWithin(viewOf(m_maximum.getText()), CounterSettingsWizardElement::kLargestMaximum));
}

LRESULT CounterSettingsDialog::OnElementPageShown(WPARAM shown, LPARAM) {
  if (shown != 0) {
    // Read at each showing rather than once at creation, so a change of d takes effect the next
    // time the page appears. Hiding the two buttons leaves t as it stands.
    const bool fixed = parameterIsOn(m_we, "d");
    m_restart.ShowWindow(fixed ? SW_HIDE : SW_SHOW);
    m_stop.ShowWindow(fixed ? SW_HIDE : SW_SHOW);
  }
  return 0;
}

// ---- Trigger ----

BEGIN_MESSAGE_MAP(CounterTriggerDialog, CWizardDialog)
  ON_BN_CLICKED(kIdLines, &CounterTriggerDialog::OnLines)
  ON_BN_CLICKED(kIdField, &CounterTriggerDialog::OnField)
END_MESSAGE_MAP()

CounterTriggerDialog::CounterTriggerDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  m_session = session;
  m_we = element;
  openPageWindow(*this, kTemplate, parent, element);
}

CounterTriggerDialog::~CounterTriggerDialog() = default;

void CounterTriggerDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdLines, m_lines);
  DDX_Control(exchange, kIdField, m_field);
}

BOOL CounterTriggerDialog::OnInitDialog() {
  giveNormalFont(m_hWnd, m_session);
  CDialog::OnInitDialog();
  setItemAttribute(m_hWnd, kIdLines, m_we, "title1");
  setItemAttribute(m_hWnd, kIdField, m_we, "title2");
  // If l is on, lines win whatever f holds. Otherwise the field choice is stored as well as shown,
  // so the element has an answer even if the user leaves the page without clicking.
  if (parameterIsOn(m_we, "l")) {
    m_lines.SetRadioCheck(BST_CHECKED);
  } else {
    storeParameter(m_we, "f", cstring("1"));
    m_field.SetRadioCheck(BST_CHECKED);
  }
  WizardTemplate* wizard = m_session != nullptr ? m_session->getTemplate() : nullptr;
  // The task name is copied into the element when the page is set up; the element's setParameter
  // makes it script-safe.
  if (wizard != nullptr) storeParameter(m_we, "n", cstring(wizard->getTaskName().c_str()));
  return TRUE;
}

void CounterTriggerDialog::OnOK() { sessionDefaultButton(m_session); }
void CounterTriggerDialog::OnCancel() { sessionCancel(m_session); }

void CounterTriggerDialog::OnLines() {
  if (!isItemChecked(m_hWnd, kIdLines)) return;
  // l and f are written together so that exactly one of them is on after a click; OnField does the
  // reverse.
  storeParameter(m_we, "l", cstring("1"));
  storeParameter(m_we, "f", cstring());
  repaintNow(m_field.m_hWnd);
}

void CounterTriggerDialog::OnField() {
  if (!isItemChecked(m_hWnd, kIdField)) return;
  storeParameter(m_we, "l", cstring());
  storeParameter(m_we, "f", cstring("1"));
  repaintNow(m_lines.m_hWnd);
}

// ---- Description ----

BEGIN_MESSAGE_MAP(CounterDescriptionDialog, CWizardDialog)
  ON_BN_CLICKED(1108, &CounterDescriptionDialog::OnOption1)
  ON_BN_CLICKED(1109, &CounterDescriptionDialog::OnOption2)
  ON_BN_CLICKED(1110, &CounterDescriptionDialog::OnOption3)
  ON_BN_CLICKED(1130, &CounterDescriptionDialog::OnOptionInside)
  ON_EN_KILLFOCUS(1405, &CounterDescriptionDialog::OnName1)
  ON_EN_KILLFOCUS(1126, &CounterDescriptionDialog::OnName2)
  ON_EN_KILLFOCUS(1129, &CounterDescriptionDialog::OnName3)
  ON_EN_KILLFOCUS(1132, &CounterDescriptionDialog::OnNameInside)
  ON_CONTROL(EN_EDITIP_ENTER, 1405, &CounterDescriptionDialog::OnName1)
  ON_CONTROL(EN_EDITIP_ENTER, 1126, &CounterDescriptionDialog::OnName2)
  ON_CONTROL(EN_EDITIP_ENTER, 1129, &CounterDescriptionDialog::OnName3)
  ON_CONTROL(EN_EDITIP_ENTER, 1132, &CounterDescriptionDialog::OnNameInside)
  ON_CBN_SELCHANGE(1404, &CounterDescriptionDialog::OnDirection1)
  ON_CBN_SELCHANGE(1164, &CounterDescriptionDialog::OnDirection2)
  ON_CBN_SELCHANGE(1165, &CounterDescriptionDialog::OnDirection3)
  ON_MESSAGE(wizardmsg::kElementPageShown, &CounterDescriptionDialog::OnElementPageShown)
END_MESSAGE_MAP()

CounterDescriptionDialog::CounterDescriptionDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  m_session = session;
  m_we = element;
  openPageWindow(*this, kTemplate, parent, element);
}

CounterDescriptionDialog::~CounterDescriptionDialog() = default;

void CounterDescriptionDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  // The counts differ on purpose: the inside row has an option button and a name field but no
  // direction box.
  for (int row = 0; row < kRows; ++row) {
    DDX_Control(exchange, kOptionIds[row], m_options[row]);
    DDX_Control(exchange, kNameIds[row], m_names[row]);
  }
  for (int row = 0; row < kLineRows; ++row) DDX_Control(exchange, kDirectionIds[row], m_directions[row]);
}

// Prepares the controls but reads no counter values. All rows start hidden; refreshRows fills and
// shows them when the page is reported as shown.
BOOL CounterDescriptionDialog::OnInitDialog() {
  giveNormalFont(m_hWnd, m_session);
  CDialog::OnInitDialog();
  static constexpr const char* kTitles[kRows] = {"title1", "title2", "title3", "title4"};
  for (int row = 0; row < kRows; ++row) setItemAttribute(m_hWnd, kLabelIds[row], m_we, kTitles[row]);
  setItemTranslation(m_hWnd, kOptionIds[kInsideRow], u"Inside");
  // The first line's direction is the one its parameter gives.
  m_directions[0].EnableWindow(FALSE);
  for (int row = 0; row < kRows; ++row) {
    showRow(row, false);
    m_names[row].SetLimitText(kMaxNameLength);
  }
  for (CComboBox& box : m_directions) {
    box.ResetContent();
    // The order matters: index 0 is "In" and 1 is "Out". fillLineRow, directionChanged and
    // updateInsideRow all work with these indexes, not with the translated texts.
    box.AddString(trWizard(u"In"));
    box.AddString(trWizard(u"Out"));
    box.SetCurSel(0);
  }
  return TRUE;
}

void CounterDescriptionDialog::showRow(int row, bool show) {
  const int how = show ? SW_SHOW : SW_HIDE;
  m_options[row].ShowWindow(how);
  m_names[row].ShowWindow(how);
  showItem(m_hWnd, kLabelIds[row], show);
  // The guard keeps kInsideRow from indexing past the three direction boxes.
  if (row < kLineRows) m_directions[row].ShowWindow(how);
}

bool CounterDescriptionDialog::fillLineRow(int row) {
  const cstring line = parameterOf(m_we, kLineKeys[row]);
  if (line.empty()) {
    showRow(row, false);
    return false;
  }
  const std::u16string caption = std::u16string(trWizard(u"Line")) + u" " + cwstring(line.c_str()).c_str();
  if (!parameterIsOn(m_we, kNameKeys[row])) storeParameter(m_we, kNameKeys[row], caption);
  const cwstring name = m_we->getParameterW(kNameKeys[row]);
  setItemText(m_hWnd, kOptionIds[row], caption);
  setItemText(m_hWnd, kNameIds[row], name.empty() ? std::u16string_view() : std::u16string_view(name.c_str()));
  // Setting the selection from code sends no CBN_SELCHANGE, so directionChanged does not run here;
  // refreshRows calls updateInsideRow itself once the rows are filled.
  m_directions[row].SetCurSel(parameterIsOn(m_we, kDirectionKeys[row]) ? 1 : 0);
  showRow(row, true);
  return true;
}

// Rows are filled from the top and a gap ends the list: without a second line the third row is
// hidden too, and the first counter becomes the choice. Filling comes before updateInsideRow
// because that method counts the boxes that are shown.
void CounterDescriptionDialog::refreshRows() {
  if (m_we != nullptr) {
    if (!fillLineRow(0)) {
      // Without a first line no row is offered, however the rows stood before.
      for (int row = 1; row < kLineRows; ++row) showRow(row, false);
    } else if (!fillLineRow(1)) {
      showRow(2, false);
      checkOnly(0);
      chooseRow(0);
    } else {
      fillLineRow(2);
    }
    updateInsideRow();
    // The first selection switch that is on wins. If none is, row 0 is checked and then chosen;
    // checkOnly has to come first, as chooseRow ignores a row whose button is not checked.
    int chosen = -1;
    for (int row = 0; row < kRows && chosen < 0; ++row) {
      if (parameterIsOn(m_we, kSelectionKeys[row])) chosen = row;
    }
    if (chosen >= 0) {
      checkOnly(chosen);
    } else {
      checkOnly(0);
      chooseRow(0);
    }
  }
  commitSessionTask(m_session);
}

// Changes the buttons and no parameter; storing the choice is left to chooseRow.
void CounterDescriptionDialog::checkOnly(int row) {
  for (int r = 0; r < kRows; ++r) m_options[r].SetCheck(r == row ? BST_CHECKED : BST_UNCHECKED);
}

void CounterDescriptionDialog::chooseRow(int row) {
  if (m_we == nullptr || m_options[row].GetCheck() != BST_CHECKED) return;
  // All selection switches are cleared before the one is set, so a single row stays chosen, and l
  // is worked out last from the finished state.
  clearSelection();
  storeParameter(m_we, kSelectionKeys[row], cstring("1"));
  updateSelectionFlag();
}

void CounterDescriptionDialog::confirmName(int row) {
  if (m_we == nullptr) return;
  const std::u16string name = itemText(m_hWnd, kNameIds[row]);
  // The element removes quotes and line breaks and cuts the name to 30 characters while storing,
  // so the parameter can differ from the text in the field. Enter and a later loss of focus both
  // come here, and each writes the task.
  storeParameter(m_we, kNameKeys[row], name);
  commitSessionTask(m_session);
}

void CounterDescriptionDialog::directionChanged(int row) {
  const int index = m_directions[row].GetCurSel();
  // No selection (CB_ERR) changes nothing.
  if (m_we == nullptr || index < 0) return;
  // "In" is stored as empty and "Out" as "1". The new direction may open or close the inside row,
  // so that is decided again at once.
  storeParameter(m_we, kDirectionKeys[row], index == 0 ? cstring() : cstring("1"));
  updateInsideRow();
}

void CounterDescriptionDialog::updateInsideRow() {
  if (m_we == nullptr) return;
  int in = 0;
  int out = 0;
  for (CComboBox& box : m_directions) {
    // Asks the box's own style bit. IsWindowVisible would also need the parent windows to be
    // visible and could drop rows that are in use while the page itself is still hidden.
    if ((box.GetStyle() & WS_VISIBLE) == 0) continue;
    if (box.GetCurSel() == 0) {
      ++in;
    } else {
      ++out;
    }
  }
  // An inside count needs a way in and a way out. "In" and "Out" give one each and turn c4 on; two
  // times "In" gives 2 and 0 and turns it off.
  if (in >= 1 && out >= 1) {
    storeParameter(m_we, "c4", cstring("1"));
    const cwstring name = m_we->getParameterW(kNameKeys[kInsideRow]);
    if (!name.empty()) setItemText(m_hWnd, kNameIds[kInsideRow], name.c_str());
  } else {
    storeParameter(m_we, "c4", cstring());
  }
  showInsideRow();
  updateSelectionFlag();
}

void CounterDescriptionDialog::showInsideRow() {
  const bool room = parameterIsOn(m_we, "c4");
  m_options[kInsideRow].ShowWindow(room ? SW_SHOW : SW_HIDE);
  showItem(m_hWnd, kLabelIds[kInsideRow], room);
  m_names[kInsideRow].ShowWindow(room ? SW_SHOW : SW_HIDE);
  // The check mark is taken from l4 again whenever the row appears. Hiding the row leaves l4
  // alone, so an inside choice comes back if the directions differ again.
  if (room) m_options[kInsideRow].SetCheck(parameterIsOn(m_we, kSelectionKeys[kInsideRow]) ? BST_CHECKED : BST_UNCHECKED);
}

// l is on if a chosen line row also has a line id, or if the inside row is chosen while c4 is on.
// Example: with l4 on, turning both lines to "In" clears c4 and with it l, though l4 stays set.
// The session's buttons are refreshed after l is stored so that they see the new value.
void CounterDescriptionDialog::updateSelectionFlag() {
  if (m_we == nullptr) return;
  bool usable = false;
  for (int row = 0; row < kLineRows && !usable; ++row) {
    usable = parameterIsOn(m_we, kSelectionKeys[row]) && parameterIsOn(m_we, kLineKeys[row]);
  }
  if (parameterIsOn(m_we, "c4") && parameterIsOn(m_we, kSelectionKeys[kInsideRow])) usable = true;
  storeParameter(m_we, "l", usable ? cstring("1") : cstring());
  updateSessionButtons(m_session);
}

void CounterDescriptionDialog::clearSelection() {
  for (const char* key : kSelectionKeys) storeParameter(m_we, key, cstring());
  // The buttons are repainted along with the switches, so the previously chosen one does not keep
  // its old look.
  for (CColoredRadioButton& option : m_options) repaintNow(option.m_hWnd);
}

LRESULT CounterDescriptionDialog::OnElementPageShown(WPARAM shown, LPARAM) {
  // Refilled at every showing, since the line ids may have changed while the page was hidden.
  if (shown != 0) refreshRows();
  return 0;
}
