// The colour bin: one byte naming a cell of the coarse HSV grid in which the whole system speaks
// of colours. Bits 7-4 hold the hue index (0..11, steps of 30 degrees), bits 3-2 the saturation
// level (0 grey .. 3 most saturated), bits 1-0 the value level (0 darkest .. 3 brightest). The
// byte is also the index of the cell in a 192-bin histogram, so valid bins are 0..191.
#pragma once

#include <cstdint>

using ColorBin = std::uint8_t;

constexpr unsigned int kColorBinCount = 192;
constexpr unsigned int kColorHueCount = 12;
constexpr unsigned int kColorSaturationLevels = 4;
constexpr unsigned int kColorValueLevels = 4;
constexpr unsigned int kColorHueStepDegrees = 30;
// A byte that names no colour bin.
constexpr ColorBin kNoColorBin = 0xFF;

constexpr unsigned int colorBinHue(unsigned int bin) { return (bin >> 4) & 15u; }
constexpr unsigned int colorBinSaturation(unsigned int bin) { return (bin >> 2) & 3u; }
constexpr unsigned int colorBinValue(unsigned int bin) { return bin & 3u; }
// The bin of the three fields; each field is taken modulo its width.
constexpr ColorBin makeColorBin(unsigned int hue, unsigned int saturation, unsigned int value) {
  return static_cast<ColorBin>(((hue & 15u) << 4) | ((saturation & 3u) << 2) | (value & 3u));
}
