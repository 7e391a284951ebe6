#include "plugin_ryl/display/CurveChart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "common/controls/BitmapHelpers.h"
#include "common/controls/ColorScheme.h"
#include "common/util/cstring.h"
#include "platform/color.h"
#include "platform/gdi/gdi.h"
#include "platform/resources.h"

namespace {

constexpr std::int32_t kBytesPerPixel = 3;
// The plot: its first column, its width in columns, and the height of its baseline.
constexpr float kPlotLeft = 29.0f;
constexpr float kPlotWidth = 126.0f;
constexpr float kBaseline = 15.0f;
// The axis spans 39 units of 1 / scale: 9 below the lower label's value, 22 between the labels,
// 8 above the upper one.
constexpr float kLabelSpan = 22.0f;
constexpr float kBelowLabels = 9.0f;
constexpr float kAboveLabels = 8.0f;
// The curve colour, bytes in pixel order (blue, green, red).
constexpr std::uint8_t kCurve[3] = {0x34, 0xFB, 0x00};
// Heights far beyond the picture are held here, so that no loop over them runs long.
constexpr float kHeightLimit = 16384.0f;
// Most significant digits a float can carry.
constexpr std::uint32_t kMaxDigits = 9;
// The labels: where the two of the vertical axis stand (right-aligned) and the columns left of
// the plot's frame that they may use; the horizontal axis's row, first centre and pitch; and the
// blank columns kept between two labels' cells.
constexpr std::int32_t kAxisLabelX = 16;
constexpr std::int32_t kMaxLabelY = 5;
constexpr std::int32_t kMinLabelY = 27;
constexpr std::int32_t kAxisLabelRoom = 27;
constexpr std::int32_t kStepLabelY = 46;
constexpr std::int32_t kStepLabelX = 34;
constexpr std::int32_t kStepLabelPitch = 20;
constexpr std::int32_t kLabelGap = 3;
constexpr int kStepLabels = 6;
constexpr float kStepPerValue = 0.15625f;

// A double held to the floats: beyond the largest float, the largest float.
float finiteFloat(double value) {
  constexpr double largest = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(value, -largest, largest));
}

int integerDigits(float a) {
  int n = 0;
  while (a >= 1.0f && n < 64) {
    a /= 10.0f;
    ++n;
  }
  return n;
}

std::string numberText(float value, std::uint32_t digits, bool downward) {
  if (digits == 0 || !std::isfinite(value)) return std::string();
  digits = std::min(digits, kMaxDigits);
  const bool negative = value < 0.0f;
  const float a = std::fabs(value);
  const int shift = static_cast<int>(digits) - integerDigits(a);
  float scale = 1.0f;
  for (int i = 0; i < shift; ++i) scale *= 10.0f;
  for (int i = 0; i > shift; --i) scale /= 10.0f;
  const float half = 0.5f / scale;
  // Rounding up past the largest float is held there.
  const auto held = [](float v) { return std::isfinite(v) ? v : std::numeric_limits<float>::max(); };
  float r = held(downward ? a - half : a + half);
  // More digits before the point than significant ones: the extra low digits become zeros.
  if (scale < 1.0f) r = held(std::trunc(r * scale) / scale);
  int places = std::max(static_cast<int>(digits) - integerDigits(r), 0);
  const float whole = std::trunc(r);
  long long fraction = static_cast<long long>(std::trunc((r - whole) * scale));
  while (places > 0 && fraction % 10 == 0) {
    --places;
    fraction /= 10;
  }
  std::string text = negative ? "-" : "";
  if (whole < 1.0f) {
    text += '0';
  } else {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(whole), std::chars_format::fixed, 0);
    text.append(buffer, result.ptr);
  }
  if (places > 0) {
    text += '.';
    float rest = r - whole;
    for (int i = 0; i < places; ++i) {
      rest *= 10.0f;
      const int digit = std::clamp(static_cast<int>(rest), 0, 9);
      text += static_cast<char>('0' + digit);
      rest -= static_cast<float>(digit);
    }
  }
  return text;
}

// A label's text read back as a number; 0 for an empty text.
float labelValue(const cwstring& label) {
  const cstring text(label.c_str());
  float value = 0.0f;
  std::from_chars(text.c_str(), text.c_str() + text.length(), value);
  return value;
}

}  // namespace

CurveChart::CurveChart(HINSTANCE instance, WORD backgroundId, WORD fillId, WORD digitStripId) {
  m_backgroundLock = loadBitmap(instance, backgroundId, &m_background);
  m_fillLock = loadBitmap(instance, fillId, &m_fill);
  m_digitLock = loadBitmap(instance, digitStripId, &m_digits);
  if (m_backgroundLock != nullptr) {
    m_width = static_cast<std::int32_t>(m_backgroundLock->Width);
    m_height = static_cast<std::int32_t>(m_backgroundLock->Height);
    m_stride = m_backgroundLock->Stride;
    m_backgroundPixels = static_cast<const std::uint8_t*>(m_backgroundLock->Scan0);
  }
  // The fill is addressed with the background's geometry: another one is not used.
  if (m_fillLock != nullptr && static_cast<std::int32_t>(m_fillLock->Width) == m_width &&
      static_cast<std::int32_t>(m_fillLock->Height) == m_height && m_fillLock->Stride == m_stride) {
    m_fillPixels = static_cast<const std::uint8_t*>(m_fillLock->Scan0);
  }
  if (m_digitLock != nullptr) m_glyphs = std::make_unique<DigitGlyphs>(*m_digitLock, kBytesPerPixel);
}

CurveChart::~CurveChart() {
  unlockAndDeleteBitmap(&m_background, m_backgroundLock);
  unlockAndDeleteBitmap(&m_fill, m_fillLock);
  unlockAndDeleteBitmap(&m_digits, m_digitLock);
  if (m_result != nullptr) GdipDisposeImage(m_result);
}

void unlockAndDeleteBitmap(GpBitmap** bitmap, std::unique_ptr<BitmapData>& data) {
  if (bitmap == nullptr || *bitmap == nullptr) return;
  if (data != nullptr) GdipBitmapUnlockBits(*bitmap, data.get());
  data.reset();
  GdipDisposeImage(*bitmap);
  *bitmap = nullptr;
}

std::unique_ptr<BitmapData> CurveChart::loadBitmap(HINSTANCE instance, WORD id, GpBitmap** out) {
  if (out == nullptr) return nullptr;
  *out = nullptr;
  const auto loaded = static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (loaded == nullptr) return nullptr;
  ColorReplacements white;
  AddColorReplacement(white, 0x00FFFFFF, colorrefToDibPixel(ColorScheme::instance(-1)->getColor(kBackGroupBox)));
  const HBITMAP replaced = ReplaceBitmapColors(loaded, white);
  DeleteObject(loaded);
  if (replaced == nullptr) return nullptr;
  GpBitmap* bitmap = nullptr;
  GdipCreateBitmapFromHBITMAP(replaced, nullptr, &bitmap);
  DeleteObject(replaced);
  if (bitmap == nullptr) return nullptr;
  UINT width = 0;
  UINT height = 0;
  GdipGetImageWidth(bitmap, &width);
  GdipGetImageHeight(bitmap, &height);
  auto data = std::make_unique<BitmapData>();
  std::memset(data.get(), 0, sizeof(BitmapData));
  const GpRect whole{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
  if (GdipBitmapLockBits(bitmap, &whole, ImageLockModeRead | ImageLockModeWrite, PixelFormat24bppRGB, data.get()) != Ok) {
    GdipDisposeImage(bitmap);
    return nullptr;
  }
  *out = bitmap;
  return data;
}

cwstring CurveChart::formatNumber(float value, std::uint32_t digits, bool downward) {
  const std::string text = numberText(value, digits, downward);
  return text.empty() ? cwstring() : cwstring(text.c_str());
}

bool CurveChart::present(float value) const { return std::isfinite(value) && value >= 0.0f; }

float CurveChart::heightOf(float value) const {
  const float h = (value - m_axisBottom) * m_scale + kBaseline;
  return std::isnan(h) ? h : std::clamp(h, -kHeightLimit, kHeightLimit);
}

// The axis is worked out in double and held to the floats, so that values near the largest
// float still give a finite axis (and later series are compared with finite ends).
void CurveChart::computeAxis(float minimum, float maximum) {
  if (maximum - minimum < 0.1f) {
    maximum = finiteFloat(static_cast<double>(maximum) * 1.2);
    minimum *= 0.8f;
  }
  m_maxLabel = formatNumber(maximum, 2, false);
  m_minLabel = formatNumber(minimum, 2, true);
  const double top = labelValue(m_maxLabel);
  const double bottom = labelValue(m_minLabel);
  const double unit = (top - bottom) / kLabelSpan;
  m_axisBottom = finiteFloat(bottom - kBelowLabels * unit);
  m_axisTop = finiteFloat(top + kAboveLabels * unit);
  m_scale = top - bottom > 0.0 ? static_cast<float>(1.0 / unit) : 0.0f;
}

GpBitmap* CurveChart::render(const float* values, int count) {
  m_count = values != nullptr && count > 0 ? count : 0;
  if (m_result != nullptr) {
    GdipDisposeImage(m_result);
    m_result = nullptr;
  }
  if (m_backgroundPixels == nullptr || m_width <= 0 || m_height <= 0 || m_stride == 0) return nullptr;
  const std::size_t rowBytes = static_cast<std::size_t>(std::abs(m_stride));
  m_work.assign(m_backgroundPixels, m_backgroundPixels + rowBytes * static_cast<std::size_t>(m_height));
  m_origin = m_stride > 0 ? m_work.data() : m_work.data() + rowBytes * static_cast<std::size_t>(m_height - 1);
  if (m_count == 0) {
    m_axisTop = -1.0f;
  } else {
    // The smallest value starts above every float, so that a series of values all above
    // 999999 gets its own lower label.
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = 0.0f;
    for (int i = 0; i < m_count; ++i) {
      if (!present(values[i])) continue;
      minimum = std::min(minimum, values[i]);
      maximum = std::max(maximum, values[i]);
    }
    if (maximum == 0.0f) {
      minimum = 0.0f;
      maximum = 1.0f;
    }
    if (minimum < m_axisBottom || maximum > m_axisTop || m_axisTop == -1.0f) computeAxis(minimum, maximum);
    if (m_scale > 0.0f) drawCurve(values, m_count);
    drawLabels();
  }
  GpBitmap* result = nullptr;
  if (GdipCreateBitmapFromScan0(m_width, m_height, m_stride, PixelFormat24bppRGB, m_origin, &result) != Ok) return nullptr;
  m_result = result;
  return m_result;
}

void CurveChart::drawCurve(const float* values, int count) {
  if (count == 1) {
    // A single value is a single dot, where the last value of a longer series stands.
    if (present(values[0])) plotPixel(kPlotLeft + kPlotWidth, heightOf(values[0]));
    return;
  }
  const float dx = kPlotWidth / static_cast<float>(count - 1);
  float x1 = 0.0f;
  float y1 = 0.0f;
  for (int i = 0; i + 1 < count; ++i) {
    const float x0 = static_cast<float>(i) * dx + kPlotLeft;
    x1 = x0 + dx;
    y1 = heightOf(values[i + 1]);
    const float y0 = heightOf(values[i]);
    const bool here = present(values[i]);
    const bool next = present(values[i + 1]);
    if (here && next) {
      const float m = (y1 - y0) / (x1 - x0);
      plotSegment(x0 + 1.0f, y0 + m, x1, y1, true);
      plotSegment(x0, y0, x0 + 1.0f, y0 + m, false);
    } else if (here) {
      plotSegment(x0 + 1.0f, y0, x0 + 1.0f, kBaseline, true);  // a drop to the baseline
    } else if (next) {
      plotSegment(x1 - 1.0f, y1, x1 - 1.0f, kBaseline, true);  // a rise from the baseline
    }
  }
  if (present(values[count - 1])) {
    plotSegment(x1 + 1.0f, y1, x1 + 1.0f, y1, true);
    plotSegment(x1, y1, x1 + 1.0f, y1, false);
  }
}

// The offset of the pixel nearest to (x, y), y counted upwards from the bottom row: beyond the
// right and the top edge the last column and row; none beyond the left and the bottom edge.
bool CurveChart::pixelOffset(float x, float y, std::ptrdiff_t& at) const {
  const float cx = x + 0.5f;
  const float cy = y + 0.5f;
  if (!(cx > -1.0f) || !(cy > -1.0f)) return false;
  const std::int32_t column = cx >= static_cast<float>(m_width) ? m_width - 1 : static_cast<std::int32_t>(cx);
  const std::int32_t row = cy >= static_cast<float>(m_height) ? m_height - 1 : static_cast<std::int32_t>(cy);
  at = static_cast<std::ptrdiff_t>(m_height - 1 - row) * m_stride + static_cast<std::ptrdiff_t>(column) * kBytesPerPixel;
  return true;
}

void CurveChart::plotPixel(float x, float y) {
  std::ptrdiff_t at = 0;
  if (pixelOffset(x, y, at)) std::memcpy(m_origin + at, kCurve, sizeof kCurve);
}

void CurveChart::copyPixel(float x, float y) {
  std::ptrdiff_t at = 0;
  if (m_fillPixels != nullptr && pixelOffset(x, y, at)) std::memcpy(m_origin + at, m_fillPixels + at, kBytesPerPixel);
}

// A column of fill pixels (or a slanted one, k columns per row) from the lower end point to the
// upper one.
void CurveChart::copyStep(float x0, float y0, float x1, float y1, float k) {
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  for (float y = y0; std::trunc(y) < y1; y += 1.0f) copyPixel(x0 + (y - y0) * k, y);
  copyPixel(x1, y1);
}

void CurveChart::copyLine(float x0, float y0, float x1, float y1) {
  if (x0 == x1) {
    copyStep(x0, y0, x1, y1, 0.0f);
    return;
  }
  const float m = (y1 - y0) / (x1 - x0);
  if (m > -1.0f && m < 1.0f) {
    for (float x = x0; std::trunc(x) < x1; x += 1.0f) copyPixel(x, y0 + (x - x0) * m);
    copyPixel(x1, y1);
  } else {
    copyStep(x0, y0, x1, y1, (x1 - x0) / (y1 - y0));
  }
}

// A piece of the curve from (x0, y0) to (x1, y1), with the fill below each column it passes
// when `fill` is set.
void CurveChart::plotSegment(float x0, float y0, float x1, float y1, bool fill) {
  if (x0 == x1) {
    plotSteep(x0, y0, x1, y1, 0.0f, fill);
    return;
  }
  const float m = (y1 - y0) / (x1 - x0);
  if (m >= 1.0f || m <= -1.0f) {
    plotSteep(x0, y0, x1, y1, 1.0f / m, fill);
    return;
  }
  for (float x = x0; std::trunc(x) < x1; x += 1.0f) {
    const float y = y0 + (x - x0) * m;
    if (fill) copyLine(x, 0.0f, x, y - 1.0f);
    plotPixel(x, y);
  }
  if (fill) copyLine(x1, 0.0f, x1, y1 - 1.0f);
  plotPixel(x1, y1);
}

// A steep piece, walked row by row (k columns per row); each column is filled once.
void CurveChart::plotSteep(float x0, float y0, float x1, float y1, float k, bool fill) {
  std::int32_t lastColumn = static_cast<std::int32_t>(std::trunc(x0 - 1.0f));
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  for (float y = y0; std::trunc(y) < y1; y += 1.0f) {
    const float x = x0 + (y - y0) * k;
    const std::int32_t column = static_cast<std::int32_t>(std::trunc(x + 0.5f));
    if (column != lastColumn) {
      lastColumn = column;
      if (fill && y > 0.0f) copyLine(x, 0.0f, x, y - 1.0f);
    }
    plotPixel(x, y);
  }
  if (static_cast<std::int32_t>(std::trunc(x1 + 0.5f)) != lastColumn && fill && y1 > 0.0f) {
    copyLine(x1, 0.0f, x1, y1 - 1.0f);
  }
  plotPixel(x1, y1);
}

// No label runs into another, into the plot or off the picture: one that has no room is left out.
void CurveChart::drawLabels() {
  if (m_glyphs == nullptr || (m_maxLabel.empty() && m_minLabel.empty())) return;
  const GlyphTarget target{m_origin, m_stride, m_width, m_height};
  drawAxisLabel(target, cstring(m_maxLabel.c_str()).c_str(), kMaxLabelY);
  drawAxisLabel(target, cstring(m_minLabel.c_str()).c_str(), kMinLabelY);
  // Six labels along the horizontal axis, the largest on the left; from the left, each one that
  // would come nearer to the label before it than the gap is left out.
  const float step = static_cast<float>(m_count) * kStepPerValue;
  std::int32_t free = 0;
  for (int k = kStepLabels; k >= 1; --k) {
    const std::string text = numberText(step * static_cast<float>(k), 2, false);
    const std::int32_t x = kStepLabelX + (kStepLabels - k) * kStepLabelPitch;
    const std::int32_t first = m_glyphs->firstColumn(text.c_str(), x, 2);
    const std::int32_t end = first + m_glyphs->textWidth(text.c_str()) - 1;
    if (text.empty() || first < free || end > m_width) continue;
    m_glyphs->drawText(target, text.c_str(), x, kStepLabelY, 2);
    free = end + kLabelGap;
  }
}

// A label of the vertical axis: right-aligned at its column; a longer one starts at the
// picture's left edge, and one that would then reach the plot's frame is left out.
void CurveChart::drawAxisLabel(const GlyphTarget& target, const char* text, std::int32_t y) {
  const std::int32_t width = m_glyphs->textWidth(text);
  if (width == 0) return;
  const std::int32_t first = std::max(m_glyphs->firstColumn(text, kAxisLabelX, 1), 0);
  if (first + width - 1 > kAxisLabelRoom) return;
  // Right alignment puts the text's first cell at x - (width - 1) + 5.
  m_glyphs->drawText(target, text, first + width - 6, y, 1);
}
