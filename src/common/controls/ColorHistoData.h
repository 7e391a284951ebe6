#pragma once
// ColorHistoData: the colour chart that a CXPColorHistoGroupBox draws: one bar per colour of an
// object (at most 20), as high as its weight against the first colour's, in the colour itself.

#include <vector>

#include "common/controls/GdiplusObjects.h"
#include "platform/mfc/afx_geometry.h"
#include "common/rule_engine/colour/ColorList.h"

class ColorHistoData {
 public:
  static constexpr int kMaxBars = 20;

  // The chart in the plot rectangle; an empty list makes a chart without bars (and pen).
  ColorHistoData(int x, int y, int width, int height, const ColorList& colors);

  // Draws the bars with their outlines and the baseline on the context (none: nothing is
  // drawn) and writes each bar's rectangle, in the box's coordinates, into `bars` (room for
  // barCount() rectangles; none: not written).
  void Draw(HDC dc, RECT* bars) const;
  void Draw(RECT* bars) const { Draw(nullptr, bars); }
  int barCount() const { return m_barCount; }
  // The plot rectangle (the bars stand at a fixed 15 pixels from the box's left).
  CRect plot() const { return CRect(m_x, m_y, m_x + m_width, m_y + m_height); }
  const ColorList& colors() const { return m_colors; }

 private:
  // The bar's height against the first colour's weight; 0 when that weight is 0.
  float share(int bar) const;

  int m_x;
  int m_y;
  int m_width;
  int m_height;
  int m_barCount;
  ColorList m_colors;
  gdiplus::Pen m_pen;
};
