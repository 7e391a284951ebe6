/*
 * Projects points of the scene to pixels and condenses the camera's pose into a table of 15
 * integers. setIntrinsics supplies the principal point and the focal lengths in pixels, and update
 * then builds the rotation and the distance, projects eight probe points through projectToPixel
 * and fills m_results from their pixels. Since the table depends on the intrinsics, they must be
 * set first, and a change of them shows there only after another update.
 */
#include "plugin_ryl/calibration/CameraImageRecord.h"

#include <cmath>
#include <cstdlib>

#include "plugin_ryl/calibration/CameraMath.h"

using calib::truncToInt;

void CameraImageRecord::setIntrinsics(std::int32_t x, std::int32_t y, float fx, float fy) {
  m_cx = static_cast<float>(x);
  m_cy = static_cast<float>(y);
  m_fx = fx;
  m_fy = fy;
}

void CameraImageRecord::projectToPixel(const Vec3& p, std::int32_t& x, std::int32_t& y) const {
  const Vec3 q = m_m.transformPoint(p);
  // The camera sits at distance m_d on the rotated z axis. With m_d = 10, m_fx = 200 and m_cx =
  // 88, a rotated point (1, 0, 0) lands at 20 + 88 = 108.
  const double w = static_cast<double>(m_d) - q.z;
  x = truncToInt(q.x / w * m_fx + m_cx + 0.5);
  y = truncToInt(q.y / w * m_fy + m_cy + 0.5);
}

namespace {

struct Pixel {
  std::int32_t x = 0, y = 0;
};

double pixelLength(Pixel a, Pixel b) {
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The sum is taken in 64 bits because two 32-bit pixels can overflow when added.
std::int32_t half(std::int64_t sum) { return static_cast<std::int32_t>(sum / 2); }

std::int32_t saturate(std::int64_t v) {
  return truncToInt(static_cast<double>(v));
}

}  // namespace

void CameraImageRecord::update(float height, float tilt, float roll) {
  m_m = Matrix4x4();
  m_m.setRotationDegrees(0.0f, tilt - 90.0f, roll);
  const double s = std::sin(calib::radians(tilt));
  // The distance along the line of sight to the ground: height 5 at tilt 30 gives 10. Near the
  // horizontal, where the quotient would grow without bound, and for heights up to 1 a fixed 50 is
  // used.
  m_d = s > 0.01 && height > 1.0f ? static_cast<float>(height / s) : 50.0f;
  auto project = [this](float x, float y, float z) {
    Pixel p;
    projectToPixel(Vec3(x, y, z), p.x, p.y);
    return p;
  };
  // Points this far out stand in for the vanishing points of the two ground axes; the pairs at
  // ±0.5 below give the pixel length of one unit at the origin.
  const Pixel a = project(0, 100000, 0), b = project(100000, 0, 0);
  const Pixel cPlus = project(0.5f, 0, 0), cMinus = project(-0.5f, 0, 0);
  const Pixel ePlus = project(0, 0, 0.5f), eMinus = project(0, 0, -0.5f);
  const Pixel gPlus = project(0, 0.5f, 0), gMinus = project(0, -0.5f, 0);
  std::int32_t* r = m_results;
  r[0] = saturate(static_cast<std::int64_t>(b.x) - half(std::int64_t{cPlus.x} + cMinus.x));
  r[1] = saturate(static_cast<std::int64_t>(a.y) - half(std::int64_t{cPlus.y} + cMinus.y));
  // Picks the axis to measure along: tilt 80 with roll 15 compares 10 with 15 and takes the
  // horizontal one, tilt 45 without roll the vertical one.
  const bool acrossRoll = std::abs(truncToInt(tilt) - 90) <= std::abs(truncToInt(roll));
  const double k = acrossRoll ? b.x : a.y;
  const std::int32_t o = acrossRoll ? r[0] : r[1];
  const double l1 = pixelLength(cPlus, cMinus);
  const double l3 = pixelLength(gPlus, gMinus);
  // Seen from steeply above, an upright unit shrinks towards a single pixel, so the ground length
  // replaces it.
  const double l2 = tilt > 45.0f ? l3 : pixelLength(ePlus, eMinus);
  const double rr = calib::radians(roll);
  // The vanishing point is so far off that the scale counts as constant over the image. This
  // branch fills r[14] and zeroes r[13]; the other does the reverse.
  if (o >= 10000) {
    const std::int32_t values[13] = {0, 0, truncToInt(l1), 65536, 0, 0, truncToInt(l2), 65536,
                                     a.x, a.y, 0, 0, truncToInt(65536.0 / l3)};
    for (int i = 0; i < 13; ++i) r[2 + i] = values[i];
    return;
  }
  // Widened first, as a strongly negative o would overflow 32 bits when multiplied.
  const std::int32_t scaled = saturate(std::int64_t{o} * 65536);
  const std::int32_t values[13] = {truncToInt(-l1 * std::sin(rr)), truncToInt(-l1 * std::cos(rr)),
                                   truncToInt(l1 * k), scaled,
                                   truncToInt(-l2 * std::sin(rr)), truncToInt(-l2 * std::cos(rr)),
                                   truncToInt(k * l2), scaled, b.x, a.y,
                                   truncToInt(-static_cast<double>(m_d) * r[1]), truncToInt(l3), 0};
  for (int i = 0; i < 13; ++i) r[2 + i] = values[i];
}
