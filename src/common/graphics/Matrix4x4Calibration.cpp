// The operations of the 4x4 matrix that the calibration's 3D scene uses: the adjugate as the
// inverse of a view matrix, reading and setting single rotation angles, translations and the
// homogeneous product.

#include <cmath>

#include "common/graphics/Matrix4x4.h"

namespace {

const double kPi = 4.0 * std::atan(1.0);

float toDegrees(double radians) { return static_cast<float>(radians * 180.0 / kPi); }

// The determinant of m without row `row` and column `column`.
double minor3(const float* m, int row, int column) {
  // The kept indices stay in ascending order, which the cofactor signs rely on: leaving out row 1
  // gives r = {0, 2, 3}.
  int r[3], c[3];
  for (int i = 0, k = 0; i < 4; ++i)
    if (i != row) r[k++] = i;
  for (int j = 0, k = 0; j < 4; ++j)
    if (j != column) c[k++] = j;
  auto at = [m](int i, int j) { return static_cast<double>(m[4 * i + j]); };
  return at(r[0], c[0]) * (at(r[1], c[1]) * at(r[2], c[2]) - at(r[1], c[2]) * at(r[2], c[1])) -
         at(r[0], c[1]) * (at(r[1], c[0]) * at(r[2], c[2]) - at(r[1], c[2]) * at(r[2], c[0])) +
         at(r[0], c[2]) * (at(r[1], c[0]) * at(r[2], c[1]) - at(r[1], c[1]) * at(r[2], c[0]));
}

}  // namespace

// Nothing is divided, so a singular matrix still gives finite cofactors for ordinary input. For i
// = 0, j = 1 the minor without row 0 and column 1 is negated and stored in element 4, the mirrored
// place.
Matrix4x4 Matrix4x4::adjugate() const {
  Matrix4x4 out;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const double sign = (i + j) % 2 == 0 ? 1.0 : -1.0;
      out.m_m[4 * j + i] = static_cast<float>(sign * minor3(m_m, i, j));  // transposed
    }
  }
  return out;
}

float Matrix4x4::angleX() const { return toDegrees(std::atan2(m_m[6], m_m[10])); }

// The root is never negative, so the result stays within -90 to 90: a rotation built with a = 100
// reads back as 80, with the other two angles turned by 180.
float Matrix4x4::angleY() const {
  const double m0 = m_m[0], m1 = m_m[1];
  return toDegrees(std::atan2(-static_cast<double>(m_m[2]), std::sqrt(m0 * m0 + m1 * m1)));
}

float Matrix4x4::angleZ() const { return toDegrees(std::atan2(m_m[1], m_m[0])); }

// Both getters finish before the block is rewritten, so they read the old rotation. A scale in the
// block does not survive the rebuild.
void Matrix4x4::setAngleX(float b) { setRotationDegrees(angleY(), b, angleZ()); }

void Matrix4x4::setAngleY(float a) { setRotationDegrees(a, angleX(), angleZ()); }

void Matrix4x4::setAngleZ(float c) { setRotationDegrees(angleY(), angleX(), c); }

Matrix4x4 Matrix4x4::translation(const Vec3& t) {
  Matrix4x4 m;
  m.m_m[3] = t.x;
  m.m_m[7] = t.y;
  m.m_m[11] = t.z;
  return m;
}

Matrix4x4 Matrix4x4::rotationPart() const {
  Matrix4x4 m = *this;
  m.m_m[3] = m.m_m[7] = m.m_m[11] = 0.0f;
  m.m_m[12] = m.m_m[13] = m.m_m[14] = 0.0f;
  m.m_m[15] = 1.0f;
  return m;
}

Vec4 Matrix4x4::transform(const Vec4& v) const {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4];
  for (int r = 0; r < 4; ++r) {
    double sum = 0.0;
    for (int k = 0; k < 4; ++k) sum += static_cast<double>(m_m[4 * r + k]) * in[k];
    out[r] = static_cast<float>(sum);
  }
  return Vec4(out[0], out[1], out[2], out[3]);
}

Matrix4x4 Matrix4x4::translated(const Vec3& t) const {
  Matrix4x4 m = *this;
  // Weighting by m15 makes the shift come out as t after the perspective division when the rest of
  // the fourth row is 0: with m15 = 2 and t.x = 3, 6 is added and 6 / 2 = 3.
  m.m_m[3] += m.m_m[15] * t.x;
  m.m_m[7] += m.m_m[15] * t.y;
  m.m_m[11] += m.m_m[15] * t.z;
  return m;
}
