/*
 * Turns weighted colour bins into an ordered list and to and from its compact text. Building from
 * a histogram gathers the bins in a fixed working array, sorts and cuts them, and fills in the
 * display colours through the list's own conversion. Reading from text restores only bins and
 * weights, so the caller runs updateRgb afterwards, once the converter holds the settings wanted.
 */
#include "common/rule_engine/colour/ColorList.h"

#include "common/rule_engine/colour/ColorText.h"

ColorBin ColorEntry::setBin(unsigned int hue, unsigned int saturation, unsigned int value) {
  if (hue >= kColorHueCount || saturation >= kColorSaturationLevels || value >= kColorValueLevels) return kNoColorBin;
  bin = makeColorBin(hue, saturation, value);
  return bin;
}

ColorList::ColorList(int count, const ColorEntry* entries) {
  if (count > 0 && entries != nullptr) m_entries.assign(entries, entries + count);
}

ColorList& ColorList::operator=(const ColorList& other) {
  if (this != &other) m_entries = other.m_entries;
  return *this;
}

cstring ColorList::toString() const {
  // Exactly four characters per entry and no terminator; the length goes to the string separately.
  // Bin 47 with weight 128 becomes "2f80".
  std::vector<char> text(m_entries.size() * 4);
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    writeColorTextGroup(text.data() + i * 4, m_entries[i].bin, m_entries[i].weight);
  return cstring(text.data(), static_cast<unsigned int>(text.size()));
}

void ColorList::fromString(const char* text) {
  const unsigned int groups = colorTextGroupCount(text);
  m_entries.assign(groups, ColorEntry{});
  for (unsigned int i = 0; i < groups; ++i) {
    unsigned int bin = 0;
    unsigned int weight = 0;
    readColorTextGroup(text, i, bin, weight);
    m_entries[i].bin = static_cast<ColorBin>(bin);
    m_entries[i].weight = static_cast<std::uint8_t>(weight);
  }
}

void ColorList::updateRgb() {
  for (ColorEntry& e : m_entries) m_convert.binToRgb(e.bin, e.r, e.g, e.b);
}

void ColorList::fromHistogram(HsvHistogram histogram, unsigned int maxCount,
                              unsigned int minWeight) {
  // The zero fill matters: the cut at the end may read places past the filled ones and must find
  // weight 0 there.
  ColorEntry work[kMaxHistogramEntries] = {};
  unsigned int filled = 0;
  for (unsigned int hue = 0; hue < kColorHueCount; ++hue) {
    for (unsigned int saturation = 1; saturation < kColorSaturationLevels; ++saturation) {
      for (unsigned int value = 0; value < kColorValueLevels; ++value) {
        const std::uint8_t weight = histogram.at(hue, saturation, value);
        if (weight == 0) continue;
        work[filled].weight = weight;
        work[filled].bin = makeColorBin(hue, saturation, value);
        ++filled;
      }
    }
  }
  // Greys enter after the saturated bins and even with weight 0, so a grey ends up behind a
  // saturated bin of equal weight.
  for (unsigned int value = 0; value < kColorValueLevels; ++value) {
    std::uint8_t grey = 0;
    for (unsigned int hue = 0; hue < kColorHueCount; ++hue)
      grey = static_cast<std::uint8_t>(grey + histogram.at(hue, 0, value));
    work[filled].weight = grey;
    work[filled].bin = makeColorBin(0, 0, value);
    ++filled;
  }

  // Insertion sort, largest weight first; stable, so equal weights keep their bin order.
  for (unsigned int i = 1; i < filled; ++i) {
    const ColorEntry moving = work[i];
    unsigned int j = i;
    while (j > 0 && work[j - 1].weight < moving.weight) {
      work[j] = work[j - 1];
      --j;
    }
    work[j] = moving;
  }

  // This limit must come before the loop below, which relies on maxCount alone to stay inside the
  // array. With weights 120, 90, 45 and a minWeight of 50, two entries are kept; a minWeight of 0
  // keeps maxCount entries, empty places included.
  if (maxCount > kMaxHistogramEntries) maxCount = kMaxHistogramEntries;
  unsigned int kept = 0;
  while (kept < maxCount && work[kept].weight >= minWeight) ++kept;
  m_entries.assign(work, work + kept);
  updateRgb();
}
