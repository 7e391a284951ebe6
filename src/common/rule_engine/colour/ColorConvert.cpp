#include "common/rule_engine/colour/ColorConvert.h"

#include <cmath>

namespace {

// Brightness of the four value levels.
constexpr float kLevelBrightness[kColorValueLevels] = {0.1875f, 0.5f, 0.75f, 1.0f};
// Below this brightness a colour is lightened by its saturation.
constexpr float kLightenBelow = 0.6f;

std::uint8_t toByte(float channel) {
  const float scaled = channel * 255.0f;
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<std::uint8_t>(scaled);
}

// The standard six-sector conversion of hue (degrees), saturation and brightness (0..1).
void hsvToRgb(float hue, float saturation, float brightness, std::uint8_t& r, std::uint8_t& g,
              std::uint8_t& b) {
  if (saturation == 0.0f) {
    r = g = b = toByte(brightness);
    return;
  }
  if (hue >= 360.0f) hue = 0.0f;
  const float sixth = hue / 60.0f;
  const int sector = static_cast<int>(std::floor(sixth));
  const float f = sixth - static_cast<float>(sector);
  const float v = brightness;
  const float p = v * (1.0f - saturation);
  const float q = v * (1.0f - saturation * f);
  const float t = v * (1.0f - saturation * (1.0f - f));
  float red = v, green = p, blue = q;
  switch (sector) {
    case 0:
      red = v, green = t, blue = p;
      break;
    case 1:
      red = q, green = v, blue = p;
      break;
    case 2:
      red = p, green = v, blue = t;
      break;
    case 3:
      red = p, green = q, blue = v;
      break;
    case 4:
      red = t, green = p, blue = v;
      break;
    default:
      break;  // sector 5: (v, p, q)
  }
  r = toByte(red);
  g = toByte(green);
  b = toByte(blue);
}

// Brightness of a value level, lightened for dark saturated colours.
float levelBrightness(unsigned int valueLevel, float saturation) {
  const float v = kLevelBrightness[valueLevel];
  return v < kLightenBelow ? 0.8f * v + 0.2f * saturation : v;
}

// Cosines and sines of the twelve hue directions (multiples of 30 degrees).
constexpr float kHalfSqrt3 = 0.8660254f;
constexpr float kHueCos[kColorHueCount] = {1.0f,  kHalfSqrt3,  0.5f,  0.0f, -0.5f, -kHalfSqrt3,
                                           -1.0f, -kHalfSqrt3, -0.5f, 0.0f, 0.5f,  kHalfSqrt3};
constexpr float kHueSin[kColorHueCount] = {0.0f, 0.5f,  kHalfSqrt3,  1.0f,        kHalfSqrt3,  0.5f,
                                           0.0f, -0.5f, -kHalfSqrt3, -1.0f, -kHalfSqrt3, -0.5f};
// The largest squared distance: 14^2 across the widest hue circle plus 6^2 of value.
constexpr float kLargestSquaredDistance = 232.0f;

}  // namespace

bool ColorConvert::binToRgb(std::uint32_t bin, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
  std::uint32_t hue = 0;
  std::uint32_t saturation = 0;
  std::uint32_t value = 0;
  if (!binToHsv(bin, hue, saturation, value)) return false;
  const float s = static_cast<float>(saturation) / 100.0f;
  hsvToRgb(static_cast<float>(hue), s, levelBrightness(colorBinValue(bin), s), r, g, b);
  return true;
}

bool HsvBinToRgb(std::uint32_t hueIndex, std::uint32_t saturationLevel, std::uint32_t valueLevel,
                 std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
  hueIndex %= kColorHueCount;
  if (saturationLevel > kColorSaturationLevels - 1) saturationLevel = kColorSaturationLevels - 1;
  if (valueLevel > kColorValueLevels - 1) valueLevel = kColorValueLevels - 1;
  // hue index / 12 of a turn, formed exactly as whole multiples of 30 degrees
  const float hue = static_cast<float>(hueIndex * kColorHueStepDegrees);
  const float s = static_cast<float>(saturationLevel) / 3.0f;
  hsvToRgb(hue, s, levelBrightness(valueLevel, s), r, g, b);
  return true;
}

float colorBinDistance(ColorBin a, ColorBin b) {
  const auto point = [](ColorBin bin, float& x, float& y) {
    const unsigned int level = colorBinSaturation(bin);
    const float radius = static_cast<float>(2 * level + (level != 0 ? 1 : 0));
    const unsigned int hue = colorBinHue(bin) % kColorHueCount;
    x = radius * kHueCos[hue];
    y = radius * kHueSin[hue];
  };
  float ax = 0, ay = 0, bx = 0, by = 0;
  point(a, ax, ay);
  point(b, bx, by);
  const float dx = ax - bx;
  const float dy = ay - by;
  const float dz = 2.0f * (static_cast<float>(colorBinValue(a)) - static_cast<float>(colorBinValue(b)));
  return (dx * dx + dy * dy + dz * dz) / kLargestSquaredDistance;
}
