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
  width = w;
  height = h;
  const int smaller = std::min(w, h);
  const int bits = smaller > 0 ? static_cast<int>(bitLength(static_cast<std::uint32_t>(smaller))) : 0;
  // 10^9 is the largest power of ten an i32 holds (reached from 2^23 pixels on).
  const int exponent = std::min(4 * bits / 10, 9);
  precision = 1;
  for (int i = 0; i < exponent; ++i) precision *= 10;
}

void CoordinateScaler::setTopLeft(int x, int y) {
  left = x;
  top = y;
}

void CoordinateScaler::setBottomRight(int x, int y) {
  right = x;
  bottom = y;
}

bool CoordinateScaler::isValid() const { return right > left && bottom > top; }

bool CoordinateScaler::isTransformed() const {
  return right != width || bottom != height || left != 0 || top != 0;
}

bool CoordinateScaler::isActive() const {
  const bool singlePoint = right == left && bottom == top;
  const bool noResolution = width == 0 && height == 0;
  return !singlePoint && !noResolution;
}

int CoordinateScaler::toPixel(float v, int low, int high, int size) {
  // A frame with extent 0 on this axis (the other axis being non-degenerate) has no scale.
  if (high == low) return truncateToInt(v);
  const float extent = static_cast<float>(static_cast<std::int64_t>(high) - low);
  return truncateToInt((v - static_cast<float>(low)) * static_cast<float>(size) / extent + 0.5);
}

float CoordinateScaler::toScript(int v, int low, int high, int size) const {
  if (size == 0) return static_cast<float>(v);
  const std::int64_t product = (static_cast<std::int64_t>(high) - low) * v;
  const float scaled =
      static_cast<float>(product) * static_cast<float>(precision) / static_cast<float>(size);
  const int rounded = truncateToInt(scaled + 0.5);
  return static_cast<float>(rounded) / static_cast<float>(precision) + static_cast<float>(low);
}

int CoordinateScaler::toPixelX(float x) const {
  return passThrough() ? truncateToInt(x) : toPixel(x, left, right, width);
}

int CoordinateScaler::toPixelY(float y) const {
  return passThrough() ? truncateToInt(y) : toPixel(y, top, bottom, height);
}

float CoordinateScaler::toScriptX(int x) const {
  return passThrough() ? static_cast<float>(x) : toScript(x, left, right, width);
}

float CoordinateScaler::toScriptY(int y) const {
  return passThrough() ? static_cast<float>(y) : toScript(y, top, bottom, height);
}
