#include "common/graphics/HomoTransform.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/vcd/stream/VCDObjectShape.h"

namespace {

// Words of the dome record.
constexpr int kPanWord = 0;
constexpr int kTiltWord = 1;
constexpr int kFocalWord = 2;

// diag(s, s, 1, 1).
Matrix4x4 focalScale(float s) {
  Matrix4x4 m;
  m.set(0, 0, s);
  m.set(1, 1, s);
  return m;
}

// The orientation of a head position: Y(-pan) * X(tilt), the pan entering negated.
Matrix4x4 orientation(const C_VCDDomeInfo& p) {
  Matrix4x4 pan;
  pan.setRotationDegrees(-static_cast<float>(p.values[kPanWord]) / 100.0f, 0.0f, 0.0f);
  Matrix4x4 tilt;
  tilt.setRotationDegrees(0.0f, static_cast<float>(p.values[kTiltWord]) / 100.0f, 0.0f);
  Matrix4x4 r;
  return pan.multiply(r, tilt);
}

// scale(to) * transpose(R(to)) * R(from) * scale(1 / fFrom).
Matrix4x4 between(const C_VCDDomeInfo& from, float fFrom, const C_VCDDomeInfo& to, float fTo) {
  Matrix4x4 toT;
  orientation(to).transposed(toT);
  Matrix4x4 m;
  focalScale(fTo).multiply(m, toT);
  m.multiply(m, orientation(from));
  return m.multiply(m, focalScale(1.0f / fFrom));
}

// (i32)(v + 0.5), truncating, held inside the 32-bit range.
std::int32_t roundHalfUp(float v) {
  const double r = static_cast<double>(v) + 0.5;
  if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

}  // namespace

void HomographyTransformIfc::setImageSize(float, float) {}
void HomographyTransformIfc::setDomePositions(const C_VCDDomeInfo*, const C_VCDDomeInfo*) {}
bool HomographyTransformIfc::shapeToCurrent(C_VCDObjectShape&) { return true; }
bool HomographyTransformIfc::toCurrent(float&, float&) { return true; }
bool HomographyTransformIfc::shapeToReference(C_VCDObjectShape&) { return true; }
bool HomographyTransformIfc::toReference(float&, float&) { return true; }

void HomoTransform::setImageSize(float width, float height) {
  m_imageWidth = width;
  m_imageHeight = height;
  m_centreX = width * 0.5f;
  m_centreY = height * 0.5f;
  m_centreZ = 0.0f;
}

void HomoTransform::setDomePositions(const C_VCDDomeInfo* reference, const C_VCDDomeInfo* current) {
  m_forward = Matrix4x4();
  m_inverse = Matrix4x4();
  if (reference == nullptr || current == nullptr) return;
  const float fr = static_cast<float>(reference->values[kFocalWord]) * m_imageWidth / 100.0f;
  const float fc = static_cast<float>(current->values[kFocalWord]) * m_imageWidth / 100.0f;
  // Without a focal length on either side there is no scale to map by.
  if (!(std::isfinite(fr) && std::isfinite(fc)) || fr == 0.0f || fc == 0.0f) return;
  m_forward = between(*reference, fr, *current, fc);
  m_inverse = between(*current, fc, *reference, fr);
}

bool HomoTransform::mapPoint(const Matrix4x4& m, float cx, float cy, float& x, float& y) {
  // q := m (p, 1) over the first three rows; its perspective division cancels in q.x / q.z and
  // q.y / q.z, so it is left out.
  const float* e = m.data();
  const float px = x - cx;
  const float py = y - cy;
  const Vec3 q(e[0] * px + e[1] * py + e[2] + e[3], e[4] * px + e[5] * py + e[6] + e[7],
               e[8] * px + e[9] * py + e[10] + e[11]);
  // The optical axis is +z: a direction with q.z <= 0 lies behind the camera (or beside it),
  // where the division would mirror it through the centre into the image.
  if (!(q.z > 0.0f)) return false;
  const float nx = q.x / q.z + cx;
  const float ny = q.y / q.z + cy;
  if (!std::isfinite(nx) || !std::isfinite(ny)) return false;
  x = nx;
  y = ny;
  return true;
}

bool HomoTransform::toCurrent(float& x, float& y) { return mapPoint(m_forward, m_centreX, m_centreY, x, y); }

bool HomoTransform::toReference(float& x, float& y) { return mapPoint(m_inverse, m_centreX, m_centreY, x, y); }

bool HomoTransform::mapShape(const Matrix4x4& m, C_VCDObjectShape& shape) const {
  VCDPoint* const points[4] = {&shape.centre, &shape.boxMin, &shape.boxMax, &shape.basePoint};
  float mapped[4][2];
  for (int i = 0; i < 4; ++i) {
    mapped[i][0] = static_cast<float>(points[i]->x);
    mapped[i][1] = static_cast<float>(points[i]->y);
    if (!mapPoint(m, m_centreX, m_centreY, mapped[i][0], mapped[i][1])) return false;
  }
  for (int i = 0; i < 4; ++i) {
    points[i]->x = roundHalfUp(mapped[i][0]);
    points[i]->y = roundHalfUp(mapped[i][1]);
  }
  return true;
}

bool HomoTransform::shapeToCurrent(C_VCDObjectShape& shape) { return mapShape(m_forward, shape); }

bool HomoTransform::shapeToReference(C_VCDObjectShape& shape) { return mapShape(m_inverse, shape); }

Vec3* HomoTransform::transformPoint(const Matrix4x4* m, Vec3* out, const Vec3* in) {
  *out = m->transformPoint(*in);
  return out;
}
