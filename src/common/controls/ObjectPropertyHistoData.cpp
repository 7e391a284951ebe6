/*
 * Collects samples in a buffer of fixed size and works out the value scale for plotting them.
 * addSample and reset only change the record; updateScale must run before yOf so that the scale
 * fits the samples. An upperBound of -1 marks that no scale is in force.
 */
#include "common/controls/ObjectPropertyHistoData.h"

#include <algorithm>
#include <charconv>

#include "common/controls/HistogramLabels.h"

namespace {

constexpr float kNoSampleYet = 999999.0f;
constexpr float kSmallestRange = 0.1f;
constexpr float kShrunkRange = 0.3f;  // a range this much smaller than the scale makes a new one
constexpr int kLabelDigits = 2;

std::u16string widened(const std::string& text) { return std::u16string(text.begin(), text.end()); }

float readBack(const std::string& text) {
  float value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

ObjectPropertyHistoData::ObjectPropertyHistoData(int capacity0, int x0, int y0, int w, int h)
    : x(x0),
      y(y0),
      width(w),
      height(h),
      capacity(std::max(0, capacity0)),
      xOffset(static_cast<float>(x0 + 2)),
      samples(static_cast<std::size_t>(capacity), 0.0f),
      tickStep(static_cast<float>(capacity) / 6.0f) {}

void ObjectPropertyHistoData::addSample(float value) {
  if (capacity == 0) return;
  if (sampleCount == capacity) {
    // Rotating by one brings the oldest sample to the end, where it is overwritten: 1, 2, 3 plus 4
    // becomes 2, 3, 4.
    std::rotate(samples.begin(), samples.begin() + 1, samples.end());
    samples.back() = value;
  } else {
    samples[static_cast<std::size_t>(sampleCount++)] = value;
  }
  changed = true;
}

void ObjectPropertyHistoData::reset() {
  sampleCount = 0;
  upperBound = -1;
  changed = true;
}

bool ObjectPropertyHistoData::updateScale() {
  if (sampleCount == 0) {
    upperBound = -1;
    return false;
  }
  float minimum = kNoSampleYet;
  float maximum = 0;
  for (int i = 0; i < sampleCount; ++i) {
    const float v = samples[static_cast<std::size_t>(i)];
    if (v < 0) continue;
    minimum = std::min(minimum, v);
    maximum = std::max(maximum, v);
  }
  const float span = upperBound - lowerBound;
  // If the samples fill less than 0.3 of the scale, say 2 of 10, it is dropped below and made
  // again.
  const float share = span > kSmallestRange ? (maximum - minimum) / span : 1.0f;
  if (maximum == 0) {
    minimum = 0;
    maximum = 1;
  } else if (share < kShrunkRange) {
    upperBound = -1;
  }
  if (!(lowerBound <= minimum && maximum <= upperBound && upperBound != -1)) {
    // Nearly equal samples get a wider range: 5 and 5 become 4 and 6.
    if (maximum - minimum < kSmallestRange) {
      maximum *= 1.2f;
      minimum *= 0.8f;
    }
    const std::string top = formatAxisLimit(maximum, kLabelDigits, true);
    const std::string bottom = formatAxisLimit(minimum, kLabelDigits, false);
    maxLabel = widened(top);
    minLabel = widened(bottom);
    // The limits are read back from the labels, so the plot matches the printed numbers.
    axisMax = readBack(top);
    axisMin = readBack(bottom);
    // The value of one pixel, used for the margins: height 100 and axis 0 to 10 give 0.1, so the
    // bounds are -0.9 and 10.8.
    const float unit = height != 0 ? (axisMax - axisMin) / static_cast<float>(height) : 0.0f;
    lowerBound = axisMin - 9.0f * unit;
    upperBound = axisMax + 8.0f * unit;
    yScale = axisMax > axisMin ? static_cast<float>(height) / (upperBound - lowerBound) : 0.0f;
    relabel = true;
  }
  return yScale > 0;
}
