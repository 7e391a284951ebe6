/*
 * Maps coordinates between a script frame and image pixels, handling each axis by itself with the
 * same linear formula. The per-axis methods first test for pass-through mode, then give the corner
 * pair and pixel size of their axis to toPixel or toScript. Corners and resolution are stored
 * separately and read at each conversion, so the setters can come in any order.
 */
#include "common/util/CoordinateScaler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/util/BitLength.h"

namespace {

// Truncation toward zero that saturates instead of overflowing (NaN gives 0).
int truncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace

void CoordinateScaler::setTargetResolution(int w, int h) {
  m_width = w;
  m_height = h;
  const int smaller = std::min(w, h);
  const int bits = smaller > 0 ? static_cast<int>(bitLength(static_cast<std::uint32_t>(smaller))) : 0;
  // 10^9 is the largest power of ten an i32 holds (reached from 2^23 pixels on).
  const int exponent = std::min(4 * bits / 10, 9);
  // For 176 x 144 the smaller side, 144, has 8 bits, so the exponent is 32 / 10 = 3 and the
  // precision 1000.
  m_precision = 1;
  for (int i = 0; i < exponent; ++i) m_precision *= 10;
}

void CoordinateScaler::setTopLeft(int x, int y) {
  m_left = x;
  m_top = y;
}

void CoordinateScaler::setBottomRight(int x, int y) {
  m_right = x;
  m_bottom = y;
}

bool CoordinateScaler::isValid() const { return m_right > m_left && m_bottom > m_top; }

bool CoordinateScaler::isTransformed() const {
  return m_right != m_width || m_bottom != m_height || m_left != 0 || m_top != 0;
}

bool CoordinateScaler::isActive() const {
  // A frame never set is 0,0..0,0, which counts as a single point and so leads to pass-through.
  const bool singlePoint = m_right == m_left && m_bottom == m_top;
  const bool noResolution = m_width == 0 && m_height == 0;
  return !singlePoint && !noResolution;
}

int CoordinateScaler::toPixel(float v, int low, int high, int size) {
  // A frame with extent 0 on this axis (the other axis being non-degenerate) has no scale.
  if (high == low) return truncateToInt(v);
  // The difference is taken in 64 bits because corners far apart would overflow an int.
  const float extent = static_cast<float>(static_cast<std::int64_t>(high) - low);
  return truncateToInt((v - static_cast<float>(low)) * static_cast<float>(size) / extent + 0.5);
}

float CoordinateScaler::toScript(int v, int low, int high, int size) const {
  if (size == 0) return static_cast<float>(v);
  const std::int64_t product = (static_cast<std::int64_t>(high) - low) * v;
  const float scaled =
      static_cast<float>(product) * static_cast<float>(m_precision) / static_cast<float>(size);
  // With frame 0..1000, size 176 and precision 1000, pixel 1 scales to about 5681.8, rounds to
  // 5682 and returns 5.682. The offset `low` is added after the rounding.
  const int rounded = truncateToInt(scaled + 0.5);
  return static_cast<float>(rounded) / static_cast<float>(m_precision) + static_cast<float>(low);
}

int CoordinateScaler::toPixelX(float x) const {
  return passThrough() ? truncateToInt(x) : toPixel(x, m_left, m_right, m_width);
}

int CoordinateScaler::toPixelY(float y) const {
  return passThrough() ? truncateToInt(y) : toPixel(y, m_top, m_bottom, m_height);
}

float CoordinateScaler::toScriptX(int x) const {
  return passThrough() ? static_cast<float>(x) : toScript(x, m_left, m_right, m_width);
}

float CoordinateScaler::toScriptY(int y) const {
  return passThrough() ? static_cast<float>(y) : toScript(y, m_top, m_bottom, m_height);
}
