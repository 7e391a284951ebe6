#include "common/controls/ThresholdSliderCtrl.h"

#include <algorithm>

#include "common/controls/ColorScheme.h"

namespace {

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr int kPointRows = 6;  // rows of the thumb's pointed top (a 12-pixel thumb)
constexpr int kBarTop = 8;
constexpr int kBarHeight = 7;

}  // namespace

// The geometry of the bar in single precision, as the control measures it.
struct ThresholdSliderCtrl::Layout {
  float start = 0;       // c' = c - u + 0.5
  float horizontal = 0;  // Lh' = Lh + 2u
  float vertical = 0;    // Lv
  int minimum = 0;
  int maximum = 0;
  int levelPixels = 0;
  int rangePixels = 0;
  float perHundredth = 0;  // s
};

BEGIN_MESSAGE_MAP(ThresholdSliderCtrl, CSchemeSliderCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &ThresholdSliderCtrl::OnCustomDraw)
END_MESSAGE_MAP()

ThresholdSliderCtrl::ThresholdSliderCtrl() = default;

ThresholdSliderCtrl::~ThresholdSliderCtrl() = default;

void ThresholdSliderCtrl::SetLevel(int level) {
  if (level == m_level) return;
  m_level = level;
  if (m_hWnd != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

ThresholdSliderCtrl::Layout ThresholdSliderCtrl::layout(const Geometry& g) const {
  Layout l;
  GetRange(l.minimum, l.maximum);
  const auto range = static_cast<float>(l.maximum - l.minimum);
  const auto travelH = static_cast<float>(g.channel.Width() - g.thumb.Width());
  l.vertical = static_cast<float>(g.channel.Height() - g.thumb.Height());
  // One unit of the range in pixels; a range of nothing has no units.
  const float unit = range > 0.0f ? travelH / range : 0.0f;
  l.start = static_cast<float>(g.start) - unit + 0.5f;
  l.horizontal = travelH + 2.0f * unit;
  // s = 100 / length pixels per hundredth; a length of nothing shows no level.
  const float length = g.vertical ? l.vertical : l.horizontal;
  const float s = length != 0.0f ? 100.0f / length : 0.0f;
  l.levelPixels = std::max(0, static_cast<int>((s != 0.0f ? static_cast<float>(m_level) / s : 0.0f) + 1.0f));
  l.rangePixels = static_cast<int>((s != 0.0f ? range / s : 0.0f) + 1.0f);
  l.perHundredth = s;
  return l;
}

ThresholdSliderCtrl::Bar ThresholdSliderCtrl::bar() const {
  const Layout l = layout(measure());
  const bool vertical = (GetStyle() & TBS_VERT) != 0;
  return Bar{l.start, vertical ? l.vertical : l.horizontal, l.levelPixels, l.rangePixels};
}

void ThresholdSliderCtrl::OnCustomDraw(NMHDR* header, LRESULT* result) {
  const auto& draw = *reinterpret_cast<NMCUSTOMDRAW*>(header);
  *result = CDRF_DODEFAULT;
  if (draw.dwDrawStage == CDDS_PREPAINT) {
    checkPosition();
    *result = CDRF_NOTIFYITEMDRAW;
  }
  // Every stage paints: the last one before the thumb leaves the picture that the thumb is
  // drawn over.
  paint(*CDC::FromHandle(draw.hdc), measure());
}

void ThresholdSliderCtrl::paint(CDC& target, const Geometry& g) {
  const COLORREF oldBack = target.SetBkColor(ColorScheme::instance()->getColor(kBackBody));
  const COLORREF oldText = target.SetTextColor(ColorScheme::instance()->getColor(kForeText));
  {
    OffscreenCopy copy(&target, g.width, g.height);
    // The thumb as it stands, its top cut to a point in the control colour.
    const int tw = g.thumb.Width();
    const int th = g.thumb.Height();
    OffscreenCopy thumb(&copy.dc(), std::max(1, tw), std::max(1, th));
    thumb.dc().BitBlt(0, 0, tw, th, &copy.dc(), g.thumb.left, g.thumb.top, SRCCOPY);
    for (int r = 0; r < kPointRows; ++r) {
      for (int x = 0; x <= kPointRows - 1 - r; ++x) thumb.dc().SetPixel(x, r, m_color);
      for (int x = r + kPointRows; x <= 2 * kPointRows - 1; ++x) thumb.dc().SetPixel(x, r, m_color);
    }
    const Layout l = layout(g);
    if (g.vertical) {
      paintVertical(copy.dc(), g, l);
    } else {
      paintHorizontal(copy.dc(), g, l);
    }
    copy.dc().TransparentBlt(g.thumb.left, g.thumb.top, tw, th, &thumb.dc(), 0, 0, tw, th, m_color);
    copy.flush();
  }
  target.SetBkColor(oldBack);
  target.SetTextColor(oldText);
}

void ThresholdSliderCtrl::paintHorizontal(CDC& dc, const Geometry& g, const Layout& l) {
  // A tick for every value of the range, spaced over the maximum + 1.
  if (l.maximum + 1 != 0) {
    const float spacing = l.horizontal / static_cast<float>(l.maximum + 1);
    for (long long t = l.minimum; t <= l.maximum; ++t) {
      const int x = static_cast<int>(l.start + static_cast<float>(t) * spacing);
      dc.MoveTo(x, 2);
      dc.LineTo(x, 6);
    }
  }
  const int left = static_cast<int>(l.start);
  dc.FillSolidRect(left, kBarTop, l.levelPixels + 1, kBarHeight, kRed);
  dc.FillSolidRect(static_cast<int>(l.start + static_cast<float>(l.levelPixels)), kBarTop,
                   static_cast<int>(l.horizontal - static_cast<float>(l.levelPixels) + 1.0f), kBarHeight, kGreen);
  dc.FillSolidRect(0, g.height / 3 + 5, g.width, 2 * g.height / 3 - 2, m_color);
}

void ThresholdSliderCtrl::paintVertical(CDC& dc, const Geometry& g, const Layout& l) {
  const int top = static_cast<int>(l.start);
  const int width = g.width / 3 - 2;
  dc.FillSolidRect(0, top, width, l.levelPixels + 1, kGreen);
  const float levelLength = l.perHundredth != 0.0f ? static_cast<float>(m_level) / l.perHundredth : 0.0f;
  dc.FillSolidRect(0, static_cast<int>(l.start + static_cast<float>(l.levelPixels)), width,
                   static_cast<int>(l.vertical - levelLength), kRed);
  dc.FillSolidRect(g.width / 3, top, 2 * g.width / 3, l.rangePixels + 1, m_color);
}
