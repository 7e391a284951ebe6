/*
 * Shows the condition elements as wizard pages and writes the user's input straight back into
 * them. A page's constructor keeps the session and the element and then opens the window;
 * OnInitDialog() fills the controls from the element's parameters, and from then on the change
 * handlers store each edit at once and let the session update its buttons. Nothing is left to save
 * when a page is left, so OK and Cancel are simply passed to the session. The parameter keys are
 * the contract with ConditionElements.cpp: both sides must use the same ones, with "1" for a
 * switch that is on and an empty value for off.
 */
#include "plugin_ryl/wizards/dialog/ConditionPages.h"

#include <string>

#include "common/wizard/template/WizardElement.h"
#include "plugin_ryl/wizards/dialog/ConditionElements.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

namespace {

// The parameter as the field shows it: "." in the user's separator.
void showParameter(CEditIP& field, WizardElement* element, const char* key) {
  // Without an element the field is shown empty.
  const cwstring value = element != nullptr ? element->getParameterW(key) : cwstring();
  field.SetValueText(value.empty() ? CString() : CString(value.c_str()));
}

// The view points into the string's own buffer, so the CString must outlive it. Handlers keep the
// text in a local for that reason; a temporary lasts until the end of the full expression, which
// is enough for the calls that copy it into a new CString.
std::u16string_view viewOf(const CString& text) { return std::u16string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())); }

}  // namespace

// ---- Line connection ----

BEGIN_MESSAGE_MAP(CLineConnectionDialog, CWizardDialog)
  ON_BN_CLICKED(kIdAnyLine, &CLineConnectionDialog::OnAnyLine)
  ON_BN_CLICKED(kIdAllLines, &CLineConnectionDialog::OnAllLines)
  ON_BN_CLICKED(kIdTimeSpan, &CLineConnectionDialog::OnTimeSpan)
  ON_EN_CHANGE(kIdMinimum, &CLineConnectionDialog::OnMinimumChanged)
  ON_EN_CHANGE(kIdMaximum, &CLineConnectionDialog::OnMaximumChanged)
END_MESSAGE_MAP()

CLineConnectionDialog::CLineConnectionDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  // Both members must be set before the window is opened: OnInitDialog() runs while it is created
  // and reads them.
  m_session = session;
  m_we = element;
  openPageWindow(*this, kTemplate, parent, element);
}

CLineConnectionDialog::~CLineConnectionDialog() = default;

void CLineConnectionDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdMinimum, m_minimum);
  DDX_Control(exchange, kIdMaximum, m_maximum);
}

BOOL CLineConnectionDialog::OnInitDialog() {
  giveNormalFont(m_hWnd, m_session);
  // The base call runs DoDataExchange(), which binds m_minimum and m_maximum to their controls;
  // they must not be used before it.
  CDialog::OnInitDialog();
  setItemAttribute(m_hWnd, kIdHeading, m_we, "title");
  setItemAttribute(m_hWnd, kIdAnyLineCaption, m_we, "title2");
  setItemAttribute(m_hWnd, kIdAllLinesCaption, m_we, "title3");
  setItemAttribute(m_hWnd, kIdTimeSpanCaption, m_we, "title4");
  const bool ordered = parameterIsOn(m_we, "l4");
  const bool timed = parameterIsOn(m_we, "l1");
  // Exactly one of the two choices is ticked at the start; afterwards the click handlers untick
  // the other one themselves.
  checkItem(m_hWnd, ordered ? kIdAllLines : kIdAnyLine, true);
  enableItem(m_hWnd, kIdTimeSpan, ordered);
  checkItem(m_hWnd, kIdTimeSpan, timed);
  // The fields need both switches: a stored time span stays ticked but greyed while any line may
  // raise the alarm.
  enableFields(ordered && timed);
  m_minimum.SetLimitText(kFieldLength);
  m_maximum.SetLimitText(kFieldLength);
  showParameter(m_minimum, m_we, "l2");
  showParameter(m_maximum, m_we, "l3");
  setItemAttribute(m_hWnd, kIdMinimumCaption, m_we, "title5");
  setItemAttribute(m_hWnd, kIdMaximumCaption, m_we, "title6");
  m_minimum.setMinimum(u"0");
  // The two fields limit each other, so this must follow the filling of both. With 5 and 30
  // stored, the minimum may go up to 30 and the maximum down to 5.
  m_minimum.setMaximum(CString(viewOf(m_maximum.getText())));
  m_maximum.setMinimum(CString(viewOf(m_minimum.getText())));
  return TRUE;
}

void CLineConnectionDialog::enableFields(bool enable) {
  m_minimum.EnableWindow(enable ? TRUE : FALSE);
  m_maximum.EnableWindow(enable ? TRUE : FALSE);
}

// CDialog's own handlers would call EndDialog() on this page alone; Enter and Esc are meant for
// the wizard as a whole.
void CLineConnectionDialog::OnOK() { sessionDefaultButton(m_session); }
void CLineConnectionDialog::OnCancel() { sessionCancel(m_session); }

void CLineConnectionDialog::OnAnyLine() {
  checkItem(m_hWnd, kIdAllLines, false);
  enableItem(m_hWnd, kIdTimeSpan, false);
  enableFields(false);
  // Only l4 is cleared. l1 and the two limits stay in the element, so they are back when the user
  // returns to the ordered choice, and LineConnectionElement::validate() ignores them meanwhile.
  storeParameter(m_we, "l4", cstring());
  updateSessionButtons(m_session);
}

void CLineConnectionDialog::OnAllLines() {
  checkItem(m_hWnd, kIdAnyLine, false);
  enableItem(m_hWnd, kIdTimeSpan, true);
  // With the time span off, the fields are already disabled and stay so.
  if (parameterIsOn(m_we, "l1")) enableFields(true);
  storeParameter(m_we, "l4", cstring("1"));
  updateSessionButtons(m_session);
}

// The switch is enabled only with the ordered choice, so the fields can follow its tick without
// looking at l4.
void CLineConnectionDialog::OnTimeSpan() {
  const bool on = isItemChecked(m_hWnd, kIdTimeSpan);
  enableFields(on);
  storeParameter(m_we, "l1", on ? cstring("1") : cstring());
  updateSessionButtons(m_session);
}

void CLineConnectionDialog::OnMinimumChanged() {
  const CString text = m_minimum.getText();
  // Stored as typed, even when it is no number; LineConnectionElement::getParameter() reads such a
  // text as empty.
  storeParameter(m_we, "l2", viewOf(text));
  // The other field's limit has to move with every edit, or it would judge its value by an old
  // minimum.
  m_maximum.setMinimum(text);
  updateSessionButtons(m_session);
}

void CLineConnectionDialog::OnMaximumChanged() {
  const CString text = m_maximum.getText();
  m_minimum.setMaximum(text);
  storeParameter(m_we, "l3", viewOf(text));
  updateSessionButtons(m_session);
}

// ---- Loitering ----

BEGIN_MESSAGE_MAP(CLoiteringConditionDialog, CWizardDialog)
  ON_EN_CHANGE(kIdRadius, &CLoiteringConditionDialog::OnRadiusChanged)
  ON_EN_CHANGE(kIdTime, &CLoiteringConditionDialog::OnTimeChanged)
END_MESSAGE_MAP()

CLoiteringConditionDialog::CLoiteringConditionDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  m_session = session;
  m_we = element;
  openPageWindow(*this, kTemplate, parent, element);
}

CLoiteringConditionDialog::~CLoiteringConditionDialog() = default;

void CLoiteringConditionDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdTime, m_time);
  DDX_Control(exchange, kIdRadius, m_radius);
}

// Display units per metre. Falls back to 1 without a session or user interface and for a factor
// that is not above 0, because OnRadiusChanged() divides by it.
float CLoiteringConditionDialog::lengthFactor() const {
  const float factor = m_session != nullptr && m_session->ui() != nullptr ? m_session->ui()->lengthUnitFactor() : 1.0f;
  return factor > 0.0f ? factor : 1.0f;
}

BOOL CLoiteringConditionDialog::OnInitDialog() {
  giveNormalFont(m_hWnd, m_session);
  CDialog::OnInitDialog();
  setItemAttribute(m_hWnd, kIdHeading, m_we, "title");
  setItemAttribute(m_hWnd, kIdRadiusText, m_we, "title2");
  setItemAttribute(m_hWnd, kIdRadiusCaption, m_we, "title3");
  setItemAttribute(m_hWnd, kIdTimeText, m_we, "title4");
  setItemAttribute(m_hWnd, kIdTimeCaption, m_we, "title5");
  m_time.setMinimum(u"0");
  m_radius.setMinimum(u"0");
  // The defaults are stored, not just shown: the element writes no detector while either value is
  // empty, so opening this page is enough to turn the condition on with 15 m and 10 s.
  if (parameterOf(m_we, "r").empty()) storeParameter(m_we, "r", cstring(LoiteringConditionElement::kDefaultRadius));
  if (parameterOf(m_we, "s").empty()) storeParameter(m_we, "s", cstring(LoiteringConditionElement::kDefaultTime));
  // The radius in display units; its change handler writes it back as it reads it.
  const cstring shown = cstring::fromFloat(textToFloat(parameterOf(m_we, "r").c_str()) * lengthFactor(), 4, 3);
  m_radius.SetValueText(CString(shown.c_str()));
  showParameter(m_time, m_we, "s");
  m_time.SetLimitText(kFieldLength);
  m_radius.SetLimitText(kFieldLength);
  return TRUE;
}

void CLoiteringConditionDialog::OnOK() { sessionDefaultButton(m_session); }
void CLoiteringConditionDialog::OnCancel() { sessionCancel(m_session); }

void CLoiteringConditionDialog::OnRadiusChanged() {
  const CString text = m_radius.getText();
  double value = 0.0;
  // An empty, unreadable or negative entry becomes 0. The negated comparison also catches a value
  // that is not a number at all.
  if (!readNumber(viewOf(text), value) || !(value > 0.0)) value = 0.0;
  // Back to metres before clamping, since the limit is in metres: at a factor of 3.28, an entry of
  // 3000 is about 914.6 m and is stored as 655.
  value /= lengthFactor();
  // Clamped to what the rule engine takes, whatever is typed.
  if (value > LoiteringConditionElement::kMaxRadius) value = LoiteringConditionElement::kMaxRadius;
  storeParameter(m_we, "r", cstring::fromFloat(static_cast<float>(value), 3, 1));
  m_radius.validate();
  updateSessionButtons(m_session);
}

void CLoiteringConditionDialog::OnTimeChanged() {
  const CString text = m_time.getText();
  m_time.validate();
  // The time is kept as typed while the rule engine takes it; a negative one is 0 (it would wrap
  // into the unsigned field) and a larger one the largest.
  double value = 0.0;
  // An entry of -5 is stored as 0 while the field keeps what was typed.
  if (readNumber(viewOf(text), value) && !(value >= 0.0)) {
    storeParameter(m_we, "s", cstring("0"));
  } else if (readNumber(viewOf(text), value) && value > LoiteringConditionElement::kMaxTime) {
    // At 90000 ticks a second, 47721 s is 4294890000 ticks and still fits 32 bits; one second more
    // would not.
    storeParameter(m_we, "s", cstring::fromLong(static_cast<long>(LoiteringConditionElement::kMaxTime)));
  } else {
    // Text that is no number also ends up here. The element then writes its default time for it,
    // while an emptied field makes it write no detector.
    storeParameter(m_we, "s", viewOf(text));
  }
  updateSessionButtons(m_session);
}

// ---- Object number ----

BEGIN_MESSAGE_MAP(CObjectNumberDialog, CWizardDialog)
  ON_EN_CHANGE(kIdMinimum, &CObjectNumberDialog::OnMinimumChanged)
  ON_EN_CHANGE(kIdMaximum, &CObjectNumberDialog::OnMaximumChanged)
END_MESSAGE_MAP()

CObjectNumberDialog::CObjectNumberDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  m_session = session;
  m_we = element;
  openPageWindow(*this, kTemplate, parent, element);
}

CObjectNumberDialog::~CObjectNumberDialog() = default;

void CObjectNumberDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdMinimum, m_minimum);
  DDX_Control(exchange, kIdMaximum, m_maximum);
}

BOOL CObjectNumberDialog::OnInitDialog() {
  giveNormalFont(m_hWnd, m_session);
  CDialog::OnInitDialog();
  setItemAttribute(m_hWnd, kIdHeading, m_we, "title");
  setItemTranslation(m_hWnd, kIdMinimumCaption, u"Min.");
  setItemTranslation(m_hWnd, kIdMaximumCaption, u"Max.");
  // Numbers of objects are whole numbers.
  m_minimum.setDecimals(0);
  m_maximum.setDecimals(0);
  showParameter(m_minimum, m_we, "o2");
  showParameter(m_maximum, m_we, "o3");
  // The same bounds hold for both fields and do not change, unlike the limits below, which follow
  // the other field's text.
  const CString largest(std::to_string(kMaxObjects).c_str());
  for (CEditIP* field : {&m_minimum, &m_maximum}) {
    field->setLowerBound(u"0");
    field->setUpperBound(largest);
  }
  // Read from the fields, so it must come after showParameter() has filled them.
  m_maximum.setMinimum(CString(viewOf(m_minimum.getText())));
  m_minimum.setMaximum(CString(viewOf(m_maximum.getText())));
  return TRUE;
}

void CObjectNumberDialog::OnOK() { sessionDefaultButton(m_session); }
void CObjectNumberDialog::OnCancel() { sessionCancel(m_session); }

void CObjectNumberDialog::OnMinimumChanged() {
  const CString text = m_minimum.getText();
  // The element gets the value that wholeNumberWithin() makes of the text, while the other field's
  // limit takes the text as typed.
  storeParameter(m_we, "o2", wholeNumberWithin(viewOf(text), kMaxObjects));
  m_maximum.setMinimum(text);
  updateSessionButtons(m_session);
}

void CObjectNumberDialog::OnMaximumChanged() {
  const CString text = m_maximum.getText();
  storeParameter(m_we, "o3", wholeNumberWithin(viewOf(text), kMaxObjects));
  m_minimum.setMaximum(text);
  updateSessionButtons(m_session);
}

// ---- Temporal condition ----

BEGIN_MESSAGE_MAP(CTemporalConditionDialog, CWizardDialog)
  ON_BN_CLICKED(kIdTimeSpan, &CTemporalConditionDialog::OnTimeSpan)
  ON_EN_CHANGE(kIdMinimum, &CTemporalConditionDialog::OnMinimumChanged)
  ON_EN_CHANGE(kIdMaximum, &CTemporalConditionDialog::OnMaximumChanged)
END_MESSAGE_MAP()

CTemporalConditionDialog::CTemporalConditionDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  m_session = session;
  m_we = element;
  openPageWindow(*this, kTemplate, parent, element);
}

CTemporalConditionDialog::~CTemporalConditionDialog() = default;

void CTemporalConditionDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdTimeSpan, m_timeSpan);
  DDX_Control(exchange, kIdMinimum, m_minimum);
  DDX_Control(exchange, kIdMaximum, m_maximum);
}

BOOL CTemporalConditionDialog::OnInitDialog() {
  giveNormalFont(m_hWnd, m_session);
  // Binds the tick box and both fields through DoDataExchange(); the calls on them below depend on
  // it.
  CDialog::OnInitDialog();
  setItemAttribute(m_hWnd, kIdTimeSpanCaption, m_we, "title");
  setItemAttribute(m_hWnd, kIdMinimumCaption, m_we, "title2");
  setItemAttribute(m_hWnd, kIdMaximumCaption, m_we, "title3");
  const bool on = parameterIsOn(m_we, "t1");
  m_timeSpan.SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
  m_minimum.EnableWindow(on ? TRUE : FALSE);
  m_maximum.EnableWindow(on ? TRUE : FALSE);
  m_minimum.setMinimum(u"0");
  m_minimum.SetLimitText(kFieldLength);
  m_maximum.SetLimitText(kFieldLength);
  showParameter(m_minimum, m_we, "t2");
  // Each limit is taken right after the field it comes from is filled; taken earlier, it would be
  // the text of an empty field.
  m_maximum.setMinimum(CString(viewOf(m_minimum.getText())));
  showParameter(m_maximum, m_we, "t3");
  m_minimum.setMaximum(CString(viewOf(m_maximum.getText())));
  return TRUE;
}

void CTemporalConditionDialog::OnOK() { sessionDefaultButton(m_session); }
void CTemporalConditionDialog::OnCancel() { sessionCancel(m_session); }

void CTemporalConditionDialog::OnTimeSpan() {
  const bool on = m_timeSpan.GetCheck() == BST_CHECKED;
  m_minimum.EnableWindow(on ? TRUE : FALSE);
  m_maximum.EnableWindow(on ? TRUE : FALSE);
  // Switching off keeps t2, t2x and t3; TemporalConditionElement::validate() does not look at them
  // while t1 is empty.
  storeParameter(m_we, "t1", on ? cstring("1") : cstring());
  updateSessionButtons(m_session);
}

void CTemporalConditionDialog::OnMinimumChanged() {
  const CString text = m_minimum.getText();
  double value = 0.0;
  // Despite its name this asks for a size of at least 1, not for a whole number: 2.5 counts, 0.5
  // does not. Negative values from -1 down count too, so the element's range check sees them in
  // t2x as well.
  const bool whole = readNumber(viewOf(text), value) && (value >= 1.0 || value <= -1.0);
  if (whole) {
    storeParameter(m_we, "t2x", viewOf(text));
  } else {
    // Cleared rather than left alone, or a change from 3 to 0.5 would leave the old 3 in t2x
    // beside the new t2.
    storeParameter(m_we, "t2x", cstring());
  }
  // t2 takes the text in every case: 0.5 gives t2 "0.5" and an empty t2x, 2.5 gives both "2.5".
  storeParameter(m_we, "t2", viewOf(text));
  m_maximum.setMinimum(text);
  updateSessionButtons(m_session);
}

void CTemporalConditionDialog::OnMaximumChanged() {
  const CString text = m_maximum.getText();
  storeParameter(m_we, "t3", viewOf(text));
  // Keeps the minimum's upper limit in step, as OnMinimumChanged() does for the other side.
  m_minimum.setMaximum(text);
  updateSessionButtons(m_session);
}

// ---- Template page ----

BEGIN_MESSAGE_MAP(TemplateDialog, CWizardDialog)
  ON_MESSAGE(wizardmsg::kElementPageShown, &TemplateDialog::OnElementPageShown)
END_MESSAGE_MAP()

TemplateDialog::TemplateDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  m_session = session;
  m_we = element;
  openPageWindow(*this, kTemplate, parent, element);
}

TemplateDialog::~TemplateDialog() = default;

// Marks the message as handled and does nothing more; both arguments are ignored.
LRESULT TemplateDialog::OnElementPageShown(WPARAM, LPARAM) { return 0; }
