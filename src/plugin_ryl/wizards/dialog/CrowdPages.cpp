/*
 * Lets the user pick a crowd field and set the density limits that raise an alarm. The field page
 * keeps three things equal: the list entry, the overlay selected in the editor and the stored id;
 * a choice in the list goes out to the editor, and a geometry change comes back through
 * geometryChanged. The density page keeps the slider, the low field and g2 in step. There, filling
 * a field from code runs the same change handler as typing, so the order of reading, storing and
 * filling matters throughout. While that page is shown, a timer feeds the measured level to the
 * slider.
 */
#include "plugin_ryl/wizards/dialog/CrowdPages.h"

#include <algorithm>
#include <cmath>

#include "common/controls/ApplicationFont.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/ControlNotifications.h"
#include "common/graphics/GraphicEditorBase.h"
#include "common/util/TextFitChecker.h"
#include "common/wizard/template/WizardElement.h"
#include "plugin_ryl/wizards/dialog/PagedElement.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"
#include "platform/messages.h"
#include "platform/modal_fakes.h"

BEGIN_MESSAGE_MAP(CSelectCrowdAreaDialog, CWizardDialog)
  ON_CBN_SELCHANGE(CSelectCrowdAreaDialog::kIdFields, &CSelectCrowdAreaDialog::OnFieldChosen)
  ON_MESSAGE(wizardmsg::kElementPageShown, &CSelectCrowdAreaDialog::OnPageShown)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CrowdDensityDialog, CWizardDialog)
  ON_BN_CLICKED(CrowdDensityDialog::kIdDebounceChoice, &CrowdDensityDialog::OnDebounceChosen)
  ON_BN_CLICKED(CrowdDensityDialog::kIdSmoothingChoice, &CrowdDensityDialog::OnSmoothingChosen)
  ON_EN_CHANGE(CrowdDensityDialog::kIdLow, &CrowdDensityDialog::OnLowChanged)
  ON_CONTROL(EN_EDITIP_ENTER, CrowdDensityDialog::kIdLow, &CrowdDensityDialog::OnLowChanged)
  ON_EN_CHANGE(CrowdDensityDialog::kIdHigh, &CrowdDensityDialog::OnHighChanged)
  ON_EN_CHANGE(CrowdDensityDialog::kIdDebounce, &CrowdDensityDialog::OnTimeChanged)
  ON_EN_CHANGE(CrowdDensityDialog::kIdSmoothing, &CrowdDensityDialog::OnTimeChanged)
  ON_EN_KILLFOCUS(CrowdDensityDialog::kIdDebounce, &CrowdDensityDialog::OnTimeKillFocus)
  ON_EN_KILLFOCUS(CrowdDensityDialog::kIdSmoothing, &CrowdDensityDialog::OnTimeKillFocus)
  ON_WM_HSCROLL()
  ON_WM_TIMER()
  ON_MESSAGE(wizardmsg::kElementPageShown, &CrowdDensityDialog::OnPageShown)
END_MESSAGE_MAP()

namespace {

constexpr char16_t kSourceFile[] = u"CrowdPages.cpp";

// Every text the density page puts into a field goes through here by way of setField, so the fit
// checker sees it.
void setText(HWND control, std::u16string_view text) {
  TextFitChecker::instance().setWindowText(control, text, u"text", kSourceFile, __LINE__);
}

cwstring attributeOf(WizardElement* element, const char* name) {
  return element != nullptr ? element->getAttribute(name) : cwstring();
}

std::string parameterText(WizardElement* element, const char* key) {
  if (element == nullptr) return std::string();
  const cstring value = element->getParameter(cstring(key));
  return value.empty() ? std::string() : std::string(value.c_str());
}

// A field's text as a number ("." decimal point), false when it is none.
bool numberOf(std::u16string_view text, double& out) {
  const cstring ascii(std::u16string(text).c_str());
  if (!isDecimalNumber(ascii.c_str())) return false;
  out = static_cast<double>(textToFloat(ascii.c_str()));
  // Refuses a value that became infinite in the conversion, so the callers can clamp and cast to
  // int without undefined behaviour.
  return std::isfinite(out);
}

std::u16string wide(const std::string& text) { return std::u16string(cwstring(text.c_str()).c_str()); }

}  // namespace

// ---- Crowd fields ----

CSelectCrowdAreaDialog::CSelectCrowdAreaDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CGeometryPage(kTemplate, parent) {
  m_session = session;
  m_we = element;
  // Set while the window is being opened: OnPageShown then skips its notify call, as the object is
  // still under construction. If opening fails, the constructor returns with the flag still set.
  m_constructing = true;
  if (!openPageWindow(*this, kTemplate, parent, element)) return;
  m_constructing = false;
}

CSelectCrowdAreaDialog::~CSelectCrowdAreaDialog() = default;

void CSelectCrowdAreaDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdFields, m_fields);
}

BOOL CSelectCrowdAreaDialog::OnInitDialog() {
  WizardUiIfc* ui = m_session != nullptr ? m_session->ui() : nullptr;
  giveNormalFont(m_hWnd, m_session);
  CDialog::OnInitDialog();
  if (ui != nullptr) ui->setPageEditor(0);
  setItemAttribute(m_hWnd, 1116, m_we, "title");
  // The list must be filled before the stored id is looked up, because entryOf searches the ids
  // that fillFields has just collected.
  fillFields();
  const ColorScheme* scheme = ColorScheme::instance(-1);
  m_fields.SetBkColor(scheme->getColor(kBackTextBox));
  m_fields.SetTextColor(scheme->getColor(kForeTextBox));
  // Runs before the id is read, so the lookup below works with what is left after a dropped id,
  // and the task is committed only if something was dropped.
  if (dropGoneId("")) commitTask();
  const int id = idParameter("");
  const int k = id != 0 ? entryOf(m_crowdFieldIds, m_crowdFieldCount, id) : -1;
  // Id 0 stands for no field. A found id is shown in the list and selected in the editor without
  // going through store, so merely opening the page does not write the task again.
  if (k >= 0) {
    m_fields.SetCurSel(k);
    if (GraphicEditorBase* e = editor()) e->selectOverlay(geometrykind::CrowdField, static_cast<std::uint32_t>(id));
  }
  return TRUE;
}

void CSelectCrowdAreaDialog::fillFields() {
  // List entry k belongs to m_crowdFieldIds[k]; OnFieldChosen and the entryOf lookups depend on
  // this. An index is good only until the next call, so keep the id, not the index.
  m_crowdFieldCount = fillList(m_fields, geometrykind::CrowdField, u"Crowd field %d", m_crowdFieldIds,
                               kMaxCrowdFields, {});
}

void CSelectCrowdAreaDialog::store(int id) {
  // The task is committed only for a new id, which keeps repeated geometry notices from writing it
  // again and again. The buttons are refreshed in either case.
  if (id != idParameter("")) {
    setIdParameter("", id);
    commitTask();
  }
  updateButtons();
}

void CSelectCrowdAreaDialog::OnFieldChosen() {
  const int k = currentEntry(m_fields);
  if (k < 0 || k >= m_crowdFieldCount) return;  // no choice
  const int id = m_crowdFieldIds[k];
  // Stored before the overlay is selected: should the selection bring a geometryChanged, it finds
  // the id already in place and commits nothing more.
  store(id);
  if (GraphicEditorBase* e = editor()) e->selectOverlay(geometrykind::CrowdField, static_cast<std::uint32_t>(id));
}

void CSelectCrowdAreaDialog::geometryChanged() {
  if (editor() == nullptr) return;
  fillFields();
  // Here the editor leads and the list follows. A selection that is no listed crowd field gives k
  // = -1, which clears the list's choice and stores 0.
  const int id = selectedId();
  const int k = id != 0 ? entryOf(m_crowdFieldIds, m_crowdFieldCount, id) : -1;
  m_fields.SetCurSel(k);
  store(k >= 0 ? id : 0);
}

LRESULT CSelectCrowdAreaDialog::OnPageShown(WPARAM shown, LPARAM) {
  GraphicEditorBase* e = editor();
  if (e == nullptr) return 0;
  if (shown != 0) {
    // Showing the page ties it to the editor, brings the list up to date through notify and turns
    // crowd field editing on. Hiding it detaches the page and ends that mode, so the next page
    // does not inherit it.
    m_session->ui()->setPageEditor(0);
    attachEditor();
    if (!m_constructing) notify(this);
    e->setCrowdFieldEditMode(true);
  } else {
    detachEditor();
    e->setCrowdFieldEditMode(false);
  }
  return 0;
}

// ---- Crowd density ----

int CrowdDensityDialog::percentOfPosition(int position, int levels) {
  // Rounds to the nearest percent by adding half the divisor. With 8 levels, position 3 gives (300
  // + 4) / 8 = 38. Without levels the result is 0 instead of a division by zero.
  return levels > 0 ? (position * 100 + levels / 2) / levels : 0;
}

// The way back, also rounded: 38 percent of 8 levels gives (304 + 50) / 100 = 3. The result is
// held to 1..levels - 1, the slider's range, so 0 percent lands on position 1. The inner max keeps
// the upper bound at 1 or more, as std::clamp needs bounds in order.
int CrowdDensityDialog::positionOfPercent(double percent, int levels) {
  const double p = std::trunc((percent * levels + 50.0) / 100.0);
  return static_cast<int>(std::clamp(p, 1.0, static_cast<double>(std::max(1, levels - 1))));
}

// Drops decimals and holds the value to 0..100: "57.9" becomes "57" and "250" becomes "100". An
// empty result means the text is no number, and the callers then keep the stored value.
std::string CrowdDensityDialog::thresholdText(std::u16string_view text) {
  double value = 0.0;
  if (!numberOf(text, value)) return std::string();
  return std::to_string(static_cast<int>(std::clamp(std::trunc(value), 0.0, 100.0)));
}

// Unlike thresholdText, this turns empty or unreadable text into "0". Values up to 999, all that
// three digits can hold, are kept, so a time that is too long reaches checkTime and is reported
// there instead of being cut silently.
std::string CrowdDensityDialog::timeText(std::u16string_view text) {
  if (text.empty()) return "0";
  double value = 0.0;
  if (!numberOf(text, value)) return "0";
  return std::to_string(static_cast<int>(std::clamp(std::trunc(value), 0.0, 999.0)));
}

CrowdDensityDialog::CrowdDensityDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  m_session = session;
  m_we = element;
  if (!openPageWindow(*this, kTemplate, parent, element)) return;
}

CrowdDensityDialog::~CrowdDensityDialog() = default;

void CrowdDensityDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdLow, m_low);
  DDX_Control(exchange, kIdHigh, m_high);
  DDX_Control(exchange, kIdSlider, m_slider);
  DDX_Control(exchange, kIdDebounce, m_debounce);
  DDX_Control(exchange, kIdSmoothing, m_smoothing);
}

BOOL CrowdDensityDialog::OnInitDialog() {
  giveNormalFont(m_hWnd, m_session);
  CDialog::OnInitDialog();
  const std::pair<int, const char*> titles[] = {{1221, "title2"}, {1228, "title3"}, {1229, "title4"},
                                                {1232, "title5"}, {1234, "title6"}};
  for (const auto& [id, name] : titles) setItemAttribute(m_hWnd, id, m_we, name);
  setItemTranslation(m_hWnd, 1223, u"Min.");
  setItemTranslation(m_hWnd, 1225, u"Max.");
  for (CEditIP* field : {&m_debounce, &m_smoothing}) {
    field->LimitText(3);
    field->setDecimals(0);
    field->setMinimum(CString(u"0"));
    field->setMaximum(CString(u"120"));
  }
  m_low.LimitText(6);
  // The same range that positionOfPercent clamps to; change both together.
  m_slider.SetRange(1, m_levels - 1);
  // The low and high fields are hidden but still at work: the slider writes to the low field,
  // whose change handler commits the task.
  for (int hidden : {1223, 1225, kIdLow, kIdHigh}) ::ShowWindow(::GetDlgItem(m_hWnd, hidden), SW_HIDE);
  for (CEditIP* field : {&m_low, &m_high}) {
    field->setMinimum(CString(u"0"));
    field->setMaximum(CString(u"100"));
  }
  m_high.LimitText(6);
  // Comes last because filling the fields runs their handlers, which need the slider range and the
  // field limits in place.
  loadValues();
  return TRUE;
}

void CrowdDensityDialog::OnOK() {
  if (m_session != nullptr) m_session->onDefaultButton();
}

void CrowdDensityDialog::OnCancel() {
  if (m_session != nullptr) m_session->cancel();
}

int CrowdDensityDialog::timeKind() const { return textToInt(parameterText(m_we, "r").c_str()) == 1 ? 1 : 0; }

// Changes the parameter only; the task is written when a caller commits it.
void CrowdDensityDialog::store(const char* key, const std::string& value) {
  if (m_we != nullptr) m_we->setParameter(cstring(key), cstring(value.c_str()).copy());
}

void CrowdDensityDialog::commitAndUpdate() {
  if (m_session == nullptr) return;
  m_session->commitTask();
  m_session->updateButtons();
}

void CrowdDensityDialog::setField(CEditIP& field, std::u16string_view text) { setText(field.m_hWnd, text); }

void CrowdDensityDialog::loadValues() {
  // Every stored value is read before any field is filled: filling a field runs its handler,
  // which stores what the other fields hold at that moment.
  const std::string g2 = parameterText(m_we, "g2");
  const std::string g3 = parameterText(m_we, "g3");
  const std::string r = parameterText(m_we, "r");
  const long long storedTimes[] = {textToInt(parameterText(m_we, "f2").c_str()), textToInt(parameterText(m_we, "f3").c_str())};
  // A time kind other than the two (a hand-edited annotation) is the debounce time.
  if (!r.empty() && r != "0" && r != "1") store("r", std::string());
  // Read after the repair of r above. The choice buttons, the enabled field and the handlers that
  // run below all depend on it.
  const int kind = timeKind();
  ::SendMessageW(::GetDlgItem(m_hWnd, kIdDebounceChoice), BM_SETCHECK, kind == 0 ? BST_CHECKED : BST_UNCHECKED, 0);
  ::SendMessageW(::GetDlgItem(m_hWnd, kIdSmoothingChoice), BM_SETCHECK, kind == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
  m_debounce.EnableWindow(kind == 0);
  m_smoothing.EnableWindow(kind == 1);
  if (!g2.empty()) {
    const int percent = std::clamp(textToInt(g2.c_str()), 0, 100);
    // A provisional position, cut off rather than rounded. Filling the low field next runs
    // OnLowChanged, which places the slider again through positionOfPercent.
    m_slider.SetPos(std::clamp(percent * m_levels / 100, 1, m_levels - 1));
    setField(m_low, decimalText(percent));
  } else {
    // Without a stored value, the default is stored as well as shown, since the change handler
    // writes it to g2. The high field does the same with 100 and g3.
    setField(m_low, u"13");
  }
  setField(m_high, g3.empty() ? std::u16string(u"100") : decimalText(std::clamp(textToInt(g3.c_str()), 0, 100)));
  CEditIP* const timeFields[] = {&m_debounce, &m_smoothing};
  // Filling one time field stores the field of the chosen kind. With r = "1" and f3 = "40",
  // filling the debounce field first can store a still empty smoothing field as f3 = "0"; the
  // second pass then puts 40 back from storedTimes. Reading f3 inside the loop would lose it.
  for (int i = 0; i < 2; ++i) {
    if (timeWithinLimit(storedTimes[i])) store("f1", "1");
    setField(*timeFields[i], decimalText(std::clamp(storedTimes[i], 0LL, 999LL)));
  }
}

void CrowdDensityDialog::OnHScroll(UINT, UINT, CScrollBar* scrollBar) {
  // Scroll messages from anything but this slider are ignored.
  if (scrollBar == nullptr || scrollBar->m_hWnd != m_slider.m_hWnd) return;
  const int p = m_slider.GetPos();
  if (p > 0) {
    const int g = percentOfPosition(p, m_levels);
    store("g2", std::to_string(g));
    // Filling the low field runs OnLowChanged, which commits the task and sets the slider from the
    // percent. The two conversions agree on the position: with 8 levels, 3 becomes 38 percent and
    // 38 becomes 3 again.
    setField(m_low, decimalText(g));
  } else {
    store("g2", std::string());
    setField(m_low, u"0");
  }
}

void CrowdDensityDialog::OnLowChanged() {
  const std::u16string typed(static_cast<LPCWSTR>(m_low.getText()));
  const std::string text = thresholdText(typed);
  if (text.empty()) return;  // no number: nothing changes
  // Rewriting the field runs this handler again inside the call. The nested run finds text that is
  // already in its final form, "57" after "57.9", and does not rewrite it, so the recursion ends
  // there.
  if (text != cstring(typed.c_str()).c_str()) setField(m_low, wide(text));  // shows the stored value
  store("g2", text);
  m_slider.SetPos(positionOfPercent(textToInt(text.c_str()), m_levels));
  if (m_session != nullptr) m_session->commitTask();
}

void CrowdDensityDialog::OnHighChanged() {
  const std::string text = thresholdText(static_cast<LPCWSTR>(m_high.getText()));
  // Stored without a commit; during loadValues the time fields filled afterwards commit it.
  if (!text.empty()) store("g3", text);
}

// Tests the time of the chosen kind. With ask false it answers IDYES or IDNO silently; with ask
// true it offers a correction and returns the user's answer, or 0 if the message box could not be
// shown.
int CrowdDensityDialog::checkTime(bool ask) {
  const std::string stored = timeText(static_cast<LPCWSTR>(timeField().getText()));
  const long long seconds = textToInt(stored.c_str());
  if (timeWithinLimit(seconds)) return IDYES;
  if (!ask) return IDNO;
  std::u16string message(attributeOf(m_we, timeKind() == 1 ? "title8" : "title7").c_str());
  message += u"\n";
  message += trWizard(u"Do you want to correct the settings now?");
  const HWND owner = m_session != nullptr && m_session->ui() != nullptr ? m_session->ui()->panelWindow() : nullptr;
  const int answer = MessageBoxW(owner, message.c_str(), trWizard(kCaptionNote), MB_YESNO);
  // The corrected text goes through the field, so OnTimeChanged stores and commits the new time
  // before this method returns IDYES.
  if (answer == IDYES) setField(timeField(), decimalText(seconds < 0 ? 0 : kMaxTime));
  return answer;
}

void CrowdDensityDialog::OnTimeChanged() {
  const std::string text = timeText(static_cast<LPCWSTR>(timeField().getText()));
  store(timeKind() == 1 ? "f3" : "f2", text);
  // f1 tells whether the time is within its limit. The check is silent here because this runs at
  // every keystroke, and a half-typed number should not raise a message box.
  store("f1", checkTime(false) == IDYES ? "1" : "");
  commitAndUpdate();
}

void CrowdDensityDialog::OnTimeKillFocus() {
  const int answer = checkTime(true);
  // 0 means that no question could be asked; f1 then keeps what OnTimeChanged stored.
  if (answer == 0) return;
  store("f1", answer == IDYES ? "1" : "");
  commitAndUpdate();
}

void CrowdDensityDialog::chooseTime(int kind) {
  // r has to be stored first: timeKind reads it, and OnTimeChanged below uses that to decide
  // whether f2 or f3 receives the time. Calling OnTimeChanged also judges f1 by the newly chosen
  // field, not by the one just left.
  store("r", kind == 1 ? "1" : "");
  m_debounce.EnableWindow(kind == 0);
  m_smoothing.EnableWindow(kind == 1);
  OnTimeChanged();
  const int answer = checkTime(true);
  if (answer != 0) store("f1", answer == IDYES ? "1" : "");
}

void CrowdDensityDialog::OnTimer(UINT_PTR id) {
  if (id != kTimerId) return;
  int level = 0;
  if (m_session != nullptr && m_session->ui() != nullptr) level = m_session->ui()->measuredCrowdLevel(m_session->taskId());
  // The slider is touched only when the level differs from the one last shown, so an unchanged
  // measurement causes no redrawing at each tick.
  if (level == m_shownLevel) return;
  m_shownLevel = level;
  m_slider.SetLevel(level);
}

LRESULT CrowdDensityDialog::OnPageShown(WPARAM shown, LPARAM) {
  if (shown != 0) {
    // The values are loaded again at every showing, as they may have changed while the page was
    // hidden. The timer runs only while the page is shown; m_timer is 0 when there is none, so a
    // hide without a running timer kills nothing.
    loadValues();
    m_timer = SetTimer(kTimerId, kTimerPeriod);
  } else {
    if (m_timer != 0) KillTimer(m_timer);
    m_timer = 0;
  }
  return 0;
}
