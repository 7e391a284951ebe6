/*
 * Builds rotation and pose matrices, then transposes, multiplies and applies them to points. The
 * rotation arithmetic comes from makeTransform and the point mapping from the free transformPoint;
 * the class adds the storage. Products and transposes read their operands in full before the
 * output changes, so a chain can accumulate in one matrix.
 */
#include "common/graphics/Matrix4x4.h"

#include "common/rule_engine/image_geometry/MatrixTextHelpers.h"

Matrix4x4::Matrix4x4() : m_m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

void Matrix4x4::transformPoint(float* out, const float* in) const { ::transformPoint(m_m, out, in); }

Vec3 Matrix4x4::transformPoint(const Vec3& in) const {
  const float p[3] = {in.x, in.y, in.z};
  float q[3];
  ::transformPoint(m_m, q, p);
  return Vec3(q[0], q[1], q[2]);
}

void Matrix4x4::transposed(Matrix4x4& out) const {
  // The copy lets `out` be this matrix; otherwise element 1 would be overwritten before element 4
  // reads it.
  const Matrix4x4 source = *this;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out.m_m[4 * r + c] = source.m_m[4 * c + r];
  }
}

void Matrix4x4::setRotationDegrees(float a, float b, float c) {
  // The world state's pose transform writes the same rotation block; only it is taken over.
  float pose[16];
  makeTransform(pose, 0.0f, 0.0f, 0.0f, a, b, c);
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) m_m[4 * r + k] = pose[4 * r + k];
  }
}

void Matrix4x4::setPose(float tx, float ty, float tz, float a, float b, float c) { makeTransform(m_m, tx, ty, tz, a, b, c); }

Matrix4x4& Matrix4x4::multiply(Matrix4x4& out, const Matrix4x4& other) const {
  float product[16];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += m_m[4 * r + k] * other.m_m[4 * k + c];
      product[4 * r + c] = sum;
    }
  }
  for (int i = 0; i < 16; ++i) out.m_m[i] = product[i];
  return out;
}
