// The global settings page: its values from and into the configuration, their limits, the change
// test and Reset.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/graphics/FaceWidthEditor.h"
#include "common/util/TranslationCatalogue.h"
#include "common/config_model/ZamConfigModel.h"
#include "plugin_ryl/calibration/GlobalSettingsEditor.h"
#include "plugin_ryl/dialogs/AreaFields.h"
#include "plugin_ryl/dialogs/DebounceField.h"
#include "plugin_ryl/dialogs/GlobalSettings.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"

namespace {

// Moves the area limits, head widths, debounce time and switches between the configuration records
// and the page. Each number has a working copy (m_current...) and an applied copy (m_applied...);
// a difference between them, or between a check box and its record, makes the page count as
// modified. loadConfiguration sets both copies, followConfiguration the applied ones alone, and
// update writes the working values to the records before it announces the change. validateAndStore
// collects messages and writes no record. While m_loading is set, setModifiedState does nothing,
// so filling the fields does not pass for an edit.
constexpr char kContext[] = "GlobalSettings";
constexpr std::uint32_t kFaceDetectionBit = 1u << 27;  // first word of tag 31
constexpr std::uint32_t kStabilizationBit = 1u << 30;
constexpr std::uint8_t kTag39FaceDetection = 0x80;
constexpr float kDefaultMinArea = 0.1f;
constexpr float kDefaultMaxArea = 500.0f;
// These are fractions for faceWidthFromFraction and not pixels; setUpFields uses the same two
// numbers for the field bounds.
constexpr std::uint8_t kFaceLowest = 11;
constexpr std::uint8_t kFaceHighest = 48;

// Tag 9's byte 0: the switch of each bit.
struct FlagBit {
  int id;
  int bit;
};
// Shared by writeSwitches and differsFromConfiguration, so both use the same bits. loadSwitches
// spells the bits out itself and has to be changed along with this table.
constexpr FlagBit kFlagBits[] = {{GlobalSettings::kNoiseSuppression, 0}, {GlobalSettings::kIdle, 7},
                                 {GlobalSettings::kRemoved, 6},          {GlobalSettings::kStabilization, 5},
                                 {GlobalSettings::kSeparation, 4},       {GlobalSettings::kHeadDetection, 3}};

bool isChecked(const CWnd& page, int id) { return page.IsDlgButtonChecked(id) == BST_CHECKED; }

// A number as the messages show it ("%.f").
std::u16string wholeNumber(double value) { return pagetext::format(u"%.f", value).str(); }

}  // namespace

GlobalSettings::Configured GlobalSettings::configuredValues() const {
  // These defaults stand when there is no UI; the area pair also stands when no tag holds areas.
  Configured c{0.0f, kDefaultMinArea, kDefaultMaxArea, 0, 0};
  if (m_ui == nullptr) return c;
  const ZamModelRecords& r = m_ui->model().records();
  // Tag 69 takes precedence over tag 9 for the time, as it does for the idle and removed switches.
  if (tagPresent(zamtag::Tag69)) {
    c.debounce = r.tag69.value;
  } else if (tagPresent(zamtag::AnalysisFlags)) {
    c.debounce = r.analysisFlags.value;
  }
  if (tagPresent(zamtag::Tag64)) {
    // The records hold hundredths of a square metre: 1250 becomes 12.5. Converting before the
    // division keeps the fraction.
    c.minimum = static_cast<float>(r.tag64.firstValue) / 100.0f;
    c.maximum = static_cast<float>(r.tag64.secondValue) / 100.0f;
  } else if (tagPresent(zamtag::CameraParametersV1) || tagPresent(zamtag::CameraParameters)) {
    c.minimum = static_cast<float>(r.camera.firstExtra) / 100.0f;
    c.maximum = static_cast<float>(r.camera.secondExtra) / 100.0f;
  }
  c.minWidth = m_ui->faceWidthFromFraction(r.tag24.firstSetting);
  c.maxWidth = m_ui->faceWidthFromFraction(r.tag24.secondSetting);
  return c;
}

void GlobalSettings::followConfiguration() {
  const Configured c = configuredValues();
  // Rounds and settles the pair just as loadConfiguration does; otherwise an untouched page could
  // differ from its own configuration by rounding alone.
  float minimum = areafields::twoDecimals(c.minimum);
  float maximum = areafields::twoDecimals(c.maximum);
  areafields::settle(minimum, maximum);
  m_appliedMin = minimum;
  m_appliedMax = maximum;
  m_appliedDebounce = c.debounce;
  m_appliedMinWidth = c.minWidth;
  m_appliedMaxWidth = c.maxWidth;
  // Comes last because the test compares with the applied values refreshed above.
  setModifiedState(differsFromConfiguration());
}

void GlobalSettings::loadConfiguration() {
  // Stays set until every field is filled, so that change handling set off by the filling cannot
  // mark the page as modified.
  m_loading = true;
  const bool stabilization =
      m_ui != nullptr && (m_ui->model().records().capabilities.words[0] & kStabilizationBit) != 0;
  pagetext::enable(*this, kStabilization, stabilization);
  loadSwitches();
  const Configured c = configuredValues();
  if (m_ui != nullptr) {
    m_debounce.SetValueText(pagetext::format(u"%d", static_cast<int>(c.debounce)));
    m_currentMinWidth = m_appliedMinWidth = c.minWidth;
    m_currentMaxWidth = m_appliedMaxWidth = c.maxWidth;
  }
  // showAreaFields receives only a format, so the working values must be in place before the call.
  m_currentMin = c.minimum;
  m_currentMax = c.maximum;
  showAreaFields(u"%.2f");
  // Assigned again after the fields are filled, so the configured values at two decimals remain,
  // whatever the filling left in the members.
  m_currentMin = areafields::twoDecimals(c.minimum);
  m_currentMax = areafields::twoDecimals(c.maximum);
  m_currentDebounce = m_appliedDebounce = c.debounce;
  m_minWidth.SetValueText(pagetext::format(u"%d", m_currentMinWidth));
  m_maxWidth.SetValueText(pagetext::format(u"%d", m_currentMaxWidth));
  settleAreas(m_currentMin, m_currentMax);
  if (m_sizes != nullptr) {
    m_sizes->invalidate();
    m_sizes->setCallback(this);
  }
  Invalidate(TRUE);
  m_loading = false;
}

void GlobalSettings::settleAreas(float minimum, float maximum) {
  // Settling changes the local pair in place. Both copies then take the result, which ends any
  // pending area difference, and the fields are rewritten only after a correction so that typed
  // text is otherwise left alone.
  const bool corrected = areafields::settle(minimum, maximum);
  m_currentMin = m_appliedMin = minimum;
  m_currentMax = m_appliedMax = maximum;
  areafields::showSides(m_sizes, minimum, maximum);
  if (corrected) showAreaFields(u"%.2f");
}

void GlobalSettings::writeAreas() {
  if (m_ui == nullptr) return;
  ZamModelRecords& r = m_ui->model().records();
  // Follows the same precedence as configuredValues. Writing the camera record while tag 64 is
  // present would have no effect on the next load.
  if (tagPresent(zamtag::Tag64)) {
    r.tag64.secondValue = areafields::hundredths(m_currentMax);
    r.tag64.firstValue = areafields::hundredths(m_currentMin);
  } else if (tagPresent(zamtag::CameraParametersV1) || tagPresent(zamtag::CameraParameters)) {
    r.camera.secondExtra = areafields::hundredths(m_currentMax);
    r.camera.firstExtra = areafields::hundredths(m_currentMin);
  }
}

// Gathers all the messages instead of stopping at the first, appends them to whatever message
// already holds, and returns true only when it added none.
bool GlobalSettings::validateAndStore(CString& message) {
  std::u16string out;
  const auto add = [&out](std::u16string_view text) {
    out += text;
    out += u"\n";
  };
  // The areas are compared in square metres; the message names the limit in the unit shown.
  const float factor = m_ui != nullptr ? m_ui->areaUnitFactor() : 1.0f;
  // Lets a configured pair that breaks the ratio rule below stay as it is while the user edits
  // something else.
  const bool areasChanged = areafields::differ(m_currentMin, m_currentMax, m_appliedMin, m_appliedMax);
  areafields::Pair(m_minArea, m_maxArea, u"%.2f")
      .check(kContext, factor, areafields::kLargestArea, areasChanged, m_currentMin, m_currentMax, out);
  double shown = 0.0;
  const bool numbers = m_minArea.readNumber(shown) && m_maxArea.readNumber(shown);
  // The 0.005 is half of the smallest step shown and absorbs float rounding. With a minimum of
  // 1.25 the limit is 2.495, so 2.50 passes and 2.49 is reported.
  if (numbers && areasChanged && m_currentMax < 2.0f * m_currentMin - 0.005f) {
    add(fillPlaceholders(tr(kContext, u"The maximum size must be at least %.f times the minimum size."), {u"2"}));
  }
  // Widths are checked only while head detection is switched on, so unused values do not block
  // Apply. The tests are independent and can add several messages at once.
  if (isChecked(*this, kHeadDetection)) {
    const int lowest = m_ui != nullptr ? m_ui->faceWidthFromFraction(kFaceLowest) : 0;
    const int highest = m_ui != nullptr ? m_ui->faceWidthFromFraction(kFaceHighest) : 0;
    const std::u16string low = wholeNumber(lowest);
    const std::u16string high = wholeNumber(highest);
    if (m_currentMinWidth > m_currentMaxWidth) add(tr(kContext, u"The maximum head width must be greater than minimum head width."));
    if (m_currentMinWidth < lowest || m_currentMinWidth > highest) {
      add(fillPlaceholders(tr(kContext, u"The minimum head width must be between %d and %d."), {low, high}));
    }
    if (m_currentMaxWidth < lowest || m_currentMaxWidth > highest) {
      add(fillPlaceholders(tr(kContext, u"The maximum head width must be between %d and %d."), {low, high}));
    }
  }
  // A negative time does not fit the record's unsigned field.
  debouncefield::check(m_debounce, kContext, 0, kLargestDebounce, static_cast<double>(m_appliedDebounce), out);
  message += out.c_str();
  return out.empty();
}

// Needs a UI; update checks for one before the call.
void GlobalSettings::writeSwitches() {
  ZamModelRecords& r = m_ui->model().records();
  // Clamped before the cast, because converting a float outside the 16-bit range is undefined.
  // 12.9 becomes 12, -3 becomes 0 and 70000 becomes 64800.
  const auto debounce = static_cast<std::uint16_t>(
      std::clamp(std::trunc(m_currentDebounce), 0.0f, static_cast<float>(kLargestDebounce)));
  if (tagPresent(zamtag::AnalysisFlags)) {
    // Starts from the stored byte so that bits 1 and 2, which no box controls, survive: 0x06 with
    // only idle checked becomes 0x86.
    std::uint8_t flags = r.analysisFlags.flags;
    for (const FlagBit& f : kFlagBits) {
      const auto mask = static_cast<std::uint8_t>(1u << f.bit);
      flags = static_cast<std::uint8_t>(isChecked(*this, f.id) ? (flags | mask) : (flags & ~mask));
    }
    r.analysisFlags.flags = flags;
    r.analysisFlags.value = debounce;
    m_appliedDebounce = debounce;
    m_appliedMinWidth = m_currentMinWidth;
    m_appliedMaxWidth = m_currentMaxWidth;
    // The setter takes an unsigned number; without the lower limit of 0 a negative width would
    // wrap to a huge one.
    m_ui->setFaceWidthMin(static_cast<std::uint32_t>(std::max(m_currentMinWidth, 0)));
    m_ui->setFaceWidthMax(static_cast<std::uint32_t>(std::max(m_currentMaxWidth, 0)));
  }
  // Written in addition to bit 0 of tag 9, because loadSwitches lets tag 71 override that bit.
  if (tagPresent(zamtag::Tag71)) r.tag71 = isChecked(*this, kNoiseSuppression) ? 1 : 0;
  if (tagPresent(zamtag::Tag69)) {
    r.tag69.switches[0] = isChecked(*this, kIdle) ? 1 : 0;
    r.tag69.switches[1] = isChecked(*this, kRemoved) ? 1 : 0;
    r.tag69.value = debounce;
    m_appliedDebounce = debounce;
  }
  // A device that detects faces gets tag 39 when the page is applied.
  if (!tagPresent(zamtag::Tag39) && (r.capabilities.words[0] & kFaceDetectionBit) != 0) {
    m_ui->model().setSeen(zamtag::Tag39, C_ZamConfigModel::kSeenInAnalysis);
    r.tag39 = 0;
  }
  if (tagPresent(zamtag::Tag39)) {
    // Changes the face bit alone; the other seven bits of the byte are kept.
    r.tag39 = static_cast<std::uint8_t>(isChecked(*this, kFaceDetection) ? (r.tag39 | kTag39FaceDetection)
                                                                          : (r.tag39 & ~kTag39FaceDetection));
  }
  if (tagPresent(zamtag::Tag65) && m_useCalibration.IsWindowVisible()) r.tag65.switches[0] = isChecked(*this, kUseCalibration) ? 1 : 0;
}

void GlobalSettings::update() {
  // Settling comes first so that the corrected pair is what writeAreas stores. The notification
  // follows both writes, so listeners find areas and switches already up to date.
  settleAreas(m_currentMin, m_currentMax);
  if (m_ui != nullptr) {
    writeAreas();
    writeSwitches();
    m_ui->notifyConfigChanged();
  }
  if (m_faces != nullptr) {
    m_faces->setMaxWidth(m_currentMaxWidth);
    m_faces->setMinWidth(m_currentMinWidth);
  }
  if (m_sizes != nullptr) {
    m_sizes->invalidate();
    areafields::showSides(m_sizes, m_currentMin, m_currentMax);
  }
  showPending(m_apply, m_cancel, false);
}

bool GlobalSettings::differsFromConfiguration() const {
  if (areafields::differ(m_currentMin, m_currentMax, m_appliedMin, m_appliedMax)) return true;
  if (m_currentMinWidth != m_appliedMinWidth || m_currentMaxWidth != m_appliedMaxWidth) return true;
  if (m_currentDebounce != m_appliedDebounce) return true;
  // Without a UI there are no records to compare the check boxes with, so the numbers alone
  // decide.
  if (m_ui == nullptr) return false;
  const ZamModelRecords& r = m_ui->model().records();
  if (tagPresent(zamtag::AnalysisFlags)) {
    for (const FlagBit& f : kFlagBits) {
      // True when box and bit disagree: with flags 0x80, an unchecked idle box counts as a change.
      if (isChecked(*this, f.id) != (((r.analysisFlags.flags >> f.bit) & 1) != 0)) return true;
    }
  }
  if (tagPresent(zamtag::Tag69) &&
      (isChecked(*this, kIdle) != (r.tag69.switches[0] != 0) || isChecked(*this, kRemoved) != (r.tag69.switches[1] != 0)))
    return true;
  if (tagPresent(zamtag::Tag71) && isChecked(*this, kNoiseSuppression) != (r.tag71 != 0)) return true;
  if (tagPresent(zamtag::Tag39) && isChecked(*this, kFaceDetection) != ((r.tag39 & kTag39FaceDetection) != 0)) return true;
  return tagPresent(zamtag::Tag65) && isChecked(*this, kUseCalibration) != (r.tag65.switches[0] != 0);
}

// Unlike setModifiedState, this takes effect even while m_loading is set.
void GlobalSettings::markModified() { showPending(m_apply, m_cancel, true); }

void GlobalSettings::setModifiedState(bool modified) {
  if (!m_loading) showPending(m_apply, m_cancel, modified);
}

// Reset shows the defaults; like every other edit it reaches the configuration only with Apply.
void GlobalSettings::OnReset() {
  if (m_ui == nullptr) return;
  // Only the working values change; the applied ones keep the configuration's numbers, so the
  // defaults show up as a pending edit.
  m_currentMin = kDefaultMinArea;
  m_currentMax = kDefaultMaxArea;
  areafields::showSides(m_sizes, m_currentMin, m_currentMax);
  // Set only around the filling of the fields, as in loadConfiguration, so that the page is marked
  // once, by the explicit call at the end.
  m_loading = true;
  showAreaFields(u"%.2f");
  m_loading = false;
  // m_loading is false here, unlike for the area and width fields, and m_currentDebounce is not
  // assigned in this method, so keep this line outside the guarded parts.
  m_debounce.SetValueText(u"20");
  // The default widths are the widest range allowed, converted to pixels by the UI, so they always
  // agree with the limits in validateAndStore.
  m_currentMinWidth = m_ui->faceWidthFromFraction(kFaceLowest);
  m_currentMaxWidth = m_ui->faceWidthFromFraction(kFaceHighest);
  m_loading = true;
  m_minWidth.SetValueText(pagetext::format(u"%d", m_currentMinWidth));
  m_maxWidth.SetValueText(pagetext::format(u"%d", m_currentMaxWidth));
  m_loading = false;
  if (m_faces != nullptr) {
    m_faces->setMinWidth(m_currentMinWidth);
    m_faces->setMaxWidth(m_currentMaxWidth);
  }
  if (m_sizes != nullptr) m_sizes->invalidate();
  m_faceDetection.SetCheck(BST_UNCHECKED);
  m_idle.SetCheck(BST_CHECKED);
  m_removed.SetCheck(BST_CHECKED);
  m_stabilization.SetCheck(BST_CHECKED);
  m_separation.SetCheck(BST_CHECKED);
  m_noiseSuppression.SetCheck(BST_UNCHECKED);
  // Marks the page without comparing, so Apply is offered even when the configuration already
  // equals the defaults.
  markModified();
  notify(this);
}
