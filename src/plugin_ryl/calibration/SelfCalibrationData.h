#pragma once
// CSelfCalibrationData: the 80-byte record that the plug-in exchanges with the external
// self-calibration library, as it lies in memory (little-endian, natural alignment). The caller
// fills the current camera as the start of the library's estimate; the library answers with the
// estimated camera and a validity byte.
//
// The focal term at offset 40 is, in both directions, W / (2 fpx): the tangent of half the
// horizontal angle of view of an image W pixels wide whose focal length is fpx pixels (1.0, a
// 90-degree view, when the caller has no focal length).

#include <cstdint>
#include <optional>

class CWnd;

class CSelfCalibrationData {
 public:
  double unused = 0.0;       // 0
  double tilt = 0.0;         // 8, degrees
  double roll = 0.0;         // 16, degrees
  double lensA = 0.0;        // 24
  double lensB = 0.0;        // 32
  double focalTerm = 1.0;    // 40, W / (2 fpx)
  double height = 0.0;       // 48, metres
  std::int32_t sensorAspectWidth = 4;   // 56
  std::int32_t sensorAspectHeight = 3;  // 60
  std::int32_t imageWidth = 0;          // 64, pixels
  std::int32_t imageHeight = 0;         // 68, pixels
  float elementValue = 1.0f;            // 72, known size or world scale (m)
  std::uint8_t caller = 0;              // 76: 0 the settings page, 1 the task wizard
  std::uint8_t valid = 0;               // 77: input: a focal length was given; output: success
  std::uint8_t padding[2];              // 78, never written by the constructor

  // The defaults above; the padding is left as it is.
  CSelfCalibrationData();
  // Copies all 80 bytes, the padding too.
  CSelfCalibrationData& operator=(const CSelfCalibrationData& other);
  CSelfCalibrationData(const CSelfCalibrationData& other);
};
static_assert(sizeof(CSelfCalibrationData) == 80);

// Callers of the library.
constexpr std::uint8_t kSelfCalibrationFromSettings = 0;
constexpr std::uint8_t kSelfCalibrationFromWizard = 1;

// The camera that the library is started from: the editor's camera and lens values, the image
// width W and, when one is selected, the value of the selected length element (0 or below for
// none).
struct SelfCalibrationStart {
  float focal = 0.0f;   // pixels
  float height = 0.0f;  // metres
  float tilt = 0.0f;
  float roll = 0.0f;
  float lensA = 0.0f;
  float lensB = 0.0f;
  float imageWidth = 0.0f;
  float selectedLength = 0.0f;
};
CSelfCalibrationData selfCalibrationInput(const SelfCalibrationStart& start, std::uint8_t caller);

// The camera that a result gives, in the units of the calibration editor.
struct SelfCalibrationResult {
  float focal = 0.0f;   // pixels
  float height = 0.0f;  // metres
  float tilt = 0.0f;
  float roll = 0.0f;
  float aspect = 1.0f;  // pixel aspect: the sensor's aspect over the image's
  float lensA = 0.0f;
  float lensB = 0.0f;
  float elementValue = 1.0f;
};
// The result read for an image W pixels wide, or nothing when the library reported failure or
// answered a camera that the calibration cannot hold: a cleared validity byte, a zero or
// non-finite value where the camera divides, a negative one, and values outside the fit's
// bounds (tilt, roll, height, focal length, pixel aspect) are refused before anything divides.
std::optional<SelfCalibrationResult> readSelfCalibrationResult(const CSelfCalibrationData& result, float imageWidth);

// The library's entry point: (calling page, image URL, start camera, plug-in folder, UI language)
// -> the estimated camera, valid when its validity byte is set.
using DoSelfCalibrationFn = CSelfCalibrationData (*)(CWnd* page, const char* imageUrl,
                                                     const CSelfCalibrationData* start, const char* folder,
                                                     const char* language);
