/*
 * Checks how the editor turns camera height and tilt into a viewing distance, what cancelling
 * restores, what the context menu offers, and the matrix helpers used beside it. Each test builds
 * its own editor, so they can run in any order. Only the menu test needs a canvas and a host
 * window, and it resets the menu fake before queuing a choice.
 */
#include "plugin_ryl/calibration/CalibEditor.h"

#include <gtest/gtest.h>

#include "common/graphics/SimpleCallback.h"
#include "platform/harness/fake_host_window.h"
#include "platform/menus/menus.h"
#include "plugin_ryl/calibration/O3D_Cube.h"
#include "plugin_ryl/calibration/O3D_Grid.h"
#include "support/calibration_scene.h"

namespace {

TEST(CalibEditor, ResetLooksStraightDownFromAHundredMetres) {
  CalibEditor e;
  std::int32_t x = 0, y = 0;
  float f = 0, h = 0, tilt = 0, roll = 0;
  e.getCamera(x, y, f, h, tilt, roll);
  EXPECT_EQ(f, 1000.0f);
  EXPECT_NEAR(h, 100.0f, 1e-3);
  EXPECT_NEAR(tilt, 90.0f, 1e-3);
  EXPECT_EQ(e.cube(1)->position().x, -2.5f);
  EXPECT_TRUE(e.grid()->isVisible());
}

TEST(CalibEditor, TiltZeroUsesTheFloorOfTheSineWithPi) {
  CalibEditor e;
  e.setCamera(0, 0, 800, 3, 0, 0);
  EXPECT_FLOAT_EQ(e.distance(), 300.0f);  // 100 x height / scale
  // The distance is height / sin(tilt): 3 / 0.5 = 6. With 3.14 for pi it would come to about
  // 6.003, well outside the tolerance.
  e.setCamera(0, 0, 800, 3, 30, 0);
  EXPECT_NEAR(e.distance(), 6.0f, 1e-5);  // sin 30 exactly one half with pi, not 3.14
}

TEST(CalibEditor, CancelRestoresTheCubesButNotTheKnownSize) {
  CalibEditor e;
  e.saveState();
  e.cube(0)->setSize(3.0f);
  e.setKnownSize(1.5f);
  e.runCommand(CalibEditor::kCancel);
  EXPECT_EQ(e.cube(0)->size(), 2.0f);
  EXPECT_EQ(e.cube(1)->size(), 2.0f);
  EXPECT_EQ(e.knownSize(), 1.5f);
}

TEST(CalibEditor, WithAPageTheMenuOffersOnlyResetAndCenterCubes) {
  class Page : public SimpleCallback {} page;
  calibtest::CountingCanvas canvas;
  canvas.setLogicalSize(704, 576);
  platform::FakeHostWindow host(704, 576);
  canvas.attach(host.handle(), nullptr, nullptr);
  CalibEditor e;
  e.setCanvas(&canvas);
  e.setPageCallback(&page);
  platform::resetMenuFake();
  // The choice is queued before the click, so the menu closes without running a command.
  platform::queueMenuChoice(platform::MenuChoice::cancel());
  const PointF p{5, 5};
  e.handleMessage(WM_RBUTTONDOWN, 0, 0, &p);
  const auto requests = platform::menuRequests();
  ASSERT_EQ(requests.size(), 1u);
  std::vector<UINT> ids;
  for (const auto& item : requests[0].items) ids.push_back(item.id);
  EXPECT_EQ(ids, (std::vector<UINT>{CalibEditor::kReset, CalibEditor::kCenterCubes}));
  // The host is declared after the canvas and so destroyed first; detaching keeps the canvas from
  // holding a dead window.
  canvas.attach(nullptr, nullptr, nullptr);
}

TEST(CalibEditor, MatrixRoutines) {
  EXPECT_EQ(calibmatrix::integerToText(-2147483647 - 1), "-2147483648");
  double a[4] = {1, 2, 3, 4};  // [[1, 3], [2, 4]]
  double c[4];
  calibmatrix::identity(2, c);
  // Storage is by columns: A'A is [[5, 11], [11, 25]], so c[0] is 11, c[2] is 22 and c[3] is 51.
  calibmatrix::multiplyAdd(2, 2, 2, 2.0, a, true, a, false, c);  // I + 2 A'A
  EXPECT_EQ(c[0], 1 + 2 * 5.0);
  EXPECT_EQ(c[2], 2 * 11.0);
  EXPECT_EQ(c[3], 1 + 2 * 25.0);
}

}  // namespace
