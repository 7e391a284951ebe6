/*
 * Keeps five rows of fields, the element's parameters and three shared graphic editors in step.
 * Typing goes from OnCommand through onChange to the parameters and, when a field is left or Enter
 * is pressed, on to the editor. Dragging comes back through notify, which uses m_mode to pick the
 * take method that writes fields and parameters. m_updating marks texts the page writes itself,
 * and m_committing marks input that may move an editor. Areas and speeds are stored in metric
 * units and converted for display.
 */
#include "plugin_ryl/wizards/dialog/ObjectConstraintsPage.h"

#include <charconv>
#include <cmath>

#include "common/controls/ApplicationFont.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/ControlNotifications.h"
#include "common/graphics/AspectRatioEditor.h"
#include "common/graphics/DirectionEditor.h"
#include "common/util/TextFitChecker.h"
#include "common/wizard/template/WizardElement.h"
#include "plugin_ryl/wizards/dialog/ObjectAreaEditing.h"
#include "plugin_ryl/wizards/dialog/PagedElement.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

// The check boxes and fields have no entries here: OnCommand finds them by looking up their ids in
// the row tables.
BEGIN_MESSAGE_MAP(CObjectConstraintsDialog, CWizardDialog)
  ON_WM_PAINT()
  ON_MESSAGE(wizardmsg::kElementPageShown, &CObjectConstraintsDialog::OnPageShown)
END_MESSAGE_MAP()

namespace {

constexpr char16_t kSourceFile[] = u"ObjectConstraintsPage.cpp";
// Both tables are indexed by row, and the second also by side (0 minimum or start, 1 maximum or
// end), so their order must match the row constants.
constexpr const char* kFlagKeys[] = {"b1", "c1", "d1", "e1", "f1"};
constexpr const char* kValueKeys[][2] = {{"b2", "b3"}, {"c2", "c3"}, {"d2", "d3"}, {"e2", "e3"}, {"f2", "f3"}};
// Captions: the check boxes (title .. title5), then the statics before each field.
constexpr std::pair<int, const char*> kCaptions[] = {
    {1121, "title"},    {1126, "title2"},   {1131, "title3"},   {1136, "title4"},   {1141, "title5"},
    {1122, "title6"},   {1124, "title7"},   {1127, "title8"},   {1129, "title9"},   {1132, "title10"},
    {1134, "title11"},  {1137, "title12"},  {1139, "title13"},  {1142, "title14"},  {1144, "title15"}};
constexpr float kKmhPerMs = 3.6f;
constexpr float kMaxAreaShown = 600.0f;
constexpr int kSeparators[] = {64, 130, 196, 262};

std::u16string wide(const std::string& text) { return std::u16string(cwstring(text.c_str()).c_str()); }
std::string narrow(std::u16string_view text) {
  const cstring c(std::u16string(text).c_str());
  return c.empty() ? std::string() : std::string(c.c_str());
}
// The typed text read as a number (as wcstod: a leading number, 0 for none).
float numberOf(const std::string& text) { return textToFloat(text.c_str()); }
bool isZeroOrEmpty(const std::string& text) { return text.empty() || text == "0"; }

}  // namespace

// Values that are not finite give an empty text. The decimal separator is a dot whatever the
// locale, so the result can be stored and read back as a number.
std::u16string CObjectConstraintsDialog::fixed2(double value) {
  char buffer[64] = {};
  if (!std::isfinite(value)) return std::u16string();
  // std::to_chars writes no terminator, so one byte of the buffer is held back for it. The largest
  // float needs 42 characters in this form, well within the rest.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed, 2);
  *result.ptr = '\0';
  return wide(buffer);
}

std::string CObjectConstraintsDialog::shortNumber(double value) {
  const cstring text = cstring::fromFloat(static_cast<float>(value), 4, 3);
  return text.empty() ? std::string() : std::string(text.c_str());
}

CObjectConstraintsDialog::CObjectConstraintsDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  m_session = session;
  m_we = element;
  // The editors must be in their slots before the window opens, because OnInitDialog reads the
  // aspect-ratio bounds from one and loadValues drives both. An editor that is already there is
  // reused, and its callback is cleared so that it stops reporting to an earlier target.
  if (WizardUiIfc* u = ui(); u != nullptr && u->editorOwner() != nullptr) {
    if (DirectionEditor* d = directionEditor()) {
      d->setCallback(nullptr);
    } else {
      u->adoptEditor(kDirectionSlot, std::make_unique<DirectionEditor>(u->editorOwner()));
    }
    if (AspectRatioEditor* a = aspectEditor()) {
      a->setCallback(nullptr);
    } else {
      u->adoptEditor(kAspectSlot, std::make_unique<AspectRatioEditor>(u->editorOwner()));
    }
  }
  if (!openPageWindow(*this, kTemplate, parent, element)) return;
  // Reached only when the window was opened. With the flag down, changes to the fields are stored
  // as input.
  m_updating = false;
}

// A callback is cleared only if it still points to this page, since another page may have taken
// over the shared editor in the meantime.
CObjectConstraintsDialog::~CObjectConstraintsDialog() {
  // The shared editors outlive the page: they forget it as their target.
  if (DirectionEditor* d = directionEditor(); d != nullptr && d->callback() == this) d->setCallback(nullptr);
  if (AspectRatioEditor* a = aspectEditor(); a != nullptr && a->callback() == this) a->setCallback(nullptr);
  if (ObjectAreaEditing* area = areaEditing()) area->setTarget(nullptr);
}

void CObjectConstraintsDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  for (int row = 0; row < kRows; ++row) {
    DDX_Control(exchange, kFieldIds[row][0], field(row, 0));
    DDX_Control(exchange, kFieldIds[row][1], field(row, 1));
    DDX_Control(exchange, kCheckIds[row], m_checks[static_cast<std::size_t>(row)]);
  }
}

WizardUiIfc* CObjectConstraintsDialog::ui() const { return m_session != nullptr ? m_session->ui() : nullptr; }

// The cast makes a slot that holds another type of editor look empty, so callers need just the
// null check.
DirectionEditor* CObjectConstraintsDialog::directionEditor() const {
  WizardUiIfc* u = ui();
  return u != nullptr ? dynamic_cast<DirectionEditor*>(u->editorAt(kDirectionSlot)) : nullptr;
}

AspectRatioEditor* CObjectConstraintsDialog::aspectEditor() const {
  WizardUiIfc* u = ui();
  return u != nullptr ? dynamic_cast<AspectRatioEditor*>(u->editorAt(kAspectSlot)) : nullptr;
}

ObjectAreaEditing* CObjectConstraintsDialog::areaEditing() const {
  WizardUiIfc* u = ui();
  return u != nullptr ? u->objectAreaEditing() : nullptr;
}

// The factor leads from the stored unit to the shown one: with a factor of 10, a stored 2 is shown
// as 20 and a typed 50 is stored as 5. Without a UI both units are the same.
float CObjectConstraintsDialog::areaFactor() const { return ui() != nullptr ? ui()->areaUnitFactor() : 1.0f; }
float CObjectConstraintsDialog::speedFactor() const { return ui() != nullptr ? ui()->speedUnitFactor() : 1.0f; }

bool CObjectConstraintsDialog::checked(int row) const {
  return ::SendMessageW(::GetDlgItem(m_hWnd, kCheckIds[row]), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CObjectConstraintsDialog::setChecked(int row, bool on) {
  ::SendMessageW(::GetDlgItem(m_hWnd, kCheckIds[row]), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// A missing element reads as empty text, which the callers take as "off" or "no value".
std::string CObjectConstraintsDialog::parameter(const char* key) const {
  if (m_we == nullptr) return std::string();
  const cstring value = m_we->getParameter(cstring(key));
  return value.empty() ? std::string() : std::string(value.c_str());
}

void CObjectConstraintsDialog::store(const char* key, const std::string& value) {
  if (m_we != nullptr) m_we->setParameter(cstring(key), cstring(value.c_str()).copy());
}

// Setting a text raises EN_CHANGE just as typing does, so this call can come back into onChange.
// m_updating is what tells the two apart.
void CObjectConstraintsDialog::setFieldText(CEditIP& f, std::u16string_view text) {
  TextFitChecker::instance().setWindowText(f.m_hWnd, text, u"text", kSourceFile, __LINE__);
}

void CObjectConstraintsDialog::enableRow(int row, bool enable) {
  field(row, 0).EnableWindow(enable);
  field(row, 1).EnableWindow(enable);
}

void CObjectConstraintsDialog::markRowValid(int row) {
  // A field given its own text again counts as valid until it is edited.
  const bool updating = m_updating;
  // Rewriting the text can raise EN_CHANGE; with the flag up it stores nothing. The old value is
  // put back afterwards because the caller may have raised the flag itself.
  m_updating = true;
  for (int side = 0; side < 2; ++side) field(row, side).SetValueText(field(row, side).getText());
  m_updating = updating;
}

void CObjectConstraintsDialog::revalidate(int row) {
  field(row, 0).validate();
  field(row, 1).validate();
}

void CObjectConstraintsDialog::updateButtons() {
  if (m_session != nullptr) m_session->updateButtons();
}

// Besides taking the editor off the view, this makes notify ignore further reports, since no take
// method belongs to kModeNone.
void CObjectConstraintsDialog::noEditor() {
  m_mode = kModeNone;
  if (WizardUiIfc* u = ui()) u->setPageEditor(kNoEditor);
}

// Enter acts on the whole wizard. The base method is not called, because CDialog::OnOK would end
// this page's dialog.
void CObjectConstraintsDialog::OnOK() {
  if (m_session != nullptr) m_session->onDefaultButton();
}

void CObjectConstraintsDialog::OnCancel() {
  if (m_session != nullptr) m_session->cancel();
}

BOOL CObjectConstraintsDialog::OnInitDialog() {
  giveNormalFont(m_hWnd, m_session);
  // The base call runs DoDataExchange, which attaches the member controls to their windows; the
  // fields and boxes can be used only after it.
  CDialog::OnInitDialog();
  for (const auto& [id, name] : kCaptions) setItemAttribute(m_hWnd, id, m_we, name);
  enableRow(kAspect, true);
  enableRow(kSpeed, true);
  enableRow(kDirection1, true);
  enableRow(kDirection2, false);
  const COLORREF text = ColorScheme::instance(-1)->getColor(kForeText);
  for (CColoredCheckBox& box : m_checks) box.SetTextColor(text);
  noEditor();
  for (int side = 0; side < 2; ++side) {
    field(kArea, side).setLowerBound(CString(u"0"));
    // A provisional upper bound, used until activateArea replaces it with the areas of the
    // squares.
    field(kArea, side).setUpperBound(CString(fixed2(kMaxAreaShown * areaFactor()).c_str()));
  }
  const AspectRatioEditor* aspect = aspectEditor();
  const float lowest = aspect != nullptr ? aspect->getRatioLowerBound() : 0.0f;
  const float highest = aspect != nullptr ? aspect->getRatioUpperBound() : 0.0f;
  // The session passes these limits on to the element, whose validation compares the stored ratios
  // with them.
  if (m_session != nullptr) m_session->setAspectRatioLimits(lowest, highest);
  for (int side = 0; side < 2; ++side) {
    field(kAspect, side).setLowerBound(CString(fixed2(lowest).c_str()));
    field(kAspect, side).setUpperBound(CString(fixed2(highest).c_str()));
    field(kSpeed, side).setLowerBound(CString(u"0"));
  }
  loadValues();
  for (int row = 0; row < kRows; ++row) {
    for (int side = 0; side < 2; ++side) {
      // The comparison with kDirection1 relies on the two direction rows being the last ones.
      // Angles take no decimals, areas two.
      field(row, side).setDecimals(row == kArea ? 2 : row >= kDirection1 ? 0 : -1);
      // This limits what the user can type but not what the program sets, so a longer stored value
      // is still shown in full.
      field(row, side).LimitText(row == kArea ? 9 : 6);
    }
  }
  revalidate(kArea);
  revalidate(kAspect);
  revalidate(kSpeed);
  return TRUE;
}

// ---- Loading ----

void CObjectConstraintsDialog::loadValues() {
  if (m_we == nullptr) return;
  // The texts are collected before any check box is handled, because onCheck can store values and
  // rewrite fields through the editors. The fields receive them at the end.
  std::u16string texts[kRows][2];
  for (int side = 0; side < 2; ++side) {
    const std::string area = parameter(kValueKeys[kArea][side]);
    if (!area.empty()) texts[kArea][side] = wide(shortNumber(numberOf(area) * areaFactor()));
    texts[kAspect][side] = wide(parameter(kValueKeys[kAspect][side]));
    const std::string speed = parameter(kValueKeys[kSpeed][side]);
    // A stored speed of 10 m/s is shown as 36 when the speed factor is 1.
    if (!speed.empty()) texts[kSpeed][side] = wide(shortNumber(numberOf(speed) * kKmhPerMs * speedFactor()));
    texts[kDirection1][side] = wide(parameter(kValueKeys[kDirection1][side]));
    texts[kDirection2][side] = wide(parameter(kValueKeys[kDirection2][side]));
  }
  const auto on = [this](int row) { return !parameter(kFlagKeys[row]).empty(); };
  if (on(kArea)) enableRow(kArea, true);
  setChecked(kArea, on(kArea));
  onCheck(kArea);
  setChecked(kSpeed, on(kSpeed));
  if (!on(kSpeed)) enableRow(kSpeed, false);
  onCheck(kSpeed);
  setChecked(kAspect, on(kAspect));
  if (!on(kAspect)) enableRow(kAspect, false);
  onCheck(kAspect);
  setChecked(kDirection2, on(kDirection2));
  if (!on(kDirection1)) {
    setChecked(kDirection1, false);
    enableRow(kDirection1, false);
  } else {
    setChecked(kDirection1, true);
    setChecked(kDirection2, on(kDirection2));
    enableRow(kDirection2, on(kDirection2));
    if (DirectionEditor* d = directionEditor()) d->setRangeCount(on(kDirection2) ? 2 : 1);
    updateButtons();
  }
  // If the first direction is on, its handler runs the second one's again; if it is off, the
  // handler disables both rows and removes the editor, so it has to come last.
  onCheck(kDirection2);
  onCheck(kDirection1);
  for (int row = 0; row < kRows; ++row) {
    for (int side = 0; side < 2; ++side) setFieldText(field(row, side), texts[row][side]);
  }
  // Handling the boxes may have activated editors; loading ends with none shown and the mode at
  // kModeNone.
  noEditor();
}

// ---- Check boxes ----

void CObjectConstraintsDialog::onCheck(int row) {
  // Brings a row in line with its check box: fields, flag parameter and editor. The box must
  // already have its new state, because it is read back from the window. Clearing a box empties
  // the flag but keeps the row's values, so they are there when it is set again.
  if (m_we == nullptr) return;
  const bool on = checked(row);
  switch (row) {
    case kArea:
      if (on) {
        activateArea();
        enableRow(kArea, true);
      } else {
        noEditor();
        markRowValid(kArea);
        enableRow(kArea, false);
      }
      store("b1", on ? "1" : "");
      break;
    case kAspect:
      if (on) {
        enableRow(kAspect, true);
        store("c1", "1");
        activateAspect();
        revalidate(kAspect);
      } else {
        noEditor();
        markRowValid(kAspect);
        enableRow(kAspect, false);
        store("c1", "");
      }
      break;
    case kSpeed:
      noEditor();
      revalidate(kSpeed);
      if (on) {
        enableRow(kSpeed, true);
        store("d1", "1");
        // Defaults are given only when both bounds are empty, so a range open on one side stays
        // open. The values are stored explicitly because changeSpeed ignores the field texts while
        // m_updating is set. With a factor of 1 the shown 100 is stored as about 27.8 m/s.
        if (parameter("d2").empty() && parameter("d3").empty()) {
          setFieldText(field(kSpeed, 0), u"0");
          setFieldText(field(kSpeed, 1), u"100");
          store("d2", "0");
          field(kSpeed, 1).setMinimum(CString(u"0"));
          store("d3", shortNumber(100.0 / (kKmhPerMs * speedFactor())));
          field(kSpeed, 0).setMaximum(CString(u"100"));
        }
        revalidate(kSpeed);
      } else {
        markRowValid(kSpeed);
        enableRow(kSpeed, false);
        store("d1", "");
      }
      break;
    case kDirection1:
      if (on) {
        enableRow(kDirection1, true);
        m_checks[kDirection2].EnableWindow(TRUE);
        store("e1", "1");
        // One range is the starting point; the nested call raises the count to two if the second
        // box is set as well.
        setDirectionRanges(1);
        onCheck(kDirection2);
        activateDirection();
        // On first use the editor's angles are copied into fields and parameters.
        // activateDirection has just given it any stored angles, so those survive, and its own
        // angles fill the gaps.
        if (m_firstDirection1) {
          m_firstDirection1 = false;
          takeAngles();
        }
      } else {
        // The flag f1 is left alone, so the second range comes back with the first. Until then
        // fragment does not write it, as it looks at f1 only when e1 is set.
        noEditor();
        enableRow(kDirection1, false);
        m_checks[kDirection2].EnableWindow(FALSE);
        store("e1", "");
        enableRow(kDirection2, false);
      }
      break;
    case kDirection2:
      activateDirection();
      if (on && checked(kDirection1)) {
        enableRow(kDirection2, true);
        store("f1", "1");
        setDirectionRanges(2);
        if (m_firstDirection2) {
          m_firstDirection2 = false;
          takeAngles();
        }
      } else {
        setDirectionRanges(1);
        enableRow(kDirection2, false);
        // The flag is cleared only if the second box itself is off, not when this branch was taken
        // because the first direction is off.
        if (!on) store("f1", "");
      }
      break;
    default: break;
  }
  updateButtons();
}

void CObjectConstraintsDialog::setDirectionRanges(int count) {
  if (DirectionEditor* d = directionEditor()) d->setRangeCount(count);
}

// ---- Typing ----

void CObjectConstraintsDialog::onChange(int row, int side) {
  if (m_we == nullptr) return;
  const std::u16string text(static_cast<LPCWSTR>(field(row, side).getText()));
  switch (row) {
    case kArea: changeArea(side, text); break;
    case kAspect: changeAspect(side, text); break;
    case kSpeed: changeSpeed(side, text); break;
    default: changeDirection(row, side, text); break;
  }
  updateButtons();
}

void CObjectConstraintsDialog::changeArea(int side, const std::u16string& text) {
  if (m_updating) return;
  const std::string typed = narrow(text);
  // The typed number is in the shown unit, so it is divided back before it is stored. An empty
  // field stores empty text, which means no bound, and not 0.
  const float v = typed.empty() ? 0.0f : numberOf(typed) / areaFactor();
  store(kValueKeys[kArea][side], typed.empty() ? std::string() : shortNumber(v));
  if (!typed.empty()) {
    // The other field's limit: the maximum at least twice the minimum, and the other way round.
    const float linked = (side == 0 ? 2.0f : 0.5f) * v * areaFactor();
    const CString limit(cwstring::fromFloat(linked, 4, 3).c_str());
    if (side == 0) field(kArea, 1).setMinimum(limit);
    else field(kArea, 0).setMaximum(limit);
  }
  ObjectAreaEditing* area = areaEditing();
  // The squares follow only completed input, and only while they are the page's current editor.
  if (!m_committing || area == nullptr || m_mode != kModeArea) return;
  if (side == 0) area->setMinObjectArea(v);
  else area->setMaxObjectArea(v);
}

void CObjectConstraintsDialog::changeAspect(int side, const std::u16string& text) {
  const std::string typed = narrow(text);
  // Unlike the other rows, this one does not return while m_updating is set: the partner's limit
  // and, on commit, the rectangles still follow the text, and just the storing is skipped.
  if (!m_updating) store(kValueKeys[kAspect][side], typed);
  CEditIP& other = field(kAspect, 1 - side);
  if (side == 0) other.setMinimum(CString(text.c_str()));
  else other.setMaximum(CString(text.c_str()));
  AspectRatioEditor* aspect = aspectEditor();
  if (!m_committing || aspect == nullptr) return;
  if (!isZeroOrEmpty(typed)) {
    if (side == 0) aspect->setMinRatio(numberOf(typed));
    else aspect->setMaxRatio(numberOf(typed));
    return;
  }
  // An empty or zero bound has no rectangle of its own, so the editor resets it. The partner's
  // limit, set from the typed text a moment ago, is then replaced by the ratio of the reset
  // rectangle.
  if (side == 0) {
    aspect->resetMinRectangle();
    other.setMinimum(CString(fixed2(aspect->getMinRatio()).c_str()));
  } else {
    aspect->resetMaxRectangle();
    other.setMaximum(CString(fixed2(aspect->getMaxRatio()).c_str()));
  }
}

void CObjectConstraintsDialog::changeSpeed(int side, const std::u16string& text) {
  if (m_updating) return;
  const std::string typed = narrow(text);
  // The inverse of the conversion in loadValues: with a factor of 1, a typed 36 is stored as 10
  // m/s. The partner's limit below stays in the shown unit, so it takes the text as typed.
  const float v = numberOf(typed) / (speedFactor() * kKmhPerMs);
  store(kValueKeys[kSpeed][side], typed.empty() ? std::string() : shortNumber(v));
  if (side == 0) field(kSpeed, 1).setMinimum(CString(text.c_str()));
  else field(kSpeed, 0).setMaximum(CString(text.c_str()));
}

// The two angles set no limits for each other, because a range may run through 0, such as 350 to
// 10.
void CObjectConstraintsDialog::changeDirection(int row, int side, const std::u16string& text) {
  if (m_updating) return;
  const std::string typed = narrow(text);
  store(kValueKeys[row][side], typed);
  DirectionEditor* d = directionEditor();
  if (!m_committing || d == nullptr) return;
  const int range = row == kDirection1 ? 0 : 1;
  const int degrees = textToInt(typed.c_str());
  if (side == 0) d->setStartAngle(range, degrees);
  else d->setEndAngle(range, degrees);
}

// Entering a field brings up the editor of its row, so that dragging changes the values the user
// is looking at. Speed has no editor, so the current one is removed.
void CObjectConstraintsDialog::onFocus(int row, int side) {
  switch (row) {
    case kArea: activateArea(); break;
    case kAspect:
      if (AspectRatioEditor* a = aspectEditor()) side == 0 ? a->selectMinRectangle() : a->selectMaxRectangle();
      activateAspect();
      break;
    case kSpeed:
      noEditor();
      revalidate(kSpeed);
      break;
    default:
      m_mode = kModeDirection;
      if (DirectionEditor* d = directionEditor()) d->setCallback(this);
      if (WizardUiIfc* u = ui()) u->setPageEditor(kDirectionSlot);
      break;
  }
}

BOOL CObjectConstraintsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  for (int row = 0; row < kRows; ++row) {
    if (id == kCheckIds[row] && code == BN_CLICKED) {
      onCheck(row);
      return TRUE;
    }
    for (int side = 0; side < 2; ++side) {
      if (id != kFieldIds[row][side]) continue;
      if (code == EN_CHANGE) {
        onChange(row, side);
      } else if (code == EN_KILLFOCUS || code == EN_EDITIP_ENTER) {
        // Leaving the field or pressing Enter repeats the change with the flag set, which lets it
        // through to the editor. Plain EN_CHANGE leaves the drawing alone while a number is half
        // typed.
        m_committing = true;
        onChange(row, side);
        m_committing = false;
      } else if (code == EN_SETFOCUS) {
        onFocus(row, side);
      } else {
        break;
      }
      return TRUE;
    }
  }
  return CWizardDialog::OnCommand(wParam, lParam);
}

// ---- The editors ----

void CObjectConstraintsDialog::uncalibratedAreaLimits(const WizardConditions& facts, float& lowest, float& highest) {
  // Without object sizes (tag 64): 0 to 500 square metres. With them: the global limits when
  // the global settings use the calibration; otherwise areas in the image's share unit, from
  // the percent limits when they are set, else 0.1 to 100 units.
  lowest = 0.0f;
  highest = 500.0f;
  // The range set above stays in place if no object sizes are available.
  if (!facts.hasObjectSizeLimits) return;
  const ObjectSizeLimits& limits = facts.objectSizeLimits;
  const float base = facts.imageShareUnit;
  if (limits.calibrationInUse) {
    lowest = limits.getMinArea();
    highest = limits.getMaxArea();
  } else if (limits.percentLimitsSet) {
    // The percent limits are scaled by the share unit: with a unit of 2, a limit of 5 percent
    // gives an area of 10.
    lowest = limits.getMinAreaPercent() * base;
    highest = limits.getMaxAreaPercent() * base;
  } else {
    lowest = 0.1f;
    highest = 100.0f * base;
  }
}

void CObjectConstraintsDialog::activateArea() {
  WizardUiIfc* u = ui();
  if (m_we == nullptr || u == nullptr) return;
  // The mode has to be set before the notify calls below, which use it to choose takeAreas.
  m_mode = kModeArea;
  ObjectAreaEditing* area = areaEditing();
  const bool bothEmpty = parameter("b2").empty() && parameter("b3").empty();
  if (!u->calibratedAreaEditing() || area == nullptr) {
    // Without editable squares there is nothing to show, so stored bounds stay untouched. Only if
    // both are missing are default limits stored, and notify then copies them into the fields.
    if (!bothEmpty) return;
    float lowest = 0.0f;
    float highest = 0.0f;
    uncalibratedAreaLimits(u->conditions(), lowest, highest);
    store("b2", shortNumber(lowest));
    store("b3", shortNumber(highest));
    notify(nullptr);
    return;
  }
  area->beginEditing();
  u->setPageEditor(kAreaSlot);
  area->setTarget(this);
  // The areas the squares have on entry become the bounds of both fields, before setAreas changes
  // the squares.
  const float lowest = area->area(false);
  const float highest = area->area(true);
  const CString low(fixed2(lowest * areaFactor()).c_str());
  const CString high(fixed2(highest * areaFactor()).c_str());
  field(kArea, 0).setLowerBound(low);
  field(kArea, 0).setMinimum(low);
  field(kArea, 1).setLowerBound(low);
  field(kArea, 0).setUpperBound(high);
  field(kArea, 1).setUpperBound(high);
  field(kArea, 1).setMaximum(high);
  // With nothing stored, the squares keep their areas and notify copies these into fields and
  // parameters. Otherwise the stored areas are handed to the squares.
  if (bothEmpty) {
    area->setAreas(lowest, highest);
    notify(nullptr);
  } else {
    area->setAreas(numberOf(parameter("b2")), numberOf(parameter("b3")));
  }
  // takeAreas sets the same two limits, so these lines must come after notify to have the last
  // word. With areas of 1 and 100 on entry, the maximum must be at least 2 and the minimum at most
  // 50.
  field(kArea, 1).setMinimum(CString(fixed2(2.0 * lowest * areaFactor()).c_str()));
  field(kArea, 0).setMaximum(CString(fixed2(0.5 * highest * areaFactor()).c_str()));
}

void CObjectConstraintsDialog::activateAspect() {
  WizardUiIfc* u = ui();
  if (m_we == nullptr || u == nullptr) return;
  m_mode = kModeAspect;
  AspectRatioEditor* aspect = aspectEditor();
  if (aspect != nullptr) aspect->setCallback(this);
  u->setPageEditor(kAspectSlot);
  if (aspect != nullptr) {
    const float minimum = numberOf(parameter("c2"));
    const float maximum = numberOf(parameter("c3"));
    // Only a complete pair of positive ratios is given to the editor, and it ends the first use.
    // From then on a bound the user has emptied stays empty.
    if (minimum > 0.0f && maximum > 0.0f) {
      aspect->setMinRatio(minimum);
      aspect->setMaxRatio(maximum);
      m_firstAspect = false;
    }
    // Until then the editor's own ratios are copied into fields and parameters on activation.
    if (m_firstAspect) notify(nullptr);
  }
  revalidate(kAspect);
}

void CObjectConstraintsDialog::activateDirection() {
  WizardUiIfc* u = ui();
  if (m_we == nullptr || u == nullptr) return;
  m_mode = kModeDirection;
  DirectionEditor* d = directionEditor();
  if (d != nullptr) d->setCallback(this);
  u->setPageEditor(kDirectionSlot);
  if (d != nullptr) {
    const auto angle = [this](const char* key, int range, bool start, DirectionEditor& e) {
      const std::string value = parameter(key);
      // An empty parameter leaves the editor's angle as it is, where converting it would give a
      // false number.
      if (value.empty()) return;
      if (start) e.setStartAngle(range, textToInt(value.c_str()));
      else e.setEndAngle(range, textToInt(value.c_str()));
    };
    angle("e2", 0, true, *d);
    angle("e3", 0, false, *d);
    if (!parameter("f1").empty()) {
      d->setRangeCount(2);
      angle("f2", 1, true, *d);
      angle("f3", 1, false, *d);
    } else {
      d->setRangeCount(1);
    }
  }
  revalidate(kDirection1);
  revalidate(kDirection2);
}

// The source is ignored because the page is the target of several editors; m_mode says whose
// values to take. Raising m_updating keeps the rewritten fields from being read as typing. The
// former value is restored, not simply false, because OnPageShown can get here with the flag
// already set and needs it to last until loading is over.
void CObjectConstraintsDialog::notify(void*) {
  const bool updating = m_updating;
  m_updating = true;
  switch (m_mode) {
    case kModeArea: takeAreas(); break;
    case kModeAspect: takeRatios(); break;
    case kModeDirection: takeAngles(); break;
    default: break;
  }
  m_updating = updating;
}

void CObjectConstraintsDialog::takeAreas() {
  ObjectAreaEditing* area = areaEditing();
  // When no squares are shown, the stored parameters are the source. This is how the default
  // limits stored by activateArea reach the fields.
  const bool squares = area != nullptr && area->showsSquares() && ui() != nullptr && ui()->calibratedAreaEditing();
  const float minimum = squares ? area->area(false) : numberOf(parameter("b2"));
  const float maximum = squares ? area->area(true) : numberOf(parameter("b3"));
  store("b2", narrow(fixed2(minimum)));
  setFieldText(field(kArea, 0), fixed2(minimum * areaFactor()));
  store("b3", narrow(fixed2(maximum)));
  setFieldText(field(kArea, 1), fixed2(maximum * areaFactor()));
  // The fields limit each other by a factor of two: with areas of 1.5 and 20, the maximum must be
  // at least 3.00 and the minimum at most 10.00.
  field(kArea, 1).setMinimum(CString(fixed2(2.0 * minimum * areaFactor()).c_str()));
  field(kArea, 0).setMaximum(CString(fixed2(0.5 * maximum * areaFactor()).c_str()));
  updateButtons();
}

void CObjectConstraintsDialog::takeRatios() {
  AspectRatioEditor* aspect = aspectEditor();
  if (aspect == nullptr) return;
  const std::u16string low = fixed2(aspect->getMinRatio());
  setFieldText(field(kAspect, 0), low);
  field(kAspect, 1).setMinimum(CString(low.c_str()));
  // The explicit store is needed, because changeAspect does not store while m_updating is set.
  store("c2", narrow(low));
  const std::u16string high = fixed2(aspect->getMaxRatio());
  setFieldText(field(kAspect, 1), high);
  field(kAspect, 0).setMaximum(CString(high.c_str()));
  store("c3", narrow(high));
  updateButtons();
}

void CObjectConstraintsDialog::takeAngles() {
  DirectionEditor* d = directionEditor();
  if (d == nullptr) return;
  // The page has rows for two ranges. The second row is written only when the editor shows a
  // second range, so its stored angles are otherwise kept.
  const int ranges = d->getRangeCount() > 1 ? 2 : 1;
  for (int range = 0; range < ranges; ++range) {
    const int row = range == 0 ? kDirection1 : kDirection2;
    const std::string start = std::to_string(d->getStartAngle(range));
    const std::string end = std::to_string(d->getEndAngle(range));
    setFieldText(field(row, 0), wide(start));
    setFieldText(field(row, 1), wide(end));
    store(kValueKeys[row][0], start);
    store(kValueKeys[row][1], end);
  }
  updateButtons();
}

LRESULT CObjectConstraintsDialog::OnPageShown(WPARAM shown, LPARAM) {
  // A hidden page must not receive reports from the shared editors, so it lets go of them as the
  // destructor does.
  if (shown == 0) {
    if (DirectionEditor* d = directionEditor(); d != nullptr && d->callback() == this) d->setCallback(nullptr);
    if (AspectRatioEditor* a = aspectEditor(); a != nullptr && a->callback() == this) a->setCallback(nullptr);
    if (ObjectAreaEditing* area = areaEditing()) area->setTarget(nullptr);
    noEditor();
    return 0;
  }
  // With both flags set, loading stores no field text as input, yet the aspect ratios still reach
  // their editor through changeAspect.
  m_updating = true;
  m_committing = true;
  loadValues();  // ends without an editor
  m_committing = false;
  // Normally kModeNone here, since loadValues ends that way. The area is activated just to give
  // the squares the stored areas and the fields their limits; the mode is then put back, and the
  // default branch below removes the editor again.
  const int previous = m_mode;
  if (m_mode != kModeArea && checked(kArea)) {
    activateArea();
    m_mode = previous;
  }
  switch (m_mode) {
    case kModeArea: activateArea(); break;
    case kModeAspect: activateAspect(); break;
    case kModeDirection: activateDirection(); break;
    case kModeSpeed:
      noEditor();
      revalidate(kSpeed);
      noEditor();
      break;
    default: noEditor(); break;
  }
  m_updating = false;
  return 0;
}

void CObjectConstraintsDialog::OnPaint() {
  // Constructing the CPaintDC validates the window's update region; without it Windows would go on
  // sending WM_PAINT.
  CPaintDC dc(this);
  for (const int y : kSeparators) m_drawLines.drawSeparator(&dc, y);
}
