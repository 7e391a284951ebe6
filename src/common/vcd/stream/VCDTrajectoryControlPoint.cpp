/*
 * Adds and subtracts control points field by field, for both the object and the face kind. The
 * four operators only pass a sign to the combine overload of their point type. Arithmetic wraps at
 * each field's width, so (a - b) + b gives back a even where the difference does not fit the
 * field.
 */
#include "common/vcd/stream/VCDTrajectoryControlPoint.h"

namespace {

std::int16_t add16(std::int16_t a, std::int16_t b, int sign) {
  // The operands are widened to int, so the sum itself cannot overflow, and the cast keeps the low
  // 16 bits: 32767 + 1 becomes -32768.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(a) +
                                   sign * static_cast<std::uint16_t>(b));
}

template <typename T>
T combine32(T a, T b, int sign) {
  return sign > 0 ? static_cast<T>(a + b) : static_cast<T>(a - b);
}

C_VCDTrajectoryControlPoint combine(const C_VCDTrajectoryControlPoint& a,
                                    const C_VCDTrajectoryControlPoint& b, int sign) {
  // Starting from a copy of a is what keeps gap, objectFlags and motionPresent of the left
  // operand; a new field behaves the same way until it gets a line below.
  C_VCDTrajectoryControlPoint r = a;
  r.x = add16(a.x, b.x, sign);
  r.y = add16(a.y, b.y, sign);
  r.x2 = add16(a.x2, b.x2, sign);
  r.y2 = add16(a.y2, b.y2, sign);
  r.left = add16(a.left, b.left, sign);
  r.top = add16(a.top, b.top, sign);
  r.right = add16(a.right, b.right, sign);
  r.bottom = add16(a.bottom, b.bottom, sign);
  r.motionX = add16(a.motionX, b.motionX, sign);
  r.motionY = add16(a.motionY, b.motionY, sign);
  r.time = combine32(a.time, b.time, sign);
  r.extra = combine32(a.extra, b.extra, sign);
  return r;
}

C_VCDFaceTrajectoryControlPoint combine(const C_VCDFaceTrajectoryControlPoint& a,
                                        const C_VCDFaceTrajectoryControlPoint& b, int sign) {
  // The associatedId also stays that of a, as an id has no meaningful sum.
  C_VCDFaceTrajectoryControlPoint r = a;
  r.x = add16(a.x, b.x, sign);
  r.y = add16(a.y, b.y, sign);
  r.left = add16(a.left, b.left, sign);
  r.top = add16(a.top, b.top, sign);
  r.right = add16(a.right, b.right, sign);
  r.bottom = add16(a.bottom, b.bottom, sign);
  r.time = combine32(a.time, b.time, sign);
  // Wraps like the coordinates: 3 - 5 is stored as 65534, and adding 5 again yields 3.
  r.score = static_cast<std::uint16_t>(sign > 0 ? a.score + b.score : a.score - b.score);
  r.auxValue =
      static_cast<std::uint16_t>(sign > 0 ? a.auxValue + b.auxValue : a.auxValue - b.auxValue);
  return r;
}

}  // namespace

C_VCDTrajectoryControlPoint operator+(const C_VCDTrajectoryControlPoint& a,
                                      const C_VCDTrajectoryControlPoint& b) {
  return combine(a, b, 1);
}
C_VCDTrajectoryControlPoint operator-(const C_VCDTrajectoryControlPoint& a,
                                      const C_VCDTrajectoryControlPoint& b) {
  return combine(a, b, -1);
}
C_VCDFaceTrajectoryControlPoint operator+(const C_VCDFaceTrajectoryControlPoint& a,
                                          const C_VCDFaceTrajectoryControlPoint& b) {
  return combine(a, b, 1);
}
C_VCDFaceTrajectoryControlPoint operator-(const C_VCDFaceTrajectoryControlPoint& a,
                                          const C_VCDFaceTrajectoryControlPoint& b) {
  return combine(a, b, -1);
}
