#pragma once
// The small vector helpers of the calibration scene on the overlay framework's Vec3: sums,
// scaling, products and lengths, in single precision.

#include <cmath>

#include "common/graphics/Matrix4x4.h"

namespace calib {

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vec3 operator*(const Vec3& a, float s) { return Vec3(a.x * s, a.y * s, a.z * s); }
inline Vec3 operator*(float s, const Vec3& a) { return a * s; }
inline Vec3 operator/(const Vec3& a, float s) { return Vec3(a.x / s, a.y / s, a.z / s); }
inline float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float length(const Vec3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// (x + dx, y + dy, z + dz).
inline Vec3 plus(const Vec3& a, float dx, float dy, float dz) { return Vec3(a.x + dx, a.y + dy, a.z + dz); }
// Divides a by s in place and returns a copy of the result.
inline Vec3 divideInPlace(Vec3& a, float s) {
  a = a / s;
  return a;
}
inline Vec3 zeroVector() { return Vec3(0.0f, 0.0f, 0.0f); }
inline bool isFinite(const Vec3& a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }

}  // namespace calib
