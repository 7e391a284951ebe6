/*
 * Checks the camera model that takes world points to the image and image points back to the ground
 * plane z = 0. Tests set a view through setUp, and imageOf chains the two steps of a projection,
 * the view matrix and then the division by depth. The way back takes the adjugate of the same
 * matrix. Projections are held against a Python reference and the way back against the projection
 * itself; other tests fix the results at the edges, such as rays that miss the ground, zero depth
 * and flat tilts.
 */
#include "plugin_ryl/calibration/V3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "plugin_ryl/calibration/CameraImageRecord.h"
#include "plugin_ryl/calibration/CameraPose.h"
#include "support/python_reference.h"

namespace {

// The tests fill this by position, so the order of the fields matters: Camera{800, 1.0f, 352, 288,
// 5, 60, 3, 1} has height 5, tilt 60, roll 3 and scale 1. Angles are in degrees, and tilt 90 looks
// straight down.
struct Camera {
  float f, a, cx, cy, height, tilt, roll, scale;
};

// A view with the camera as the calibration editor sets it.
void setUp(V3D& view, const Camera& c) {
  view.setPrincipal(c.cx, c.cy);
  view.setFocalLength(c.f);
  view.setAspect(c.a);
  view.setScale(c.scale);
  // The distance runs along the optical axis to the ground, so the height is divided by the sine
  // of the tilt: 5 / 1 / sin 60 = 5.77. tiltSine keeps a level camera from dividing by zero.
  view.setDistance(c.height / c.scale / calib::tiltSine(c.tilt));
  view.setViewMatrix(calib::viewFromTiltRoll(view.viewMatrix(), c.tilt, c.roll));
}

PointF imageOf(const V3D& view, const Vec3& world) {
  return view.projectToPoint(view.viewMatrix().transformPoint(world));
}

TEST(V3D, ProjectionsMatchOpenCvProjectPoints) {
  const Camera cameras[] = {{800, 1.0f, 352, 288, 5, 60, 3, 1},   {200, 1.0909f, 352, 288, 10, 45, 0, 1},
                            {1200, 0.9f, 320, 240, 3.5f, 30, -12, 2}, {500, 1.2f, 176, 144, 20, 85, 18, 1},
                            {1000, 1.0f, 352, 288, 150, 20, 1, 1}};
  std::vector<Vec3> points;
  // These are 25 ground points; the two added after them stand above the ground, so that z takes
  // part too.
  for (float x = -6; x <= 6; x += 3)
    for (float y = -6; y <= 6; y += 3) points.emplace_back(x, y, 0.0f);
  points.emplace_back(1.0f, 2.0f, 1.8f);
  points.emplace_back(-0.5f, 0.25f, 0.5f);
  std::ostringstream in;
  // Nine digits carry a float through text unchanged, so the script works on the same values.
  in.precision(9);
  for (const Camera& c : cameras) {
    in << c.f << ' ' << c.a << ' ' << c.cx << ' ' << c.cy << ' ' << c.height << ' ' << c.tilt << ' '
       << c.roll << ' ' << c.scale << '\n';
    for (const Vec3& p : points) in << p.x << ' ' << p.y << ' ' << p.z << ' ';
    in << '\n';
  }
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/plugin_ryl/calibration/camera_reference.py"),
                           in.str());
  std::istringstream out(reference.output);
  for (const Camera& c : cameras) {
    V3D view;
    setUp(view, c);
    for (const Vec3& p : points) {
      double u = 0, v = 0;
      // The script has to answer with one pair per point, in the order written above, camera by
      // camera.
      ASSERT_TRUE(out >> u >> v) << reference.output;
      const PointF q = imageOf(view, p);
      // The tolerance grows with the coordinate: 0.002 near 0, 0.022 at 1000 pixels.
      EXPECT_NEAR(q.X, u, 2e-3 * (1.0 + std::fabs(u) / 100.0)) << "tilt " << c.tilt << " point " << p.x << ',' << p.y;
      EXPECT_NEAR(q.Y, v, 2e-3 * (1.0 + std::fabs(v) / 100.0)) << "tilt " << c.tilt << " point " << p.x << ',' << p.y;
    }
  }
}

TEST(V3D, StraightDownTheRotationIsTheIdentity) {
  V3D view;
  setUp(view, Camera{400, 1.25f, 100, 50, 10, 90, 0, 1});
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(view.viewMatrix().at(i, j), i == j ? 1.0f : 0.0f, 1e-6);
  // The distance is 10 / sin 90 = 10, so the point lands at (100 + 80, 50 + 150) = (180, 200). The
  // aspect scales y only.
  const PointF q = imageOf(view, Vec3(2, 3, 0));
  EXPECT_NEAR(q.X, 100 + 400 * 2 / 10.0f, 1e-4);
  EXPECT_NEAR(q.Y, 50 + 1.25f * 400 * 3 / 10.0f, 1e-4);
}

TEST(V3D, GroundPointAndProjectionAreInverse) {
  V3D view;
  setUp(view, Camera{800, 1.0909f, 352, 288, 5, 60, 3, 1});
  // For a rotation, whose determinant is 1, the adjugate equals the inverse.
  const Matrix4x4 inverse = view.viewMatrix().adjugate();
  for (const PointF q : {PointF{352, 288}, PointF{10, 500}, PointF{700, 570}, PointF{100, 200}}) {
    Vec3 g;
    ASSERT_TRUE(view.groundPoint(q, inverse, g));
    EXPECT_EQ(g.z, 0.0f);
    const PointF back = imageOf(view, g);
    EXPECT_NEAR(back.X, q.X, 2e-3);
    EXPECT_NEAR(back.Y, q.Y, 2e-3);
  }
}

TEST(V3D, RaysThatMissTheGroundReportFailure) {
  V3D view;
  // At tilt 20 the horizon lies near y = 288 - 800 * tan 20 = -3.
  setUp(view, Camera{800, 1.0f, 352, 288, 5, 20, 0, 1});
  const Matrix4x4 inverse = view.viewMatrix().adjugate();
  // Starts away from zero, so the zeros below prove that a failed call overwrites x and y.
  Vec3 g(9, 9, 9);
  // Far above the horizon the ray leaves the ground behind the eye.
  EXPECT_FALSE(view.groundPoint(PointF{352, -5000}, inverse, g));
  EXPECT_EQ(g.x, 0.0f);
  EXPECT_EQ(g.y, 0.0f);
  // Looking along the ground, the ray through the principal point is parallel to it.
  V3D level;
  level.setFocalLength(800);
  level.setDistance(10);
  Matrix4x4 along;  // exactly along the ground: camera y is world z
  along.set(1, 1, 0.0f);
  along.set(1, 2, 1.0f);
  along.set(2, 1, -1.0f);
  along.set(2, 2, 0.0f);
  level.setViewMatrix(along);
  EXPECT_FALSE(level.groundPoint(PointF{0, 0}, level.viewMatrix().adjugate(), g));
  Vec3 top;
  // Without a ground point under the foot, the methods that build on it fail too; the two step
  // methods report that as -1.
  EXPECT_FALSE(view.verticalPoint(PointF{352, -5000}, PointF{352, 100}, inverse, top));
  EXPECT_EQ(view.classifyStep(PointF{352, -5000}, 2.0f), -1);
  EXPECT_EQ(view.axisStepPixelSum(PointF{352, -5000}, 2.0f, view.viewMatrix(), inverse), -1);
}

TEST(V3D, VerticalPointStandsOnTheFoot) {
  V3D view;
  setUp(view, Camera{800, 1.0f, 352, 288, 5, 60, 3, 1});
  const Matrix4x4 inverse = view.viewMatrix().adjugate();
  const PointF foot = imageOf(view, Vec3(1, 2, 0));
  const PointF top = imageOf(view, Vec3(1, 2, 1.8f));
  Vec3 p;
  ASSERT_TRUE(view.verticalPoint(foot, top, inverse, p));
  EXPECT_NEAR(p.x, 1.0f, 1e-3);
  EXPECT_NEAR(p.y, 2.0f, 1e-3);
  EXPECT_NEAR(p.z, 1.8f, 1e-3);
}

TEST(V3D, PixelRoundingAndTheZeroGuards) {
  V3D view;
  view.setDistance(1.0f);
  // Adding a half and cutting toward zero gives both values: 10.5 becomes 11, and -10.7 becomes
  // -10.2 and then -10, not -11.
  const PixelPoint a = view.projectToPixel(Vec3(10.5f, -10.7f, 0.0f));
  EXPECT_EQ(a.x, 11);
  EXPECT_EQ(a.y, -10);
  // z = d: w becomes 1e-7, a very large coordinate, in both projections.
  const PointF far = view.projectToPoint(Vec3(1.0f, 0.0f, 1.0f));
  EXPECT_GT(far.X, 1e6f);
  const PixelPoint pixel = view.projectToPixel(Vec3(1.0f, 0.0f, 1.0f));
  EXPECT_GT(pixel.x, 1000000);
  // The quotient is far beyond an int, so the pixel stops at the largest one.
  const PixelPoint saturated = view.projectToPixel(Vec3(1e30f, 0.0f, 1.0f));
  EXPECT_EQ(saturated.x, 2147483647);
  const PointF h = view.projectHomogeneous(3.0f, 4.0f, 1.0f, 1.0f);  // w = 0
  EXPECT_EQ(h.X, 3.0f);
  EXPECT_EQ(h.Y, 0.0f);
}

TEST(V3D, UprightStepsAreClassified) {
  V3D view;
  setUp(view, Camera{800, 1.0f, 352, 288, 5, 60, 0, 1});
  EXPECT_EQ(view.classifyStep(PointF{352, 500}, 2.0f), 0);  // near the camera: long
  V3D flipped;
  setUp(flipped, Camera{800, -1.0f, 352, 288, 5, 60, 0, 1});  // image y upside down
  EXPECT_EQ(flipped.classifyStep(PointF{352, 100}, 2.0f), 3);
}

TEST(V3D, TiltSineKeepsAwayFromZeroWithItsSign) {
  EXPECT_FLOAT_EQ(calib::tiltSine(0.0f), 0.01f);
  // sin(-0.3) is -0.0052: the magnitude is raised to 0.01 and the sign stays. Zero counts as
  // positive.
  EXPECT_FLOAT_EQ(calib::tiltSine(-0.3f), -0.01f);
  EXPECT_NEAR(calib::tiltSine(30.0f), 0.5f, 1e-6);
  V3D view;
  setUp(view, Camera{800, 1.0f, 0, 0, 3, 0, 0, 1});
  EXPECT_FLOAT_EQ(view.distance(), 300.0f);  // height / (scale * 0.01)
  // Only the distance uses the raised sine; the matrix keeps the real tilt.
  EXPECT_NEAR(calib::tiltOf(view.viewMatrix()), 0.0f, 1e-4);
  setUp(view, Camera{800, 1.0f, 0, 0, 3, -0.3f, 0, 1});
  EXPECT_LT(view.distance(), 0.0f);
}

TEST(V3D, CopyCameraTakesEveryCameraValue) {
  V3D a, b;
  setUp(a, Camera{640, 1.1f, 300, 200, 7, 50, -4, 2});
  a.setParameterFixed(kParamRoll, true);
  b.copyCamera(a);
  EXPECT_EQ(b.focalLength(), 640.0f);
  EXPECT_EQ(b.aspect(), 1.1f);
  EXPECT_EQ(b.principalX(), 300.0f);
  EXPECT_EQ(b.distance(), a.distance());
  EXPECT_TRUE(b.isParameterFixed(kParamRoll));
  EXPECT_NEAR(calib::tiltOf(b.viewMatrix()), 50.0f, 1e-4);
  EXPECT_NEAR(calib::rollOf(b.viewMatrix()), -4.0f, 1e-4);
}

TEST(CameraImageRecord, FarPointsAndStepsOfACamera) {
  CameraImageRecord r;
  r.setIntrinsics(352, 288, 800.0f, 800.0f);
  r.update(5.0f, 60.0f, 0.0f);
  EXPECT_NEAR(r.distance(), 5.0f / std::sin(60.0 * M_PI / 180.0), 1e-4);
  // Roll 0: the step along x is horizontal, its image length L1 in result 4 through k.
  EXPECT_EQ(r.result(2), 0);  // -L1 sin 0
  EXPECT_LT(r.result(3), 0);  // -L1 cos 0
  r.update(0.5f, 60.0f, 0.0f);  // low camera: distance 50
  // 0.5 / sin 60 would be 0.58, but a camera this low gets 50.
  EXPECT_EQ(r.distance(), 50.0f);
  r.setIntrinsics(0, 0, 0.0f, 0.0f);
  r.update(5.0f, 60.0f, 0.0f);  // no focal length: nothing overflows
  EXPECT_EQ(r.result(14), 0);
}

}  // namespace
