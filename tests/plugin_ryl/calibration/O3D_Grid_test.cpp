/*
 * Drives the ground grid and the horizon with synthetic mouse messages and compares the resulting
 * camera with plain geometry. A move without buttons picks the node or line under the mouse, a
 * press fixes the starting point, and moves with the button held then tilt, zoom, resize or slide,
 * depending on what was picked and which parameters are fixed. The mouse points come from
 * projecting grid positions through the current view, so they stay right for each camera tested.
 */
#include "plugin_ryl/calibration/O3D_Grid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/graphics/GraphicCanvas.h"
#include "platform/messages.h"
#include "plugin_ryl/calibration/CalibrationLimits.h"
#include "plugin_ryl/calibration/CameraPose.h"
#include "plugin_ryl/calibration/O3D_Horizont.h"
#include "plugin_ryl/calibration/V3D.h"

namespace {

// A view of 704 x 576 on a canvas without an image, with a grid of N = 3 and half-axes 7.5.
struct Scene {
  // Declared before the view, which keeps a pointer to it: members are destroyed in reverse order,
  // so the canvas outlives the view.
  GraphicCanvas canvas{nullptr, nullptr};
  V3D view;
  O3D_Grid* grid = nullptr;
  O3D_Horizont* horizon = nullptr;

  // The principal point (352, 288) is the middle of the 704 x 576 canvas. The view owns the grid
  // and the horizon once they are added; the raw pointers are taken before the move and are valid
  // only while the view holds its children.
  explicit Scene(float tilt = 45, float roll = 0, float height = 10, float f = 800) {
    canvas.setLogicalSize(704, 576);
    view.setCanvas(&canvas);
    view.setPrincipal(352, 288);
    view.setFocalLength(f);
    view.setAspect(1.0f);
    view.setScale(1.0f);
    setCamera(tilt, roll, height);
    auto g = std::make_unique<O3D_Grid>();
    grid = g.get();
    g->setSubdivisions(3);
    g->setAxes(Vec3(7.5f, 0, 0), Vec3(0, 7.5f, 0));
    view.addChild(std::move(g));
    auto h = std::make_unique<O3D_Horizont>(&view);
    horizon = h.get();
    view.addChild(std::move(h));
  }
  void setCamera(float tilt, float roll, float height) {
    // The distance runs along the viewing axis, so a height is divided by the sine of the tilt:
    // height 10 at tilt 45 gives about 14.14, and at tilt 90 the two are equal.
    view.setDistance(height / calib::tiltSine(tilt));
    view.setViewMatrix(calib::viewFromTiltRoll(view.viewMatrix(), tilt, roll));
  }
  // The image of the grid-plane point (s, t).
  PointF imageOf(float s, float t) const {
    // s and t count in half-axes of the original 7.5, so after a resize this still gives points of
    // the grid as it was built.
    return view.projectToPoint(view.viewMatrix().transformPoint(Vec3(7.5f * s, 7.5f * t, 0)));
  }
  // Naming O3D:: calls that version directly, without virtual dispatch, so an override in V3D does
  // not take part.
  void move(PointF p, std::uint32_t buttons = 0) { view.O3D::handleMessage(WM_MOUSEMOVE, buttons, &p); }
  void press(PointF p) { view.O3D::handleMessage(WM_LBUTTONDOWN, MK_LBUTTON, &p); }
};

TEST(O3D_Grid, HoverFindsNodesWithinAFifthOfAStep) {
  Scene s;
  struct Case {
    float ns, nt;  // N s and N t of the mouse point
    std::int32_t i, j;
    bool hovering;
  };
  // In the first two rows N t = 0.5 is half a step from either neighbour, so only the first index
  // is being tested.
  const Case cases[] = {
      {1.85f, 0.5f, 2, O3D_Grid::kNone, true},             // 0.15 off: index 2
      {1.75f, 0.5f, O3D_Grid::kNone, O3D_Grid::kNone, true},  // 0.25 off: none
      {2.0f, 1.0f, 2, O3D_Grid::kNone, true},              // node (2, 1): the larger index only
      {2.0f, 2.0f, 2, 2, true},                            // a corner keeps both
      {0.0f, 0.0f, 0, 0, true},                            // the centre
      {2.5f, 0.0f, O3D_Grid::kNone, O3D_Grid::kNone, false},  // beyond N - 0.8
  };
  for (const Case& c : cases) {
    // Dividing by N = 3 gives s and t: 1.85 becomes 0.617, which is 4.625 on the ground.
    s.move(s.imageOf(c.ns / 3.0f, c.nt / 3.0f));
    EXPECT_EQ(s.grid->hoverI(), c.i) << c.ns << "," << c.nt;
    EXPECT_EQ(s.grid->hoverJ(), c.j) << c.ns << "," << c.nt;
    EXPECT_EQ(s.grid->isHovering(), c.hovering) << c.ns << "," << c.nt;
  }
}

TEST(O3D_Grid, TiltDragStaysWithinItsRangeAndKeepsAFixedHeight) {
  for (bool heightFixed : {false, true}) {
    Scene s(45);
    s.grid->setParameterFixed(kParamHeight, heightFixed);
    const float d0 = s.view.distance(), f0 = s.view.focalLength();
    const PointF start = s.imageOf(0.5f / 3.0f, 1.0f / 3.0f);  // on the tilt line j = 1, between nodes
    s.move(start);
    ASSERT_EQ(s.grid->hoverJ(), 1);
    ASSERT_EQ(s.grid->hoverI(), O3D_Grid::kNone);
    s.press(start);
    // All four moves belong to one drag. They jump far to both sides and to the image's edges, so
    // the range must hold for sudden moves too.
    for (float y : {start.Y + 400.0f, start.Y - 400.0f, 576.0f, 0.0f}) {
      s.move(PointF{start.X, y}, MK_LBUTTON);
      const float x = s.view.viewMatrix().angleX();
      EXPECT_GE(x, -89.0f);
      EXPECT_LE(x, 0.0f);
      if (heightFixed) {
        // Angle X is the tilt minus 90, so the height is distance * cos(x). Holding it scales the
        // distance by cos(-45) / cos(x), and the focal length by the same factor. At x = -60 the
        // factor is 1.414: distance 14.14 becomes 20 and focal length 800 becomes 1131.
        const double k = std::cos(-45.0 * M_PI / 180) / std::cos(x * M_PI / 180);
        EXPECT_NEAR(s.view.distance(), d0 * k, 1e-3 * d0);
        EXPECT_NEAR(s.view.focalLength(), f0 * k, 1e-3 * f0);
      }
    }
  }
}

TEST(O3D_Grid, TiltDragPastTheCentreStopsAtTheTiltBound) {
  // Dragging the near tilt line up, past the grid's centre, tilts the camera up to its bound of
  // tilt 1 and no further: it never turns round to look straight down (angle X 0).
  struct Case {
    float tilt, roll, height;
  };
  for (const Case& c : {Case{1, 0, 3}, Case{10, 0, 3}, Case{30, 0, 10}, Case{5, -10, 3}, Case{20, 5, 10}}) {
    SCOPED_TRACE(testing::Message() << "tilt " << c.tilt << " roll " << c.roll << " height " << c.height);
    Scene s(c.tilt, c.roll, c.height, 800);
    const PointF start = s.imageOf(0.5f / 3.0f, 1.0f / 3.0f);
    s.move(start);
    ASSERT_EQ(s.grid->hoverJ(), 1);
    ASSERT_EQ(s.grid->hoverI(), O3D_Grid::kNone);
    const PointF centre = s.imageOf(0, 0);
    ASSERT_GT(start.Y, centre.Y);  // the line lies below the centre
    s.press(start);
    bool atBound = false;
    // Small steps of 2 pixels carry the mouse through the centre and on to 600 pixels above it,
    // where a flip to the other side would show.
    for (float y = start.Y; y > centre.Y - 600.0f; y -= 2.0f) {
      s.move(PointF{start.X, y}, MK_LBUTTON);
      const float x = s.view.viewMatrix().angleX();
      // Tested before atBound is updated, so the check applies from the step after the bound is
      // first reached, and then to each later one.
      if (atBound) {
        ASSERT_NEAR(x, -89.0f, 0.01f) << y;
      }
      atBound = atBound || x < -88.99f;
    }
    // Without this, a drag that never got to the bound would pass with nothing checked.
    EXPECT_TRUE(atBound);
  }
}

TEST(O3D_Grid, ZoomUsesAtLeastTwoPixelsAndCapsTheFocalLength) {
  Scene s(45);
  const PointF corner = s.imageOf(2.0f / 3.0f, 2.0f / 3.0f);  // (2, 2)
  s.move(corner);
  ASSERT_EQ(s.grid->hoverI(), 2);
  ASSERT_EQ(s.grid->hoverJ(), 2);
  s.press(corner);
  const PointF centre = s.imageOf(0, 0);
  s.move(PointF{centre.X + 1.0f, corner.Y}, MK_LBUTTON);  // 1 pixel from the centre: 2 is taken
  EXPECT_EQ(s.view.focalLength(), calib::kMaxFocalLength);
}

TEST(O3D_Grid, ZoomAndResizeFromThePrincipalColumnAreSkipped) {
  Scene s(90, 0, 20);  // straight down: the centre is the principal point
  // At height 20 the ground point 5 units from the centre appears 800 * 5 / 20 = 200 pixels away,
  // all of it in y; a ratio taken from x would divide by 0.
  const PointF edge = s.imageOf(0, 2.0f / 3.0f);  // (0, 2): an edge midpoint, at x = gx
  s.move(edge);
  ASSERT_EQ(s.grid->hoverI(), 0);
  s.press(edge);
  const float size = s.grid->axisU().x;
  s.move(PointF{edge.X, edge.Y + 30}, MK_LBUTTON);  // y divides by Y0 - gy, which is not 0
  EXPECT_NE(s.grid->axisU().x, size);
  Scene z(90, 0, 20);
  const PointF onColumn{352, z.imageOf(0, 2.0f / 3.0f).Y};
  z.grid->setAxes(Vec3(7.5f, 0, 0), Vec3(0, 7.5f, 0));
  z.move(z.imageOf(2.0f / 3.0f, 0));  // (2, 0)
  ASSERT_EQ(z.grid->hoverI(), 2);
  // No move comes in between, so the hover on (2, 0) still holds although the press is at the
  // centre. The horizontal ratio would divide by 0, so the drag must report false and leave the
  // axis alone.
  z.press(PointF{352, 288});  // the press exactly at the centre: no ratio
  EXPECT_FALSE(z.view.O3D::handleMessage(WM_MOUSEMOVE, MK_LBUTTON, &onColumn));
  EXPECT_EQ(z.grid->axisU().x, 7.5f);
}

TEST(O3D_Grid, ResizeHoldsTheSizeWithinTwoAndAHundred) {
  Scene s(90, 0, 20);
  const PointF edge = s.imageOf(2.0f / 3.0f, 0);
  s.move(edge);
  s.press(edge);
  // Half a pixel from the centre, against 200 at the press, would shrink the axis far below 2.
  s.move(PointF{352.5f, edge.Y}, MK_LBUTTON);
  EXPECT_EQ(s.grid->axisU().x, 2.0f);
  s.move(PointF{704, edge.Y}, MK_LBUTTON);
  EXPECT_LE(s.grid->axisU().x, 100.0f);
}

TEST(O3D_Grid, FixedFocalLengthTurnsTheZoomCornerIntoASlide) {
  Scene s(45);
  s.grid->setParameterFixed(kParamFocalLength, true);
  const PointF corner = s.imageOf(2.0f / 3.0f, 2.0f / 3.0f);
  s.move(corner);
  s.press(corner);
  const float f = s.view.focalLength();
  s.move(PointF{corner.X - 20, corner.Y - 10}, MK_LBUTTON);
  EXPECT_EQ(s.view.focalLength(), f);
  // Element (0, 3) is the sideways shift in the view matrix, which a slide changes and a zoom
  // would not.
  EXPECT_NE(s.view.viewMatrix().at(0, 3), 0.0f);  // the ground moved
}

TEST(O3D_Grid, LockedGridIgnoresTheMouse) {
  Scene s(45);
  s.grid->setEditable(false);
  const PointF corner = s.imageOf(2.0f / 3.0f, 2.0f / 3.0f);
  s.move(corner);
  // The same corner gives index 2 on an editable grid.
  EXPECT_EQ(s.grid->hoverI(), O3D_Grid::kNone);
}

TEST(O3D_Horizont, HorizonRowIsTheAnalyticVanishingLine) {
  for (float tilt : {10.0f, 20.0f, 30.0f, 45.0f}) {
    Scene s(tilt, 0, 10, 800);
    float left = 0, right = 0;
    ASSERT_TRUE(s.horizon->horizonHeights(704, left, right));
    // Image y grows downwards, so the horizon rises with the tilt: about row 147 at tilt 10, but
    // -3 at 20 and -512 at 45. Rows outside the image must be reported too.
    const double expected = 288.0 - 800.0 * std::tan(tilt * M_PI / 180.0);
    EXPECT_NEAR(left, expected, 1.0) << tilt;
    EXPECT_NEAR(right, expected, 1.0) << tilt;
  }
  Scene rolled(20, 10, 10, 800);
  float left = 0, right = 0;
  ASSERT_TRUE(rolled.horizon->horizonHeights(704, left, right));
  // A roll of 10 gives a slope of -0.176, so the right end lies about 124 pixels higher than the
  // left across 704.
  EXPECT_NEAR((right - left) / 704.0, std::tan(-10.0 * M_PI / 180.0), 0.02);
}

}  // namespace
