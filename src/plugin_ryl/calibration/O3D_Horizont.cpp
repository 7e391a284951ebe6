/*
 * Finds where the camera's horizon meets the left and right edges of the image and paints around
 * it. Drawing asks horizonHeights for the two edge heights, raises them to at least -height, then
 * paints the band from the horizon down and the sky from the horizon up. The band search and
 * classifyPoint both pass only the rotation of the view matrix to axisStepPixelSum and treat a
 * negative sum as no ground.
 */
#include "plugin_ryl/calibration/O3D_Horizont.h"

#include <algorithm>
#include <cmath>

#include "common/graphics/GraphicCanvas.h"
#include "plugin_ryl/calibration/CameraMath.h"
#include "plugin_ryl/calibration/ScenePainter.h"
#include "plugin_ryl/calibration/V3D.h"

namespace {

constexpr std::uint32_t kLine = 0xFF323232;
constexpr std::uint32_t kBand = 0x80646432;
constexpr std::uint32_t kSkyFrom = 0x80646496;
constexpr std::uint32_t kSkyTo = 0x806464FA;
// Blue halfway between the gradient's ends: 0x96 is 150 and 0xFA is 250, so 0xC8 is 200.
constexpr std::uint32_t kSkyFlat = 0x806464C8;

}  // namespace

O3D_Horizont::O3D_Horizont() { setKind(kKindHorizon); }

O3D_Horizont::O3D_Horizont(V3D* view) : m_step(2.0f) {
  setKind(kKindHorizon);
  setView(view);
}

bool O3D_Horizont::handleMessage(std::uint32_t, std::uint32_t, const PointF*) { return false; }

int O3D_Horizont::classifyPoint(PointF q) const {
  const V3D* v = view();
  if (v == nullptr) return -1;
  const Matrix4x4 r = v->viewMatrix().rotationPart();
  const int s = v->axisStepPixelSum(q, 2.0f, r, r.adjugate());
  if (s < 0) return 3;
  if (s == 0) return 2;
  return static_cast<float>(s) < m_step ? 1 : 0;
}

bool O3D_Horizont::horizonHeights(float width, float& left, float& right) const {
  const V3D* v = view();
  if (v == nullptr) return false;
  const Matrix4x4 r = v->viewMatrix().rotationPart();
  // With w = 0 these are directions in the plane z = 0, so their images lie on the horizon. If
  // they fall at (100, 50) and (300, 70), the slope is 0.1 and a width of 400 gives left 40 and
  // right 80.
  const Vec4 a = r.transform(Vec4(-5.0f, 1.0f, 0.0f, 0.0f));
  const Vec4 b = r.transform(Vec4(5.0f, 1.0f, 0.0f, 0.0f));
  const PointF p = v->projectHomogeneous(a.x, a.y, a.z, a.w);
  const PointF q = v->projectHomogeneous(b.x, b.y, b.z, b.w);
  if (q.X == p.X) return false;
  const double slope = (static_cast<double>(q.Y) - p.Y) / (static_cast<double>(q.X) - p.X);
  left = static_cast<float>(p.Y + (0.0 - p.X) * slope);
  right = static_cast<float>(p.Y + (width - p.X) * slope);
  return std::isfinite(left) && std::isfinite(right);
}

void O3D_Horizont::draw(const Matrix4x4*) {
  V3D* v = view();
  if (!isVisible() || v == nullptr || v->canvas() == nullptr) return;
  const float w = static_cast<float>(v->canvas()->logicalWidth());
  const int height = v->canvas()->logicalHeight();
  const float h = static_cast<float>(height);
  float yl = 0.0f, yr = 0.0f;
  if (!horizonHeights(w, yl, yr)) return;
  // Taken before the ends are raised, so the band's lower edge keeps the true slope of the
  // horizon.
  const float dy = yr - yl;
  yl = std::max(yl, -h);
  yr = std::max(yr, -h);
  ScenePainter painter(v);
  const ScenePen pen{kLine, 0.5f};
  if (m_step > 0.0f) {
    // The first row below the horizon whose ground steps exceed 8 pixels; the rows are held to
    // the image before they are counted.
    const Matrix4x4 r = v->viewMatrix().rotationPart();
    const Matrix4x4 inverse = r.adjugate();
    const int first = calib::truncToInt(std::min(yl, h));
    int band = height;
    for (int y = first; y < height; ++y) {
      const int sum = v->axisStepPixelSum(PointF{0.0f, static_cast<float>(y)}, m_step, r, inverse);
      // At scale 2 a sum of 16 gives 8 and the search goes on, while 18 gives 9 and ends it. If no
      // row qualifies, the band reaches down to the image height.
      if (sum >= 0 && calib::truncToInt(static_cast<double>(sum) / v->getScale()) > 8) {
        band = y;
        break;
      }
    }
    const float hb = static_cast<float>(band);
    if (hb > 0.0f || hb + dy > 0.0f) {
      m_band[0] = PointF{0.0f, yl};
      m_band[1] = PointF{w, yr};
      m_band[2] = PointF{w, hb + dy};
      m_band[3] = PointF{0.0f, hb};
      painter.fill(m_band, 4, kBand);
      painter.outline(m_band, 4, pen);
    }
  }
  if (yl > 0.0f || yr > 0.0f) {
    const PointF sky[4] = {{0.0f, -h}, {w, -h}, {w, yr}, {0.0f, yl}};
    // From the upper corner on the lower side to the foot of its perpendicular on the horizon.
    const PointF corner = yl < yr ? PointF{w, -h} : PointF{0.0f, -h};
    const float ex = w, ey = yr - yl;
    // With w = 400, h = 300, yl = 0 and yr = 200 the corner is (400, -300), t is (160000 - 60000)
    // / 200000 = 0.5 and the foot is (200, 100).
    const float t = ((corner.X - 0.0f) * ex + (corner.Y - yl) * ey) / (ex * ex + ey * ey);
    const PointF foot{t * ex, yl + t * ey};
    painter.gradientFill(sky, 4, corner, foot, kSkyFrom, kSkyTo, kSkyFlat);
    painter.outline(sky, 4, pen);
  }
}
