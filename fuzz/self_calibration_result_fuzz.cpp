// Fuzzes the reading of the self-calibration library's 80-byte result: any bytes (zeros, NaN,
// infinities, a cleared validity byte, absurd image sizes) are either refused or give a camera
// inside the calibration's bounds, which the calibration editor takes and the configuration
// stores and reads back as finite values. Two more bytes choose the image width.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"
#include "plugin_ryl/calibration/CalibrationLimits.h"
#include "plugin_ryl/calibration/CameraRecords.h"
#include "plugin_ryl/calibration/SelfCalibrationData.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool finite(float v) { return std::isfinite(v); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CSelfCalibrationData result;
  std::memcpy(static_cast<void*>(&result), data, size < sizeof result ? size : sizeof result);
  float width = 704.0f;
  if (size >= sizeof result + 2) width = static_cast<float>(data[sizeof result] | (data[sizeof result + 1] << 8));
  const std::optional<SelfCalibrationResult> camera = readSelfCalibrationResult(result, width);
  if (!camera.has_value()) return 0;
  check(finite(camera->focal) && camera->focal >= calib::kMinFocalLength && camera->focal <= calib::kMaxFocalLength);
  check(camera->tilt >= calib::kMinTilt && camera->tilt <= calib::kMaxTilt);
  check(camera->roll >= calib::kMinRoll && camera->roll <= calib::kMaxRoll);
  check(camera->height >= calib::kMinHeight && camera->height <= calib::kMaxHeight);
  check(camera->aspect >= calib::kMinAspect && camera->aspect <= calib::kMaxAspect);
  check(finite(camera->lensA) && finite(camera->lensB) && finite(camera->elementValue));

  static SimpleCalibEditor editor;
  editor.setCamera(352, 288, camera->focal, camera->height, camera->tilt, camera->roll, camera->aspect);
  editor.setSelectedElementValue(camera->elementValue);
  const CalibrationCamera taken = editor.calibration();
  check(finite(taken.focalLength) && finite(taken.height) && finite(taken.tilt) && finite(taken.aspect));

  C_ZamConfigModel model;
  model.setSeen(zamtag::Tag65, C_ZamConfigModel::kSeenInAnalysis);
  model.records().imageSize = {static_cast<std::uint16_t>(width), 576};
  CameraToStore stored{camera->focal, camera->aspect, camera->height, camera->tilt, camera->roll, camera->lensA,
                       camera->lensB};
  check(storeCamera(model, stored, {}) == CameraStoreResult::kTag65);
  const StoredCamera back = loadStoredCamera(model);
  check(finite(back.focalX) && back.focalX > 0.0f && finite(back.focalY) && back.focalY > 0.0f);
  check(finite(back.height) && back.tilt > -180.01f && back.tilt <= 180.01f);
  check(std::fabs(back.height - camera->height) < 0.001f);
  return 0;
}
