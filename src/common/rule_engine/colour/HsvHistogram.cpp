/*
 * Holds colour weights in a flat byte array and offers scaling, concentration and a sparse text
 * form on it. Sums are kept in 8 bits, so they stay exact while the bins total at most 255, as
 * they do after normalize; running collapseToPeaks after it therefore loses no weight.
 */
#include "common/rule_engine/colour/HsvHistogram.h"

#include <cassert>
#include <cstring>

#include "common/rule_engine/colour/ColorText.h"

void HsvHistogram::clear() { std::memset(m_bins, 0, sizeof(m_bins)); }

std::uint8_t& HsvHistogram::at(unsigned int hue, unsigned int saturation, unsigned int value) {
  assert(hue < kColorHueCount && saturation < kColorSaturationLevels && value < kColorValueLevels);
  return m_bins[makeColorBin(hue, saturation, value)];
}

std::uint8_t& HsvHistogram::at(unsigned int index) {
  assert(index < kColorBinCount);
  return m_bins[index];
}

std::uint8_t HsvHistogram::at(unsigned int index) const {
  assert(index < kColorBinCount);
  return m_bins[index];
}

bool HsvHistogram::normalize() {
  std::uint32_t total = 0;
  for (std::uint8_t bin : m_bins) total += bin;
  if (total == 0) return false;
  // The fractions cut off by the division are carried along, which makes the sum exact. Bins 1 and
  // 3 (total 4) scale to 63 rest 3 and 191 rest 1; the rests reach 4, so the second becomes 192
  // and the sum is 255.
  std::uint32_t remainder = 0;
  for (std::uint8_t& bin : m_bins) {
    const std::uint32_t scaled = bin * 255u;
    std::uint32_t weight = scaled / total;
    remainder += scaled % total;
    // The carry is below total before each addition and so is the new rest, so one subtraction is
    // enough. An empty bin adds no rest and therefore stays 0.
    if (remainder >= total) {
      ++weight;
      remainder -= total;
    }
    bin = static_cast<std::uint8_t>(weight);
  }
  return true;
}

void HsvHistogram::collapseToPeaks() {
  for (unsigned int hue = 0; hue < kColorHueCount; ++hue) {
    std::uint8_t sum = 0;
    std::uint8_t* peak = &at(hue, 1, 0);
    for (unsigned int saturation = 1; saturation < kColorSaturationLevels; ++saturation) {
      for (unsigned int value = 0; value < kColorValueLevels; ++value) {
        std::uint8_t& bin = at(hue, saturation, value);
        // Strictly greater, so among equal bins the first in index order becomes the peak.
        if (bin > *peak) peak = &bin;
      }
    }
    for (unsigned int saturation = 1; saturation < kColorSaturationLevels; ++saturation) {
      for (unsigned int value = 0; value < kColorValueLevels; ++value) {
        std::uint8_t& bin = at(hue, saturation, value);
        sum = static_cast<std::uint8_t>(sum + bin);
        // The peak bin is cleared too, which is why the sum is stored only after both loops.
        bin = 0;
      }
    }
    *peak = sum;
  }
  for (unsigned int value = 0; value < kColorValueLevels; ++value) {
    std::uint8_t sum = 0;
    for (unsigned int hue = 0; hue < kColorHueCount; ++hue) {
      std::uint8_t& bin = at(hue, 0, value);
      sum = static_cast<std::uint8_t>(sum + bin);
      bin = 0;
    }
    // Written after the loop, because hue 0's bin is itself one of those summed and cleared.
    at(0, 0, value) = sum;
  }
}

cstring HsvHistogram::toText() const {
  char text[kColorBinCount * 4];
  unsigned int length = 0;
  for (unsigned int index = 0; index < kColorBinCount; ++index) {
    if (m_bins[index] == 0) continue;
    writeColorTextGroup(text + length, static_cast<std::uint8_t>(index), m_bins[index]);
    length += 4;
  }
  return cstring(text, length);
}

void HsvHistogram::fromText(const char* text) {
  clear();
  const unsigned int groups = colorTextGroupCount(text);
  for (unsigned int i = 0; i < groups; ++i) {
    unsigned int index = 0;
    unsigned int weight = 0;
    readColorTextGroup(text, i, index, weight);
    // Repeated indexes add up, modulo 256. A group whose index does not read arrives as 0, 0 and
    // changes nothing.
    if (index < kColorBinCount) m_bins[index] = static_cast<std::uint8_t>(m_bins[index] + weight);
  }
}
