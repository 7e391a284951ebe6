#pragma once
// Per-pixel tints of 32-bit DIB pixels 0x00RRGGBB by a tint colour (a COLORREF), with integer
// division by 255 that truncates.

#include <cstdint>

#include "platform/color.h"

namespace pixeltint {

constexpr int red(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFFu); }
constexpr int green(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFFu); }
constexpr int blue(std::uint32_t p) { return static_cast<int>(p & 0xFFu); }
constexpr std::uint32_t pixel(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}
constexpr int absolute(int v) { return v < 0 ? -v : v; }

// Near grey: red and green, and green and blue, differ by less than `limit`.
constexpr bool isNearGrey(std::uint32_t p, int limit) {
  return absolute(red(p) - green(p)) < limit && absolute(green(p) - blue(p)) < limit;
}

// Every channel multiplied by the tint's: channel * t / 255.
constexpr std::uint32_t multiply(std::uint32_t p, COLORREF tint) {
  return pixel(red(p) * GetRValue(tint) / 255, green(p) * GetGValue(tint) / 255, blue(p) * GetBValue(tint) / 255);
}

// The grey tint of the icon button: near-grey pixels (within 17) multiplied, others kept.
constexpr std::uint32_t greyTint(std::uint32_t p, COLORREF tint) { return isNearGrey(p, 17) ? multiply(p, tint) : p; }

// The narrow grey tint: near-grey pixels (within 16) multiplied, others kept.
constexpr std::uint32_t greyTintNarrow(std::uint32_t p, COLORREF tint) {
  return isNearGrey(p, 16) ? multiply(p, tint) : p;
}

// Floor multiply, every pixel: the larger of channel * t / 255 and t.
constexpr std::uint32_t floorMultiply(std::uint32_t p, COLORREF tint) {
  auto one = [](int c, int t) {
    const int m = c * t / 255;
    return m > t ? m : t;
  };
  return pixel(one(red(p), GetRValue(tint)), one(green(p), GetGValue(tint)), one(blue(p), GetBValue(tint)));
}

// The light tint of near-grey pixels: t + (255 - t) * (255 - channel) / 255, so white becomes the
// tint and black white.
constexpr std::uint32_t lightTint(std::uint32_t p, COLORREF tint) {
  auto one = [](int c, int t) { return t + (255 - t) * (255 - c) / 255; };
  return pixel(one(red(p), GetRValue(tint)), one(green(p), GetGValue(tint)), one(blue(p), GetBValue(tint)));
}

}  // namespace pixeltint
