#pragma once
// HistoData: the record that a CXPHistoGroupBox draws: the distribution of a measured value in
// two series, normal and alarm, counted at a fine resolution (the source bins) and shown at a
// coarse one (the display bins) whose range widens when larger values arrive. The owner fills
// the geometry, ranges and bands and feeds the values; the box draws it.

#include <cstdint>
#include <vector>

struct HistoData {
  // A value range shaded in the background; from == to: none.
  struct Band {
    int from = 0;
    int to = 0;
  };

  // A record for values from `minimum` to `maximum` in `bins` display bins (and 100 times as
  // many source bins, covering up to 100 times the maximum), drawn in the plot rectangle.
  // `absoluteValues` 0 labels the axis in percent.
  HistoData(int minimum, int maximum, int bins, int x, int y, int width, int height, std::uint8_t absoluteValues);

  // Counts a value in the normal or the alarm series; a value beyond the display range widens
  // it to the value and rebuilds the display series. A value below the minimum by a source bin
  // or more, or one that is no number, is not counted.
  void addValue(float value, bool alarm);
  // Clears the four series; a range other than 0 becomes the display range (minimum to range).
  void reset(int range);
  // Rebuilds the display series from the source series for the current display range, and the
  // x scale from it: each source bin counts in the display bin that holds its lowest value (the
  // last one for values beyond the range).
  void Rebin();
  // Where a value lies in the plot.
  float xOf(float value) const { return xOffset + value * xScale; }

  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int displayBins = 0;
  std::uint8_t changed = 1;   // a value arrived since the box last drew
  std::uint8_t rescaled = 1;  // the range changed: labels to redraw
  float valueMinimum = 0;
  int displayRange = 0;
  int sourceRange = 0;
  float xOffset = 0;
  float xScale = 0;
  int sourceBins = 0;
  std::vector<std::uint32_t> sourceNormal;
  std::vector<std::uint32_t> sourceAlarm;
  std::vector<std::uint32_t> displayNormal;
  std::vector<std::uint32_t> displayAlarm;
  Band band1;
  Band band2;
  float tickStep = 0;        // value step of the axis labels
  std::uint8_t edgeBins = 0;  // bins at each end left out when the curve maxima are found
  std::uint8_t absoluteValues = 0;  // 0: the labels are percentages
  std::uint8_t dataShown = 1;  // 0: only the background and the frame are drawn
};
