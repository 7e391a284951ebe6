/*
 * Lays out and paints a bar chart of colour weights. Draw can fill in the bars' rectangles, paint
 * them with GDI+, or do both, as either argument may be null. Both paths take their heights from
 * share, but the rectangles use whole-number steps and the painting fractional ones.
 */
#include "common/controls/ColorHistoData.h"

#include <algorithm>

namespace {

constexpr float kMaxPitch = 30.0f;
constexpr int kFirstBarLeft = 15;
constexpr int kBarGap = 4;
constexpr DWORD kOpaqueBlack = 0xFF000000u;

}  // namespace

ColorHistoData::ColorHistoData(int x, int y, int width, int height, const ColorList& colors)
    : m_x(x),
      m_y(y),
      m_width(width),
      m_height(height),
      m_barCount(std::min(static_cast<int>(colors.count()), kMaxBars)),
      m_colors(colors) {
  // Without bars no pen is made; Draw returns before it would need one.
  if (m_barCount > 0) m_pen = gdiplus::pen(kOpaqueBlack, 1.0f);
}

float ColorHistoData::share(int bar) const {
  // Heights are relative to the first entry, not to the largest: weights 50 and 25 give 1.0 and
  // 0.5. A first weight of zero flattens every bar and avoids the division.
  const float first = m_colors.entry(0).weight;
  if (first == 0.0f) return 0.0f;
  return static_cast<float>(m_colors.entry(static_cast<unsigned int>(bar)).weight) / first;
}

void ColorHistoData::Draw(HDC dc, RECT* bars) const {
  // Also protects the divisions by m_barCount below.
  if (m_barCount == 0) return;
  if (bars != nullptr) {
    // The bars as the page finds them again: an integer pitch.
    const int pitch = std::min((m_width - 4) / m_barCount, static_cast<int>(kMaxPitch));
    const auto bottom = static_cast<int>(static_cast<float>(m_y + m_height - 2));
    for (int i = 0; i < m_barCount; ++i) {
      RECT& r = bars[i];
      // With a width of 256 and 10 bars the pitch is 25 here and 25.2 when painting, so the last
      // bar starts at 240 against 241.8.
      r.left = i * pitch + kFirstBarLeft;
      r.right = r.left + pitch - kBarGap;
      r.bottom = bottom;
      r.top = static_cast<int>(static_cast<float>(bottom) - share(i) * static_cast<float>(m_height) + 4.0f);
    }
  }
  if (dc == nullptr) return;
  const gdiplus::Graphics graphics = gdiplus::graphicsOf(dc);
  if (graphics == nullptr) return;
  const auto base = static_cast<float>(m_y + m_height - 2);
  const float pitch = std::min(static_cast<float>(m_width - 4) / static_cast<float>(m_barCount), kMaxPitch);
  const float width = pitch - static_cast<float>(kBarGap);
  for (int i = 0; i < m_barCount; ++i) {
    const ColorEntry& entry = m_colors.entry(static_cast<unsigned int>(i));
    const float left = static_cast<float>(i) * pitch + static_cast<float>(kFirstBarLeft);
    const float height = share(i) * static_cast<float>(m_height - 4);
    const float top = base - height;
    if (gdiplus::Brush fill = gdiplus::solidBrush(colorrefToArgb(RGB(entry.r, entry.g, entry.b)))) {
      GdipFillRectangle(graphics.get(), fill.get(), left, top, width, height);
    }
    GdipDrawLine(graphics.get(), m_pen.get(), left, base, left, top);
    GdipDrawLine(graphics.get(), m_pen.get(), left, top, left + width, top);
    GdipDrawLine(graphics.get(), m_pen.get(), left + width, top, left + width, base);
  }
  // Closes the open bottoms of the bars and ends at the right edge of the last one.
  GdipDrawLine(graphics.get(), m_pen.get(), static_cast<float>(kFirstBarLeft), base,
               static_cast<float>(m_barCount) * pitch + static_cast<float>(kFirstBarLeft - kBarGap), base);
}
