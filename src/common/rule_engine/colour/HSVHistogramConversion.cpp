/*
 * Maps HSV values to colour bins and back, using saturation thresholds that can be replaced at run
 * time. Both directions read the same settings record, so a bin should be turned back under the
 * settings that produced it. Hue and value use fixed steps and do not depend on those settings.
 */
#include "common/rule_engine/colour/HSVHistogramConversion.h"

#include <cstring>

#include "common/rule_engine/colour/ColorBin.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/stream/VCDBitStreamReader.h"

namespace {

constexpr std::uint32_t kMaxHue = 360;
constexpr std::uint32_t kMaxPercent = 100;

}  // namespace

void* C_VCDHSVHistogramConversion::operator new(std::size_t size) noexcept {
  return vcdMalloc(__FILE__, __LINE__, static_cast<unsigned int>(size), kVcdAllocDefaultAlignment,
                   kVcdAllocKindCore, kVcdAllocFlagsCore);
}

void C_VCDHSVHistogramConversion::operator delete(void* pointer) noexcept {
  vcdFree(__FILE__, __LINE__, pointer);
}

bool C_VCDHSVHistogramConversion::configure(const std::uint8_t* data, unsigned int length) {
  if (data == nullptr) return false;
  C_VCDBitStreamReader reader(data, length);
  HSVHistogramSettings payload;
  if (!decodeZAMConfigHSVHistogramSettings(reader, payload)) return false;
  if (payload.count > HsvSaturationSettings::kMaxLevels) return false;
  // Built aside and assigned last, so every refusal above leaves the current settings untouched.
  HsvSaturationSettings settings;
  settings.levels = payload.count;
  std::memset(settings.thresholds, 0, sizeof(settings.thresholds));
  std::memcpy(settings.thresholds, payload.limits, payload.count - 1u);
  m_settings = settings;
  return true;
}

bool C_VCDHSVHistogramConversion::setSettings(const HsvSaturationSettings& settings) {
  m_settings = settings;
  return true;
}

bool C_VCDHSVHistogramConversion::hsvToBin(std::uint32_t hue, std::uint32_t saturation,
                                           std::uint32_t value, std::uint32_t& bin) {
  if (hue > kMaxHue || saturation > kMaxPercent || value > kMaxPercent) return false;
  // Percent to the 0..255 scale of the thresholds, rounded to nearest: 50 % gives (12750 + 50) /
  // 100 = 128.
  const std::uint32_t s255 = (saturation * 255 + 50) / 100;
  const unsigned int used = m_settings.levels > 0 ? m_settings.levels - 1u : 0u;
  unsigned int saturationLevel = 0;
  // The level is the number of leading thresholds at or below the saturation; a value equal to a
  // threshold belongs to the upper level. With 32, 64, 128, a scaled 128 passes all three and gets
  // level 3.
  while (saturationLevel < used && saturationLevel < HsvSaturationSettings::kMaxLevels - 1 &&
         m_settings.thresholds[saturationLevel] <= s255) {
    ++saturationLevel;
  }
  // Settings may hold up to 12 levels, but a bin has room for saturation 0..3 only, so higher
  // levels merge into the last.
  if (saturationLevel > kColorSaturationLevels - 1) saturationLevel = kColorSaturationLevels - 1;

  // Adding half a step rounds to the nearest hue step. Hues just below 360 then land on index
  // kColorHueCount, which is the same red as index 0.
  std::uint32_t hueIndex = (hue + kColorHueStepDegrees / 2) / kColorHueStepDegrees;
  if (hueIndex == kColorHueCount) hueIndex = 0;
  // Steps of 25 percent; 100 / 25 gives 4, which the clamp puts into the top level with 75..99.
  std::uint32_t valueLevel = value / 25;
  if (valueLevel > kColorValueLevels - 1) valueLevel = kColorValueLevels - 1;
  bin = makeColorBin(hueIndex, saturationLevel, valueLevel);
  return true;
}

bool C_VCDHSVHistogramConversion::binToHsv(std::uint32_t bin, std::uint32_t& hue,
                                           std::uint32_t& saturation, std::uint32_t& value) {
  if (bin >= kColorBinCount) return false;
  const unsigned int saturationLevel = colorBinSaturation(bin);
  const unsigned int valueLevel = colorBinValue(bin);
  hue = colorBinHue(bin) * kColorHueStepDegrees;

  // The last level (and any above it, which these settings do not produce) is fully
  // saturated; a level between reads as the middle of its threshold band.
  if (saturationLevel == 0) {
    saturation = 0;
  } else if (static_cast<int>(saturationLevel) >= static_cast<int>(m_settings.levels) - 1) {
    saturation = kMaxPercent;
  } else {
    const unsigned int low = m_settings.thresholds[saturationLevel - 1];
    const unsigned int high = m_settings.thresholds[saturationLevel];
    // The mean of both thresholds as a rounded percentage: 32 and 64 give (9600 + 255) / 510 = 19,
    // which hsvToBin scales to 48 and so puts back into level 1.
    saturation = ((low + high) * 100 + 255) / 510;
  }

  // Only the unsaturated lowest level reads as pure black. Other levels below the top give the
  // middle of their step, 12, 37 or 62, and the top level gives 100.
  if (saturationLevel == 0 && valueLevel == 0) {
    value = 0;
  } else if (valueLevel == kColorValueLevels - 1) {
    value = kMaxPercent;
  } else {
    value = valueLevel * 25 + 12;
  }
  return true;
}
