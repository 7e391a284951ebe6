// The 4x4 matrices and the dome-position transform: rotations, poses and products against numpy
// in double precision, the mapping between two head positions and its inverse, the rounding of
// shape points, and positions that give no mapping.
#include "common/graphics/HomoTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <type_traits>
#include <vector>

#include "common/vcd/stream/VCDObjectShape.h"
#include "support/python_reference.h"

namespace {

constexpr float kTan10 = 0.17632698f;

C_VCDDomeInfo dome(std::uint16_t pan, std::uint16_t tilt, std::uint16_t focal) {
  C_VCDDomeInfo d;
  d.flags = kVcdDomeThreeValuesFlag;
  d.values[0] = pan;
  d.values[1] = tilt;
  d.values[2] = focal;
  return d;
}

HomoTransform between(const C_VCDDomeInfo& reference, const C_VCDDomeInfo& current, float w = 704, float h = 576) {
  HomoTransform t;
  t.setImageSize(w, h);
  t.setDomePositions(&reference, &current);
  return t;
}

// Within float precision of a value of that size.
void expectClose(double ours, double reference, const std::string& what) {
  EXPECT_NEAR(ours, reference, 2e-5 * std::max(1.0, std::fabs(reference))) << what;
}

TEST(Matrix4x4, StartsAsTheIdentityAndMultipliesIntoItsOperands) {
  Matrix4x4 m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.at(r, c), r == c ? 1.0f : 0.0f);
  m.setPose(1, 2, 3, 30, 40, 50);
  const float origin[3] = {0, 0, 0};
  float out[3];
  m.transformPoint(out, origin);  // the translation stays in the fourth column
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[1], 2.0f);
  EXPECT_FLOAT_EQ(out[2], 3.0f);
  Matrix4x4 t;
  m.transposed(t);
  EXPECT_EQ(t.at(3, 0), 1.0f);
  EXPECT_EQ(t.row(0)[3], 0.0f);
  // The rotation block of a pose is orthonormal: m * transpose(m) over the block is the identity.
  Matrix4x4 rotation;
  rotation.setRotationDegrees(30, 40, 50);
  Matrix4x4 rotationT;
  rotation.transposed(rotationT);
  rotation.multiply(rotation, rotationT);  // into its own operand
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(rotation.at(r, c), r == c ? 1.0f : 0.0f, 1e-6f);
  // setRotationDegrees leaves the fourth row and column alone.
  m.set(3, 0, 7.0f);
  m.setRotationDegrees(10, 0, 0);
  EXPECT_EQ(m.at(3, 0), 7.0f);
  EXPECT_EQ(m.at(0, 3), 1.0f);
  EXPECT_FLOAT_EQ(m.at(0, 2), -std::sin(10.0f * 0.017453292f));
}

TEST(Matrix4x4, RotationsPosesAndProductsAgreeWithNumpy) {
  std::mt19937 random(20);
  std::uniform_real_distribution<float> angle(-400.0f, 400.0f);
  std::uniform_real_distribution<float> offset(-100.0f, 100.0f);
  struct Pose {
    float v[6];
  };
  std::vector<Pose> poses;
  std::ostringstream input;
  input.precision(9);
  for (int i = 0; i < 40; ++i) {
    Pose p{{offset(random), offset(random), offset(random), angle(random), angle(random), angle(random)}};
    poses.push_back(p);
    input << "rotation " << p.v[3] << ' ' << p.v[4] << ' ' << p.v[5] << '\n';
    input << "pose";
    for (float v : p.v) input << ' ' << v;
    input << " 3.5 -2 10\n";
  }
  for (int i = 0; i + 1 < 40; i += 2) {
    input << "product";
    for (float v : poses[i].v) input << ' ' << v;
    for (float v : poses[i + 1].v) input << ' ' << v;
    input << '\n';
  }
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/common/graphics/transform_reference.py"),
                           input.str());
  std::istringstream expected(reference.output);
  double value = 0;
  for (const Pose& p : poses) {
    Matrix4x4 m;
    m.setRotationDegrees(p.v[3], p.v[4], p.v[5]);
    for (int k = 0; k < 9; ++k) {
      ASSERT_TRUE(expected >> value);
      expectClose(m.at(k / 3, k % 3), value, "rotation");
    }
    m.setPose(p.v[0], p.v[1], p.v[2], p.v[3], p.v[4], p.v[5]);
    const Vec3 q = m.transformPoint(Vec3(3.5f, -2.0f, 10.0f));
    for (float ours : {q.x, q.y, q.z}) {
      ASSERT_TRUE(expected >> value);
      expectClose(ours, value, "pose");
    }
  }
  for (std::size_t i = 0; i + 1 < poses.size(); i += 2) {
    Matrix4x4 a;
    Matrix4x4 b;
    a.setPose(poses[i].v[0], poses[i].v[1], poses[i].v[2], poses[i].v[3], poses[i].v[4], poses[i].v[5]);
    b.setPose(poses[i + 1].v[0], poses[i + 1].v[1], poses[i + 1].v[2], poses[i + 1].v[3], poses[i + 1].v[4],
              poses[i + 1].v[5]);
    Matrix4x4 product;
    a.multiply(product, b);
    for (int k = 0; k < 16; ++k) {
      ASSERT_TRUE(expected >> value);
      EXPECT_NEAR(product.data()[k], value, 2e-4) << "product element " << k;
    }
  }
}

// A point seen at a reference position and the position it is mapped to, and its line of the
// numpy reference's input.
struct DomeCase {
  C_VCDDomeInfo reference, current;
  float x, y;
};
void writeDomeCase(std::ostream& out, const DomeCase& c) {
  out << "dome 704 576 " << c.reference.values[0] << ' ' << c.reference.values[1] << ' ' << c.reference.values[2]
      << ' ' << c.current.values[0] << ' ' << c.current.values[1] << ' ' << c.current.values[2] << ' ' << c.x << ' '
      << c.y << '\n';
}

TEST(HomoTransform, TheDomeMappingAndItsInverseAgreeWithNumpy) {
  std::mt19937 random(8);
  std::uniform_int_distribution<int> pan(0, 36000);
  std::uniform_int_distribution<int> turn(-3000, 3000);
  std::uniform_int_distribution<int> tilt(0, 4500);
  std::uniform_int_distribution<int> focal(40, 400);
  std::uniform_real_distribution<float> coordinate(0.0f, 704.0f);
  std::vector<DomeCase> cases;
  std::ostringstream input;
  input.precision(9);
  for (int i = 0; i < 60; ++i) {
    const int p = pan(random);
    const int t = tilt(random);
    DomeCase c{dome(static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(focal(random))),
           dome(static_cast<std::uint16_t>(std::clamp(p + turn(random), 0, 65535)),
                static_cast<std::uint16_t>(std::clamp(t + turn(random) / 2, 0, 9000)),
                static_cast<std::uint16_t>(focal(random))),
           coordinate(random), coordinate(random) * 576.0f / 704.0f};
    cases.push_back(c);
    writeDomeCase(input, c);
  }
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/common/graphics/transform_reference.py"),
                           input.str());
  std::istringstream expected(reference.output);
  for (const DomeCase& c : cases) {
    HomoTransform t = between(c.reference, c.current);
    double x = 0, y = 0, bx = 0, by = 0, depth = 0;
    ASSERT_TRUE(expected >> x >> y >> bx >> by >> depth);
    ASSERT_GT(depth, 0.0);  // turns of at most 30 degrees keep every image point in front
    float ox = c.x;
    float oy = c.y;
    t.toCurrent(ox, oy);
    // Points far out (near the horizon of the other position) magnify the float error.
    const double scale = std::max({1.0, std::fabs(x - 352), std::fabs(y - 288)});
    EXPECT_NEAR(ox, x, 1e-4 * scale) << c.current.values[0] << " from " << c.reference.values[0];
    EXPECT_NEAR(oy, y, 1e-4 * scale);
    t.toReference(ox, oy);
    EXPECT_NEAR(ox, c.x, 1e-3 * scale);
    EXPECT_NEAR(oy, c.y, 1e-3 * scale);
    // Forward times inverse is the identity, within float rounding of the terms summed (the
    // focal lengths make some terms large).
    Matrix4x4 product;
    t.forward().multiply(product, t.inverse());
    for (int r = 0; r < 4; ++r) {
      for (int k = 0; k < 4; ++k) {
        double terms = 0;
        for (int j = 0; j < 4; ++j) terms += std::fabs(t.forward().at(r, j) * t.inverse().at(j, k));
        EXPECT_NEAR(product.at(r, k), r == k ? 1.0f : 0.0f, 1e-6 + 2e-5 * terms) << r << "," << k;
      }
    }
  }
}

// After a turn of up to half a circle, a direction behind the camera at the current position is
// answered false and left where it was, never mirrored through the centre into the image; the
// directions in front land where numpy puts them.
TEST(HomoTransform, ADirectionBehindTheCameraHasNoImage) {
  std::mt19937 random(9);
  std::uniform_int_distribution<int> turn(-18000, 18000);
  std::uniform_int_distribution<int> focal(30, 200);
  std::uniform_real_distribution<float> coordinate(0.0f, 704.0f);
  // A pan from 0 to 180 degrees, then turns about a head looking back.
  std::vector<DomeCase> cases{{dome(0, 0, 100), dome(18000, 0, 100), 400.0f, 300.0f}};
  for (int i = 0; i < 300; ++i) {
    const auto f = static_cast<std::uint16_t>(focal(random));
    const auto pan = static_cast<std::uint16_t>(18000 + turn(random));
    const auto tilt = static_cast<std::uint16_t>(std::clamp(2000 + turn(random) / 2, 0, 9000));
    cases.push_back(DomeCase{dome(18000, 2000, f), dome(pan, tilt, f), coordinate(random), coordinate(random) * 576.0f / 704.0f});
  }
  std::ostringstream input;
  input.precision(9);
  for (const DomeCase& c : cases) writeDomeCase(input, c);
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/common/graphics/transform_reference.py"),
                           input.str());
  std::istringstream expected(reference.output);
  int behind = 0;
  int inFront = 0;
  for (const DomeCase& c : cases) {
    double x = 0, y = 0, bx = 0, by = 0, depth = 0;
    ASSERT_TRUE(expected >> x >> y >> bx >> by >> depth);
    HomoTransform t = between(c.reference, c.current);
    float ox = c.x;
    float oy = c.y;
    const bool mapped = t.toCurrent(ox, oy);
    C_VCDObjectShape shape;
    shape.centre = {static_cast<std::int32_t>(c.x), static_cast<std::int32_t>(c.y)};
    shape.boxMin = shape.centre;
    shape.boxMax = shape.centre;
    shape.basePoint = shape.centre;
    const C_VCDObjectShape before = shape;
    // Directions near the horizon (depth near 0) are left to float rounding.
    if (std::fabs(depth) < 0.02) continue;
    if (depth < 0) {
      ++behind;
      EXPECT_FALSE(mapped) << c.current.values[0] << " at " << c.x << "," << c.y;
      EXPECT_EQ(ox, c.x);
      EXPECT_EQ(oy, c.y);
      EXPECT_FALSE(t.shapeToCurrent(shape));
      EXPECT_EQ(shape.centre, before.centre);
    } else {
      ++inFront;
      EXPECT_TRUE(mapped) << c.current.values[0] << " at " << c.x << "," << c.y;
      const double scale = std::max({1.0, std::fabs(x - 352), std::fabs(y - 288)});
      EXPECT_NEAR(ox, x, 1e-3 * scale);
      EXPECT_NEAR(oy, y, 1e-3 * scale);
    }
  }
  EXPECT_GT(behind, 50);
  EXPECT_GT(inFront, 50);
}

TEST(HomoTransform, PanTiltAndZoomMoveTheImageAsTheCameraTurns) {
  struct Case {
    C_VCDDomeInfo current;
    float x, y;  // where the reference image's centre lands
  };
  const float f = 704.0f;  // focal word 100: the image width
  for (const Case& c : {Case{dome(1000, 0, 100), 352.0f - f * kTan10, 288.0f},
                        Case{dome(0, 1000, 100), 352.0f, 288.0f - f * kTan10}, Case{dome(0, 0, 100), 352.0f, 288.0f}}) {
    HomoTransform t = between(dome(0, 0, 100), c.current);
    float x = 352.0f;
    float y = 288.0f;
    t.toCurrent(x, y);
    EXPECT_NEAR(x, c.x, 1e-3f);
    EXPECT_NEAR(y, c.y, 1e-3f);
  }
  // A zoom from 100 to 200 doubles each point's distance from the centre.
  HomoTransform zoom = between(dome(500, 700, 100), dome(500, 700, 200));
  float x = 402.0f;
  float y = 258.0f;
  zoom.toCurrent(x, y);
  EXPECT_NEAR(x, 452.0f, 1e-3f);
  EXPECT_NEAR(y, 228.0f, 1e-3f);
}

TEST(HomoTransform, ShapePointsAreRoundedHalfUpAndTowardZeroBelowIt) {
  // A zoom by 1.7 about the centre (1, 1): x -> (x - 1) * 1.7 + 1.
  HomoTransform t = between(dome(0, 0, 100), dome(0, 0, 170), 2.0f, 2.0f);
  C_VCDObjectShape shape;
  shape.centre = {3, 4};       // 4.4, 6.1
  shape.boxMin = {-1, 0};      // -2.4 -> -1.9 truncates to -1; -0.7 -> 0
  shape.boxMax = {4, 5};       // 6.1, 7.8
  shape.basePoint = {2, 2};    // 2.7
  shape.startPoint = {9, 9};   // not a mapped point
  shape.points[0] = {9, 9};
  t.shapeToCurrent(shape);
  EXPECT_EQ(shape.centre, (VCDPoint{4, 6}));
  EXPECT_EQ(shape.boxMin, (VCDPoint{-1, 0}));
  EXPECT_EQ(shape.boxMax, (VCDPoint{6, 8}));
  EXPECT_EQ(shape.basePoint, (VCDPoint{3, 3}));
  EXPECT_EQ(shape.startPoint, (VCDPoint{9, 9}));
  EXPECT_EQ(shape.points[0], (VCDPoint{9, 9}));
  t.shapeToReference(shape);
  EXPECT_EQ(shape.centre, (VCDPoint{3, 4}));
}

TEST(HomoTransform, PositionsWithoutAFocalLengthOrImageGiveNoMapping) {
  struct Case {
    C_VCDDomeInfo reference, current;
    float width;
  };
  for (const Case& c : {Case{dome(0, 0, 0), dome(1000, 0, 100), 704}, Case{dome(0, 0, 100), dome(1000, 0, 0), 704},
                        Case{dome(0, 0, 100), dome(1000, 500, 150), 0}}) {
    HomoTransform t = between(c.reference, c.current, c.width);
    float x = 10.0f;
    float y = 20.0f;
    t.toCurrent(x, y);
    t.toReference(x, y);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 20.0f);
  }
  HomoTransform unset;
  unset.setImageSize(704, 576);
  unset.setDomePositions(nullptr, nullptr);
  float x = 5.0f;
  float y = 6.0f;
  unset.toCurrent(x, y);
  EXPECT_EQ(x, 5.0f);
}

TEST(HomoTransform, APointWithoutAnImageAtTheOtherPositionStaysWhereItIs) {
  // A direction in the plane through the centre perpendicular to the image (q.z = 0).
  Matrix4x4 flat;
  flat.set(2, 2, 0.0f);
  float x = 352.0f;
  float y = 288.0f;
  EXPECT_FALSE(HomoTransform::mapPoint(flat, 352.0f, 288.0f, x, y));
  EXPECT_EQ(x, 352.0f);
  EXPECT_EQ(y, 288.0f);
  // Turned by 90 degrees the reference centre lies (nearly) there: finite or unchanged.
  HomoTransform t = between(dome(0, 0, 100), dome(9000, 0, 100));
  t.toCurrent(x, y);
  EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
  // Extreme records and points: every result is finite.
  for (std::uint16_t word : {std::uint16_t{1}, std::uint16_t{9000}, std::uint16_t{18000}, std::uint16_t{65535}}) {
    HomoTransform e = between(dome(word, word, word), dome(65535 - word, word / 3, 1));
    for (float p : {-1e30f, -5000.0f, 0.0f, 352.0f, 1e6f, 3e38f}) {
      float px = p;
      float py = -p;
      e.toCurrent(px, py);
      EXPECT_TRUE(std::isfinite(px) && std::isfinite(py)) << word << " at " << p;
      C_VCDObjectShape shape;
      shape.centre = {2147483647, -2147483647};
      e.shapeToCurrent(shape);  // held inside the 32-bit range
    }
  }
}

TEST(HomographyTransformIfc, TheBaseDoesNothingAndOwnersDeleteThroughIt) {
  static_assert(std::has_virtual_destructor_v<HomographyTransformIfc>);
  std::unique_ptr<HomographyTransformIfc> base = std::make_unique<HomographyTransformIfc>();
  float x = 1.0f;
  float y = 2.0f;
  base->setImageSize(10, 10);
  base->toCurrent(x, y);
  EXPECT_EQ(x, 1.0f);
  base = std::make_unique<HomoTransform>();
  base->setImageSize(704, 576);
  const C_VCDDomeInfo a = dome(0, 0, 100);
  const C_VCDDomeInfo b = dome(0, 0, 200);
  base->setDomePositions(&a, &b);
  x = 452.0f;
  base->toCurrent(x, y);
  EXPECT_NEAR(x, 552.0f, 1e-3f);
}

}  // namespace
