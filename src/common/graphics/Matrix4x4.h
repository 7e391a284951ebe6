#pragma once
// Matrix4x4: a row-major 4x4 matrix of 32-bit floats (element (r, c) is number 4r + c) acting on
// column vectors, as the dome-position transform and the calibration's 3D scene use it (poses,
// rotations, products, perspective projection of points). Vec3 and Vec4 are the small vectors
// that go with it. No virtual operations: the matrix is 64 bytes of floats.

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  Vec3() = default;
  Vec3(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}
  // This minus (vx, vy, vz).
  Vec3 difference(float vx, float vy, float vz) const { return Vec3(x - vx, y - vy, z - vz); }
  // Subtracts (vx, vy, vz) in place.
  Vec3& subtract(float vx, float vy, float vz) {
    x -= vx;
    y -= vy;
    z -= vz;
    return *this;
  }
};

// A point (x, y, z) with w = 1.
struct Vec4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  Vec4() = default;
  Vec4(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}
  Vec4(float vx, float vy, float vz, float vw) : x(vx), y(vy), z(vz), w(vw) {}
};

class Matrix4x4 {
 public:
  // The identity.
  Matrix4x4();

  float* row(int r) { return m_m + 4 * r; }
  const float* row(int r) const { return m_m + 4 * r; }
  float at(int r, int c) const { return m_m[4 * r + c]; }
  void set(int r, int c, float value) { m_m[4 * r + c] = value; }
  const float* data() const { return m_m; }

  // out := the first three rows applied to (x, y, z, 1), each divided by the fourth row's result
  // (a fourth row result of 0 gives infinities, which the callers test for).
  void transformPoint(float* out, const float* in) const;
  Vec3 transformPoint(const Vec3& in) const;
  // out := the transpose.
  void transposed(Matrix4x4& out) const;
  // The upper-left 3x3 block := the transpose of Rz(c) * Ry(a) * Rx(b) for the angles in degrees;
  // the fourth row and column stay as they are.
  void setRotationDegrees(float a, float b, float c);
  // Translation (tx, ty, tz) in the fourth column, fourth row (0, 0, 0, 1), rotation as above.
  void setPose(float tx, float ty, float tz, float a, float b, float c);
  // out := this * other; `out` may be this or other. Returns out.
  Matrix4x4& multiply(Matrix4x4& out, const Matrix4x4& other) const;

  // ---- The calibration's operations (Matrix4x4Calibration.cpp) ----
  // The adjugate (the transposed cofactors): the inverse times the determinant, which the
  // perspective division of transformPoint cancels.
  Matrix4x4 adjugate() const;
  // The angles in degrees of a rotation that setRotationDegrees(a, b, c) built: angleX is b
  // (atan2(m6, m10)), angleY is a (atan2(-m2, sqrt(m0^2 + m1^2))), angleZ is c (atan2(m1, m0)).
  float angleX() const;
  float angleY() const;
  float angleZ() const;
  // Rebuild the rotation with one angle changed and the other two read back; the translation
  // stays.
  void setAngleX(float b);
  void setAngleY(float a);
  void setAngleZ(float c);
  // The identity with the translation t.
  static Matrix4x4 translation(const Vec3& t);
  // A copy without translation and perspective row (m3, m7, m11, m12, m13, m14 = 0, m15 = 1).
  Matrix4x4 rotationPart() const;
  // The full product with a homogeneous vector, without division.
  Vec4 transform(const Vec4& v) const;
  // A copy whose translation grows by m15 * t.
  Matrix4x4 translated(const Vec3& t) const;

 private:
  float m_m[16];
};
