/*
 * Paints a slider's background as four grey bands along the thumb's travel, with the control's own
 * colour around them. For the custom-draw stage that isPaintStage() accepts, OnCustomDraw measures
 * the control, lets paintScale draw into an off-screen copy and then flushes the copy to the
 * target. The flush must come last, as it is what brings the finished picture to the screen.
 */
#include "common/controls/ColorSliderCtrl.h"

#include <algorithm>

namespace {

// The grey of each band of the scale.
constexpr BYTE kBandGrey[4] = {255, 170, 85, 0};

}  // namespace

BEGIN_MESSAGE_MAP(CColorSliderCtrl, CSchemeSliderCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CColorSliderCtrl::OnCustomDraw)
END_MESSAGE_MAP()

CColorSliderCtrl::CColorSliderCtrl() = default;

CColorSliderCtrl::~CColorSliderCtrl() = default;

void CColorSliderCtrl::OnCustomDraw(NMHDR* header, LRESULT* result) {
  const auto& draw = *reinterpret_cast<NMCUSTOMDRAW*>(header);
  if (!isPaintStage(draw, result)) return;
  const Geometry g = measure();
  CDC* target = CDC::FromHandle(draw.hdc);
  OffscreenCopy copy(target, g.width, g.height);
  paintScale(copy.dc(), g);
  copy.flush();
}

void CColorSliderCtrl::paintScale(CDC& dc, const Geometry& g) {
  const int channelLength = g.vertical ? g.channel.Height() : g.channel.Width();
  const int thumbLength = g.vertical ? g.thumb.Height() : g.thumb.Width();
  // The thumb's own length is not part of its travel: a channel of 120 with a thumb of 20 leaves
  // 100.
  const int travel = channelLength - thumbLength;
  int minimum = 0;
  int maximum = 0;
  GetRange(minimum, maximum);
  const double range = static_cast<double>(maximum) - static_cast<double>(minimum);
  // The band step: the travel (or one more, as the division rounds); a range or a travel of
  // nothing gives the travel as it is.
  const int step = range > 0.0 && travel > 0 ? static_cast<int>(range / (range / travel) + 1.0) : std::max(travel, 0);
  const int c = g.start;
  const int w = g.width;
  const int h = g.height;
  // The extra pixel in each band covers what integer division drops. With a step of 103 the bands
  // start at 0, 25, 51 and 77 from c; at 25 long they would leave pixel 50 unpainted, at 26 they
  // meet or overlap.
  for (int k = 0; k < 4; ++k) {
    const COLORREF grey = RGB(kBandGrey[k], kBandGrey[k], kBandGrey[k]);
    if (g.vertical) {
      dc.FillSolidRect(0, c + (k * step) / 4, w / 3 - 2, step / 4 + 1, grey);
    } else {
      dc.FillSolidRect(c + (k * step) / 4, 0, step / 4 + 1, h / 3, grey);
    }
  }
  if (g.vertical) {
    dc.FillSolidRect(w / 3, c, 2 * w / 3, step + 1, m_color);
    dc.FillSolidRect(0, 0, w, c, m_color);
    dc.FillSolidRect(0, h - c - 1, w, c + 1, m_color);
  } else {
    dc.FillSolidRect(c, h / 3, step, 2 * h / 3 + 1, m_color);
    dc.FillSolidRect(0, 0, c, h, m_color);
    dc.FillSolidRect(w - c - 1, 0, c, h, m_color);
  }
}
