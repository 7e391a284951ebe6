// The camera fields' handlers, the "Fixed" boxes, the device's optics and the stored camera.
#include <cmath>

#include "common/controls/EditIP.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"
#include "platform/crt.h"
#include "platform/mfc/afxwin.h"
#include "plugin_ryl/calibration/CalibrationLimits.h"
#include "plugin_ryl/calibration/CalibrationUiIfc.h"
#include "plugin_ryl/calibration/CameraFields.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"

namespace {

constexpr std::uint32_t kSmallestFocal = 10;  // micrometres: a focal length of tag 76 above it counts
constexpr float kMicrometres = 1000.0f;
// Half of the last shown decimal, so rounding alone never looks like an edit: a value of 4.804 is
// shown as 4.80 and differs by only 0.004.
constexpr double kSameValue = 0.005;

// Both limits count as inside; NaN and the infinities are refused.
bool inRange(float v, float lower, float upper) { return std::isfinite(v) && v >= lower && v <= upper; }

// Whether height and tilt lie on opposite sides: sin(tilt) >= 0 wants a height >= 0.
bool oppositeSides(float tilt, float height) {
  // 4 atan(1) is pi. A tilt of 30 gives s = 0.5, so a height of -2 is on the other side. A height
  // of 0 never is, and a tilt of 0 counts with the positive side.
  const double s = std::sin(static_cast<double>(tilt) * 4.0 * std::atan(1.0) / 180.0);
  return (s >= 0.0 && height < 0.0f) || (s < 0.0 && height > 0.0f);
}

}  // namespace

// A length is divided by the unit factor before the check, so the limits hold in metres whatever
// unit is shown: at a factor of 3.28 a typed 6.56 becomes 2.0. An angle is checked as typed. A
// refused value leaves both elementValue and the editor alone.
bool CameraFields::takeElementValue() {
  if (updating) return false;
  float value = readField(m_c.element);
  if (elementUnit == 0) value /= unitFactor();
  if (!inRange(value, calib::kMinElementValue, calib::kMaxElementValue)) return false;
  elementValue = value;
  applyCamera();
  return true;
}

// The typed elevation wins and the tilt follows it: with a tilt of 30, a typed -5 turns the tilt
// to -30. The flip comes before applyCamera, so that the editor gets a matching pair and not the
// new height with the old tilt.
bool CameraFields::takeElevation() {
  if (updating) return false;
  const float value = readField(m_c.height) / unitFactor();
  if (!std::isfinite(value)) return false;
  height = value;
  if (oppositeSides(tilt, height)) {
    tilt = -tilt;
    setFieldText(m_c.tilt, tilt, u"%.2f");
  }
  applyCamera();
  return true;
}

// The counterpart of takeElevation: here the tilt wins and the height changes sign. With tilt -30
// and height -5, a typed 40 makes the height 5, whose text is scaled again because the member
// stays in metres.
bool CameraFields::takeTilt() {
  if (updating) return false;
  const float value = readField(m_c.tilt);
  if (!inRange(value, calib::kMinTilt, calib::kMaxTilt)) return false;
  tilt = value;
  if (oppositeSides(tilt, height)) {
    height = -height;
    setFieldText(m_c.height, height * unitFactor(), u"%.2f");
  }
  applyCamera();
  return true;
}

bool CameraFields::takeFocalLength() {
  if (updating) return false;
  const float value = readField(m_c.focal);
  if (!std::isfinite(value) || value < 0.01f) return false;
  focalLength = value;
  applyCamera();
  return true;
}

// Both fields are read whichever of them was edited, and neither value is stored unless both are
// finite, so the pair changes as a whole.
bool CameraFields::takeSensorAspect() {
  if (updating) return false;
  const float w = readField(m_c.aspectWidth);
  const float h = readField(m_c.aspectHeight);
  if (!std::isfinite(w) || !std::isfinite(h)) return false;
  aspectWidth = w;
  aspectHeight = h;
  applyCamera();
  return true;
}

bool CameraFields::takeRoll() {
  if (updating) return false;
  const float value = readField(m_c.roll);
  if (!inRange(value, calib::kMinRoll, calib::kMaxRoll)) return false;
  roll = value;
  applyCamera();
  return true;
}

// While the page has a window its box decides, and the cache may lag behind a click until
// syncFixedChecks runs. Without a window the cache answers. The index is not checked here, so
// callers must stay within 0 to 4.
bool CameraFields::fixedChecked(int i) const {
  if (m_c.page == nullptr || m_c.page->m_hWnd == nullptr) return fixedCache[i];
  return m_c.page->IsDlgButtonChecked(kFixedFirst + i) == BST_CHECKED;
}

bool CameraFields::allFixedChecked() const {
  for (int i = 0; i < kParameters; ++i)
    if (!fixedChecked(i)) return false;
  return true;
}

void CameraFields::enableField(int i, bool enable) {
  if (i < 0 || i >= kParameters) return;
  // The order must be that of the parameter numbers, which also number the "Fixed" boxes and the
  // bits of fixedParameters.
  CEditIP* fields[kParameters] = {m_c.tilt, m_c.roll, m_c.height, m_c.focal, m_c.aspectWidth};
  if (fields[i] != nullptr && fields[i]->m_hWnd != nullptr) fields[i]->EnableWindow(enable ? TRUE : FALSE);
  if (i == 4 && m_c.aspectHeight != nullptr && m_c.aspectHeight->m_hWnd != nullptr)
    m_c.aspectHeight->EnableWindow(enable ? TRUE : FALSE);
}

void CameraFields::setParameterFixedUi(bool force, int i, bool fixed) {
  if (i < 0 || i >= kParameters) return;
  // The cache holds the state last passed on, so an unchanged flag touches neither box, editor nor
  // field. `force` passes it on regardless, for when the editor or the controls may not match the
  // cache.
  if (force || fixedCache[i] != fixed) {
    if (m_c.page != nullptr && m_c.page->m_hWnd != nullptr)
      m_c.page->CheckDlgButton(kFixedFirst + i, fixed ? BST_CHECKED : BST_UNCHECKED);
    fixedCache[i] = fixed;
    if (m_editor != nullptr) m_editor->setParameterFixed(static_cast<std::uint32_t>(i), fixed, true);
    // A fixed parameter is typed by the user, a free one found by the fit.
    enableField(i, fixed);
  }
  // Runs even when the flag was unchanged, so syncFixedChecks can call it five times in a row; the
  // callback has to bear repeated calls. Setting `updating` around a batch keeps it quiet.
  if (!updating && m_fixedChanged) m_fixedChanged();
}

// Carries a click to the editor: after the user ticks box 1104, fixedChecked(1) is true while the
// cache still says false, and that difference fixes the roll and enables its field.
void CameraFields::syncFixedChecks(bool force) {
  if (m_ui == nullptr) return;
  for (int i = 0; i < kParameters; ++i) setParameterFixedUi(force, i, fixedChecked(i));
}

bool CameraFields::fieldDiffers(int id) const {
  const CEditIP* field = nullptr;
  double value = 0;
  switch (id) {
    case kTilt: field = m_c.tilt, value = tilt; break;
    case kRoll: field = m_c.roll, value = roll; break;
    // The text is in the shown unit and the member in metres, so the member is scaled before the
    // two are compared.
    case kHeight: field = m_c.height, value = static_cast<double>(height * unitFactor()); break;
    case kFocal: field = m_c.focal, value = focalLength; break;
    case kAspectWidth: field = m_c.aspectWidth, value = aspectWidth; break;
    case kAspectHeight: field = m_c.aspectHeight, value = aspectHeight; break;
    default: return false;
  }
  if (field == nullptr || field->m_hWnd == nullptr) return false;
  const double typed = readField(field);
  return typed > value + kSameValue || typed < value - kSameValue;
}

void CameraFields::refreshImageSize() {
  if (m_ui == nullptr) return;
  imageWidth = static_cast<float>(m_ui->imageWidth());
  imageHeight = static_cast<float>(m_ui->imageHeight());
}

bool CameraFields::readDeviceOptics() {
  // Reset first, so that a device without optics frees what an earlier device had locked.
  sensorEditable = focalEditable = lensEditable = true;
  if (m_ui == nullptr) return true;
  C_ZamConfigModel& model = m_ui->model();
  if (model.seen(zamtag::LensSettings) == 0) return true;
  ZamCalibrationElementList& list = model.records().calibration;
  // Marking the tag as seen makes this a one-time start: later calls skip the clearing and keep
  // the elements placed since. The mark stands for tag 32 being present from here on.
  if (model.seen(zamtag::CalibrationElements) == 0) {
    model.setSeen(zamtag::CalibrationElements, C_ZamConfigModel::kSeenInAnalysis);
    list.clear();
    // Each lock is written twice, as bit i of the list and as the editor's flag. The boxes are not
    // touched here; loadStoredCamera brings the list's bits to them.
    list.fixedParameters = static_cast<std::uint8_t>(list.fixedParameters | (1u << kParamRoll));
    if (m_editor != nullptr) m_editor->setParameterFixed(kParamRoll, true, true);
  }
  const ZamLensSettings& optics = model.records().lens;
  // The switch alone does not lock the width: with a width of 0 the user may still give one, so
  // the page never takes over a zero sensor width. A width of 4800 becomes 4.8 mm.
  sensorEditable = !(optics.switches[0] != 0 && optics.lens[0] > 0);
  if (!sensorEditable) {
    list.fixedParameters = static_cast<std::uint8_t>(list.fixedParameters | (1u << kParamPixelAspect));
    if (m_editor != nullptr) m_editor->setParameterFixed(kParamPixelAspect, true, true);
    sensorWidth = static_cast<float>(optics.lens[0]) / kMicrometres;
  }
  // The same pattern for the focal length: 4000 locks it at 4.0 mm, while 10 or less counts as not
  // given.
  focalEditable = !(optics.switches[1] != 0 && optics.second > kSmallestFocal);
  if (!focalEditable) {
    list.fixedParameters = static_cast<std::uint8_t>(list.fixedParameters | (1u << kParamFocalLength));
    if (m_editor != nullptr) m_editor->setParameterFixed(kParamFocalLength, true, true);
    focalLength = static_cast<float>(optics.second) / kMicrometres;
  }
  lensEditable = optics.switches[4] == 0;
  return sensorEditable;
}

// Of the page's values this assigns only sensorFormat directly; camera and lens values go to the
// editor, from where loadFields fetches them.
void CameraFields::loadStoredCamera(bool centerCubes) {
  if (m_ui == nullptr || m_editor == nullptr) return;
  GraphicCanvas* canvas = m_editor->canvas();
  if (canvas == nullptr) return;
  C_ZamConfigModel& model = m_ui->model();
  const ZamCalibrationElementList& list = model.records().calibration;
  // Bit i belongs to parameter i: a value of 10 (binary 01010) holds roll and focal length and
  // frees the other three.
  for (int i = 0; i < kParameters; ++i) setParameterFixedUi(false, i, (list.fixedParameters & (1u << i)) != 0);
  // The leading :: is needed, as the member function of the same name would otherwise hide the
  // free one.
  const StoredCamera stored = ::loadStoredCamera(model);
  sensorFormat = list.sensorFormat;
  showSensorSize();
  // The principal point is the middle of the canvas and is not taken from the stored camera.
  m_editor->setCamera(canvas->logicalWidth() / 2, canvas->logicalHeight() / 2, stored.focalX, stored.height,
                      stored.tilt, stored.roll, stored.aspect());
  m_editor->setLensValues(stored.lensA, stored.lensB);
  if (centerCubes) m_editor->centerCubes();
  m_editor->loadElements(list);
  canvas->invalidate();
}

// The elements, the fixed bits and the sensor format are written, and tag 32 is marked, before
// storeCamera judges the camera. They therefore stay in the configuration when it is refused and
// the result is false.
bool CameraFields::storeToConfiguration(const CameraStoreRules& rules) {
  if (m_ui == nullptr || m_editor == nullptr) return true;
  C_ZamConfigModel& model = m_ui->model();
  ZamModelRecords& records = model.records();
  ZamCalibrationElementList& list = records.calibration;
  std::uint8_t bits = 0;
  for (int i = 0; i < kParameters; ++i)
    if (fixedChecked(i)) bits = static_cast<std::uint8_t>(bits | (1u << i));
  m_editor->storeToConfiguration(list);
  // Set after the editor has filled the list, so that the page's boxes have the last word on the
  // bits.
  list.fixedParameters = bits;
  m_editor->setModified(false);
  float lensA = 0, lensB = 0;
  // Lens values are kept only with all five parameters held. Otherwise they become 0 where the
  // user may give them, in the editor as well as in the record, or they are taken from the
  // device's optics.
  if (allFixedChecked()) {
    m_editor->getLensValues(lensA, lensB);
  } else if (lensEditable) {
    m_editor->setLensValues(0, 0);
  } else {
    const ZamLensSettings& optics = records.lens;
    m_editor->setLensValues(camerarecord::fromSigned16_16(optics.fifth[0]), camerarecord::fromSigned16_16(optics.fifth[1]));
    // Read back from the editor, so the record gets the values as the editor holds them.
    m_editor->getLensValues(lensA, lensB);
  }
  list.sensorFormat = sensorFormat;
  model.setSeen(zamtag::CalibrationElements, C_ZamConfigModel::kSeenInAnalysis);
  CameraToStore camera;
  // The camera is built from the page's members, not from the editor, so a typed value must have
  // passed its handler to be stored.
  camera.focal = focalPixels();
  camera.aspect = pixelAspect();
  camera.height = height;
  camera.tilt = tilt;
  camera.roll = roll;
  camera.lensA = lensA;
  camera.lensB = lensB;
  return storeCamera(model, camera, rules) != CameraStoreResult::kRefused;
}
