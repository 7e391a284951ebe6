/*
 * Lets the user pick an object on the video and turns its measured properties into search limits
 * for other wizard elements. Showing the page registers it for picks; notify then copies the
 * snapshot, fills the rows and marks the page as picked. Hiding the page ends the registration and
 * runs applyValues, which reads the sliders and stores the widened values as text parameters
 * before the task is committed. The parameter "p" follows the apply box and the picked state, and
 * the session buttons are updated after it changes. m_values keeps the unconverted numbers, so
 * display units do not reach the stored limits.
 */
#include "plugin_ryl/wizards/dialog/PickObjectPage.h"

#include <cmath>
#include <string>

#include "common/wizard/template/WizardElement.h"
#include "common/wizard/template/WizardTemplate.h"
#include "plugin_ryl/display/ObjectPropertySnapshot.h"
#include "plugin_ryl/wizards/dialog/ColorElements.h"
#include "plugin_ryl/wizards/dialog/PagedElement.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

namespace {

constexpr std::uint32_t kNoGraphicEditor = 31;
// These tables are indexed by Row, so their order must match that enum as well as kSliderIds and
// kValueIds.
constexpr int kCaptionIds[CPickObjectDialog::kRows] = {CPickObjectDialog::kIdAreaCaption, CPickObjectDialog::kIdRatioCaption,
                                                       CPickObjectDialog::kIdSpeedCaption,
                                                       CPickObjectDialog::kIdDirectionCaption,
                                                       CPickObjectDialog::kIdColourCaption};
constexpr int kPrecisionLabelIds[CPickObjectDialog::kRows] = {1142, 1194, 1195, 1196, 1198};
constexpr const char* kCaptionAttributes[CPickObjectDialog::kRows] = {"title2", "title3", "title4", "title5", "title6"};
// The saved slider positions and values of the rows (colour: position and list).
constexpr const char* kSavedPositionKeys[CPickObjectDialog::kRows] = {"v1", "a1", "s1", "d1", "c1"};
constexpr const char* kSavedValueKeys[CPickObjectDialog::kRows] = {"v2", "a2", "s2", "d2", "c2"};
constexpr int kHeadingId = 1104;
// Weights go by list position, so the first colour counts most. There is one weight for each of
// the kMaxColours places.
constexpr std::uint8_t kColourWeights[CPickObjectDialog::kMaxColours] = {25, 20, 15, 10, 5};
constexpr int kMinColourWeight = 13;
constexpr double kKilometresPerHourPerMetrePerSecond = 3.6;

WizardUiIfc* uiOf(WizardSession* session) { return session != nullptr ? session->ui() : nullptr; }

cstring fixed2(double value) {
  const std::string text = fixedText(value, 2);
  return cstring(text.c_str(), static_cast<unsigned int>(text.size()));
}

// A direction in whole degrees 0 .. 359, rounded half up as the page has always rounded (a
// truncation of value + 0.5) and wrapped by a modulo that never goes negative.
long long wrappedDegrees(double value) {
  // Infinity and NaN have no integer value, so they are caught before the cast below.
  if (!std::isfinite(value)) return 0;
  // fmod comes first so that even a huge value fits the integer type after the cast.
  const double rounded = std::trunc(std::fmod(value, 360.0) + 0.5);
  // Rounding can reach 360 itself: 359.6 becomes 360 and wraps to 0. A negative remainder is
  // lifted by 360 in the return.
  const long long whole = static_cast<long long>(rounded) % 360;
  return whole < 0 ? whole + 360 : whole;
}

void giveWeights(ColorList& list) {
  std::vector<ColorEntry>& entries = list.entries();
  for (std::size_t i = 0; i < entries.size() && i < CPickObjectDialog::kMaxColours; ++i) entries[i].weight = kColourWeights[i];
}

}  // namespace

BEGIN_MESSAGE_MAP(CPickObjectDialog, CWizardDialog)
  ON_WM_PAINT()
  ON_WM_HSCROLL()
  ON_BN_CLICKED(kIdApply, &CPickObjectDialog::OnApply)
  ON_MESSAGE(wizardmsg::kElementPageShown, &CPickObjectDialog::OnElementPageShown)
END_MESSAGE_MAP()

double CPickObjectDialog::toleranceFactor(int position) {
  // The factor shrinks as the slider moves up: position 1 gives 3.0 and position 4 gives 1.5.
  // Position 0 and positions outside the range give exactly 0.0, which writeConstraints reads as
  // "row not used".
  return position >= 1 && position <= kMaxPosition ? 3.5 - 0.5 * position : 0.0;
}

CPickObjectDialog::CPickObjectDialog(WizardSession* session, CWnd* parent, WizardElement* element)
    : CWizardDialog(kTemplate, parent) {
  m_session = session;
  m_we = element;
  // The cast yields null for another kind of element; both paths then stay empty and applyValues
  // finds no target to write to.
  if (const auto* pick = dynamic_cast<PickObjectElement*>(element)) {
    m_target = pick->target().copy();
    m_target2 = pick->target2().copy();
  }
  WizardUiIfc* ui = uiOf(session);
  m_coloursOffered = ui == nullptr || ui->conditions().capabilityFlag != 1;
  storeParameter(m_we, "c", m_coloursOffered ? cstring("1") : cstring());
  // The window is opened last because OnInitDialog already reads the session, the element and
  // m_coloursOffered.
  openPageWindow(*this, kTemplate, parent, element);
}

CPickObjectDialog::~CPickObjectDialog() {
  // A page that goes while shown leaves no registration behind (and a hidden one leaves the
  // registration of the page shown after it alone).
  if (WizardUiIfc* ui = uiOf(m_session); ui != nullptr && m_registered) ui->setPickCallback(0, nullptr);
  if (m_sliderBitmap != nullptr) ::DeleteObject(m_sliderBitmap);
}

void CPickObjectDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdColours, m_colourLabel);
  for (int row = 0; row < kRows; ++row) DDX_Control(exchange, kSliderIds[row], m_sliders[row]);
}

// An option counts as set when its attribute holds any text at all, so even "0" switches it on.
bool CPickObjectDialog::optionSet(const char* attribute) const {
  return m_we != nullptr && !m_we->getAttribute(cstring(attribute)).empty();
}

BOOL CPickObjectDialog::OnInitDialog() {
  giveNormalFont(m_hWnd, m_session);
  CDialog::OnInitDialog();
  for (const int id : {static_cast<int>(kIdColourCaption), static_cast<int>(kIdColourSlider), kPrecisionLabelIds[kColour]}) showItem(m_hWnd, id, m_coloursOffered);
  for (int row = 0; row < kRows; ++row) {
    setItemAttribute(m_hWnd, kCaptionIds[row], m_we, kCaptionAttributes[row]);
    setItemTranslation(m_hWnd, kPrecisionLabelIds[row], u"Precision");
  }
  for (const int id : kValueIds) setItemText(m_hWnd, id, u"");
  storeParameter(m_we, "p", cstring("1"));
  m_picked = false;
  if (!optionSet("noApply")) {
    setItemAttribute(m_hWnd, kHeadingId, m_we, "title");
  } else {
    showItem(m_hWnd, kHeadingId, false);
    // With noApply the box is checked in code and then hidden. OnApply has to follow the check,
    // because it reads the state of the box to set "p" and enable the rows.
    checkItem(m_hWnd, kIdApply, true);
    OnApply();
    showItem(m_hWnd, kIdApply, false);
  }
  m_sliderBitmap = loadPrecisionBitmap();
  for (CPrecisionSliderCtrl& slider : m_sliders) {
    // All five sliders share this one bitmap. The page owns it and deletes it once in the
    // destructor.
    slider.SetBitmap(m_sliderBitmap);
    slider.SetRange(0, kMaxPosition);
    slider.SetPos(0);
  }
  m_hasObject = false;
  if (WizardUiIfc* ui = uiOf(m_session)) {
    ui->setPageEditor(kNoGraphicEditor);
    ui->setDisplayPlaneVisible(true, 1);
  }
  return TRUE;
}

void CPickObjectDialog::OnOK() { sessionDefaultButton(m_session); }
void CPickObjectDialog::OnCancel() { sessionCancel(m_session); }

void CPickObjectDialog::OnPaint() {
  CDialog::OnPaint();
  CClientDC dc(this);
  for (const int y : {81, 143, 205, 267}) m_drawLines.drawSeparator(&dc, y);
}

int CPickObjectDialog::sliderPosition(Row row) const {
  // A slider has no window until DoDataExchange has attached it, and until then it counts as
  // position 0.
  return m_sliders[row].m_hWnd != nullptr ? m_sliders[row].GetPos() : 0;
}

void CPickObjectDialog::enableRows(bool enable) {
  for (int row = 0; row < kRows; ++row) m_sliders[row].EnableWindow(enable);
  if (!enable) {
    for (const int id : kValueIds) enableItem(m_hWnd, id, false);
    m_colourLabel.setActive(false);
    return;
  }
  // The loop stops before kColour because kValueIds has no entry for that row; its label is
  // activated separately below. A row at position 0 keeps its value field as it was.
  for (int row = 0; row < kColour; ++row) {
    if (sliderPosition(static_cast<Row>(row)) != 0) enableItem(m_hWnd, kValueIds[row], true);
  }
  if (sliderPosition(kColour) != 0) m_colourLabel.setActive(true);
}

void CPickObjectDialog::OnApply() {
  const bool apply = isItemChecked(m_hWnd, kIdApply);
  // "p" is empty in just one case: the box is checked and no object has been picked yet. With the
  // box off, no pick is needed and "p" is "1".
  storeParameter(m_we, "p", !apply || m_picked ? cstring("1") : cstring());
  enableRows(apply);
  updateSessionButtons(m_session);
}

void CPickObjectDialog::OnHScroll(UINT code, UINT position, CScrollBar* scrollBar) {
  const HWND from = scrollBar != nullptr ? scrollBar->m_hWnd : nullptr;
  for (int row = 0; row < kRows; ++row) {
    // The null test matters because a slider without a window also has a null handle and would
    // otherwise match a scroll message that came from no control.
    if (from == nullptr || from != m_sliders[row].m_hWnd) continue;
    const bool used = sliderPosition(static_cast<Row>(row)) != 0;
    if (row == kColour) {
      m_colourLabel.setActive(used);
    } else {
      enableItem(m_hWnd, kValueIds[row], used);
    }
  }
  CWnd::OnHScroll(code, position, scrollBar);
}

void CPickObjectDialog::showValue(Row row, float value) {
  // The raw value is kept for the limits and the saved parameters; the unit factors below affect
  // the text alone.
  m_values[row] = value;
  WizardUiIfc* ui = uiOf(m_session);
  std::string text;
  switch (row) {
    case kArea: text = fixedText(value * (ui != nullptr ? ui->areaUnitFactor() : 1.0f), 2); break;
    case kDirection: text = fixedText(value, 0); break;
    case kSpeed:
      // Speeds are held in metres per second. With a unit factor of 1, a value of 10 is shown as
      // 36.00.
      text = fixedText(value * kKilometresPerHourPerMetrePerSecond * (ui != nullptr ? ui->speedUnitFactor() : 1.0f), 2);
      break;
    default: text = fixedText(value, 2); break;
  }
  // The number text is plain ASCII, so widening it character by character gives valid UTF-16.
  setItemText(m_hWnd, kValueIds[row], std::u16string(text.begin(), text.end()));
}

void CPickObjectDialog::showColours() {
  // The weights are set before the list is copied into the label, so the label and the list saved
  // later carry the same ones.
  giveWeights(m_colours);
  m_colourLabel.colors() = m_colours;
  m_colourLabel.Invalidate(TRUE);
  m_colourLabel.UpdateWindow();
}

void CPickObjectDialog::notify(void*) {
  WizardUiIfc* ui = uiOf(m_session);
  const ObjectPropertySnapshot* source = ui != nullptr ? ui->propertySnapshot() : nullptr;
  if (source == nullptr || m_hWnd == nullptr) return;
  // The page works on its own copy, so the comparison and all the reads below see the same object.
  const ObjectPropertySnapshot snapshot(*source);
  // A repeated notification for the same object keeps the fields, so a property missing from this
  // snapshot does not blank a value shown earlier.
  if (!m_hasObject || !snapshot.isSameObject(m_currentObject)) {
    // Another object: nothing of the one before stays on the page.
    m_currentObject = snapshot;
    m_hasObject = true;
    for (const int id : kValueIds) setItemText(m_hWnd, id, u"");
    m_colours.clear();
  }
  float value = 0.0f;
  // A getter that returns false leaves its row untouched; an unknown property is not shown as 0.
  if (snapshot.getArea(value)) showValue(kArea, value);
  if (snapshot.getDirection(value)) showValue(kDirection, value);
  if (snapshot.getSpeed(value)) showValue(kSpeed, value);
  if (snapshot.getAspectRatio(value)) showValue(kRatio, value);
  if (m_coloursOffered) {
    ColorList picked;
    snapshot.getColors(picked, static_cast<int>(kMaxColours), kMinColourWeight);
    if (ColorConvert* convert = ui->colorConvert()) m_colours.converter() = *convert;
    m_colours = picked;
    m_colours.updateRgb();
    showColours();
  }
  // This stays set until the window is initialised again, so hiding and showing the page does not
  // ask for a new pick.
  m_picked = true;
  storeParameter(m_we, "p", cstring("1"));
  updateSessionButtons(m_session);
}

LRESULT CPickObjectDialog::OnElementPageShown(WPARAM shown, LPARAM) {
  WizardUiIfc* ui = uiOf(m_session);
  if (shown == 0) {
    // The registration is ended before the values are applied, so no further pick is delivered to
    // a hidden page. Clearing m_registered keeps the destructor from removing a registration that
    // another page has taken since.
    if (ui != nullptr) {
      ui->setDisplayPlaneVisible(true, 0);
      ui->setPickCallback(0, nullptr);
    }
    m_registered = false;
    applyValues();
    return 0;
  }
  if (!optionSet("noApply")) {
    checkItem(m_hWnd, kIdApply, false);
  } else {
    enableRows(false);
  }
  // OnApply brings "p" and the rows in line with the box, which the user may find unchecked again
  // after returning to the page.
  OnApply();
  if (ui != nullptr) {
    ui->setPickCallback(0, this);
    m_registered = true;
    ui->setPageEditor(kNoGraphicEditor);
    ui->setDisplayPlaneVisible(true, 1);
  }
  restoreSavedValues();
  return 0;
}

void CPickObjectDialog::restoreSavedValues() {
  if (!optionSet("saveValues") || m_we == nullptr) return;
  for (int row = 0; row < kRows; ++row) {
    // A hand-edited position is held to the slider's range.
    const int position = textToInt(parameterOf(m_we, kSavedPositionKeys[row]).c_str());
    m_sliders[row].SetPos(position < 0 ? 0 : position > kMaxPosition ? kMaxPosition : position);
  }
  for (const Row row : {kArea, kRatio, kSpeed, kDirection}) {
    double value = 0.0;
    const cstring saved = parameterOf(m_we, kSavedValueKeys[row]);
    // A missing or unreadable saved number falls to the other branch and is shown as 0.
    if (!saved.empty() && readNumber(cwstring(saved.c_str()).c_str(), value)) {
      showValue(row, static_cast<float>(value));
    } else {
      showValue(row, 0.0f);
    }
  }
  if (m_coloursOffered) {
    const cstring saved = parameterOf(m_we, kSavedValueKeys[kColour]);
    m_colours.fromString(saved.empty() ? "" : saved.c_str());
    // Saved text can hold more colours than the page has weights for, so the list is cut to five
    // before it is shown.
    if (m_colours.count() > kMaxColours) m_colours.entries().resize(kMaxColours);
    if (WizardUiIfc* ui = uiOf(m_session); ui != nullptr && ui->colorConvert() != nullptr) m_colours.converter() = *ui->colorConvert();
    m_colours.updateRgb();
    showColours();
  }
  enableRows(true);
}

void CPickObjectDialog::saveOwnValues() {
  // Positions are stored for all five rows, including those at 0, so that a later visit restores
  // unused rows as unused.
  for (int row = 0; row < kRows; ++row) {
    storeParameter(m_we, kSavedPositionKeys[row], cstring::fromLong(sliderPosition(static_cast<Row>(row))));
  }
  for (const Row row : {kArea, kRatio, kSpeed, kDirection}) storeParameter(m_we, kSavedValueKeys[row], fixed2(m_values[row]));
  if (m_coloursOffered) storeParameter(m_we, kSavedValueKeys[kColour], m_colours.toString());
}

void CPickObjectDialog::writeConstraints(WizardElement* target) {
  // Area and aspect ratio: the value divided and multiplied by the factor.
  struct Scaled {
    Row row;
    const char* keys[3];
  };
  // Example: area 10 with slider position 2 has the factor 2.5 and gives the limits 4.00 and
  // 25.00.
  for (const Scaled& s : {Scaled{kArea, {"b1", "b2", "b3"}}, Scaled{kRatio, {"c1", "c2", "c3"}}}) {
    const double f = toleranceFactor(sliderPosition(s.row));
    // The exact comparison is sound because toleranceFactor returns the literal 0.0 for an unused
    // row. Emptying the first key switches the limit off; the other two keep whatever text they
    // had.
    if (f == 0.0) {
      storeParameter(target, s.keys[0], cstring());
      continue;
    }
    storeParameter(target, s.keys[0], cstring("1"));
    storeParameter(target, s.keys[1], fixed2(m_values[s.row] / f));
    storeParameter(target, s.keys[2], fixed2(m_values[s.row] * f));
  }
  // Speed: plus or minus the square of the factor, never below 0 (metres per second).
  const double speedFactor = toleranceFactor(sliderPosition(kSpeed));
  if (speedFactor == 0.0) {
    storeParameter(target, "d1", cstring());
  } else {
    // Example: position 4 has the factor 1.5, so the margin is 2.25. A speed of 2 gives -0.25,
    // stored as 0.00, and 4.25.
    const double w = speedFactor * speedFactor;
    const double lowest = m_values[kSpeed] - w;
    storeParameter(target, "d1", cstring("1"));
    storeParameter(target, "d2", fixed2(lowest > 0.0 ? lowest : 0.0));
    storeParameter(target, "d3", fixed2(m_values[kSpeed] + w));
  }
  // Direction: plus or minus 30 degrees per factor unit, both ends within 0 .. 359.
  const double directionFactor = toleranceFactor(sliderPosition(kDirection));
  if (directionFactor == 0.0) {
    storeParameter(target, "e1", cstring());
  } else {
    // Example: position 3 has the factor 2, so the margin is 60 degrees. A direction of 350 gives
    // 290 and 410, which wraps to 50. The first end can therefore be larger than the second when
    // the range crosses 0.
    const double w = 30.0 * directionFactor;
    storeParameter(target, "e1", cstring("1"));
    storeParameter(target, "e2", cstring::fromLong(static_cast<long>(wrappedDegrees(m_values[kDirection] - w))));
    storeParameter(target, "e3", cstring::fromLong(static_cast<long>(wrappedDegrees(m_values[kDirection] + w))));
  }
  // The second direction range is not used.
  for (const char* key : {"f1", "f2", "f3"}) storeParameter(target, key, cstring());
}

void CPickObjectDialog::applyValues() {
  // A session that has ended (cancelled or finished) takes no more answers and writes nothing.
  if (m_session == nullptr || m_session->hasEnded()) return;
  const bool saveValues = optionSet("saveValues");
  WizardTemplate* wizard = m_session != nullptr ? m_session->getTemplate() : nullptr;
  // Without a pick the values are written only under saveValues, where they may have been restored
  // from an earlier visit.
  if (wizard != nullptr && m_hWnd != nullptr && isItemChecked(m_hWnd, kIdApply) && (m_picked || saveValues)) {
    const smart_ptr<WizardElement> target = m_target.empty() ? smart_ptr<WizardElement>() : wizard->findElementByPath(m_target);
    const smart_ptr<WizardElement> colourTarget =
        m_target2.empty() ? smart_ptr<WizardElement>() : wizard->findElementByPath(m_target2);
    if (saveValues) saveOwnValues();
    if (target.get() != nullptr) writeConstraints(target.get());
    if (colourTarget.get() != nullptr) {
      const int position = sliderPosition(kColour);
      // Position 0 clears just the precision "pr"; the colour list "c" of the target stays as it
      // was.
      if (position != 0) {
        storeParameter(colourTarget.get(), "pr", cstring::fromLong(position));
        storeParameter(colourTarget.get(), "c", m_colours.toString());
      } else {
        storeParameter(colourTarget.get(), "pr", cstring());
      }
    }
  }
  // The commit also runs when the apply box is off or nothing was picked.
  commitSessionTask(m_session);
}
