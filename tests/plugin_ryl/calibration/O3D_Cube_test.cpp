/*
 * Checks how dragging one of two equal cubes changes the cubes and the view they share, and how a
 * cube's image box follows its projected corners. The scene is drawn once before the first mouse
 * message. Each drag then runs in a fixed order: a move without buttons sets the hover, a press
 * starts the drag, and a move with the button held changes the values.
 */
#include "plugin_ryl/calibration/O3D_Cube.h"

#include <gtest/gtest.h>

#include "plugin_ryl/calibration/CalibrationLimits.h"
#include "plugin_ryl/calibration/ElementGeometry.h"
#include "support/calibration_scene.h"

namespace {

using calibtest::ElementScene;

struct CubeScene : ElementScene {
  O3D_Cube* a = nullptr;
  O3D_Cube* b = nullptr;
  CubeScene() : ElementScene(60, 0, 20, 800) {
    view.setScale(1.0f);
    auto c1 = std::make_unique<O3D_Cube>(2.0f);
    auto c2 = std::make_unique<O3D_Cube>(2.0f);
    a = c1.get();
    b = c2.get();
    for (O3D_Cube* c : {a, b}) {
      c->setLineWidth(0.5f);
      c->setScale(2.0f);
    }
    a->setPosition(Vec3(0.5f, 0.5f, 0));
    b->setPosition(Vec3(-2.5f, -2.5f, 0));
    add(std::move(c1));
    add(std::move(c2));
    draw();
  }
  void draw() {
    const Matrix4x4 m = view.viewMatrix();
    view.O3D::draw(&m);
  }
  // Pulls the top corner (1, 1) of cube a so that its distance from the opposite foot doubles.
  void pullCorner(float factor) {
    // The target lies on the line from the foot through the corner, so factor 2 doubles their
    // distance. No release is sent, so the drag is still open on return. A failed ASSERT leaves
    // only this helper; the calling test goes on.
    const PointF corner = a->cornerImage(7), foot = a->cornerImage(0);
    send(WM_MOUSEMOVE, corner);
    ASSERT_EQ(a->hover(), 16 + 1 + 4);
    ASSERT_TRUE(send(WM_LBUTTONDOWN, corner, MK_LBUTTON));
    const PointF to{foot.X + (corner.X - foot.X) * factor, foot.Y + (corner.Y - foot.Y) * factor};
    send(WM_MOUSEMOVE, to, MK_LBUTTON);
  }
};

TEST(O3D_Cube, PullingACornerToTwiceItsSizeHalvesTheWorldScale) {
  CubeScene s;
  s.pullCorner(2.0f);
  EXPECT_NEAR(s.a->size(), 4.0f, 0.05f);
  EXPECT_EQ(s.b->size(), s.a->size());  // both cubes keep one size
  // A size of 4 means a scale of 2 / 4 = 0.5; the measured size is used because it may be off by
  // 0.05.
  EXPECT_NEAR(s.view.getScale(), 2.0f / s.a->size(), 1e-6);
}

TEST(O3D_Cube, WithTheHeightFixedTheCornerSetsTheFocalLength) {
  CubeScene s;
  s.a->setParameterFixed(kParamHeight, true);
  s.pullCorner(2.0f);
  // The size is held, so the focal length takes the factor: 800 * 2 = 1600.
  EXPECT_NEAR(s.view.focalLength(), 1600.0f, 20.0f);
  EXPECT_EQ(s.a->size(), 2.0f);
  s.pullCorner(1e6f);
  EXPECT_LE(s.view.focalLength(), calib::kMaxFocalLength);
}

TEST(O3D_Cube, PressOutsideStartsNoDragAndABodyDragMovesOverTheGround) {
  CubeScene s;
  const PointF away{5, 570};
  s.send(WM_MOUSEMOVE, away);
  EXPECT_EQ(s.a->hover(), O3D_Cube::kNothing);
  // Sent to the cube directly, so the result is its own and not another element's.
  EXPECT_FALSE(s.a->handleMessage(WM_LBUTTONDOWN, MK_LBUTTON, &away));
  const Rect box = s.a->imageBox();
  const PointF inside{static_cast<float>(box.X + box.Width / 2), static_cast<float>(box.Y + box.Height / 2)};
  s.send(WM_MOUSEMOVE, inside);
  ASSERT_EQ(s.a->hover(), O3D_Cube::kBody);
  ASSERT_TRUE(s.send(WM_LBUTTONDOWN, inside, MK_LBUTTON));
  s.send(WM_MOUSEMOVE, PointF{inside.X + 30, inside.Y + 20}, MK_LBUTTON);
  EXPECT_NE(s.a->position().x, 0.5f);
  EXPECT_EQ(s.a->position().z, 0.0f);
}

TEST(O3D_Cube, CornersBehindTheCameraStayOutOfTheBox) {
  CubeScene s;
  s.a->projectCorners(Vec3(0, 0, 100), 2.0f, s.view.viewMatrix());  // above the eye
  EXPECT_FALSE(s.a->cornerInFront(7));
  const Rect empty = s.a->imageBox();
  if (!s.a->cornerInFront(0)) {
    EXPECT_EQ(empty.Width, 0);
  }
  // An image larger than 1000 pixels keeps its real box.
  s.a->projectCorners(Vec3(-1, -1, 0), 2.0f, s.view.viewMatrix());
  s.view.setFocalLength(20000.0f);
  s.a->projectCorners(Vec3(-1, -1, 0), 2.0f, s.view.viewMatrix());
  EXPECT_GT(s.a->imageBox().Width, 1000);
}

}  // namespace
