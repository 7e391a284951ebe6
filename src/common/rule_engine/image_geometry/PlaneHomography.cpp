#include "common/rule_engine/image_geometry/PlaneHomography.h"

#include <cmath>
#include <cstdlib>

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
// Distance of the scene points whose images give the vanishing points.
constexpr float kFarAway = 100000.0f;
constexpr std::int64_t kOne = 65536;  // 1.0 in 16.16
// |oy| above this uses the first-order depth scale.
constexpr std::int32_t kNearHorizonOffset = 200;
// Bound of the depth numerator, so that q * 65536 stays within 64 bits.
constexpr std::int64_t kDepthNumeratorLimit = std::int64_t{1} << 40;
constexpr std::int64_t kLinearTermLimit = std::int64_t{1} << 56;

std::int64_t truncateTerm(double value) { return geometry::truncateClamped(value, kLinearTermLimit); }

// |v| rounded to an integer (NaN counts as 0).
std::int64_t roundedMagnitude(float v) {
  const double magnitude = std::fabs(static_cast<double>(v));
  if (std::isnan(magnitude)) return 0;
  return std::llround(std::fmin(magnitude, 1e9));
}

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

void C_VCDPlaneHomography::configure(float height, float tilt, float roll) {
  makeTransform(m_rotation, 0, 0, 0, 0, tilt - 90.0f, roll);
  const float tiltSine = std::sin(tilt * kDegreesToRadians);
  m_d = (tiltSine > kMinTiltSine && height > 1.0f) ? height / tiltSine : kFixedViewingDistance;

  const Point32 h = imageOf(0, kFarAway, 0);       // vanishing point of the depth axis
  const Point32 hx = imageOf(kFarAway, 0, 0);      // of the cross axis (only x is used)
  const Point32 xPlus = imageOf(0.5f, 0, 0);
  const Point32 xMinus = imageOf(-0.5f, 0, 0);
  const Point32 zPlus = imageOf(0, 0, 0.5f);
  const Point32 zMinus = imageOf(0, 0, -0.5f);
  const Point32 yPlus = imageOf(0, 0.5f, 0);
  const Point32 yMinus = imageOf(0, -0.5f, 0);
  const Point32 origin = {(xPlus.x + xMinus.x) / 2, (xPlus.y + xMinus.y) / 2};

  m_ox = hx.x - origin.x;
  m_oy = h.y - origin.y;
  // Image rows follow the depth axis unless the roll outweighs the tilt away from straight down.
  const bool rowsFollowDepth = roundedMagnitude(90.0f - tilt) > roundedMagnitude(roll);
  const std::int32_t horizonDistance = rowsFollowDepth ? m_oy : m_ox;
  const std::int32_t horizon = rowsFollowDepth ? h.y : hx.x;

  const float l1 = pixelDistance(xPlus.x, xPlus.y, xMinus.x, xMinus.y);
  const float l2 = tilt > 45.0f ? pixelDistance(yPlus.x, yPlus.y, yMinus.x, yMinus.y)
                                : pixelDistance(zPlus.x, zPlus.y, zMinus.x, zMinus.y);
  const std::int32_t l3 =
      geometry::truncateToInt32(pixelDistance(yPlus.x, yPlus.y, yMinus.x, yMinus.y));

  if (horizonDistance < kStraightDownHorizon) {
    const double sr = std::sin(roll * kDegreesToRadians);
    const double cr = std::cos(roll * kDegreesToRadians);
    const auto form = [&](float length) {
      ScaleForm f;
      f.a = truncateTerm(-length * sr);
      f.b = truncateTerm(-length * cr);
      f.c = truncateTerm(static_cast<double>(length) * horizon);
      f.k = std::int64_t{horizonDistance} * kOne;
      return f;
    };
    m_horizontal = form(l1);
    m_vertical = form(l2);
    m_hx = hx.x;
    m_hy = h.y;
    m_q = geometry::truncateClamped(-static_cast<double>(m_d) * m_oy, kDepthNumeratorLimit);
    m_L3 = l3;
    m_s0 = 0;
  } else {
    // Looking almost straight down: every scale is constant.
    m_horizontal = ScaleForm{0, 0, geometry::truncateToInt32(l1), kOne};
    m_vertical = ScaleForm{0, 0, geometry::truncateToInt32(l2), kOne};
    m_hx = h.x;
    m_hy = h.y;
    m_q = 0;
    m_s0 = l3 != 0 ? static_cast<std::int32_t>(kOne / l3) : kNoFiniteScale;
    m_L3 = 0;
  }
}

std::int32_t C_VCDPlaneHomography::ScaleForm::at(std::int32_t x, std::int32_t y) const {
  const std::int64_t denominator = a * x + b * y + c;
  if (denominator == 0) return kNoFiniteScale;
  return geometry::saturateToInt32(k / denominator);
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

std::int32_t C_VCDPlaneHomography::depthScale(std::int32_t x, std::int32_t y) const {
  (void)x;  // the depth scale depends on the row only
  if (m_s0 != 0) return m_s0;
  const std::int64_t v = std::int64_t{m_hy} - y;
  if (v == 0) return kNoFiniteScale;
  if (std::abs(m_oy) > kNearHorizonOffset && m_L3 != 0)
    return geometry::saturateToInt32((std::int64_t{m_oy} * kOne) / (m_L3 * v));
  if (m_q < 1) return kNoFiniteScale;
  return geometry::saturateToInt32((m_q * kOne) / (v * v));
}

std::int32_t C_VCDPlaneHomography::depthScaled(std::int32_t x, std::int32_t y,
                                               std::int32_t f) const {
  return geometry::saturatingMultiply(depthScale(x, y), f);
}
