#include "common/controls/HistoData.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSourcePerDisplay = 100;
// The largest display range a value can widen the histogram to.
constexpr float kLargestRange = 1.0e9f;

}  // namespace

HistoData::HistoData(int minimum, int maximum, int bins, int x0, int y0, int w, int h, std::uint8_t absolute)
    : x(x0),
      y(y0),
      width(w),
      height(h),
      displayBins(std::max(0, bins)),
      valueMinimum(static_cast<float>(minimum)),
      displayRange(maximum - minimum),
      sourceRange(kSourcePerDisplay * maximum - minimum),
      xOffset(static_cast<float>(x0 + 2)),
      sourceBins(kSourcePerDisplay * std::max(0, bins)),
      sourceNormal(static_cast<std::size_t>(sourceBins), 0),
      sourceAlarm(static_cast<std::size_t>(sourceBins), 0),
      displayNormal(static_cast<std::size_t>(displayBins), 0),
      displayAlarm(static_cast<std::size_t>(displayBins), 0),
      tickStep(static_cast<float>(maximum - minimum) / 4.0f),
      absoluteValues(absolute) {
  // A range of nothing has no scale.
  xScale = displayRange != 0 ? static_cast<float>(width - 4) / static_cast<float>(displayRange) : 0.0f;
}

void HistoData::addValue(float value, bool alarm) {
  if (!std::isfinite(value) || sourceBins <= 0 || displayBins <= 0 || sourceRange <= 0) return;
  const float offset = value - valueMinimum;
  const float source = static_cast<float>(sourceBins) * offset / static_cast<float>(sourceRange);
  if (source <= -1.0f) return;  // below the minimum by a source bin or more (the index truncates toward 0)
  // A display range of nothing puts every value of a unit or more beyond it.
  const float display = displayRange > 0 ? offset * static_cast<float>(displayBins) / static_cast<float>(displayRange)
                                         : (offset >= 1.0f ? static_cast<float>(displayBins) + 1.0f : 0.0f);
  const auto s = static_cast<std::size_t>(std::clamp(source, 0.0f, static_cast<float>(sourceBins - 1)));
  (alarm ? sourceAlarm : sourceNormal)[s] += 1;
  if (display >= static_cast<float>(displayBins) + 1.0f) {
    displayRange = static_cast<int>(std::min(std::trunc(offset), kLargestRange));
    tickStep = static_cast<float>(displayRange) / 4.0f;
    // The display series are made again from the source series, which hold this value now.
    Rebin();
    rescaled = 1;
    changed = 1;
    return;
  }
  if (display > -1.0f) {
    const auto b = static_cast<std::size_t>(std::clamp(display, 0.0f, static_cast<float>(displayBins - 1)));
    (alarm ? displayAlarm : displayNormal)[b] += 1;
    changed = 1;
  }
}

void HistoData::reset(int range) {
  std::fill(sourceNormal.begin(), sourceNormal.end(), 0u);
  std::fill(sourceAlarm.begin(), sourceAlarm.end(), 0u);
  std::fill(displayNormal.begin(), displayNormal.end(), 0u);
  std::fill(displayAlarm.begin(), displayAlarm.end(), 0u);
  if (range != 0) {
    displayRange = range - static_cast<int>(valueMinimum);
    tickStep = static_cast<float>(displayRange) / 4.0f;
    rescaled = 1;
  }
  changed = 1;
}

void HistoData::Rebin() {
  std::fill(displayNormal.begin(), displayNormal.end(), 0u);
  std::fill(displayAlarm.begin(), displayAlarm.end(), 0u);
  if (displayBins <= 0 || sourceBins <= 0 || displayRange <= 0) return;
  xScale = static_cast<float>(width - 4) / static_cast<float>(displayRange);
  // Source bin s starts at s x sourceRange / sourceBins above the minimum; its counts go to the
  // display bin that holds that value: s x sourceRange x displayBins / (sourceBins x
  // displayRange), rounded down. The products are integers well inside a double's exact range,
  // so a start that lies on a display boundary lands in the bin that begins there.
  const double perSource = static_cast<double>(sourceRange) * static_cast<double>(displayBins);
  const double perDisplay = static_cast<double>(sourceBins) * static_cast<double>(displayRange);
  for (int s = 0; s < sourceBins; ++s) {
    const double at = std::floor(static_cast<double>(s) * perSource / perDisplay);
    const auto bin = static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(displayBins - 1)));
    displayNormal[bin] += sourceNormal[static_cast<std::size_t>(s)];
    displayAlarm[bin] += sourceAlarm[static_cast<std::size_t>(s)];
  }
}
