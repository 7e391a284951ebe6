// The calibration fit on synthetic truth: elements that a known camera sees, loaded into the
// editor from its default camera, and the camera that the fit recovers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin_ryl/calibration/O3D_CalibrationElement.h"
#include "plugin_ryl/calibration/O3D_Grid.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "support/calibration_scene.h"

namespace {

using calibtest::EditorScene;
using calibtest::SyntheticElements;
using calibtest::TrueCamera;

ZamCalibrationElementList tenElements(const TrueCamera& c, float spread = 1.0f, bool* inside = nullptr) {
  return calibtest::tenSyntheticElements(c, spread, inside);
}

// Angles may be off by 0.1 degrees, the other values by 1 percent of the truth: for a height of 5
// m that allows 4.95 to 5.05, for a focal length of 800 it allows 792 to 808.
void expectRecovered(const SimpleCalibEditor& e, const TrueCamera& c) {
  const CalibrationCamera got = e.calibration();
  EXPECT_NEAR(got.tilt, c.tilt, 0.1);
  EXPECT_NEAR(got.roll, c.roll, 0.1);
  EXPECT_NEAR(got.height, c.height, 0.01 * c.height);
  EXPECT_NEAR(got.focalLength, c.focal, 0.01 * c.focal);
  EXPECT_NEAR(got.aspect, c.aspect, 0.01 * c.aspect);
}

TEST(CalibrationFit, RecoversASyntheticCameraFromTenElements) {
  const TrueCamera truth{60, 3, 5, 800, 1.0f};
  bool inside = false;
  const ZamCalibrationElementList elements = tenElements(truth, 0.6f, &inside);
  // The flag is asserted before the fit, so that a badly placed set of elements is not mistaken
  // for a failing fit.
  ASSERT_TRUE(inside);
  EditorScene scene;
  ASSERT_TRUE(scene.editor.loadElements(elements));
  // Each element adds one constraint, whatever its kind, so ten elements give ten residuals for at
  // most five free parameters.
  EXPECT_EQ(scene.editor.constraintCount(), 10);
  const float norm = scene.editor.calibrate();
  EXPECT_LT(norm, 2.0f);
  EXPECT_NEAR(norm, scene.editor.residualNorm(&scene.editor), 1e-3);  // the norm of the camera kept
  expectRecovered(scene.editor, truth);
}

TEST(CalibrationFit, AFarCameraIsStillFitted) {
  // Distance 120: beyond the grid search's largest distance of about 100.
  const TrueCamera truth{30, -2, 60, 2500, 1.0f};
  bool inside = false;
  const ZamCalibrationElementList elements = tenElements(truth, 4.0f, &inside);
  ASSERT_TRUE(inside);
  EditorScene scene;
  scene.editor.loadElements(elements);
  scene.editor.calibrate();
  expectRecovered(scene.editor, truth);
}

TEST(CalibrationFit, AllParametersFixedChangesNothingAndRatesAt999) {
  EditorScene scene;
  scene.editor.loadElements(tenElements(TrueCamera{60, 3, 5, 800, 1.0f}));
  // With no parameter left to vary, calibrate() has nothing to search and returns the norm of the
  // camera it was given, which is why the norms are compared exactly.
  for (std::uint32_t i = 0; i < kParameterCount; ++i) scene.editor.setParameterFixed(i, true, false);
  const CalibrationCamera before = scene.editor.calibration();
  const float norm = scene.editor.calibrate();
  EXPECT_EQ(norm, scene.editor.residualNorm(&scene.editor));
  EXPECT_EQ(scene.editor.calibration().tilt, before.tilt);
  float fit = 0, rating = 0;
  scene.editor.calibrateAndRate(fit, rating);
  EXPECT_EQ(rating, 999.0f);
}

// Three elements give three residuals, fewer than the four parameters left free once the aspect is
// fixed. The rating is then -1 and the camera must stay as it was, so callers can tell this case
// from a poor fit.
TEST(CalibrationFit, TooFewElementsForTheFreeParametersGiveNoFitAndRatingMinusOne) {
  calibtest::SyntheticElements s(TrueCamera{60, 3, 5, 800, 1.0f});
  s.groundLine(Vec3(-1, 0, 0), Vec3(1, 0, 0));
  s.groundLine(Vec3(0, -1, 0), Vec3(0, 1, 0));
  s.pole(Vec3(1, 1, 0), 1.5f);
  EditorScene scene;
  scene.editor.loadElements(s.list());
  scene.editor.setParameterFixed(kParamPixelAspect, true, false);  // four free, three elements
  const CalibrationCamera before = scene.editor.calibration();
  float fit = 0, rating = 0;
  scene.editor.calibrateAndRate(fit, rating);
  EXPECT_EQ(rating, -1.0f);
  EXPECT_EQ(scene.editor.calibration().focalLength, before.focalLength);
}

TEST(CalibrationFit, RatingOfAGoodFitIsPositiveAndTheCameraStaysFitted) {
  const TrueCamera truth{60, 3, 5, 800, 1.0f};
  EditorScene scene;
  scene.editor.loadElements(tenElements(truth, 0.6f));
  float fit = 0, rating = 0;
  scene.editor.calibrateAndRate(fit, rating);
  EXPECT_LT(fit, 2.0f);
  EXPECT_GT(rating, 0.0f);
  EXPECT_LT(rating, 999.0f);
  expectRecovered(scene.editor, truth);
}

TEST(CalibrationFit, RatingWithoutAFitRatesTheCameraAsItIs) {
  const TrueCamera truth{60, 3, 5, 800, 1.0f};
  EditorScene scene;
  scene.editor.loadElements(tenElements(truth, 0.6f));
  // At the reset camera, far from the fit, pushing a parameter and fitting the others finds
  // better cameras: a rating below 0. The camera is not fitted.
  const CalibrationCamera reset = scene.editor.calibration();
  EXPECT_LT(scene.editor.ratingWithoutFit(), 0.0f);
  EXPECT_EQ(scene.editor.calibration().tilt, reset.tilt);
  EXPECT_EQ(scene.editor.calibration().focalLength, reset.focalLength);
  // At the fitted camera (tilt 60, far from every bound) it is the rating of the fit.
  float fit = 0, rating = 0;
  scene.editor.calibrateAndRate(fit, rating);
  ASSERT_GT(rating, 3.0f);
  const CalibrationCamera fitted = scene.editor.calibration();
  // The tolerance is relative: a rating of 10 may differ by 0.01.
  EXPECT_NEAR(scene.editor.ratingWithoutFit(), rating, 1e-3 * rating);
  EXPECT_EQ(scene.editor.calibration().tilt, fitted.tilt);
  // Too few elements for the free parameters, and no free parameter.
  EditorScene few;
  // Nothing was loaded into this editor, so there are no residuals for its free parameters.
  EXPECT_EQ(few.editor.ratingWithoutFit(), -1.0f);
  for (std::uint32_t i = 0; i < kParameterCount; ++i) few.editor.setParameterFixed(i, true, false);
  // Still no elements, but also nothing free: this case gives 999, not -1.
  EXPECT_EQ(few.editor.ratingWithoutFit(), 999.0f);
}

TEST(CalibrationFit, ElementsAreKeptAmongTheGridsChildren) {
  EditorScene scene;
  scene.editor.loadElements(tenElements(TrueCamera{60, 3, 5, 800, 1.0f}));
  ASSERT_EQ(scene.editor.elementNodeCount(), 2u + 10u);  // the cubes and the elements
  for (std::size_t i = 0; i < scene.editor.elementNodeCount(); ++i)
    EXPECT_EQ(scene.editor.elementNode(i), scene.editor.grid()->child(i));
  // Valid indices run from 0 to 11; the first one past the end gives null.
  EXPECT_EQ(scene.editor.elementNode(12), nullptr);
}

// Height is distance x sin(tilt), so when the height is fixed a new tilt must bring a new
// distance. At tilt 20 the distance has to be about 2.92 times the height.
TEST(CalibrationFit, FixingTheHeightKeepsItWhileTheTiltChanges) {
  EditorScene scene;
  V3D trial;
  trial.copyCamera(scene.editor);
  // The flag is set on the copy, and it is the copy's flags that decide which parameters enter the
  // vector: four of five here.
  trial.setParameterFixed(kParamHeight, true);
  const float heightBefore = trial.distance() * std::sin(-trial.viewMatrix().angleX() * M_PI / 180 + M_PI / 2);
  double values[kParameterCount], lower[kParameterCount], upper[kParameterCount];
  int n = 0;
  scene.editor.getParameterVector(trial, n, values, lower, upper);
  ASSERT_EQ(n, 4);
  // The first entry is the view's X angle in degrees, which is the tilt minus 90: 20 - 90 = -70.
  values[0] = -70.0;  // tilt 20
  scene.editor.applyParameters(values, trial);
  const float heightAfter = trial.distance() * std::sin(-trial.viewMatrix().angleX() * M_PI / 180 + M_PI / 2);
  EXPECT_NEAR(trial.viewMatrix().angleX(), -70.0f, 1e-3);
  EXPECT_NEAR(heightAfter, heightBefore, 1e-3 * heightBefore);
}

// A solver that estimates slopes from small steps needs this. If the values passed through float,
// whose relative resolution is about 6e-8, a step of 1e-9 would mostly vanish or show up as a
// sudden jump.
TEST(CalibrationFit, ResidualsFollowParameterStepsBelowSinglePrecision) {
  // The fit's residuals vary smoothly with the parameters: a step of 1e-9 of the camera
  // distance, far below a float's resolution, changes them in proportion.
  EditorScene scene;
  scene.editor.loadElements(tenElements(TrueCamera{60, 3, 5, 800, 1.0f}));
  V3D trial;
  trial.copyCamera(scene.editor);
  double x[kParameterCount], lower[kParameterCount], upper[kParameterCount];
  int n = 0;
  scene.editor.getParameterVector(trial, n, x, lower, upper);
  const int m = scene.editor.constraintCount();
  std::vector<double> r0(static_cast<std::size_t>(m)), r1 = r0, r2 = r0;
  int info = 0;
  scene.editor.evaluate(x, m, r0.data(), &info, &trial);
  // Entry 2 is the camera distance. Two equal steps are taken, so that the second change can be
  // measured against the first.
  x[2] *= 1.0 + 1e-9;
  scene.editor.evaluate(x, m, r1.data(), &info, &trial);
  x[2] *= 1.0 + 1e-9;
  scene.editor.evaluate(x, m, r2.data(), &info, &trial);
  double first = 0, second = 0;
  for (int i = 0; i < m; ++i) {
    // Absolute differences are summed so that residuals moving in opposite directions do not
    // cancel out.
    first += std::fabs(r1[static_cast<std::size_t>(i)] - r0[static_cast<std::size_t>(i)]);
    second += std::fabs(r2[static_cast<std::size_t>(i)] - r1[static_cast<std::size_t>(i)]);
  }
  EXPECT_GT(first, 0.0);
  // Proportional change means both steps move the residuals by the same amount, here to within 0.1
  // percent. The check above rules out the trivial match of zero with zero.
  EXPECT_NEAR(second, first, 1e-3 * first);
  EXPECT_EQ(trial.distance(), scene.editor.distance());  // the trial view itself stays
}

TEST(CalibrationFit, NonFiniteCameraValuesNeverReachTheResiduals) {
  EditorScene scene;
  scene.editor.loadElements(tenElements(TrueCamera{60, 3, 5, 800, 1.0f}));
  V3D trial;
  trial.copyCamera(scene.editor);
  trial.setFocalLength(std::nanf(""));
  EXPECT_TRUE(std::isfinite(scene.editor.residualNorm(&trial)));
  // A fresh copy removes the NaN focal length, so the second case tests the distance alone.
  trial.copyCamera(scene.editor);
  // This value is finite, but its square, 1e60, is far beyond the largest float of about 3.4e38.
  trial.setDistance(-1e30f);
  EXPECT_TRUE(std::isfinite(scene.editor.residualNorm(&trial)));
}

}  // namespace
