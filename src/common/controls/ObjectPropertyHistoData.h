#pragma once
// ObjectPropertyHistoData: the record of a CXPObjectPropertyHistoGroupBox: the recent samples of
// one property of the picked object (oldest first; a negative sample is no value) and the value
// scale of its plot, rounded to labels of two significant digits.

#include <string>
#include <vector>

struct ObjectPropertyHistoData {
  // A record of `capacity` samples (0 or less keeps none) in the plot rectangle.
  ObjectPropertyHistoData(int capacity, int x, int y, int width, int height);

  // Appends a sample; when full, the oldest goes and the rest move down by one.
  void addSample(float value);
  // No samples, and a scale to be made again.
  void reset();
  // The scale for the samples held: kept while they stay inside it, else made again from
  // their range. False when there is nothing to plot (no samples, or a scale of nothing).
  bool updateScale();
  // Where a value lies in the plot, for the scale in force.
  float yOf(float value) const { return static_cast<float>(y + height) - (value - lowerBound) * yScale; }

  int x;
  int y;
  int width;
  int height;
  std::u16string maxLabel;
  std::u16string minLabel;
  float axisMax = 0;
  float axisMin = 0;
  int capacity;
  bool changed = true;
  bool relabel = true;
  float xOffset;
  float xScale = 0;
  std::vector<float> samples;  // `capacity` places, the first `sampleCount` held
  int sampleCount = 0;
  int bandFrom = 0;  // the band of the plot; 0, 0: the whole plot
  int bandTo = 0;
  float yScale = 0;
  float lowerBound = -1;
  float upperBound = -1;
  float tickStep;
};
