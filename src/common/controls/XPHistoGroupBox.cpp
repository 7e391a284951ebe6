/*
 * Draws a two-series histogram inside the group box, from a HistoData record that the control
 * owns. DrawContents is the entry: it fills the plot background and frame, then adds the axis
 * labels and the two step curves if data is to be shown. The setters change the record without
 * asking for a repaint, so a caller that wants to see the change at once redraws the box itself.
 * fillPlotBands stands outside the class because the property history box paints its plot with it
 * too.
 */
#include "common/controls/XPHistoGroupBox.h"

#include <algorithm>

#include "common/controls/ColorScheme.h"
#include "common/controls/GdiplusObjects.h"
#include "common/controls/HistogramLabels.h"

namespace {

constexpr int kLabels = 5;
constexpr int kLabelWidth = 32;
constexpr int kLabelHeight = 12;
constexpr int kLabelGap = 4;
// The least blank between two labels.
constexpr int kLabelSpacing = 4;
constexpr float kWholeLabelsFrom = 5.0f;
constexpr REAL kDash[] = {2.0f, 2.0f};

DWORD schemeArgb(int slot) { return colorrefToArgb(ColorScheme::instance()->getColor(slot)); }

}  // namespace

// Bands are given in data units and mapped by xOffset + value * xScale. With x 10, width 100,
// xOffset 10 and xScale 1, a band from 80 to 20 maps to 90 and 30, so it wraps: 90 to 110 and 10
// to 30 are filled. Nothing is clipped to the plot here, so band ends must map inside it. An empty
// first band fills the whole plot and the second is then not looked at.
void fillPlotBands(GpGraphics* graphics, GpBrush* brush, GpPen* frame, int x, int y, int width, int height,
                   const HistoData::Band& first, const HistoData::Band& second, float xOffset, float xScale) {
  const auto left = static_cast<REAL>(x);
  const auto top = static_cast<REAL>(y);
  const auto right = static_cast<REAL>(x + width);
  const auto tall = static_cast<REAL>(height);
  auto fillBand = [&](const HistoData::Band& band) {
    const float from = xOffset + static_cast<float>(band.from) * xScale;
    const float to = xOffset + static_cast<float>(band.to) * xScale;
    if (from < to) {
      GdipFillRectangle(graphics, brush, from, top, to - from, tall);
    } else {
      GdipFillRectangle(graphics, brush, from, top, right - from, tall);
      GdipFillRectangle(graphics, brush, left, top, to - left, tall);
    }
  };
  if (first.from == first.to) {
    GdipFillRectangle(graphics, brush, left, top, static_cast<REAL>(width), tall);
  } else {
    fillBand(first);
    if (second.from != second.to) fillBand(second);
  }
  GdipDrawRectangle(graphics, frame, left, top, static_cast<REAL>(width), tall);
}

IMPLEMENT_DYNAMIC(CXPHistoGroupBox, CXPGroupBox)

BEGIN_MESSAGE_MAP(CXPHistoGroupBox, CXPGroupBox)
END_MESSAGE_MAP()

CXPHistoGroupBox::CXPHistoGroupBox() = default;

CXPHistoGroupBox::~CXPHistoGroupBox() = default;

// Pointers obtained earlier from GetHistogram dangle after this call, since the old record is
// destroyed. Null is accepted and leaves an empty box.
void CXPHistoGroupBox::SetHistogram(std::unique_ptr<HistoData> histogram) { m_histogram = std::move(histogram); }

// Without a record the setting is dropped, not remembered, so SetHistogram has to come first; the
// same holds for SetPercentMode.
void CXPHistoGroupBox::ShowData(BYTE shown) {
  if (m_histogram != nullptr) m_histogram->dataShown = shown;
}

void CXPHistoGroupBox::SetPercentMode(BYTE absoluteValues) {
  if (m_histogram != nullptr) m_histogram->absoluteValues = absoluteValues;
}

void CXPHistoGroupBox::DrawContents(CRect* rect, CDC* dc) {
  dc->SetBkColor(m_captionBackColor);
  if (m_histogram == nullptr) return;
  HistoData& h = *m_histogram;
  h.changed = 0;
  {
    // The inner block ends the life of these GDI+ objects before drawLabels writes GDI text to the
    // same device context.
    const gdiplus::Graphics graphics = gdiplus::graphicsOf(dc->m_hDC);
    const gdiplus::Brush brush = gdiplus::solidBrush(schemeArgb(kBackHistogram));
    const gdiplus::Pen frame = gdiplus::pen(schemeArgb(h.dataShown != 0 ? kForeHistogram : kPenShadow), 1.0f);
    if (graphics == nullptr || brush == nullptr || frame == nullptr) return;
    fillPlotBands(graphics.get(), brush.get(), frame.get(), h.x, h.y, h.width, h.height, h.band1, h.band2, h.xOffset, h.xScale);
  }
  if (h.dataShown == 0) return;
  CRect bounds;
  if (rect != nullptr) {
    bounds = *rect;
  } else {
    GetClientRect(&bounds);
  }
  drawLabels(*dc, h, bounds);
  drawCurves(*dc, h);
}

// A label is centred under its place; one wider than the room between two labels' places, or
// one that would leave the box, is left out, so that labels never run together or are cut.
void CXPHistoGroupBox::drawLabels(CDC& dc, const HistoData& h, const CRect& bounds) {
  // Cleared through the member because h is const here; both refer to the same record, which
  // DrawContents has checked for null.
  m_histogram->rescaled = 0;
  CGdiObject* oldFont = dc.SelectStockObject(ANSI_VAR_FONT);
  const COLORREF oldColor = dc.SetTextColor(ColorScheme::instance()->getColor(kForeText));
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  // Five labels span four intervals: a plot 147 wide gives 147 / 4 - 4 = 32 pixels for each text.
  const int room = h.width / (kLabels - 1) - kLabelSpacing;
  for (int i = 0; i < kLabels; ++i) {
    std::string text = formatAxisNumber(static_cast<float>(i) * h.tickStep, h.tickStep >= kWholeLabelsFrom);
    if (h.absoluteValues == 0) text += '%';
    const CString label(text.c_str());
    const int wide = dc.GetTextExtent(label).cx;
    // Multiplying before dividing keeps the rounding from adding up: for width 147 the offsets are
    // 0, 36, 73, 110 and 147, so the last label sits exactly on the right edge.
    const int centre = h.x + h.width * i / (kLabels - 1);
    // The box grows with the text, since DrawText clips to it: a text 33 wide gives 34 / 2 = 17 to
    // each side.
    const int half = std::max(kLabelWidth, wide + 1) / 2;
    if (wide > room || centre - wide / 2 < bounds.left || centre + (wide + 1) / 2 > bounds.right) continue;
    CRect box(centre - half, h.y + h.height + kLabelGap, centre + half, h.y + h.height + kLabelGap + kLabelHeight);
    dc.DrawText(label, &box, DT_CENTER);
  }
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColor);
  if (oldFont != nullptr) dc.SelectObject(oldFont);
}

void CXPHistoGroupBox::drawCurves(CDC& dc, const HistoData& h) {
  // The smallest of the three sizes bounds every index below, even if the record's bin count and
  // its vectors disagree.
  const int bins = std::min({h.displayBins, static_cast<int>(h.displayNormal.size()), static_cast<int>(h.displayAlarm.size())});
  if (bins <= 0) return;
  const gdiplus::Graphics graphics = gdiplus::graphicsOf(dc.m_hDC);
  const gdiplus::Pen alarmPen = gdiplus::pen(schemeArgb(kPenHistogramAlarmLine), 1.0f);
  const gdiplus::Pen normalPen = gdiplus::pen(schemeArgb(kPenHistogramDefaultLine), 1.0f);
  const gdiplus::Pen dashedPen = gdiplus::pen(schemeArgb(kPenHistogramDefaultLine), 1.0f);
  if (graphics == nullptr || alarmPen == nullptr || normalPen == nullptr || dashedPen == nullptr) return;
  GdipSetPenDashArray(dashedPen.get(), kDash, 2);
  // Each series is scaled to its own largest count, the bins at the ends left out.
  std::uint32_t maxNormal = 1;
  std::uint32_t maxAlarm = 1;
  // Both maxima start at 1, so an empty series is divided by 1 and lies flat on the base line.
  for (int i = h.edgeBins; i < bins - h.edgeBins; ++i) {
    maxNormal = std::max(maxNormal, h.displayNormal[static_cast<std::size_t>(i)]);
    maxAlarm = std::max(maxAlarm, h.displayAlarm[static_cast<std::size_t>(i)]);
  }
  const float pitch = static_cast<float>(h.width - 4) / static_cast<float>(bins);
  const auto base = static_cast<float>(h.y + h.height - 2);
  const auto span = static_cast<float>(h.height - 4);
  // An end bin can exceed the maximum it was left out of, so the count is capped. With base 100,
  // span 80 and a maximum of 10, a count of 5 lies at 60, and a count of 25 at 20, the top.
  auto levelOf = [&](std::uint32_t count, std::uint32_t largest) {
    return base - static_cast<float>(std::min(count, largest)) / static_cast<float>(largest) * span;
  };
  float previousNormal = 0;
  float previousAlarm = 0;
  GpGraphics* g = graphics.get();
  for (int i = 0; i < bins; ++i) {
    const float normal = levelOf(h.displayNormal[static_cast<std::size_t>(i)], maxNormal);
    const float alarm = levelOf(h.displayAlarm[static_cast<std::size_t>(i)], maxAlarm);
    const float left = static_cast<float>(i) * pitch + h.xOffset;
    // The vertical riser joins the previous bin's level to this one; the first bin has no
    // predecessor, so the initial zeros are never drawn.
    if (i > 0) {
      GdipDrawLine(g, normalPen.get(), left, previousNormal, left, normal);
      GdipDrawLine(g, dashedPen.get(), left, previousNormal, left, normal);
      GdipDrawLine(g, alarmPen.get(), left, previousAlarm, left, alarm);
    }
    GdipDrawLine(g, normalPen.get(), left, normal, left + pitch, normal);
    GdipDrawLine(g, dashedPen.get(), left, normal, left + pitch, normal);
    GdipDrawLine(g, alarmPen.get(), left, alarm, left + pitch, alarm);
    previousNormal = normal;
    previousAlarm = alarm;
  }
}
