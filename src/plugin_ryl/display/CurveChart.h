#pragma once
// CurveChart: a small line chart of a series of float values drawn into a copy of a background
// picture and handed out as a GDI+ bitmap: the curve in a fixed green, the area below it filled
// with the pixels of a second picture, a minimum and a maximum label at the vertical axis and six
// labels along the horizontal one, all numbers drawn with the digit glyph strip. It draws on
// locked 24-bit pixels with its own rasterisation.
//
// The pictures (bitmaps 9002, 9003 and 9004 of the module) are 24-bit, white replaced by the
// colour scheme's group-box background; the fill has the background's geometry. The plot spans
// columns 29 to 155 and heights 15 upwards (rows counted from the bottom). A value below 0, NaN
// or infinity is a gap: nothing is drawn for it. The axis is sticky: it stays while later series
// fit into it, so the labels change only when values leave its range; its ends are always finite.
// Labels never run into each other, into the plot or off the picture: one without room is left
// out.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/util/cwstring.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/handles.h"
#include "plugin_ryl/display/DigitGlyphs.h"

class CurveChart {
 public:
  CurveChart(HINSTANCE instance, WORD backgroundId, WORD fillId, WORD digitStripId);
  ~CurveChart();
  CurveChart(const CurveChart&) = delete;
  CurveChart& operator=(const CurveChart&) = delete;

  // Draws the chart of `count` values; the bitmap belongs to the chart and stays valid until the
  // next render or the chart's end. Null when the pictures are missing or the bitmap cannot be
  // made.
  GpBitmap* render(const float* values, int count);

  // Loads a bitmap resource, white replaced by the scheme's group-box background, as a GDI+
  // bitmap into `out`, locked for reading and writing as 24-bit pixels; the lock record, or null
  // (with `out` null) when the resource cannot be loaded.
  static std::unique_ptr<BitmapData> loadBitmap(HINSTANCE instance, WORD id, GpBitmap** out);
  // The text of a number with at most `digits` significant digits, rounded up (or, downward, down)
  // in the last of them, trailing zeros dropped, "." as the point; a null text for 0 digits or a
  // value that is not finite.
  static cwstring formatNumber(float value, std::uint32_t digits, bool downward);

  // The axis: values at its bottom are drawn at height 15; -1 before the first one.
  float axisBottom() const { return m_axisBottom; }
  float axisTop() const { return m_axisTop; }
  const cwstring& maxLabel() const { return m_maxLabel; }
  const cwstring& minLabel() const { return m_minLabel; }
  float scale() const { return m_scale; }  // pixels per value unit; 0 for an empty range

 private:
  bool present(float value) const;
  float heightOf(float value) const;
  void computeAxis(float minimum, float maximum);
  bool pixelOffset(float x, float y, std::ptrdiff_t& at) const;
  void plotPixel(float x, float y);
  void copyPixel(float x, float y);
  void copyStep(float x0, float y0, float x1, float y1, float k);
  void copyLine(float x0, float y0, float x1, float y1);
  void plotSegment(float x0, float y0, float x1, float y1, bool fill);
  void plotSteep(float x0, float y0, float x1, float y1, float k, bool fill);
  void drawCurve(const float* values, int count);
  void drawLabels();
  void drawAxisLabel(const GlyphTarget& target, const char* text, std::int32_t y);

  float m_axisBottom = -1.0f;
  float m_axisTop = -1.0f;
  cwstring m_maxLabel;
  cwstring m_minLabel;
  float m_scale = 0.0f;
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  std::int32_t m_stride = 0;
  int m_count = 0;
  std::vector<std::uint8_t> m_work;
  std::uint8_t* m_origin = nullptr;             // first image row in the work buffer
  const std::uint8_t* m_fillPixels = nullptr;   // first row of the fill picture
  const std::uint8_t* m_backgroundPixels = nullptr;
  std::unique_ptr<BitmapData> m_backgroundLock;
  std::unique_ptr<BitmapData> m_fillLock;
  std::unique_ptr<BitmapData> m_digitLock;
  GpBitmap* m_background = nullptr;
  GpBitmap* m_fill = nullptr;
  GpBitmap* m_digits = nullptr;
  GpBitmap* m_result = nullptr;
  std::unique_ptr<DigitGlyphs> m_glyphs;
};

// Unlocks the bitmap, frees its lock record, deletes the bitmap and clears the pointer.
void unlockAndDeleteBitmap(GpBitmap** bitmap, std::unique_ptr<BitmapData>& data);
