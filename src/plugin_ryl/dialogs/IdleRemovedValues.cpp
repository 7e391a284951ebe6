// The idle and removed objects page: its values from and into tag 69, the change test and Reset.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/config_model/ZamConfigModel.h"
#include "plugin_ryl/calibration/GlobalSettingsEditor.h"
#include "common/util/TranslationCatalogue.h"
#include "plugin_ryl/dialogs/AreaFields.h"
#include "plugin_ryl/dialogs/ConfigurationFacts.h"
#include "plugin_ryl/dialogs/DebounceField.h"
#include "plugin_ryl/dialogs/IdleRemovedParameters.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"

namespace {

// Moves the page's values between tag 69, the working members and the controls. loadConfiguration
// fills members and controls from the record, differsFromConfiguration compares them with it, and
// update writes them back after validateAndStore has found nothing to refuse. The applied areas
// are the reference for area edits, while debounce times and switches are compared with the record
// directly. Areas are recorded in hundredths and, for configurations without calibration, read
// from image shares.
constexpr char kContext[] = "IdleRemovedParameters";
// The defaults are in the base unit; in the record's hundredths they are 10 and 576 x 100 = 57600,
// which fits 16 bits.
constexpr float kDefaultMinArea = 0.1f;
constexpr float kDefaultMaxArea = 576.0f;
// Tag 69's optional fields: tracked debounce, minimum and maximum area x 100, minimum and
// maximum share.
enum : std::size_t { kTracked = 0, kMinArea100 = 1, kMaxArea100 = 2, kMinShare = 3, kMaxShare = 4 };
// The page reads the placed/taken switch from its first place only, but update writes both places
// so that they agree.
enum : std::size_t { kPlacedTakenSwitch = 0, kPlacedTakenCopy = 1, kStartedStoppedSwitch = 2 };

// A record without optional fields has one time for both kinds of object: with a value of 10, both
// debounce fields show 10.
std::uint16_t recordedTrackedDebounce(const ZamTag69Settings& r) {
  return r.hasOptional != 0 ? r.optional[kTracked] : r.value;
}

}  // namespace

void IdleRemovedParameters::showAreaFields() {
  const float factor = m_ui != nullptr ? m_ui->areaUnitFactor() : 1.0f;
  areafields::Pair(m_minArea, m_maxArea, u"%.1f").show(factor, m_currentMin, m_currentMax);
}

// Without the tag the controls and debounce members stay as they are. The members are set here
// directly, since the change handlers return early during loading. The previous m_loading is put
// back so that a caller still loading is not cut short.
void IdleRemovedParameters::loadSwitches() {
  if (m_ui == nullptr || !tagPresent(zamtag::Tag69)) return;
  const ZamTag69Settings& r = m_ui->model().records().tag69;
  const bool wasLoading = m_loading;
  m_loading = true;
  m_startedStopped.SetCheck(r.switches[kStartedStoppedSwitch] != 0 ? BST_CHECKED : BST_UNCHECKED);
  m_placedTaken.SetCheck(r.switches[kPlacedTakenSwitch] != 0 ? BST_CHECKED : BST_UNCHECKED);
  OnPlacedTakenClicked();
  m_staticDebounce = r.value;
  m_trackedDebounce = recordedTrackedDebounce(r);
  m_staticField.SetValueText(pagetext::format(u"%d", static_cast<int>(m_staticDebounce)));
  m_trackedField.SetValueText(pagetext::format(u"%d", static_cast<int>(m_trackedDebounce)));
  m_loading = wasLoading;
}

// The defaults serve when areas are not offered or the tag is absent. A calibrated configuration
// reads hundredths, so 250 gives 2.5; otherwise the recorded shares are converted with the image
// share unit.
areafields::Areas IdleRemovedParameters::configuredAreas() const {
  if (!m_areas || !tagPresent(zamtag::Tag69)) return {kDefaultMinArea, kDefaultMaxArea};
  const ZamTag69Settings& r = m_ui->model().records().tag69;
  if (calibrated()) {
    return {static_cast<float>(r.optional[kMinArea100]) / 100.0f,
            static_cast<float>(r.optional[kMaxArea100]) / 100.0f};
  }
  const float a = imageShareUnit();
  return {areafields::areaOfShare(a, r.optional[kMinShare]), areafields::areaOfShare(a, r.optional[kMaxShare]), true};
}

// Moves only the applied areas, so an edit in progress stays and is compared with the new
// configuration.
void IdleRemovedParameters::followConfiguration() {
  areafields::takeWorking(configuredAreas(), m_appliedMin, m_appliedMax);
  setModifiedState(differsFromConfiguration());
}

void IdleRemovedParameters::loadConfiguration() {
  m_loading = true;
  const areafields::Areas configured = configuredAreas();
  // The fields show the configured areas themselves, before takeWorking derives the working values
  // from them. Where areas are not offered, the working values still come from the defaults,
  // because update needs them for a new record.
  if (m_areas) {
    m_currentMin = configured.minimum;
    m_currentMax = configured.maximum;
    showAreaFields();
  }
  areafields::takeWorking(configured, m_currentMin, m_currentMax);
  m_appliedMin = m_currentMin;
  m_appliedMax = m_currentMax;
  loadSwitches();
  Invalidate(TRUE);
  m_loading = false;
}

// Area edits are compared with the applied values, not the record, so conversion and rounding of
// the stored form do not look like edits. The switches count only where the tag is present.
bool IdleRemovedParameters::differsFromConfiguration() const {
  if (m_areas && areafields::differ(m_currentMin, m_currentMax, m_appliedMin, m_appliedMax)) return true;
  if (m_ui == nullptr) return false;
  const ZamTag69Settings& r = m_ui->model().records().tag69;
  if (m_staticDebounce != r.value || m_trackedDebounce != recordedTrackedDebounce(r)) return true;
  return tagPresent(zamtag::Tag69) && (isChecked(kStartedStopped) != (r.switches[kStartedStoppedSwitch] != 0) ||
                                       isChecked(kPlacedTaken) != (r.switches[kPlacedTakenSwitch] != 0));
}

void IdleRemovedParameters::setModifiedState(bool modified) {
  if (!m_loading) showPending(m_apply, m_cancel, modified);
}

void IdleRemovedParameters::storeAreas(float minimum, float maximum) {
  bool corrected = areafields::settle(minimum, maximum);
  if (tagPresent(zamtag::Tag69)) {
    areafields::StoredAreas stored;
    // storedForm has to stand to the left of ||: it also fills stored, and a correction already
    // made would otherwise skip the call.
    corrected = areafields::storedForm(minimum, maximum, imageShareUnit(), calibrated(), stored) || corrected;
    ZamTag69Settings& r = m_ui->model().records().tag69;
    r.optional[kMaxArea100] = stored.maximum100;
    r.optional[kMinArea100] = stored.minimum100;
    if (stored.shares) {
      r.optional[kMaxShare] = stored.maximumShare;
      r.optional[kMinShare] = stored.minimumShare;
    }
  }
  // Current and applied areas become equal, so what was just stored no longer counts as an edit.
  m_currentMin = m_appliedMin = minimum;
  m_currentMax = m_appliedMax = maximum;
  areafields::showSides(m_sizes, minimum, maximum);
  // The fields are rewritten only when the stored areas differ from those given, with loading set
  // so that the new texts are not taken for edits.
  if (!corrected || !m_areas) return;
  const bool wasLoading = m_loading;
  m_loading = true;
  showAreaFields();
  m_loading = wasLoading;
}

float IdleRemovedParameters::largestArea() const { return areafields::largestArea(calibrated(), imageShareUnit()); }

bool IdleRemovedParameters::recordStorable() const {
  return m_ui != nullptr &&
         (tagPresent(zamtag::Tag69) || configfacts::versionHoldsTag(m_ui->model().version(), zamtag::Tag69));
}

// Collects every complaint before answering, so one attempt reports them together. It writes
// nothing to the record; update does that.
bool IdleRemovedParameters::validateAndStore(CString& message) {
  if (m_ui == nullptr) return true;
  std::u16string out;
  if (!recordStorable()) {
    out += tr(kContext, u"This configuration holds no settings for idle and removed objects.");
    out += u"\n";
  }
  const ZamTag69Settings& r = m_ui->model().records().tag69;
  debouncefield::check(m_trackedField, kContext, kShortestDebounce, kLongestDebounce, recordedTrackedDebounce(r), out);
  debouncefield::check(m_staticField, kContext, kShortestDebounce, kLongestDebounce, r.value, out);
  if (m_areas) {
    const bool changed = areafields::differ(m_currentMin, m_currentMax, m_appliedMin, m_appliedMax);
    areafields::Pair(m_minArea, m_maxArea, u"%.1f")
        .check(kContext, m_ui->areaUnitFactor(), largestArea(), changed, m_currentMin, m_currentMax, out);
  }
  message += out.c_str();
  return out.empty();
}

// Whether the record is new has to be determined before setSeen, and setSeen has to come before
// storeAreas, which writes to the record only when the tag is present.
void IdleRemovedParameters::update() {
  // Nothing is stored where the configuration cannot hold the record: the page stays pending.
  if (m_ui == nullptr || !recordStorable()) return;
  C_ZamConfigModel& model = m_ui->model();
  const bool adding = !tagPresent(zamtag::Tag69);
  if (adding) model.setSeen(zamtag::Tag69, C_ZamConfigModel::kSeenInAnalysis);
  ZamTag69Settings& r = model.records().tag69;
  const std::uint8_t placedTaken = isChecked(kPlacedTaken) ? 1 : 0;
  r.switches[kPlacedTakenSwitch] = placedTaken;
  r.switches[kPlacedTakenCopy] = placedTaken;
  r.switches[kStartedStoppedSwitch] = isChecked(kStartedStopped) ? 1 : 0;
  // debounceOf can yield -1 or 65536; without the clamp the cast would wrap these to 65535 and 0.
  r.value = static_cast<std::uint16_t>(std::clamp(m_staticDebounce, 0, 65535));
  r.optional[kTracked] = static_cast<std::uint16_t>(std::clamp(m_trackedDebounce, 0, 65535));
  // From here on the tracked time is read from its own field and no longer from the static one.
  r.hasOptional = 1;
  // A new record gets the areas the page holds, also where it shows none.
  if (m_areas || adding) storeAreas(m_currentMin, m_currentMax);
  m_ui->notifyConfigChanged();
  showPending(m_apply, m_cancel, false);
}

// Sets no working values itself; those follow through the change handlers of the fields.
// Calibrated areas are shown through the unit factor, the others as the editor gives them.
void IdleRemovedParameters::editorToFields() {
  // Without its squares the editor has no areas to give.
  if (m_sizes == nullptr || m_sizes->square() == nullptr) return;
  const float minimum = m_sizes->getArea(false);
  const float maximum = m_sizes->getArea(true);
  if (calibrated()) {
    const float factor = m_ui != nullptr ? m_ui->areaUnitFactor() : 1.0f;
    areafields::Pair(m_minArea, m_maxArea, u"%.1f").show(factor, minimum, maximum);
  } else {
    areafields::Pair(m_minArea, m_maxArea, u"%.1f").showTexts(minimum, maximum);
  }
}

// Changes the controls and the editor only; the record stays as it is until Apply.
void IdleRemovedParameters::OnReset() {
  m_staticField.SetValueText(u"10");
  m_trackedField.SetValueText(u"30");
  if (m_areas && m_sizes != nullptr && m_ui != nullptr) {
    // The whole range in the areas' own unit: the editor's largest area in square metres, or
    // the whole image as a share.
    const float a = imageShareUnit();
    // With calibration, or without a usable share unit, the editor's own maximum applies.
    // Otherwise a unit of 2.5, for example, gives 100 x 2.5 = 250.
    const float largest = calibrated() || a <= 0 ? GlobalSettingsEditor::kMaxArea : 100.0f * a;
    m_sizes->setMinObjectArea(kDefaultMinArea);
    m_sizes->setMaxObjectArea(largest);
    editorToFields();
  }
  m_startedStopped.SetCheck(BST_CHECKED);
  m_placedTaken.SetCheck(BST_CHECKED);
  // SetCheck sends no click, so this call enables the static fields and marks the page pending.
  OnPlacedTakenClicked();
  m_startedStopped.Invalidate(TRUE);
  m_placedTaken.Invalidate(TRUE);
}
