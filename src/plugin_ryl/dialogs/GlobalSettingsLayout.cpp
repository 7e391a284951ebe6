// The global settings page: its texts, its number fields, the switches from the configuration
// and its two layouts (calibration, settings).
#include <cmath>

#include "common/util/TextFitChecker.h"
#include "common/util/TranslationCatalogue.h"
#include "common/config_model/ZamConfigModel.h"
#include "plugin_ryl/calibration/GlobalSettingsEditor.h"
#include "plugin_ryl/dialogs/AreaFields.h"
#include "plugin_ryl/dialogs/GlobalSettings.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"

namespace {

// Fills the page's fixed texts, bounds its number fields, copies the configured switches into the
// check boxes and arranges the controls. The arrangement depends on which tags are present: tag 65
// leads to the calibration layout, otherwise an analysis or camera tag leads to the settings
// layout. Both layouts reuse the same area and head frames, so each sets their titles and
// positions anew. They also decide m_sizes, the object-size editor that the value code refreshes:
// the calibration layout clears it and the settings layout fetches it. The records are only read
// here.
constexpr char kContext[] = "GlobalSettings";
constexpr char16_t kSourceFile[] = u"GlobalSettingsLayout.cpp";
constexpr std::uint32_t kFaceDetectionBit = 1u << 27;  // first word of tag 31
constexpr std::uint32_t kStabilizationBit = 1u << 30;
constexpr std::uint8_t kTag39FaceDetection = 0x80;
constexpr char16_t kHintText[] =
    u"For calibration, go to Camera > Installer Menu in the camera configuration.";

// Counts n from the least significant bit: for 0x80, n = 7 gives true and n = 0 gives false.
bool bit(std::uint8_t byte, int n) { return ((byte >> n) & 1) != 0; }

}  // namespace

// Without a UI every tag counts as absent, so a caller that tests a tag first does not reach the
// records through a null m_ui.
bool GlobalSettings::tagPresent(std::uint16_t tag) const { return m_ui != nullptr && m_ui->model().seen(tag) != 0; }

// The titles of the area and head groups, the area label and the face-detection text are left out
// because they differ between the two layouts, which set them.
void GlobalSettings::setTexts() {
  // The line comes in as an argument so that __LINE__ names the line of each text and not that of
  // the lambda.
  const auto set = [this](int id, const char16_t* english, int line) {
    pagetext::setTranslated(*this, id, kContext, english, kSourceFile, line);
  };
  set(0, u"Global Settings", __LINE__);
  set(kMinTitle, u"Min.", __LINE__);
  set(kMaxTitle, u"Max.", __LINE__);
  set(kWidthMinTitle, u"Min.", __LINE__);
  set(kWidthMaxTitle, u"Max.", __LINE__);
  set(kHeadDetection, u"Head detection", __LINE__);
  set(kWidthLabel, u"Head width [px]", __LINE__);
  set(kDebounceLabel, u"Debounce time [s]", __LINE__);
  set(kFunctionGroup, u"Functions", __LINE__);
  set(kNoiseSuppression, u"Enhanced noise suppression", __LINE__);
  set(kUseCalibration, u"Use for Ryl", __LINE__);
}

// Without a UI the area factor falls back to 1 and both head-width bounds to 0.
void GlobalSettings::setUpFields() {
  const float factor = m_ui != nullptr ? m_ui->areaUnitFactor() : 1.0f;
  areafields::Pair(m_minArea, m_maxArea, u"%.2f").setUp(factor, areafields::kLargestArea);
  // The fractions 11 and 48 are also the limits validateAndStore checks against, as kFaceLowest
  // and kFaceHighest, so the two places must change together.
  const int lowest = m_ui != nullptr ? m_ui->faceWidthFromFraction(11) : 0;
  const int highest = m_ui != nullptr ? m_ui->faceWidthFromFraction(48) : 0;
  for (CEditIP* field : {&m_minWidth, &m_maxWidth}) {
    // Two characters hold widths up to 99.
    field->LimitText(2);
    field->setDecimals(0);
    field->setLowerBound(pagetext::format(u"%d", lowest));
    field->setUpperBound(pagetext::format(u"%d", highest));
  }
  m_debounce.LimitText(9);
  m_debounce.setDecimals(-1);
  m_debounce.setLowerBound(u"0");
  // The upper bound of 64800 fits the 16-bit unsigned value writeSwitches stores.
  m_debounce.setUpperBound(pagetext::format(u"%d", kLargestDebounce));
  const auto set = [this](int id, const char16_t* english, int line) {
    pagetext::setTranslated(*this, id, kContext, english, kSourceFile, line);
  };
  set(kIdle, u"Idle object detection", __LINE__);
  set(kRemoved, u"Removed object detection", __LINE__);
  set(kStabilization, u"Image stabilization", __LINE__);
  set(kSeparation, u"Enhanced separation", __LINE__);
  set(kIdApply, u"Apply", __LINE__);
  set(kIdCancel, u"Cancel", __LINE__);
  set(kIdReset, u"Reset", __LINE__);
}

// The switches as the configuration holds them; nothing is written (a missing tag 39 is added
// when the page is applied).
void GlobalSettings::loadSwitches() {
  if (m_ui == nullptr) return;
  const ZamModelRecords& r = m_ui->model().records();
  // Tag 9 comes first because tags 69 and 71 below may override it. With flags 0x88, bits 7 and 3
  // are set, so idle and head detection are checked and the other four boxes are cleared.
  if (tagPresent(zamtag::AnalysisFlags)) {
    const std::uint8_t flags = r.analysisFlags.flags;
    m_noiseSuppression.SetCheck(bit(flags, 0) ? BST_CHECKED : BST_UNCHECKED);
    m_idle.SetCheck(bit(flags, 7) ? BST_CHECKED : BST_UNCHECKED);
    m_removed.SetCheck(bit(flags, 6) ? BST_CHECKED : BST_UNCHECKED);
    m_stabilization.SetCheck(bit(flags, 5) ? BST_CHECKED : BST_UNCHECKED);
    m_separation.SetCheck(bit(flags, 4) ? BST_CHECKED : BST_UNCHECKED);
    m_headDetection.SetCheck(bit(flags, 3) ? BST_CHECKED : BST_UNCHECKED);
  }
  // Where tags 9 and 69 are both present, tag 69 wins: with bit 7 clear but switches[0] at 1, the
  // idle box ends up checked.
  if (tagPresent(zamtag::Tag69)) {
    m_idle.SetCheck(r.tag69.switches[0] != 0 ? BST_CHECKED : BST_UNCHECKED);
    m_removed.SetCheck(r.tag69.switches[1] != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  if (tagPresent(zamtag::Tag71)) m_noiseSuppression.SetCheck(r.tag71 != 0 ? BST_CHECKED : BST_UNCHECKED);
  const bool faces = (r.capabilities.words[0] & kFaceDetectionBit) != 0;
  m_faceDetection.EnableWindow(faces ? TRUE : FALSE);
  // A face bit the configuration holds shows whatever the device reports, as Apply stores the box.
  if (faces || tagPresent(zamtag::Tag39)) {
    // A device that detects faces but has no tag 39 yet shows the box unchecked.
    const bool on = tagPresent(zamtag::Tag39) && (r.tag39 & kTag39FaceDetection) != 0;
    m_faceDetection.SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
  }
  // The use-calibration flag as the configuration holds it (the box itself stays hidden).
  const bool calibrated = tagPresent(zamtag::Tag65) && r.tag65.switches[0] != 0;
  // differsFromConfiguration compares this box with tag 65 even while it is hidden, so it has to
  // be loaded or the page would report a change nobody made.
  m_useCalibration.SetCheck(calibrated ? BST_CHECKED : BST_UNCHECKED);
  // Has to follow the loading of the head-detection box, whose state decides whether the width
  // fields are enabled.
  enableWidthControls(m_headDetection.GetCheck() == BST_CHECKED);
}

void GlobalSettings::layoutByConfiguration() {
  if (m_ui == nullptr) return;
  const bool stabilization = (m_ui->model().records().capabilities.words[0] & kStabilizationBit) != 0;
  pagetext::enable(*this, kStabilization, stabilization);
  // Tag 65 is tested first, so a configuration that also holds tag 9 or a camera tag still gets
  // the calibration layout. With none of these tags the controls stay where they are.
  if (tagPresent(zamtag::Tag65)) {
    layoutCalibration();
  } else if (tagPresent(zamtag::AnalysisFlags) || tagPresent(zamtag::CameraParametersV1) ||
             tagPresent(zamtag::CameraParameters)) {
    layoutSettings();
  }
}

// The status of a calibrated camera: its tilt (degrees, from tag 65) inside 0 to 90 is the
// range in which the analytics work in 3D.
std::u16string GlobalSettings::calibrationStatus() const {
  // Needs a UI; layoutByConfiguration has returned before this point when there is none.
  const ZamTag65Settings& tag65 = m_ui->model().records().tag65;
  if (tag65.switches[0] == 0) return tr(kContext, u"Camera is not calibrated.");
  // The full 32-bit range stands for one turn: 536870912 gives 45 degrees, and 1073741824 gives
  // exactly 90, which still counts as inside the range.
  const double tilt = static_cast<double>(tag65.pose[0]) * 360.0 / 4294967296.0;
  if (tilt < 0.0 || tilt > 90.0) return tr(kContext, u"Camera outside 3D processing range");
  return tr(kContext, u"Camera is calibrated.");
}

void GlobalSettings::layoutCalibration() {
  const ZamModelRecords& r = m_ui->model().records();
  // The editor is switched off only while this panel page is current; at other times the choice of
  // editor is left alone.
  if (m_ui->currentPage() == panelpage::kGeneration) m_ui->setPageEditor(settingsslot::kNone);
  // loadConfiguration and update test this pointer before they refresh the squares.
  m_sizes = nullptr;
  for (const int id : {kIdle, kRemoved, kHeadGroup}) pagetext::enable(*this, id, true);
  pagetext::show(*this, kHeadDetection, false);
  m_faceDetection.EnableWindow((r.capabilities.words[0] & kFaceDetectionBit) != 0 ? TRUE : FALSE);
  m_faceDetection.ShowWindow(SW_SHOW);
  for (const int id : {kMinWidth, kMaxWidth, kWidthLabel, kWidthMinTitle, kWidthMaxTitle, kStabilization, kSeparation,
                       kMinTitle, kMaxTitle, kMinArea, kMaxArea}) {
    pagetext::show(*this, id, false);
  }
  pagetext::setTranslated(*this, kAreaGroup, kContext, u"Calibration", kSourceFile, __LINE__);
  const bool calibrated = r.tag65.switches[0] != 0;
  const bool cameraCalibrates = tagPresent(zamtag::LensSettings) && r.lens.switches[0] == 0;
  int lines = 0;
  int bottom = 128;
  if (!calibrated && cameraCalibrates) {
    CWnd* hint = GetDlgItem(kCalibrationHint);
    const int width = hint != nullptr
                          ? TextFitChecker::instance().getTextExtent(hint->m_hWnd, tr(kContext, kHintText)).cx
                          : 0;
    // Counts the rows beyond the first, adding one from 120 pixels on and another every 240 after
    // that. A text 300 pixels wide gives (300 + 120) / 240 = 1, so the frame ends at 170 and the
    // hint below gets a height of 42, two rows of 21.
    lines = (width + 120) / 240;
    bottom = 149 + 21 * lines;
  }
  pagetext::place(*this, kAreaGroup, 17, 81, 273, bottom - 81);
  pagetext::place(*this, kAreaLabel, 27, 102, 249, 16);
  pagetext::setText(*this, kAreaLabel, calibrationStatus(), kSourceFile, __LINE__);
  // Hiding the box also protects tag 65, since writeSwitches stores the box only while it is
  // visible.
  pagetext::show(*this, kUseCalibration, false);
  // The same condition that made the frame taller above; the two must stay equal or the hint would
  // not fit its frame.
  const bool hinted = !calibrated && cameraCalibrates;
  if (hinted) {
    pagetext::setTranslated(*this, kCalibrationHint, kContext, kHintText, kSourceFile, __LINE__);
    pagetext::place(*this, kCalibrationHint, 27, 123, 276 - 27, 144 + 21 * lines - 123);
  }
  pagetext::show(*this, kCalibrationHint, hinted);
  // Hangs below the calibration frame: at 138 without the hint, at 180 when the hint takes two
  // rows.
  pagetext::place(*this, kHeadGroup, 17, bottom + 10, 273, 68);
  pagetext::place(*this, kFaceDetection, 27, bottom + 31, 249, 21);
  for (const int id : {kFunctionGroup, kIdle, kDebounce, kDebounceLabel, kRemoved, kNoiseSuppression}) {
    pagetext::show(*this, id, false);
  }
  pagetext::setTranslated(*this, kHeadGroup, kContext, u"Face Detection", kSourceFile, __LINE__);
  pagetext::setTranslated(*this, kFaceDetection, kContext, u"Activate", kSourceFile, __LINE__);
}

void GlobalSettings::layoutSettings() {
  const ZamModelRecords& r = m_ui->model().records();
  // The cast gives null when the slot holds no editor of this type, so users of m_sizes must allow
  // for null here too.
  m_sizes = dynamic_cast<GlobalSettingsEditor*>(m_ui->editor(settingsslot::kGlobalSettings));
  pagetext::setTranslated(*this, kAreaGroup, kContext, u"Size Constraint", kSourceFile, __LINE__);
  pagetext::setTranslated(*this, kAreaLabel, kContext, u"Object area [m\u00B2]", kSourceFile, __LINE__);
  // Byte 4 of tag 9 set to 1 withdraws the head, idle and removed functions.
  const bool offered = r.analysisFlags.firstExtra != 1;
  for (const int id : {kIdle, kRemoved, kHeadGroup}) pagetext::enable(*this, id, offered);
  pagetext::show(*this, kHeadDetection, true);
  pagetext::enable(*this, kHeadDetection, offered);
  pagetext::enable(*this, kFaceDetection, offered);
  // Without the capability bit the visibility of the box is left as it was.
  if ((r.capabilities.words[0] & kFaceDetectionBit) != 0) pagetext::show(*this, kFaceDetection, true);
  for (const int id : {kMinWidth, kMaxWidth, kDebounce, kDebounceLabel, kWidthLabel, kWidthMinTitle, kWidthMaxTitle}) {
    pagetext::show(*this, id, offered);
  }
  pagetext::show(*this, kSeparation, true);
  pagetext::show(*this, kStabilization, true);
  struct Place {
    int id, x, y, width, height;
  };
  // Fixed places for this layout. They also move back the area group, area label, head group and
  // face-detection box, which layoutCalibration puts elsewhere.
  static constexpr Place kPlaces[] = {
      {kFunctionGroup, 17, 249, 273, 166}, {kIdle, 27, 268, 249, 21},         {kRemoved, 27, 310, 249, 21},
      {kStabilization, 27, 331, 249, 21},  {kSeparation, 27, 352, 249, 21},     {kNoiseSuppression, 27, 373, 249, 21},
      {kFaceDetection, 27, 154, 249, 23},  {kAreaGroup, 17, 75, 273, 60},       {kMinTitle, 164, 88, 57, 16},
      {kMaxTitle, 224, 88, 57, 16},        {kAreaLabel, 32, 107, 129, 16},      {kMinArea, 171, 106, 51, 20},
      {kMaxArea, 230, 106, 51, 20},        {kHeadGroup, 17, 138, 273, 107},     {kDebounce, 227, 289, 51, 20},
      {kDebounceLabel, 27, 289, 185, 16},
  };
  for (const Place& p : kPlaces) pagetext::place(*this, p.id, p.x, p.y, p.width, p.height);
  pagetext::setTranslated(*this, kHeadGroup, kContext, u"Head Detection", kSourceFile, __LINE__);
  pagetext::setTranslated(*this, kFaceDetection, kContext, u"Face detection", kSourceFile, __LINE__);
  // Brings back controls that layoutCalibration hides, as the page can change from one layout to
  // the other.
  for (const int id : {kFunctionGroup, kIdle, kDebounce, kDebounceLabel, kRemoved, kMinTitle, kMaxTitle, kMinArea,
                       kMaxArea}) {
    pagetext::show(*this, id, true);
  }
  // The first generation has no enhanced noise suppression.
  pagetext::show(*this, kNoiseSuppression, zamFamily(m_ui->model().version()) != zamfamily::Torvex4);
  pagetext::show(*this, kUseCalibration, false);
  pagetext::show(*this, kCalibrationHint, false);
  if (m_ui->currentPage() == panelpage::kGeneration) m_ui->setPageEditor(settingsslot::kGlobalSettings);
}
