// Small 2-D and 3-D vector operations of the route construction: vectors of doubles, built from
// and rounded back to the 16- and 32-bit integer points of the image, with the usual products,
// and two integer constructions on 16-bit points (the homogeneous line through two points and
// the foot of a perpendicular).
#pragma once

#include <cmath>
#include <cstdint>

namespace geometry {

struct Point16 {
  std::int16_t x = 0;
  std::int16_t y = 0;
};

struct Point32 {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct Triple32 {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;
};

struct Vec2d {
  double x = 0;
  double y = 0;

  Vec2d() = default;
  Vec2d(double vx, double vy) : x(vx), y(vy) {}
  explicit Vec2d(Point16 p) : x(p.x), y(p.y) {}
  explicit Vec2d(Point32 p) : x(p.x), y(p.y) {}
};

struct Vec3d {
  double x = 0;
  double y = 0;
  double z = 0;

  Vec3d() = default;
  Vec3d(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}
  explicit Vec3d(Triple32 t) : x(t.x), y(t.y), z(t.z) {}
};

inline Vec2d operator+(Vec2d a, Vec2d b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2d operator-(Vec2d a, Vec2d b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2d operator*(Vec2d a, double s) { return {a.x * s, a.y * s}; }
inline Vec2d operator*(double s, Vec2d a) { return a * s; }
inline double dot(Vec2d a, Vec2d b) { return a.x * b.x + a.y * b.y; }
inline double squaredLength(Vec2d a) { return dot(a, a); }
// The 2-D cross product a.x * b.y - a.y * b.x.
inline double cross(Vec2d a, Vec2d b) { return a.x * b.y - a.y * b.x; }
// (-y, x): a turned by a quarter turn.
inline Vec2d perpendicular(Vec2d a) { return {-a.y, a.x}; }

inline Vec3d operator+(Vec3d a, Vec3d b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3d operator-(Vec3d a, Vec3d b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3d operator*(Vec3d a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3d operator*(double s, Vec3d a) { return a * s; }
inline double dot(Vec3d a, Vec3d b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double squaredLength(Vec3d a) { return dot(a, a); }
inline Vec3d cross(Vec3d a, Vec3d b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The cross product with b taken as (b.x, b.y, 0).
inline Vec3d cross(Vec3d a, Vec2d b) { return cross(a, Vec3d(b.x, b.y, 0.0)); }

inline double inverseSqrt(double v) { return 1.0 / std::sqrt(v); }

// floor(v + 0.5) of each component, clamped to the 16-bit or 32-bit range.
Point16 roundToPoint16(Vec2d v);
Point32 roundToPoint32(Vec2d v);
// Each component truncated toward zero, clamped to the 32-bit range.
Triple32 truncateToTriple32(Vec3d v);

// The homogeneous line through two points: (y1 - y2, x2 - x1, x1 * y2 - x2 * y1). Products are
// formed in 64 bits; with 16-bit points every component fits 32 bits.
Triple32 homogeneousLine(Point16 a, Point16 b);
// The foot of the perpendicular from p to the line through a and b, each coordinate rounded by
// adding half the squared length of b - a before the integer division; p itself when a and b
// coincide.
Point32 footOfPerpendicular(Point16 p, Point16 a, Point16 b);

}  // namespace geometry
