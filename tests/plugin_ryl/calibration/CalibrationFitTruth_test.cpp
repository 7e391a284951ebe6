// The calibration fit against synthetic truth: 96 cameras (tilt 10-80 degrees, roll -20..20,
// height 2-30 m, focal length 0.5-2 image widths, images 352 x 288 to 1920 x 1080), each seeing
// four ground lines, three poles and three angles, drawn by an independent camera model and
// stored as tag 32 stores them. Each is fitted as the calibration pages fit it: the elements
// loaded into the editor, the camera reset (fixed parameters kept at the truth), calibrate().
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "support/calibration_scene.h"
#include "support/calibration_truth.h"

namespace {

using namespace calibtruth;

constexpr int kCameras = 96;
constexpr std::uint64_t kSeed = 20240611;

struct Outcome {
  double tiltError = 0;
  double heightError = 0;  // relative
  bool gross() const { return !(tiltError <= 2.0) || !(heightError <= 0.10); }
};

// Which parameters are held at the truth (bits: tilt, roll, height, focal length, aspect).
enum FixedSet : std::uint8_t {
  kAllFree = 0,
  kAspectFixed = 1u << kParamPixelAspect,
  kHeightFixed = kAspectFixed | (1u << kParamHeight),
  kFocalFixed = kAspectFixed | (1u << kParamFocalLength),
};

Outcome fitAsThePagesDo(const Camera& truth, const std::vector<Element>& elements, std::uint8_t fixed,
                        float* rating = nullptr) {
  calibtest::CountingCanvas canvas;
  canvas.setLogicalSize(truth.width, truth.height_px);
  SimpleCalibEditor editor;
  editor.setCanvas(&canvas);
  const int cx = truth.width / 2, cy = truth.height_px / 2;
  editor.setPrincipalPoint(cx, cy);
  editor.setCamera(cx, cy, static_cast<float>(truth.focal), static_cast<float>(truth.height),
                   static_cast<float>(truth.tilt), static_cast<float>(truth.roll), static_cast<float>(truth.aspect));
  for (std::uint32_t i = 0; i < kParameterCount; ++i) editor.setParameterFixed(i, (fixed >> i) & 1u, true);
  editor.resetCamera();
  editor.loadElements(storedList(elements, fixed));
  if (rating != nullptr) {
    float fit = 0;
    editor.calibrateAndRate(fit, *rating);
  } else {
    editor.calibrate();
  }
  const CalibrationCamera got = editor.calibration();
  Outcome o;
  o.tiltError = std::fabs(got.tilt - truth.tilt);
  o.heightError = std::fabs(got.height - truth.height) / truth.height;
  return o;
}

struct Figures {
  int gross = 0;
  double medianTilt = 0;
  double medianHeight = 0;
};

Figures fitAll(std::uint8_t fixed, double noise) {
  Random random(kSeed);
  std::vector<double> tilt, height;
  Figures f;
  for (int i = 0; i < kCameras; ++i) {
    const Camera truth = syntheticCamera(i, random);
    const Pinhole camera(truth);
    std::vector<Element> elements = elementsSeenBy(camera, random);
    EXPECT_EQ(elements.size(), 10u) << "camera " << i;
    Random noiseRandom(kSeed + 1000 + static_cast<std::uint64_t>(i));
    if (noise > 0) elements = withNoise(elements, truth, noise, noiseRandom);
    const Outcome o = fitAsThePagesDo(truth, elements, fixed);
    if (o.gross()) {
      ++f.gross;
      std::printf("  gross: camera %d tilt %.2f roll %.2f height %.2f focal %.0f %dx%d: tilt off %.2f, height off %.1f%%\n",
                  i, truth.tilt, truth.roll, truth.height, truth.focal, truth.width, truth.height_px, o.tiltError,
                  100 * o.heightError);
    }
    tilt.push_back(o.tiltError);
    height.push_back(o.heightError);
  }
  std::nth_element(tilt.begin(), tilt.begin() + kCameras / 2, tilt.end());
  std::nth_element(height.begin(), height.begin() + kCameras / 2, height.end());
  f.medianTilt = tilt[kCameras / 2];
  f.medianHeight = height[kCameras / 2];
  std::printf("fixed %u noise %.0f px: %d of %d gross, median tilt error %.4f deg, height %.3f%%\n", unsigned{fixed},
              noise, f.gross, kCameras, f.medianTilt, 100 * f.medianHeight);
  return f;
}

void expectNoiseFree(std::uint8_t fixed) {
  const Figures f = fitAll(fixed, 0.0);
  EXPECT_LE(f.gross, 1);
  EXPECT_LE(f.medianTilt, 0.02);
}

void expectWithNoise(std::uint8_t fixed) {
  const Figures f = fitAll(fixed, 1.0);
  EXPECT_LE(f.gross, 5);
}

TEST(CalibrationFit, SyntheticCamerasWithFiveFreeParameters) { expectNoiseFree(kAllFree); }

// A fit that finds the camera is rated as the page words it: "good" from a rating of 3.
TEST(CalibrationFit, SyntheticCamerasFittedWellAreRatedGood) {
  Random random(kSeed);
  int rated = 0, lowest = 0;
  float lowestRating = 999.0f;
  for (int i = 0; i < kCameras; ++i) {
    const Camera truth = syntheticCamera(i, random);
    const std::vector<Element> elements = elementsSeenBy(Pinhole(truth), random);
    float rating = 0;
    if (fitAsThePagesDo(truth, elements, kAspectFixed, &rating).gross()) continue;
    ++rated;
    EXPECT_GE(rating, 3.0f) << "camera " << i;
    if (rating < lowestRating) lowestRating = rating, lowest = i;
  }
  std::printf("%d fits rated, the lowest %.2f (camera %d)\n", rated, lowestRating, lowest);
}

TEST(CalibrationFit, SyntheticCamerasWithFourFreeParameters) { expectNoiseFree(kAspectFixed); }
TEST(CalibrationFit, SyntheticCamerasWithTheHeightFixed) { expectNoiseFree(kHeightFixed); }
TEST(CalibrationFit, SyntheticCamerasWithTheFocalLengthFixed) { expectNoiseFree(kFocalFixed); }
TEST(CalibrationFit, NoisySyntheticCamerasWithFiveFreeParameters) { expectWithNoise(kAllFree); }
TEST(CalibrationFit, NoisySyntheticCamerasWithFourFreeParameters) { expectWithNoise(kAspectFixed); }
TEST(CalibrationFit, NoisySyntheticCamerasWithTheHeightFixed) { expectWithNoise(kHeightFixed); }
TEST(CalibrationFit, NoisySyntheticCamerasWithTheFocalLengthFixed) { expectWithNoise(kFocalFixed); }

}  // namespace
