// The calibration's operations of the 4x4 matrix: the adjugate and the rotations against numpy,
// the angle readers and setters, translations and the homogeneous product.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "common/graphics/Matrix4x4.h"
#include "support/python_reference.h"

namespace {

// Element i goes to row i / 4 and column i % 4, so v[6] lands at (1, 2).
Matrix4x4 fromRows(const float (&v)[16]) {
  Matrix4x4 m;
  for (int i = 0; i < 16; ++i) m.set(i / 4, i % 4, v[i]);
  return m;
}

// The angles follow setPose's argument order, not X, Y, Z: as the readers below show, roll comes
// back from angleY, b from angleX and c from angleZ. The translation is d along z only.
Matrix4x4 viewMatrix(float roll, float b, float c, float d) {
  Matrix4x4 m;
  m.setPose(0.0f, 0.0f, d, roll, b, c);
  return m;
}

TEST(Matrix4x4Calibration, AdjugateAndRotationsMatchNumpy) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-3.0f, 3.0f);
  std::vector<Matrix4x4> matrices = {viewMatrix(3, -30, 0, 12.5f), viewMatrix(-17, -80, 40, 300)};
  // Random elements fill the fourth row too, so the adjugate is also checked on matrices that are
  // not poses.
  for (int k = 0; k < 4; ++k) {
    float v[16];
    for (float& x : v) x = value(random);
    matrices.push_back(fromRows(v));
  }
  const float angles[][3] = {{0, 0, 0}, {3, -30, 0}, {-20, -89, 45}, {12.5f, -1, -45}, {90, 45, 180}};
  std::ostringstream in;
  // Nine significant digits carry a float through text unchanged, so numpy starts from the same
  // values.
  in.precision(9);
  for (const Matrix4x4& m : matrices) {
    in << "adj";
    for (int i = 0; i < 16; ++i) in << ' ' << m.data()[i];
    in << '\n';
  }
  // The results are read back in this order, adjugates first and then rotations; both read loops
  // depend on it.
  for (const auto& a : angles) in << "rot " << a[0] << ' ' << a[1] << ' ' << a[2] << '\n';
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/common/graphics/matrix_reference.py"),
                           in.str());
  std::istringstream out(reference.output);
  for (const Matrix4x4& m : matrices) {
    const Matrix4x4 adj = m.adjugate();
    // The tolerance grows with the largest reference element: if that is 300, each element may
    // differ by about 0.003.
    double scale = 0;
    std::vector<double> want(16);
    for (double& w : want) {
      out >> w;
      scale = std::max(scale, std::fabs(w));
    }
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(adj.data()[i], want[static_cast<std::size_t>(i)], 1e-5 * scale + 1e-6) << i;
  }
  for (const auto& a : angles) {
    Matrix4x4 r;
    r.setRotationDegrees(a[0], a[1], a[2]);
    for (int i = 0; i < 16; ++i) {
      double w = 0;
      out >> w;
      EXPECT_NEAR(r.data()[i], w, 2e-6) << a[0] << ' ' << a[1] << ' ' << a[2] << " element " << i;
    }
  }
  // A failed read leaves 0, which could pass for an expected zero. The stream stays failed, so
  // this one check covers every read above.
  ASSERT_TRUE(out) << reference.output;
}

TEST(Matrix4x4Calibration, AdjugateInvertsAViewMatrixUpToThePerspectiveDivision) {
  const Matrix4x4 v = viewMatrix(3, -30, 10, 12.5f);
  const Matrix4x4 inverse = v.adjugate();
  const Vec3 p(1.5f, -2.0f, 0.25f);
  // An adjugate is the inverse times the determinant. A rotation with a translation has
  // determinant 1, so going there and back returns p.
  const Vec3 back = inverse.transformPoint(v.transformPoint(p));
  EXPECT_NEAR(back.x, p.x, 1e-5);
  EXPECT_NEAR(back.y, p.y, 1e-5);
  EXPECT_NEAR(back.z, p.z, 1e-5);
}

TEST(Matrix4x4Calibration, AnglesReadBackAndSetOneAtATime) {
  for (float roll : {-20.0f, -3.0f, 0.0f, 18.0f}) {
    for (float b : {-89.0f, -60.0f, -30.0f, 0.0f}) {
      for (float c : {-45.0f, 0.0f, 30.0f}) {
        Matrix4x4 m = viewMatrix(roll, b, c, 7.0f);
        EXPECT_NEAR(m.angleX(), b, 1e-3);
        EXPECT_NEAR(m.angleY(), roll, 1e-3);
        EXPECT_NEAR(m.angleZ(), c, 1e-3);
        m.setAngleX(-10.0f);
        EXPECT_NEAR(m.angleX(), -10.0f, 1e-3);
        EXPECT_NEAR(m.angleY(), roll, 1e-3);
        EXPECT_NEAR(m.angleZ(), c, 1e-3);
        // These setters work on the matrix that setAngleX already changed, so the last angleX
        // check shows that they keep its -10.
        m.setAngleY(5.0f);
        m.setAngleZ(-7.0f);
        EXPECT_NEAR(m.angleY(), 5.0f, 1e-3);
        EXPECT_NEAR(m.angleZ(), -7.0f, 1e-3);
        EXPECT_NEAR(m.angleX(), -10.0f, 1e-3);
        EXPECT_EQ(m.at(2, 3), 7.0f);  // translation kept
      }
    }
  }
}

TEST(Matrix4x4Calibration, TranslationsRotationPartAndHomogeneousProduct) {
  const Matrix4x4 t = Matrix4x4::translation(Vec3(1, 2, 3));
  EXPECT_EQ(t.at(0, 3), 1.0f);
  EXPECT_EQ(t.at(2, 3), 3.0f);
  EXPECT_EQ(t.at(0, 0), 1.0f);
  Matrix4x4 m = viewMatrix(5, -40, 0, 9.0f);
  // A nonzero fourth row shows that rotationPart resets that row as well as the translation.
  m.set(3, 0, 0.5f);
  const Matrix4x4 r = m.rotationPart();
  EXPECT_EQ(r.at(2, 3), 0.0f);
  EXPECT_EQ(r.at(3, 0), 0.0f);
  EXPECT_EQ(r.at(3, 3), 1.0f);
  EXPECT_EQ(r.at(1, 1), m.at(1, 1));
  const Vec4 v = t.transform(Vec4(1, 1, 1, 0));  // a direction: no translation
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.w, 0.0f);
  // The translation is scaled by w = 2: x is 1 + 1 * 2 = 3 and z is 1 + 3 * 2 = 7.
  const Vec4 p = t.transform(Vec4(1, 1, 1, 2));
  EXPECT_EQ(p.x, 3.0f);
  EXPECT_EQ(p.z, 7.0f);
  Matrix4x4 h = Matrix4x4::translation(Vec3(1, 0, 0));
  // The 2 tells the order of the product: the new translation times h gives 1 + 1 * 2 = 3, while h
  // times the translation would give 1 + 1 = 2.
  h.set(3, 3, 2.0f);
  EXPECT_EQ(h.translated(Vec3(1, 1, 1)).at(0, 3), 3.0f);
}

}  // namespace
