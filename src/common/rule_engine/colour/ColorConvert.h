// Display colours and distances of colour bins: ColorConvert, the bin conversion that the
// user interface and the colour list use, the settings-free display colour of a bin's fields,
// and the ground distance between two bins with which the HSV detector builds its earth mover's
// distance.
#pragma once

#include <cstdint>

#include "common/rule_engine/colour/ColorBin.h"
#include "common/rule_engine/colour/HSVHistogramConversion.h"

class ColorConvert : public C_VCDHSVHistogramConversion {
 public:
  // The display colour of a bin: hue and saturation from binToHsv, the brightness from the value
  // level (dark saturated colours a little lighter); false when binToHsv fails (r, g, b stay).
  bool binToRgb(std::uint32_t bin, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b);
};

// The display colour of a bin given by its fields, independent of any settings: hue index / 12
// turns, saturation level / 3, the value level's brightness. A hue index above 11 wraps, levels
// above 3 count as 3. Always true.
bool HsvBinToRgb(std::uint32_t hueIndex, std::uint32_t saturationLevel, std::uint32_t valueLevel,
                 std::uint8_t& r, std::uint8_t& g, std::uint8_t& b);

// How different two colours are, 0..1: the squared distance of the bins in a cone of hue angle,
// saturation radius and value height, divided by the largest possible one (232). Hue indexes
// above 11 wrap.
float colorBinDistance(ColorBin a, ColorBin b);
