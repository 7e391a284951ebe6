/*
 * Converts between the editor's camera and the fixed 80-byte record of the self-calibration
 * library. selfCalibrationInput fills the record from the start camera, and
 * readSelfCalibrationResult turns an answer back into a camera or refuses it. Both directions use
 * the same relation between focal length and focal term, so the image width passed in must belong
 * to the same image. Refusals come back as an empty optional, so a caller never sees a half-filled
 * camera.
 */
#include "plugin_ryl/calibration/SelfCalibrationData.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "plugin_ryl/calibration/CalibrationLimits.h"

// The size check in the header would still pass if two fields of equal size changed places; these
// offsets pin the layout on both sides of the doubles, the integers and the trailing bytes.
static_assert(offsetof(CSelfCalibrationData, focalTerm) == 40);
static_assert(offsetof(CSelfCalibrationData, sensorAspectWidth) == 56);
static_assert(offsetof(CSelfCalibrationData, elementValue) == 72);
static_assert(offsetof(CSelfCalibrationData, caller) == 76);
static_assert(offsetof(CSelfCalibrationData, valid) == 77);

CSelfCalibrationData::CSelfCalibrationData() = default;

CSelfCalibrationData::CSelfCalibrationData(const CSelfCalibrationData& other) { *this = other; }

CSelfCalibrationData& CSelfCalibrationData::operator=(const CSelfCalibrationData& other) {
  // The self-test keeps memcpy from being given overlapping ranges, which it does not allow.
  if (this != &other) std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(*this));
  return *this;
}

CSelfCalibrationData selfCalibrationInput(const SelfCalibrationStart& start, std::uint8_t caller) {
  CSelfCalibrationData input;
  input.tilt = start.tilt;
  input.roll = start.roll;
  input.lensA = start.lensA;
  input.lensB = start.lensB;
  input.caller = caller;
  // A NaN fails these comparisons too. When the test fails, the term stays 1.0, the height 0 and
  // the validity byte 0, while tilt, roll and lens values are still passed on. Example: a width of
  // 1920 and a focal length of 960 give 1920 / (2 * 960) = 1.0.
  if (start.focal > 0.0f && start.imageWidth > 0.0f && std::isfinite(start.focal)) {
    input.focalTerm = static_cast<double>(start.imageWidth) / (2.0 * static_cast<double>(start.focal));
    input.height = start.height;
    input.valid = 1;
    if (start.selectedLength > 0.0f) input.elementValue = start.selectedLength;
  }
  return input;
}

namespace {

bool within(double v, float lower, float upper) {
  // Both bounds are included, and the finite test also refuses NaN and infinities.
  return std::isfinite(v) && v >= static_cast<double>(lower) && v <= static_cast<double>(upper);
}

}  // namespace

std::optional<SelfCalibrationResult> readSelfCalibrationResult(const CSelfCalibrationData& result, float imageWidth) {
  // Written as a negated comparison so that a NaN width is refused as well.
  if (result.valid == 0 || !(imageWidth > 0.0f)) return std::nullopt;
  if (result.sensorAspectWidth <= 0 || result.sensorAspectHeight <= 0 || result.imageWidth <= 0 ||
      result.imageHeight <= 0)
    return std::nullopt;
  if (!(result.focalTerm > 0.0) || !std::isfinite(result.focalTerm)) return std::nullopt;
  SelfCalibrationResult camera;
  // The record's own image size serves only for this ratio. Example: a 4:3 sensor with a 704 x 576
  // image gives 1.3333 / 1.2222, about 1.0909.
  const double sensor = static_cast<double>(result.sensorAspectWidth) / result.sensorAspectHeight;
  const double image = static_cast<double>(result.imageWidth) / result.imageHeight;
  const double aspect = sensor / image;
  // The term is narrowed to float before the division. A positive term too small for a float
  // becomes 0 there, the quotient becomes infinite, and the range check below refuses it.
  const double focal = static_cast<double>(imageWidth) / (2.0 * static_cast<double>(static_cast<float>(result.focalTerm)));
  if (!within(aspect, calib::kMinAspect, calib::kMaxAspect)) return std::nullopt;
  if (!within(focal, calib::kMinFocalLength, calib::kMaxFocalLength)) return std::nullopt;
  if (!within(result.tilt, calib::kMinTilt, calib::kMaxTilt) || !within(result.roll, calib::kMinRoll, calib::kMaxRoll) ||
      !within(result.height, calib::kMinHeight, calib::kMaxHeight))
    return std::nullopt;
  if (!std::isfinite(result.lensA) || !std::isfinite(result.lensB) || std::fabs(result.lensA) > 32767.0 ||
      std::fabs(result.lensB) > 32767.0)
    return std::nullopt;
  if (!within(result.elementValue, calib::kMinElementValue, calib::kMaxElementValue)) return std::nullopt;
  camera.focal = static_cast<float>(focal);
  camera.height = static_cast<float>(result.height);
  camera.tilt = static_cast<float>(result.tilt);
  camera.roll = static_cast<float>(result.roll);
  camera.aspect = static_cast<float>(aspect);
  camera.lensA = static_cast<float>(result.lensA);
  camera.lensB = static_cast<float>(result.lensB);
  camera.elementValue = result.elementValue;
  return camera;
}
