// The calibration elements in configuration tag 32, and the editor's camera reset with the
// device's optics of tag 76.

#include <cmath>
#include <cstdint>
#include <vector>

#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"
#include "plugin_ryl/calibration/CameraMath.h"
#include "plugin_ryl/calibration/CameraPose.h"
#include "plugin_ryl/calibration/O3D_Angle.h"
#include "plugin_ryl/calibration/O3D_Cube.h"
#include "plugin_ryl/calibration/O3D_Grid.h"
#include "plugin_ryl/calibration/O3D_Line.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "plugin_ryl/calibration/StoredUnits.h"

namespace {

// A line's record carries its lineKind() in the same field, and loadRecord tests the line range
// first, so this value has to stay outside kGround to kGround3.
constexpr std::uint8_t kStoredAngle = 5;

// Default camera of a reset.
constexpr float kResetTilt = 45.0f;
constexpr float kResetRoll = 0.0f;
constexpr float kResetHeight = 10.0f;
constexpr float kResetFocal = 200.0f;
constexpr float kResetAspect = 1.0909f;

// The flag selects the axis, true for x and false for y; loadPoint has to pass the same flags for
// a point to come back where it was.
ZamPoint storePoint(PointF p, const C_VCDImageFormat& format) {
  return ZamPoint{calib::storeCoordinate(p.X, true, format), calib::storeCoordinate(p.Y, false, format)};
}

PointF loadPoint(const ZamPoint& p, const C_VCDImageFormat& format) {
  return PointF{calib::loadCoordinate(p.x, true, format), calib::loadCoordinate(p.y, false, format)};
}

// The record of a constraint element; false for other nodes.
bool recordOf(const O3D* node, const C_VCDImageFormat& format, ZamCalibrationElement& record) {
  if (const auto* line = dynamic_cast<const O3D_Line*>(node)) {
    if (line->kind() != kKindConstraintLine) return false;
    record.kind = static_cast<std::uint8_t>(line->lineKind());
    record.points[0] = storePoint(line->imagePoint(0), format);
    record.points[1] = storePoint(line->imagePoint(1), format);
    // The known value is converted only when the element has no stored value to give back, since a
    // round trip through float could alter the number.
    if (!line->storedValue(record.value)) record.value = calib::storeLength(line->knownValue());
    return true;
  }
  if (const auto* angle = dynamic_cast<const O3D_Angle*>(node)) {
    if (angle->kind() != kKindConstraintAngle) return false;
    record.kind = kStoredAngle;
    for (int i = 0; i < 3; ++i) record.points[i] = storePoint(angle->imagePoint(i), format);
    if (!angle->storedValue(record.value)) record.value = calib::storeAngle(angle->knownValue());
    return true;
  }
  return false;
}

}  // namespace

// Takes the constraint elements among the grid's children, in child order and at most kMaxElements
// of them; other nodes are passed over. The result is true even if the list ends up empty.
bool SimpleCalibEditor::storeToConfiguration(ZamCalibrationElementList& list) {
  std::vector<ZamCalibrationElement> records;
  for (std::size_t i = 0; i < m_grid->childCount(); ++i) {
    ZamCalibrationElement record;
    if (recordOf(m_grid->child(i), m_format, record) && records.size() < static_cast<std::size_t>(kMaxElements))
      records.push_back(record);
  }
  // A record that cannot be allocated is left out; the count stays that of the records kept.
  for (;;) {
    // A failed allocation empties records, so kept is empty too and the loop ends with no
    // elements.
    if (!list.allocate(static_cast<int>(records.size()))) records.clear();
    std::vector<ZamCalibrationElement> kept;
    for (std::size_t i = 0; i < records.size(); ++i)
      if (list.setElement(static_cast<unsigned>(i), records[i])) kept.push_back(records[i]);
    // Each further pass has fewer records than the last, so the loop ends. With five records and
    // one refused, the second pass allocates four and sets them again from index 0.
    if (kept.size() == records.size()) break;
    records = std::move(kept);
  }
  list.sensorFormat = m_sensorFormat;
  return true;
}

void SimpleCalibEditor::loadRecord(const ZamCalibrationElement& record) {
  std::unique_ptr<O3D_CalibrationElement> element;
  if (record.kind >= O3D_Line::kGround && record.kind <= O3D_Line::kGround3) {
    element = std::make_unique<O3D_Line>(m_grid, record.kind, loadPoint(record.points[0], m_format),
                                         loadPoint(record.points[1], m_format), calib::loadLength(record.value), false);
  } else if (record.kind == kStoredAngle) {
    // recordOf stores the points by index 0, 1, 2, while the constructor is given record point 1
    // first, then 0 and 2. Changing one order without the other would swap the angle's points on
    // loading.
    element = std::make_unique<O3D_Angle>(m_grid, loadPoint(record.points[1], m_format),
                                          loadPoint(record.points[0], m_format), loadPoint(record.points[2], m_format),
                                          O3D_Angle::kConstraint, calib::loadAngle(record.value), false);
  } else {
    return;  // kind 4 and unknown kinds are not read
  }
  element->setStoredValue(record.value);  // given back as it was while unchanged
  const PointF none{0.0f, 0.0f};
  element->moveBy(&none);  // points outside the image are brought inside it
  // A node kind's number is its bit position in the masks.
  const auto bits = [](std::int32_t mask, int bit) { return (static_cast<std::uint32_t>(mask) & (1u << bit)) != 0; };
  // While the cube is shown or measuring elements can be edited, constraint elements are loaded
  // hidden and locked. This has to happen before addElement, which takes over the pointer.
  if (bits(m_showMask, kKindCube) || bits(m_editMask, kKindMeasuringLine) || bits(m_editMask, kKindMeasuringAngle)) {
    element->setVisible(false);
    element->setEditable(false);
  }
  addElement(std::move(element));  // refused beyond the editor's 32 elements
}

// Replaces the present constraint elements instead of adding to them; empty records and those of
// kind 0 are skipped.
bool SimpleCalibEditor::loadElements(const ZamCalibrationElementList& list) {
  clearConstraintElements();
  m_sensorFormat = list.sensorFormat;
  // Bit i stands for parameter i, so a value of 9 marks parameters 0 and 3. Only m_remembered is
  // filled here; this method does not itself fix the parameters.
  for (int i = 0; i < kParameterCount; ++i) m_remembered[i] = (list.fixedParameters & (1u << i)) != 0;
  for (unsigned i = 0; i < list.count(); ++i) {
    const ZamCalibrationElement* record = list.element(i);
    if (record != nullptr && record->kind != 0) loadRecord(*record);
  }
  // Cleared after the elements are in, so that loading does not count as an edit.
  m_modified = false;
  return true;
}

// Each camera value starts from its default, is replaced by the device's optics where these are
// switched on and usable, and last by the present camera's value where the parameter is fixed.
void SimpleCalibEditor::resetCamera() {
  m_cube1->setSize(2.0f);
  m_cube2->setSize(2.0f);
  m_cube1->setScale(2.0f);
  m_cube2->setScale(2.0f);
  setScale(1.0f);
  m_grid->setPosition(Vec3(0, 0, 0));
  m_grid->setAxes(Vec3(7.5f, 0, 0), Vec3(0, 7.5f, 0));
  float tilt = kResetTilt, roll = kResetRoll, height = kResetHeight, focal = kResetFocal, aspect = kResetAspect;
  const ZamLensSettings* optics = nullptr;
  // Without a model, or when the model has not seen the tag, optics stays null and the defaults
  // hold.
  if (m_model != nullptr && m_model->seen(zamtag::LensSettings) != 0) optics = &m_model->records().lens;
  if (optics != nullptr) {
    const std::uint64_t imageWidth = m_model->imageWidth(), imageHeight = m_model->imageHeight();
    // The sensor sizes enter only as ratios, so their unit cancels out. For a 352 x 288 image and
    // a 480 x 360 sensor the aspect is 288 / 352 * 480 / 360 = 1.0909.
    const std::uint64_t sensorWidth = optics->lens[0], sensorHeight = optics->lens[1];
    // Zero sizes leave the defaults; the products are formed in 64 bits.
    if (optics->switches[0] != 0 && imageWidth != 0 && sensorHeight != 0)
      aspect = static_cast<float>(static_cast<double>(imageHeight) / static_cast<double>(imageWidth) *
                                  (static_cast<double>(sensorWidth) / static_cast<double>(sensorHeight)));
    // The focal length in pixels comes from an integer division that drops the fraction: 400 * 704
    // / 480 gives 586, not 586.67.
    if (optics->switches[1] != 0 && sensorWidth != 0 && optics->second != 0)
      focal = static_cast<float>(static_cast<std::uint64_t>(optics->second) * imageWidth / sensorWidth);
  }
  // The fixed values are read from the present view, so this has to come before setViewMatrix
  // replaces it below.
  if (O3D::isParameterFixed(kParamTilt)) tilt = calib::tiltOf(viewMatrix());
  if (O3D::isParameterFixed(kParamRoll)) roll = calib::rollOf(viewMatrix());
  if (O3D::isParameterFixed(kParamHeight)) height = getScale() * m_d * calib::tiltSine(calib::tiltOf(viewMatrix()));
  if (O3D::isParameterFixed(kParamFocalLength)) focal = m_f;
  if (O3D::isParameterFixed(kParamPixelAspect)) aspect = m_a;
  // Written as a negated comparison so that NaN is caught as well. A zero sensor width or image
  // height gives an aspect of 0, which also ends up as the default.
  if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = kResetAspect;
  // The integer division above can give 0, for example with an image width of 0.
  if (!(focal > 0.0f)) focal = kResetFocal;
  setViewMatrix(Matrix4x4());
  setCamera(static_cast<std::int32_t>(m_cx), static_cast<std::int32_t>(m_cy), focal, height, tilt, roll, aspect);
  m_lens[0] = m_lens[1] = 0.0f;
  if (optics != nullptr && optics->switches[4] != 0) {
    // The value is signed fixed point with 16 fraction bits. The cast to a signed type has to come
    // before the division: 0xFFFF8000 then gives -0.5 instead of a large positive number.
    m_lens[0] = static_cast<float>(static_cast<std::int32_t>(optics->fifth[0]) / 65536.0);
    m_lens[1] = static_cast<float>(static_cast<std::int32_t>(optics->fifth[1]) / 65536.0);
  }
}
