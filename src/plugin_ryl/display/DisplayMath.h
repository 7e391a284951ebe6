#pragma once
// Small arithmetic of the display's drawing: truncation of floating-point products to integers
// that never leaves the 32-bit range (a NaN gives 0), and the colour channels of ARGB words.

#include <cmath>
#include <cstdint>

namespace display {

// v truncated toward zero, held inside the 32-bit range; NaN gives 0.
inline std::int32_t truncD(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}
inline std::int32_t truncF(float v) { return truncD(static_cast<double>(v)); }

// A 64-bit value held inside the 32-bit range.
inline std::int32_t clamp32(std::int64_t v) {
  return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v));
}

// v held inside 0 .. 65535.
inline std::uint16_t clampU16(double v) {
  if (!(v > 0.0)) return 0;
  return v >= 65535.0 ? 0xFFFF : static_cast<std::uint16_t>(v);
}

inline std::uint32_t channel(std::uint32_t argb, int shift) { return (argb >> shift) & 0xFFu; }

// The same colour with another alpha byte.
inline std::uint32_t withAlpha(std::uint32_t argb, std::uint32_t alpha) { return (argb & 0x00FFFFFFu) | (alpha << 24); }

}  // namespace display
