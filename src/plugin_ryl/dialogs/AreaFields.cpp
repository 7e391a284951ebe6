/*
 * Carries a minimum and a maximum area between a configuration, a page's working values, its two
 * edit fields and the stored 16-bit form. On loading, takeWorking yields the working pair and Pair
 * shows it multiplied by the unit factor; edits come back divided by that factor. Before storing,
 * the pair is checked and settled, and storedForm then encodes it. Pair keeps references to the
 * page's controls, so they must outlive it, and it keeps no values of its own.
 */
#include "plugin_ryl/dialogs/AreaFields.h"

#include <algorithm>
#include <cmath>

#include "common/controls/EditIP.h"
#include "common/util/TranslationCatalogue.h"
#include "plugin_ryl/calibration/GlobalSettingsEditor.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"

namespace areafields {

namespace {

// 100 percent x 327.68 is 32768, so the whole image fits in a 16-bit field.
constexpr float kShareScale = 327.68f;
// Widens each cross limit by half a hundredth, so that a maximum of exactly twice the minimum is
// not shut out by rounding.
constexpr double kLimitMargin = 0.005;

float unitFactor(const SettingsUiIfc* ui) { return ui != nullptr ? ui->areaUnitFactor() : 1.0f; }

}  // namespace

float largestArea(bool squareMetres, float shareUnit) {
  // The negated comparison also sends a NaN unit to the fixed limit. A share unit of 0.5 gives 50.
  return squareMetres || !(shareUnit > 0.0f) ? kLargestArea : 100.0f * shareUnit;
}

// Rounds non-negative values to the nearest hundredth: 1.237 becomes 124.2, then 124, then 1.24.
float twoDecimals(float value) { return std::trunc((value + 0.005f) * 100.0f) / 100.0f; }

void takeWorking(const Areas& areas, float& minimum, float& maximum) {
  minimum = areas.shares ? areas.minimum : twoDecimals(areas.minimum);
  maximum = areas.shares ? areas.maximum : twoDecimals(areas.maximum);
}

// With a share unit of 0.5, field 16384 is 50 percent and gives 25.
float areaOfShare(float shareUnit, std::uint16_t field) { return shareUnit * static_cast<float>(field) / kShareScale; }

bool storedForm(float& minimum, float& maximum, float shareUnit, bool calibrated, StoredAreas& stored) {
  bool changed = false;
  stored.shares = !calibrated && shareUnit > 0.0f;
  if (stored.shares) {
    stored.maximumShare = shareField(maximum / shareUnit);
    stored.minimumShare = shareField(minimum / shareUnit);
    const float heldMin = areaOfShare(shareUnit, stored.minimumShare);
    const float heldMax = areaOfShare(shareUnit, stored.maximumShare);
    // Must run before the values are overwritten below. With a share unit of 10, an area of 6.00
    // is 0.6 percent, stored as 197, which holds about 6.012, so the pair counts as changed.
    changed = std::fabs(heldMin - minimum) >= 0.005f || std::fabs(heldMax - maximum) >= 0.005f;
    minimum = heldMin;
    maximum = heldMax;
  }
  // Encoded after the replacement above, so that the hundredths and the shares describe the same
  // areas.
  stored.maximum100 = hundredths(maximum);
  stored.minimum100 = hundredths(minimum);
  return changed;
}

std::uint16_t hundredths(float squareMetres) {
  const double v = std::trunc((static_cast<double>(squareMetres) + 0.005) * 100.0);
  // False comparisons with NaN land here too. The cap below comes before the cast, because
  // converting an out-of-range double to a 16-bit integer is undefined.
  if (!(v > 0.0)) return 0;
  return static_cast<std::uint16_t>(std::min(v, 65535.0));
}

std::uint16_t shareField(float percent) {
  // Anything not finite becomes 0 before the clamp, so an infinite share is stored as 0 and not as
  // 100 percent.
  const double p = std::clamp(std::isfinite(percent) ? static_cast<double>(percent) : 0.0, 0.0, 100.0);
  return static_cast<std::uint16_t>(std::trunc(p * kShareScale + 0.5));
}

bool settle(float& minimum, float& maximum) {
  bool changed = false;
  // Done before the sign checks: (5, 3) becomes (5, 5), while (-1, -2) first becomes (-1, -1) and
  // then (0, 0).
  if (minimum > maximum) {
    maximum = minimum;
    changed = true;
  }
  if (maximum < 0 || !std::isfinite(maximum)) {
    maximum = 0;
    changed = true;
  }
  if (minimum < 0 || !std::isfinite(minimum)) {
    minimum = 0;
    changed = true;
  }
  return changed;
}

bool differ(float currentMin, float currentMax, float appliedMin, float appliedMax) {
  return std::fabs(currentMin - appliedMin) > 0.005f || std::fabs(currentMax - appliedMax) > 0.005f;
}

void Pair::setUp(float factor, float largest) const {
  for (CEditIP* field : {&m_min, &m_max}) {
    field->LimitText(9);
    field->setDecimals(2);
    field->setLowerBound(u"0");
  }
  // Half of the maximum's bound, matching the rule that the maximum is at least twice the minimum:
  // for 600 and factor 1 the fields end at 300 and 600.
  m_min.setUpperBound(pagetext::format(u"%f", static_cast<double>(factor * largest / 2.0f)));
  m_max.setUpperBound(pagetext::format(u"%f", static_cast<double>(factor * largest)));
  m_max.setMaximum(CString());  // the bound, also where it moved
}

// Each text is followed by the limit it imposes on the other field. For 2 and 10 at factor 1, the
// maximum may go down to 3.995 and the minimum up to 5.005, before formatting.
void Pair::show(float factor, float minimum, float maximum) const {
  m_min.SetValueText(pagetext::format(m_format, static_cast<double>(factor * minimum)));
  m_max.setMinimum(pagetext::format(m_format, 2.0 * factor * minimum - kLimitMargin));
  m_max.SetValueText(pagetext::format(m_format, static_cast<double>(factor * maximum)));
  m_min.setMaximum(pagetext::format(m_format, factor * maximum / 2.0 + kLimitMargin));
}

void Pair::showTexts(float minimum, float maximum) const {
  m_min.SetValueText(pagetext::format(m_format, static_cast<double>(minimum)));
  m_max.SetValueText(pagetext::format(m_format, static_cast<double>(maximum)));
}

void Pair::minimumTyped(double shown) const { m_max.setMinimum(pagetext::format(m_format, 2.0 * shown - kLimitMargin)); }

void Pair::maximumTyped(double shown) const { m_min.setMaximum(pagetext::format(m_format, shown / 2.0 + kLimitMargin)); }

void Pair::minimumEdited(const SettingsUiIfc* ui, float& current, bool& loading) const {
  const double shown = pagetext::fieldNumber(m_min);
  // Taken from the text as typed, before validate runs. With a unit factor of 10, a shown 25
  // becomes 2.5.
  current = static_cast<float>(shown / unitFactor(ui));
  minimumTyped(shown);
  loading = true;
  m_min.validate();
  // Set to false rather than restored, so this must not be called while the page is loading.
  loading = false;
}

void Pair::maximumEdited(const SettingsUiIfc* ui, float& current, bool& loading) const {
  const double shown = pagetext::fieldNumber(m_max);
  current = static_cast<float>(shown / unitFactor(ui));
  maximumTyped(shown);
  loading = true;
  m_max.validate();
  loading = false;
}

bool Pair::check(const char* context, float factor, float largest, bool changed, float minimum, float maximum,
                 std::u16string& messages) const {
  // `messages` may already hold text from other checks, so success is judged by whether this call
  // made it longer.
  const std::size_t before = messages.size();
  const auto add = [&messages](std::u16string_view text) {
    messages += text;
    messages += u"\n";
  };
  // Only a target for readNumber. The size test below uses the working values passed in, not the
  // numbers read here.
  double shown = 0.0;
  const bool minimumIsNumber = m_min.readNumber(shown);
  const bool maximumIsNumber = m_max.readNumber(shown);
  if (!minimumIsNumber) add(tr(context, u"The minimum size must be a number."));
  if (!maximumIsNumber) add(tr(context, u"The maximum size must be a number."));
  if (minimumIsNumber && maximumIsNumber && changed && !(std::max(minimum, maximum) <= largest)) {
    const CString bound = pagetext::format(u"%.f", static_cast<double>(largest * factor));
    add(fillPlaceholders(tr(context, u"The maximum size must be less or equal than %.f."), {bound.GetString()}));
  }
  return messages.size() == before;
}

// Unlike enterMinimum and enterMaximum, this does not invalidate the editor.
void showSides(GlobalSettingsEditor* editor, float minimum, float maximum) {
  if (editor == nullptr || editor->calibrationEditor() == nullptr) return;
  editor->setMinObjectArea(minimum);
  editor->setMaxObjectArea(maximum);
}

void enterMinimum(GlobalSettingsEditor* editor, float minimum) {
  if (editor == nullptr) return;
  if (editor->calibrationEditor() != nullptr) editor->setMinObjectArea(minimum);
  editor->invalidate();
}

void enterMaximum(GlobalSettingsEditor* editor, float maximum) {
  if (editor == nullptr) return;
  if (editor->calibrationEditor() != nullptr) editor->setMaxObjectArea(maximum);
  editor->invalidate();
}

}  // namespace areafields
