/*
 * Moves the camera between the model's fixed-point records and editor units. loadStoredCamera
 * picks one record and decodes it; storeCamera picks by the same order of preference, encodes and
 * sets the flags that loading later checks. Both rest on the conversions in camerarecord, which
 * clamp or refuse values that do not fit. CameraRecordFields gives float access to the same fields
 * in either kind of record.
 */
#include "plugin_ryl/calibration/CameraRecords.h"

#include <cmath>
#include <limits>

#include "common/vcd/config/ZAMConfigTags.h"
#include "common/vcd/config/ZAMConfigUnits.h"
#include "common/config_model/ZamConfigModel.h"

namespace camerarecord {

namespace {

constexpr double kTurn = 4294967296.0;
constexpr double kFixed24 = 16777216.0;
constexpr double kFixed16 = 65536.0;

}  // namespace

// The stored value is a fraction of a full turn, read unsigned and then folded: 0xC0000000 is 270
// degrees and becomes -90, while 0x80000000 is exactly 180 and stays 180.
float degreesOfBinaryAngle(std::uint32_t stored) {
  double degrees = static_cast<double>(stored) * 360.0 / kTurn;
  if (degrees > 180.0) degrees -= 360.0;
  return static_cast<float>(degrees);
}

std::uint32_t binaryAngleOfDegrees(float degrees) {
  const double pi = 4.0 * std::atan(1.0);
  return radiansToBinaryAngle(static_cast<float>(static_cast<double>(degrees) * pi / 180.0));
}

namespace {

// trunc(value x unit), clamped into the signed 32-bit field; 0 for a value that is not finite.
std::uint32_t toSignedFixed(double value, double unit) {
  // NaN has to be caught here, because it would pass both comparisons below and converting it to
  // an integer is undefined.
  if (!std::isfinite(value)) return 0;
  const double scaled = std::trunc(value * unit);
  constexpr double lowest = std::numeric_limits<std::int32_t>::min();
  constexpr double highest = std::numeric_limits<std::int32_t>::max();
  // Clamping happens in double, where both limits are exact, so the cast below cannot overflow. In
  // 16.16, 1.5 gives 98304, and 40000 is held at the largest value, just under 32768.
  const double clamped = scaled < lowest ? lowest : (scaled > highest ? highest : scaled);
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(clamped));
}

}  // namespace

std::uint32_t toSigned16_16(double value) { return toSignedFixed(value, kFixed16); }

// The cast to signed comes first so that the top bit counts as a sign: 0xFFFE8000 reads as -1.5,
// not as a large positive number.
float fromSigned16_16(std::uint32_t stored) {
  return static_cast<float>(static_cast<std::int32_t>(stored) / kFixed16);
}

std::uint32_t toSigned8_24(double value) { return toSignedFixed(value, kFixed24); }

float fromSigned8_24(std::uint32_t stored) {
  return static_cast<float>(static_cast<std::int32_t>(stored) / kFixed24);
}

// Encodes side x aspect / focal, the reverse of focalOfNormalised for aspect 1. A side of 1920
// with focal length 1000 gives 1.92 x 2^24 = 32212254.72, stored as 32212255. On false, `stored`
// is left untouched.
bool normalisedFocal(double side, double aspect, double focal, std::uint32_t& stored) {
  // The comparisons are written negated so that NaN is refused too.
  if (!(focal > 0.0) || !std::isfinite(focal) || !(side > 0.0) || !(aspect > 0.0) || !std::isfinite(aspect))
    return false;
  // To the nearest step: a focal length read back from its value stores that value again (cut
  // down, the float's last bit would take a step off at every store).
  const double value = std::floor(kFixed24 * side * aspect / focal + 0.5);
  // The upper limit means the ratio must stay below 128: side 1920 with focal length 15 gives
  // exactly 2^31 and is refused. A result that rounds to 0 is refused as well, since
  // focalOfNormalised reads 0 as no value.
  if (!(value >= 1.0) || value > static_cast<double>(std::numeric_limits<std::int32_t>::max())) return false;
  stored = static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
  return true;
}

// The stored value is taken as signed, so a set top bit counts as negative and gives 0, which
// loadFocal treats as unusable.
float focalOfNormalised(double side, std::uint32_t stored) {
  const auto value = static_cast<std::int32_t>(stored);
  if (value <= 0 || !(side > 0.0)) return 0.0f;
  return static_cast<float>(side / (static_cast<double>(value) / kFixed24));
}

}  // namespace camerarecord

// The members are references into the record: setters write straight through to it, and the record
// must outlive this object. Neither constructor looks at or changes the flags of tag 65.
CameraRecordFields::CameraRecordFields(ZamTag65Settings& r)
    : m_height(r.pose[2]), m_lensA(r.lens[0]), m_lensB(r.lens[1]), m_horizontal(r.scales[0]), m_vertical(r.scales[1]) {}

CameraRecordFields::CameraRecordFields(ZamCameraParameters& r)
    : m_height(r.cameraHeight),
      m_lensA(r.trailingValues[0]),
      m_lensB(r.trailingValues[1]),
      m_horizontal(r.horizontalScale),
      m_vertical(r.verticalScale) {}

void CameraRecordFields::setHeight(float metres) { m_height = camerarecord::toSigned16_16(metres); }
float CameraRecordFields::height() const { return camerarecord::fromSigned16_16(m_height); }
void CameraRecordFields::setLensA(float value) { m_lensA = camerarecord::toSigned16_16(value); }
float CameraRecordFields::lensA() const { return camerarecord::fromSigned16_16(m_lensA); }
void CameraRecordFields::setLensB(float value) { m_lensB = camerarecord::toSigned16_16(value); }
float CameraRecordFields::lensB() const { return camerarecord::fromSigned16_16(m_lensB); }
// Expects the ratio of image side to focal length, such as 1.92, not a length in pixels. Unlike
// normalisedFocal it cuts towards zero and saturates instead of refusing.
void CameraRecordFields::setHorizontalFocal(float normalised) { m_horizontal = camerarecord::toSigned8_24(normalised); }
float CameraRecordFields::horizontalFocal() const { return camerarecord::fromSigned8_24(m_horizontal); }
void CameraRecordFields::setVerticalFocal(float normalised) { m_vertical = camerarecord::toSigned8_24(normalised); }
float CameraRecordFields::verticalFocal() const { return camerarecord::fromSigned8_24(m_vertical); }

namespace {

using namespace camerarecord;

bool hasCameraParameters(const C_ZamConfigModel& model) {
  return model.seen(zamtag::CameraParametersV1) != 0 || model.seen(zamtag::CameraParameters) != 0;
}

// Takes both focal lengths or neither, so a half-valid record cannot mix a stored value with a
// default one. Keeping the defaults also keeps focalY above 0, by which StoredCamera::aspect
// divides.
void loadFocal(double width, double height, std::uint32_t horizontal, std::uint32_t vertical, StoredCamera& camera) {
  const float fx = focalOfNormalised(width, horizontal);
  const float fy = focalOfNormalised(height, vertical);
  if (fx > 0.0f && fy > 0.0f && std::isfinite(fx) && std::isfinite(fy)) {
    camera.focalX = fx;
    camera.focalY = fy;
  }
}

void loadPose(std::uint32_t tilt, std::uint32_t roll, std::uint32_t height, StoredCamera& camera) {
  camera.height = fromSigned16_16(height);
  camera.tilt = degreesOfBinaryAngle(tilt);
  camera.roll = degreesOfBinaryAngle(roll);
}

// Whether the pose goes into tag 65: not while the device says that it calibrates itself.
bool storesPose(const C_ZamConfigModel& model, const CameraStoreRules& rules) {
  // The device's say counts only when its lens settings are present; without them the pose is
  // always stored.
  if (rules.poseAlways || model.seen(zamtag::LensSettings) == 0) return true;
  return model.records().lens.switches[0] != 0;
}

void storePose(const CameraToStore& camera, std::uint32_t& tilt, std::uint32_t& roll, std::uint32_t& height) {
  height = toSigned16_16(camera.height);
  tilt = binaryAngleOfDegrees(camera.tilt);
  roll = binaryAngleOfDegrees(camera.roll);
}

}  // namespace

// The presence of tag 65 alone decides the source. If it is there with a flag at 0, that part
// keeps the defaults of StoredCamera and is not looked up in the older record, even when that is
// present too.
StoredCamera loadStoredCamera(const C_ZamConfigModel& model) {
  StoredCamera camera;
  const ZamModelRecords& records = model.records();
  if (model.seen(zamtag::Tag65) != 0) {
    const ZamTag65Settings& stored = records.tag65;
    // Tag 65 holds no image size of its own, so the focal values are scaled with the model's image
    // size record; the older record below brings its own width and height.
    if (stored.switches[2] != 0)
      loadFocal(records.imageSize.imageWidth, records.imageSize.imageHeight, stored.scales[0], stored.scales[1], camera);
    if (stored.switches[1] != 0) loadPose(stored.pose[0], stored.pose[1], stored.pose[2], camera);
    if (stored.switches[4] != 0) {
      camera.lensA = fromSigned16_16(stored.lens[0]);
      camera.lensB = fromSigned16_16(stored.lens[1]);
    }
  } else if (hasCameraParameters(model)) {
    const ZamCameraParameters& stored = records.camera;
    loadFocal(stored.imageWidth, stored.imageHeight, stored.horizontalScale, stored.verticalScale, camera);
    loadPose(stored.tilt, stored.roll, stored.cameraHeight, camera);
    camera.lensA = fromSigned16_16(stored.trailingValues[0]);
    camera.lensB = fromSigned16_16(stored.trailingValues[1]);
  }
  return camera;
}

// All refusals come before the first write, so kNoCameraRecord and kRefused leave the model
// unchanged. The other results name the record written, but do not tell whether the focal values
// fitted or the pose was stored.
CameraStoreResult storeCamera(C_ZamConfigModel& model, const CameraToStore& camera, const CameraStoreRules& rules) {
  const bool tag65 = model.seen(zamtag::Tag65) != 0;
  if (!tag65 && !hasCameraParameters(model)) return CameraStoreResult::kNoCameraRecord;
  // Only focal length and aspect are checked. A height or lens value that is not finite is stored
  // as 0 by toSignedFixed.
  if (!(camera.focal > 0.0f) || !std::isfinite(camera.focal) || !(camera.aspect > 0.0f) || !std::isfinite(camera.aspect))
    return CameraStoreResult::kRefused;
  ZamModelRecords& records = model.records();
  const bool lensGiven = camera.lensA != 0.0f || camera.lensB != 0.0f;
  if (tag65) {
    ZamTag65Settings& stored = records.tag65;
    if (rules.setUseCalibration) stored.switches[0] = 1;
    const ZamLensSettings& optics = records.lens;
    // Takes over only the low three bits, a number from 0 to 7, and only when the lens settings
    // are present with their third switch on.
    if (model.seen(zamtag::LensSettings) != 0 && optics.switches[2] != 0) stored.value = optics.value & 7u;
    std::uint32_t horizontal = 0, vertical = 0;
    // Both values go into locals first, so a failure of the second leaves the stored pair and its
    // flag as they were. Multiplying the height by the aspect makes the vertical focal length
    // focal / aspect: 1000 with aspect 2 loads back as focalY 500 and aspect() 2.
    if (normalisedFocal(records.imageSize.imageWidth, 1.0, camera.focal, horizontal) &&
        normalisedFocal(records.imageSize.imageHeight, camera.aspect, camera.focal, vertical)) {
      stored.scales[0] = horizontal;
      stored.scales[1] = vertical;
      stored.switches[2] = 1;
    }
    // When the pose is held back, the stored pose and its flag both stay as they were; the flag is
    // not cleared.
    if (storesPose(model, rules)) {
      storePose(camera, stored.pose[0], stored.pose[1], stored.pose[2]);
      stored.switches[1] = 1;
    }
    // This flag goes both ways: two zero lens values clear it, and the zeros are still written
    // below.
    stored.switches[4] = lensGiven ? 1 : 0;
    CameraRecordFields fields(stored);
    fields.setLensA(camera.lensA);
    fields.setLensB(camera.lensB);
    return CameraStoreResult::kTag65;
  }
  ZamCameraParameters& stored = records.camera;
  std::uint32_t horizontal = 0, vertical = 0;
  if (normalisedFocal(stored.imageWidth, 1.0, camera.focal, horizontal) &&
      normalisedFocal(stored.imageHeight, camera.aspect, camera.focal, vertical)) {
    stored.horizontalScale = horizontal;
    stored.verticalScale = vertical;
  }
  // The older record has no flags, so the pose is written unconditionally and `rules` has no
  // effect on this path.
  storePose(camera, stored.tilt, stored.roll, stored.cameraHeight);
  CameraRecordFields fields(stored);
  fields.setLensA(camera.lensA);
  fields.setLensB(camera.lensB);
  return CameraStoreResult::kCameraParameters;
}
