/*
 * Builds 4x4 transforms, applies them to points and converts UTF-8 text to 16-bit units. The
 * functions keep no state and work on buffers the caller owns: 16 floats for a matrix, three for a
 * point.
 */
#include "common/rule_engine/image_geometry/MatrixTextHelpers.h"

#include <cmath>

void makeTransform(float* matrix, float tx, float ty, float tz, float a, float b, float c) {
  const float ra = a * kDegreesToRadians;
  const float rb = b * kDegreesToRadians;
  const float rc = c * kDegreesToRadians;
  const float sa = std::sin(ra);
  const float ca = std::cos(ra);
  const float sb = std::sin(rb);
  const float cb = std::cos(rb);
  const float sc = std::sin(rc);
  const float cc = std::cos(rc);

  float* m = matrix;
  // With all angles 0 this block is the identity. With only c = 90 the first two rows become (0,
  // 1, 0) and (-1, 0, 0), so the point (1, 0, 0) goes to (0, -1, 0).
  m[0] = ca * cc;
  m[1] = ca * sc;
  m[2] = -sa;
  m[3] = tx;
  m[4] = sa * sb * cc - sc * cb;
  m[5] = sa * sb * sc + cc * cb;
  m[6] = sb * ca;
  m[7] = ty;
  m[8] = sc * sb + sa * cb * cc;
  m[9] = sc * sa * cb - cc * sb;
  m[10] = cb * ca;
  m[11] = tz;
  m[12] = 0.0f;
  m[13] = 0.0f;
  m[14] = 0.0f;
  m[15] = 1.0f;
}

void transformPoint(const float* matrix, float* out, const float* in) {
  // Read into locals first, since writing out[0] would otherwise change the input of the next rows
  // when both are the same array.
  const float x = in[0];
  const float y = in[1];
  const float z = in[2];
  const float* m = matrix;
  const float w = m[12] * x + m[13] * y + m[14] * z + m[15];
  out[0] = (m[0] * x + m[1] * y + m[2] * z + m[3]) / w;
  out[1] = (m[4] * x + m[5] * y + m[6] * z + m[7]) / w;
  out[2] = (m[8] * x + m[9] * y + m[10] * z + m[11]) / w;
}

namespace {

// Number of leading one-bits of a byte (0..8).
unsigned int leadingOnes(std::uint8_t byte) {
  unsigned int n = 0;
  while (n < 8 && (byte & (0x80u >> n)) != 0) ++n;
  return n;
}

}  // namespace

unsigned int utf8ToUtf16(const char* source, char16_t* destination, unsigned int capacity) {
  if (destination == nullptr || capacity == 0) return 0;
  unsigned int written = 0;
  const auto* p = reinterpret_cast<const std::uint8_t*>(source);
  while (p != nullptr && *p != 0 && written + 1 < capacity) {
    const std::uint8_t lead = *p++;
    const unsigned int n = leadingOnes(lead);
    if (n == 0) {
      destination[written++] = lead;
      continue;
    }
    if (n == 1) continue;  // a continuation byte where a lead byte belongs

    // For "é", bytes C3 A9, n is 2 and five lead bits remain: 3, then (3 << 6) | 0x29 = 0xE9.
    // Leads with seven or eight ones carry no payload bits.
    const unsigned int leadBits = n < 7 ? 7 - n : 0;
    std::uint32_t unit = lead & ((1u << leadBits) - 1u);
    unsigned int taken = 1;
    // Checking for the terminator before each step keeps p from running past the end of the text.
    while (taken < n && *p != 0) {
      unit = (unit << 6) | (*p++ & 0x3Fu);
      ++taken;
    }
    if (taken < n) break;  // the terminator cut the sequence short
    destination[written++] = static_cast<char16_t>(unit & 0xFFFFu);
  }
  destination[written] = 0;
  return written;
}
