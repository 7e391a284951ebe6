// ColorList: an object's colours as weighted colour bins with their display colours, strongest
// first where it was built from a histogram, and the compact text form (four hexadecimal digits
// per colour: bin, weight) that dialogs and wizard elements store.
#pragma once

#include <cstdint>
#include <vector>

#include "common/rule_engine/colour/ColorBin.h"
#include "common/rule_engine/colour/ColorConvert.h"
#include "common/rule_engine/colour/HsvHistogram.h"
#include "common/util/cstring.h"

// One colour: five bytes in this order.
struct ColorEntry {
  // Stores the bin of hue 0..11, saturation 0..3 and value 0..3 and returns it; with a field
  // out of its range nothing is stored and the result is kNoColorBin.
  ColorBin setBin(unsigned int hue, unsigned int saturation, unsigned int value);

  std::uint8_t weight = 0;  // share of the colour, 0..255
  std::uint8_t r = 0;       // display colour
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  ColorBin bin = 0;
};

static_assert(sizeof(ColorEntry) == 5, "a colour entry is five bytes");

class ColorList {
 public:
  // Size of the working list of fromHistogram: 144 saturated bins and 4 greys.
  static constexpr unsigned int kMaxHistogramEntries = 148;

  ColorList() = default;
  // The first `count` entries of `entries`; empty for a count of 0 or below or null entries.
  ColorList(int count, const ColorEntry* entries);
  // Copying a list copies its entries only; each list keeps its own conversion.
  ColorList(const ColorList& other) : m_entries(other.m_entries) {}
  ColorList& operator=(const ColorList& other);

  void clear() { m_entries.clear(); }

  const std::vector<ColorEntry>& entries() const { return m_entries; }
  std::vector<ColorEntry>& entries() { return m_entries; }
  unsigned int count() const { return static_cast<unsigned int>(m_entries.size()); }
  const ColorEntry& entry(unsigned int i) const { return m_entries[i]; }

  ColorConvert& converter() { return m_convert; }

  // Per entry, in list order, "%02x%02x" of bin and weight.
  cstring toString() const;
  // length / 4 entries (a shorter rest is ignored), each read with "%2x%2x" as bin and weight;
  // r, g, b are 0 (follow with updateRgb).
  void fromString(const char* text);
  // Sets r, g, b of every entry from its bin through this list's conversion; an entry whose bin
  // is not one of the 192 keeps its colour.
  void updateRgb();
  // The main colours of a histogram: every non-zero saturated bin and one grey per value level
  // (the sum of the unsaturated bins of all hues at that level, in 8 bits), sorted by weight,
  // largest first (equal weights keep their bin order); then at most maxCount of them (never
  // more than 148), ending before the first whose weight is below minWeight. Places after the
  // filled ones count as entries of weight 0 and bin 0. The display colours are set.
  void fromHistogram(HsvHistogram histogram, unsigned int maxCount, unsigned int minWeight);

 private:
  std::vector<ColorEntry> m_entries;
  ColorConvert m_convert;
};
