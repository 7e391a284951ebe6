// HsvHistogram: 192 byte-sized bins, one per colour bin (hue x 16 + saturation x 4 + value), and
// no other state, so that the 192 histogram bytes of an object record can be read as one. A
// normalised histogram sums to 255.
#pragma once

#include <cstdint>

#include "common/rule_engine/colour/ColorBin.h"
#include "common/util/cstring.h"

class HsvHistogram {
 public:
  // All bins 0.
  HsvHistogram() { clear(); }
  HsvHistogram(const HsvHistogram&) = default;
  HsvHistogram& operator=(const HsvHistogram&) = default;

  void clear();

  // The bin of the three fields (hue 0..11, saturation 0..3, value 0..3), or of an index below
  // 192. Out-of-range arguments are a caller error.
  std::uint8_t& at(unsigned int hue, unsigned int saturation, unsigned int value);
  std::uint8_t& at(unsigned int index);
  std::uint8_t at(unsigned int index) const;

  // The 192 bins in index order.
  std::uint8_t* data() { return m_bins; }
  const std::uint8_t* data() const { return m_bins; }

  // Scales the bins to a sum of exactly 255, carrying the remainders from bin to bin; false
  // (bins unchanged) when all are 0.
  bool normalize();
  // Concentrates each hue's saturated bins in its strongest one and all unsaturated bins of a
  // value level in hue 0's unsaturated bin of that level (sums in 8 bits).
  void collapseToPeaks();

  // Per non-zero bin, in index order, "%02x%02x" of index and weight; empty for an all-zero
  // histogram.
  cstring toText() const;
  // Clears the histogram, then adds the weight of each group of four characters ("%2x%2x":
  // index, weight) to its bin; a rest shorter than four characters and indexes above 191 are
  // ignored. A null text leaves the histogram empty.
  void fromText(const char* text);

 private:
  std::uint8_t m_bins[kColorBinCount];
};

static_assert(sizeof(HsvHistogram) == kColorBinCount, "an HsvHistogram is its 192 bins");
