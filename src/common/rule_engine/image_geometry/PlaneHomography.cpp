#include "common/rule_engine/image_geometry/PlaneHomography.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/rule_engine/image_geometry/MatrixTextHelpers.h"
#include "common/rule_engine/image_geometry/SaturatingArithmetic.h"

using geometry::Point32;

namespace {

constexpr float kDefaultHeight = 100.0f;
constexpr float kDefaultTilt = 90.0f;
// Below this sine of the tilt (or at a height up to 1) the viewing distance is fixed.
constexpr float kMinTiltSine = 0.01f;
constexpr float kFixedViewingDistance = 50.0f;
// From this horizon distance (pixels) on the camera counts as looking straight down.
constexpr std::int32_t kStraightDownHorizon = 10000;
// Distance of the scene point whose image stands for the vanishing point of a camera looking
// straight down.
constexpr float kFarAway = 100000.0f;
constexpr std::int64_t kOne = 65536;  // 1.0 in 16.16
// The scale forms' denominator counts the distance from the horizon in 1/65536 pixels, and
// their numerators the scale times that distance in 16.16 fixed point (so in units of 2^-32).
constexpr std::int64_t kDistanceUnit = 65536;
constexpr double kNumeratorUnit = 65536.0 * 65536.0;
// Bounds of the forms' terms: the linear terms stay within 2^57 for any 32-bit position, and
// the depth numerator times 2^32 stays within 128 bits.
constexpr std::int64_t kLinearTermLimit = std::int64_t{1} << 56;
constexpr std::int64_t kNumeratorLimit = std::int64_t{1} << 62;

std::int64_t truncateTerm(double value) { return geometry::truncateClamped(value, kLinearTermLimit); }
std::int64_t truncateNumerator(double value) { return geometry::truncateClamped(value, kNumeratorLimit); }

}  // namespace

C_VCDPlaneHomography::C_VCDPlaneHomography() {
  makeTransform(m_rotation, 0, 0, 0, 0, 0, 0);
  configure(kDefaultHeight, kDefaultTilt, 0.0f);
}

void C_VCDPlaneHomography::setImageCenter(float cx, float cy) {
  m_cx = cx;
  m_cy = cy;
}

void C_VCDPlaneHomography::setFocalLength(float fx, float fy) {
  m_fx = fx;
  m_fy = fy;
}

Point32 C_VCDPlaneHomography::project(float x, float y, float z) const {
  const auto coordinate = [](float along, float depth, float focal, float centre) {
    const float value = along / depth * focal + centre + 0.5f;
    if (std::isnan(value)) return kProjectionLimit;
    return static_cast<std::int32_t>(geometry::truncateClamped(value, kProjectionLimit));
  };
  const float depth = m_d - z;
  return {coordinate(x, depth, m_fx, m_cx), coordinate(y, depth, m_fy, m_cy)};
}

float C_VCDPlaneHomography::pixelDistance(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                          std::int32_t y1) {
  const double dx = static_cast<double>(x0) - x1;
  const double dy = static_cast<double>(y0) - y1;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

Point32 C_VCDPlaneHomography::imageOf(float x, float y, float z) const {
  float p[3] = {x, y, z};
  transformPoint(m_rotation, p, p);
  return project(p[0], p[1], p[2]);
}

// The derivatives of the map from image to ground at a pixel, and the horizon, from the
// plane homography: ground points (x, y, 0) map to pixels by H = [[fx r00 - cx r20,
// fx r01 - cx r21, cx d], [fy r10 - cy r20, fy r11 - cy r21, cy d], [-r20, -r21, d]] (r the
// rotation), and pixels back to the ground by G = H^-1, whose last row w(u, v) is the inverse
// camera depth: positive on the visible ground, 0 on the horizon.
struct C_VCDPlaneHomography::GroundPlane {
  double h[3][3] = {};  // ground to image
  double g[3][3] = {};  // image to ground
  double normal = 0;  // |(g20, g21)|: w divided by it is the signed distance from the horizon

  bool valid() const { return std::isfinite(normal) && normal > 0; }
  // Signed distance (pixels) of (u, v) from the horizon, positive on the ground side.
  double distance(double u, double v) const { return (g[2][0] * u + g[2][1] * v + g[2][2]) / normal; }
};

C_VCDPlaneHomography::GroundPlane C_VCDPlaneHomography::groundPlane() const {
  const auto r = [this](int row, int column) { return static_cast<double>(m_rotation[row * 4 + column]); };
  const double fx = m_fx, fy = m_fy, cx = m_cx, cy = m_cy, d = m_d;
  GroundPlane plane{{{fx * r(0, 0) - cx * r(2, 0), fx * r(0, 1) - cx * r(2, 1), cx * d},
                     {fy * r(1, 0) - cy * r(2, 0), fy * r(1, 1) - cy * r(2, 1), cy * d},
                     {-r(2, 0), -r(2, 1), d}}};
  const auto& h = plane.h;
  const double det = h[0][0] * (h[1][1] * h[2][2] - h[1][2] * h[2][1]) -
                     h[0][1] * (h[1][0] * h[2][2] - h[1][2] * h[2][0]) +
                     h[0][2] * (h[1][0] * h[2][1] - h[1][1] * h[2][0]);
  if (!std::isfinite(det) || det == 0) return plane;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The cofactor of h[j][i] over the determinant.
      const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
      plane.g[i][j] = (h[r0][c0] * h[r1][c1] - h[r0][c1] * h[r1][c0]) / det;
    }
  plane.normal = std::hypot(plane.g[2][0], plane.g[2][1]);
  return plane;
}

void C_VCDPlaneHomography::configure(float height, float tilt, float roll) {
  makeTransform(m_rotation, 0, 0, 0, 0, tilt - 90.0f, roll);
  const float tiltSine = std::sin(tilt * kDegreesToRadians);
  m_d = (tiltSine > kMinTiltSine && height > 1.0f) ? height / tiltSine : kFixedViewingDistance;

  // Pixel lengths of one ground unit at the ground origin: across, upright (in depth for a
  // camera looking down more than 45 degrees) and in depth.
  const auto length = [this](float x, float y, float z) {
    const Point32 plus = imageOf(x, y, z), minus = imageOf(-x, -y, -z);
    return pixelDistance(plus.x, plus.y, minus.x, minus.y);
  };
  const float l1 = length(0.5f, 0, 0);
  const float l3 = length(0, 0.5f, 0);
  const float l2 = tilt > 45.0f ? l3 : length(0, 0, 0.5f);

  const GroundPlane plane = groundPlane();
  // The ground origin's pixel is the image centre; its distance from the horizon.
  const double horizon = plane.valid() ? plane.distance(m_cx, m_cy) : 0;
  if (plane.valid() && std::isfinite(horizon) && horizon < kStraightDownHorizon)
    configureTilted(plane, l2);
  else
    configureStraightDown(l1, l2, l3);
}

// Every scale varies with the distance from the horizon: across the image row and for upright
// objects as 1 / distance, in depth as 1 / distance^2. The forms share one denominator, the
// distance from the horizon in 1/65536 pixels; their numerators are the scales at the ground
// origin (across and in depth exact from the homography, upright from the length l2 of half a
// ground unit up and down there) times the origin's distance from the horizon.
void C_VCDPlaneHomography::configureTilted(const GroundPlane& plane, float l2) {
  const auto& g = plane.g;
  const double horizon = plane.distance(m_cx, m_cy);
  ScaleForm form;
  form.a = truncateTerm(kDistanceUnit * g[2][0] / plane.normal);
  form.b = truncateTerm(kDistanceUnit * g[2][1] / plane.normal);
  form.c = truncateTerm(kDistanceUnit * g[2][2] / plane.normal);
  // The derivatives of the ground point by u and by v at the origin: G's first two columns
  // times the camera depth d (there the ground point is (0, 0) and w = 1 / d).
  const double d = m_d;
  const double acrossLength = std::hypot(g[0][0], g[1][0]);
  const double across = d * acrossLength;
  // In depth: the part of the derivative by v that is square to the row's ground direction.
  const double depth = acrossLength > 0 ? d * std::fabs(g[0][0] * g[1][1] - g[0][1] * g[1][0]) / acrossLength : 0;
  m_horizontal = form;
  m_horizontal.k = truncateNumerator(across * horizon * kNumeratorUnit);
  m_vertical = l2 > 0 ? form : ScaleForm{};
  m_vertical.k = l2 > 0 ? truncateNumerator(horizon / l2 * kNumeratorUnit) : 0;
  m_q = truncateNumerator(depth * horizon * horizon * static_cast<double>(kOne));
  m_s0 = 0;
  // The vanishing point of the ground straight ahead: the image of the far ground point in the
  // direction (-r20, -r21) along which the camera depth grows.
  const auto& h = plane.h;
  const double ahead[2] = {h[2][0], h[2][1]};
  const double w = h[2][0] * ahead[0] + h[2][1] * ahead[1];
  const auto pixel = [&](int row) {
    const double value = std::floor((h[row][0] * ahead[0] + h[row][1] * ahead[1]) / w + 0.5);
    return static_cast<std::int32_t>(geometry::truncateClamped(value, kProjectionLimit));
  };
  m_hx = pixel(0);
  m_hy = pixel(1);
}

// Looking almost straight down: every scale is constant.
void C_VCDPlaneHomography::configureStraightDown(float l1, float l2, float l3) {
  const auto constant = [](float pixels) {
    return ScaleForm{0, 0, std::int64_t{geometry::truncateToInt32(pixels)} * kDistanceUnit, kOne * kDistanceUnit};
  };
  m_horizontal = constant(l1);
  m_vertical = constant(l2);
  const Point32 h = imageOf(0, kFarAway, 0);
  m_hx = h.x;
  m_hy = h.y;
  m_q = 0;
  const std::int32_t depthLength = geometry::truncateToInt32(l3);
  m_s0 = depthLength != 0 ? static_cast<std::int32_t>(kOne / depthLength) : kNoFiniteScale;
}

std::int32_t C_VCDPlaneHomography::ScaleForm::at(std::int32_t x, std::int32_t y) const {
  return quotient(k, denominator(x, y));
}

std::int64_t C_VCDPlaneHomography::ScaleForm::denominator(std::int32_t x, std::int32_t y) const {
  return a * x + b * y + c;
}

// Within half a pixel of the horizon, or beyond it, a position has no finite scale.
std::int32_t C_VCDPlaneHomography::ScaleForm::quotient(std::int64_t numerator, std::int64_t denominator) {
  if (denominator <= kDistanceUnit / 2) return kNoFiniteScale;
  return geometry::saturateToInt32(numerator / denominator);
}

std::int32_t C_VCDPlaneHomography::horizontalScale(std::int32_t x, std::int32_t y) const {
  return m_horizontal.at(x, y);
}

std::int32_t C_VCDPlaneHomography::verticalScale(std::int32_t x, std::int32_t y) const {
  return m_vertical.at(x, y);
}

std::int32_t C_VCDPlaneHomography::horizontalScaled(std::int32_t x, std::int32_t y,
                                                    std::int32_t f) const {
  return geometry::saturatingMultiply(horizontalScale(x, y), f);
}

std::int32_t C_VCDPlaneHomography::verticalScaled(std::int32_t x, std::int32_t y,
                                                  std::int32_t f) const {
  return geometry::saturatingMultiply(verticalScale(x, y), f);
}

std::int32_t C_VCDPlaneHomography::areaScale(std::int32_t x, std::int32_t y,
                                             std::int32_t f) const {
  const std::int64_t cell = std::int64_t{horizontalScale(x, y) >> 8} * (verticalScale(x, y) >> 8);
  return geometry::saturatingMultiply(cell, f);
}

// q / distance^2 with the distance from the horizon in 1/65536 pixels: (q * 65536^2) / den^2.
std::int32_t C_VCDPlaneHomography::depthScale(std::int32_t x, std::int32_t y) const {
  if (m_s0 != 0) return m_s0;
  const std::int64_t den = m_horizontal.denominator(x, y);
  if (den <= kDistanceUnit / 2 || m_q < 1) return kNoFiniteScale;
  const __int128 square = static_cast<__int128>(den) * den;
  const __int128 scale = (static_cast<__int128>(m_q) * kDistanceUnit * kDistanceUnit) / square;
  return scale > geometry::kInt32Max ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(scale);
}

std::int32_t C_VCDPlaneHomography::depthScaled(std::int32_t x, std::int32_t y,
                                               std::int32_t f) const {
  return geometry::saturatingMultiply(depthScale(x, y), f);
}
