// The configuration road's refresh of the canvas and the editors from a newly decoded model.
#include <cmath>

#include "common/graphics/FaceWidthEditor.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "plugin_ryl/Plugin.h"

namespace Ryl {

namespace {

// The camera a configuration without calibration starts from.
constexpr float kDefaultFocal = 1000.0f;
constexpr float kDefaultHeight = 100.0f;
constexpr float kDefaultTilt = 90.0f;
// A raw word of 0x01000000 stands for 1.0, so 0x00800000 is read as 0.5.
constexpr float kScale824 = 1.0f / 16777216.0f;   // 8.24 fixed point
// A raw word of 0x00640000 is read as 100.0.
constexpr float kScale1616 = 1.0f / 65536.0f;     // 16.16 fixed point
constexpr std::uint8_t kVariantBits = 0x0F;
// Calibration-element flags: the pixel aspect and the focal length come from the lens data.
constexpr std::uint8_t kElementsSensorGiven = 0x10;
constexpr std::uint8_t kElementsFocalGiven = 0x08;
constexpr std::uint8_t kElementsWithoutTag = 2;
constexpr std::uint32_t kMinimumFocalLength = 10;

// Degrees of an angle word (2^-32 turns).
float degreesOf(std::uint32_t word) {
  // The word goes to radians first and then to degrees: 0x40000000 is a quarter of 2^32, hence
  // pi/2 and 90 degrees.
  const float radians = static_cast<float>(word) * static_cast<float>(2.0 * M_PI) / 4294967296.0f;
  return static_cast<float>(radians * 180.0 / (4.0 * std::atan(1.0)));
}

// size / (ratio * 2^-24); the fallback when the ratio is 0 (no focal length to derive).
float focalOf(std::uint32_t size, std::uint32_t ratio, float fallback) {
  if (ratio == 0) return fallback;
  // A size of 640 with a ratio of 0x00800000 (0.5) gives a focal length of 1280 pixels.
  return static_cast<float>(size) / (static_cast<float>(ratio) * kScale824);
}

// Families 0x000D and 0x000A qualify whatever their low byte is, while 0x0007 and 0x0008 need a
// low byte of at least 3: 0x00070003 passes, 0x00070002 does not.
bool supportsCrowdFields(std::uint32_t algorithm) {
  const std::uint32_t family = algorithm & 0xFFFF0000u;
  const std::uint32_t low = algorithm & 0xFF;
  return family == 0x000D0000u || family == 0x000A0000u || (family == 0x00070000u && low >= 3) ||
         (family == 0x00080000u && low >= 3);
}

}  // namespace

// Builds one camera from defaults, then from the decoded records, and last from the lens data,
// before it hands the result to the calibration editor. The model has to be decoded already,
// because the seen() flags decide which records count.
void Plugin::refreshEditors() {
  C_ZamConfigModel& model = m_ui.model();
  ZamModelRecords& records = model.records();
  // The canvas takes the model's size first, since the principal point below is half of the
  // canvas's logical size.
  m_canvas->setLogicalSize(model.imageWidth(), model.imageHeight());
  float focalX = kDefaultFocal;
  float focalY = kDefaultFocal;
  CalibrationCamera camera;
  camera.height = kDefaultHeight;
  camera.tilt = kDefaultTilt;
  camera.roll = 0.0f;
  camera.principalX = m_canvas->logicalWidth() / 2;
  camera.principalY = m_canvas->logicalHeight() / 2;
  const ZamTag65Settings& calibration = records.tag65;
  const ZamCameraParameters& parameters = records.camera;
  // Tag65 takes precedence: when it was seen, the camera parameters are not consulted at all, not
  // even for their mask and object areas. Its switches release the focal lengths and the pose
  // separately, so a value whose switch is off keeps the default.
  if (model.seen(zamtag::Tag65) != 0) {
    if (calibration.switches[2] != 0) {
      focalX = focalOf(model.imageWidth(), calibration.scales[0], focalX);
      focalY = focalOf(model.imageHeight(), calibration.scales[1], focalY);
    }
    if (calibration.switches[1] != 0) {
      // The pose array holds tilt, roll and height in that order; the two angles are fractions of
      // a turn, the height is 16.16 fixed point.
      camera.height = static_cast<float>(calibration.pose[2]) * kScale1616;
      camera.tilt = degreesOf(calibration.pose[0]);
      camera.roll = degreesOf(calibration.pose[1]);
    }
  } else if ((model.seen(zamtag::CameraParameters) != 0 || model.seen(zamtag::CameraParametersV1) != 0) &&
             parameters.imageWidth != 0 && parameters.imageHeight != 0) {
    focalX = focalOf(parameters.imageWidth, parameters.horizontalScale, focalX);
    focalY = focalOf(parameters.imageHeight, parameters.verticalScale, focalY);
    camera.height = static_cast<float>(parameters.cameraHeight) * kScale1616;
    camera.tilt = degreesOf(parameters.tilt);
    camera.roll = degreesOf(parameters.roll);
    m_blockEditor->setMask(parameters.imageWidth, parameters.imageHeight, parameters.mask);
    // The record holds hundredths: 250 becomes 2.5.
    m_globalSettingsEditor->setMinObjectArea(static_cast<float>(parameters.firstExtra) / 100.0f);
    m_globalSettingsEditor->setMaxObjectArea(static_cast<float>(parameters.secondExtra) / 100.0f);
  }
  // Takes both focal lengths by reference and may replace them with values from the lens data, so
  // it has to run before they are copied into the camera.
  refreshCalibration(focalX, focalY);
  camera.focalLength = focalX;
  // Focal lengths of 1000 and 800 give an aspect of 1.25; a vertical focal length of 0 falls back
  // to square pixels instead of dividing by it.
  camera.aspect = focalY != 0.0f ? focalX / focalY : 1.0f;
  m_calibEditor->setCamera(camera);
  // Comes after the camera parameters on purpose of order: when both records were seen, the object
  // areas of this one remain.
  if (model.seen(zamtag::Tag64) != 0) {
    m_globalSettingsEditor->setMinObjectArea(static_cast<float>(records.tag64.firstValue) / 100.0f);
    m_globalSettingsEditor->setMaxObjectArea(static_cast<float>(records.tag64.secondValue) / 100.0f);
  }
  if ((model.seen(zamtag::CrowdDensityEstimatorSettings) != 0 || model.seen(zamtag::CrowdFields2) != 0) &&
      supportsCrowdFields(model.version()))
    m_graphicEditor->updateCrowdFieldOverlays(records.crowdFields);
  refreshMasks();
  if (model.seen(zamtag::AnalysisFlags) != 0) {
    const ZamAnalysisFlags& flags = records.analysisFlags;
    // Packs the fields into two words: flags 0x12, value 0x3456 and firstExtra 0x78 make
    // 0x12345678. The second word holds secondExtra above the low byte taken by thirdExtra.
    m_globalSettingsEditor->setGlobalValues(
        static_cast<std::uint32_t>(flags.flags) << 24 | static_cast<std::uint32_t>(flags.value) << 8 | flags.firstExtra,
        static_cast<std::uint32_t>(flags.secondExtra) << 8 | flags.thirdExtra);
  }
  if (model.seen(zamtag::Tag24) != 0) {
    // The cast yields null when the editor is absent or of another type, and the widths are then
    // left out.
    if (auto* faceWidths = dynamic_cast<FaceWidthEditor*>(m_ui.editor(kEditorFaceWidth)))
      faceWidths->setWidths(m_ui.getFaceWidthMin(), m_ui.getFaceWidthMax());
  }
  m_canvas->invalidate();
  signalUpdateConfigTag(nullptr);
}

void Plugin::refreshCalibration(float& focalX, float& focalY) {
  C_ZamConfigModel& model = m_ui.model();
  ZamModelRecords& records = model.records();
  m_calibEditor->setImageFormat(model.imageFormat());
  if (model.seen(zamtag::CalibrationElements) != 0) {
    // Writes to the model's own record, not to a copy, so later readers of the records see the
    // switch. Versions whose second byte is 0x0F keep the switch as decoded.
    if (((model.version() >> 8) & 0xFF) != kVariantBits) records.tag65.switches[0] = 1;
  } else {
    // Elements left from an earlier configuration must not survive a configuration that carries
    // none.
    records.calibration.clear();
    records.calibration.fixedParameters = kElementsWithoutTag;
  }
  m_calibEditor->loadElements(records.calibration);
  const ZamLensSettings& lens = records.lens;
  // Without usable lens data both focal lengths stay as the caller passed them. lens[0] is also
  // the divisor further down, so 0 has to leave here.
  if (model.seen(zamtag::LensSettings) == 0 || lens.switches[0] == 0 || lens.lens[0] == 0) return;
  records.calibration.fixedParameters = static_cast<std::uint8_t>(records.calibration.fixedParameters | kElementsSensorGiven);
  m_calibEditor->setParameterFixed(kCalibPixelAspect, true, true);
  // The pixel aspect stays fixed even when this value is too small to derive a focal length: 10 is
  // refused, 11 is taken.
  if (lens.switches[1] == 0 || lens.second <= kMinimumFocalLength) return;
  records.calibration.fixedParameters = static_cast<std::uint8_t>(records.calibration.fixedParameters | kElementsFocalGiven);
  m_calibEditor->setParameterFixed(kCalibFocalLength, true, true);
  const std::uint32_t width = static_cast<std::uint32_t>(model.imageWidth()) * lens.second;
  const std::uint32_t height = static_cast<std::uint32_t>(model.imageHeight()) * lens.second;
  // Image size times focal value over lens size: width 640, second 20 and lens[0] 100 give 128
  // pixels.
  focalX = static_cast<float>(width) / static_cast<float>(lens.lens[0]);
  // A zero here keeps the vertical focal length that was passed in.
  if (lens.lens[1] != 0) focalY = static_cast<float>(height) / static_cast<float>(lens.lens[1]);
}

void Plugin::refreshMasks() {
  C_ZamConfigModel& model = m_ui.model();
  const ZamModelRecords& records = model.records();
  const ZamMasks& masks = records.masks;
  // Polygon masks go to the graphic editor as overlays and leave the block editor's mask alone;
  // other kinds are block masks.
  if (masks.kind == 1) {
    m_graphicEditor->updateMaskOverlays(masks.polygons);
    return;
  }
  std::uint16_t width = records.imageSize.imageWidth;
  std::uint16_t height = records.imageSize.imageHeight;
  // The mask may bring its own image size, which then replaces the one from the image size record.
  if (masks.hasExtra != 0) {
    width = masks.extraValues[0];
    height = masks.extraValues[1];
  }
  m_blockEditor->setMask(width, height, masks.mask);
}

}  // namespace Ryl
