/*
 * Keeps and draws a running line of samples inside the group box. CreateHistogram has to run
 * first, on an existing window: until then SetValue and ResetValue do nothing and DrawContents
 * sets no more than the text background. New values go into the record and invalidate the area
 * around an inner control; the next paint draws background, sample axis, limits and line from that
 * record. The scale is brought up to date during painting, between the axis and the curve.
 */
#include "common/controls/XPObjectPropertyHistoGroupBox.h"

#include <algorithm>

#include "common/controls/ColorScheme.h"
#include "common/controls/GdiplusObjects.h"
#include "common/controls/HistogramLabels.h"
#include "common/controls/XPHistoGroupBox.h"

namespace {

constexpr int kTicks = 7;
constexpr int kLabelWidth = 32;
constexpr int kLabelHeight = 12;
constexpr float kWholeLabelsFrom = 5.0f;
constexpr int kFontPoints = 8;

DWORD schemeArgb(int slot) { return colorrefToArgb(ColorScheme::instance()->getColor(slot)); }

}  // namespace

IMPLEMENT_DYNAMIC(CXPObjectPropertyHistoGroupBox, CXPGroupBox)

BEGIN_MESSAGE_MAP(CXPObjectPropertyHistoGroupBox, CXPGroupBox)
END_MESSAGE_MAP()

CXPObjectPropertyHistoGroupBox::CXPObjectPropertyHistoGroupBox() = default;

CXPObjectPropertyHistoGroupBox::~CXPObjectPropertyHistoGroupBox() = default;

// The inner rectangle is moved from screen coordinates to the box's own origin. With the box at
// (100, 200), sized 300 by 120, an inner control at (250, 210, 390, 310) becomes (150, 10, 290,
// 110). The strips then cover x 0 to 148, x 292 to 300, y 0 to 8 and y 112 to 120. They overlap at
// the corners, which is harmless as invalid areas merge. The strips are not recomputed on a move
// or resize of the inner control; call this again then.
void CXPObjectPropertyHistoGroupBox::CreateHistogram(int capacity, CRect inner) {
  CRect box;
  GetWindowRect(&box);
  const int w = box.Width();
  const int h = box.Height();
  inner.OffsetRect(-box.left, -box.top);
  m_updateRects[0] = CRect(0, 0, inner.left - 2, h);
  m_updateRects[1] = CRect(inner.right + 2, 0, w, h);
  m_updateRects[2] = CRect(0, 0, w, inner.top - 2);
  m_updateRects[3] = CRect(0, inner.bottom + 2, w, h);
  CRect client;
  GetClientRect(&client);
  // The margins exceed the plot size by 158 - 147 = 11 pixels at the right and 58 - 37 = 21 below,
  // where the axis labels need 2 + 12.
  m_histogram = std::make_unique<ObjectPropertyHistoData>(capacity, client.Width() - kPlotRightMargin,
                                                          client.Height() - kPlotBottomMargin, kPlotWidth, kPlotHeight);
}

// Invalidating just queues a paint, so several values arriving before it are drawn together.
// Without a window the sample is still kept in the record.
void CXPObjectPropertyHistoGroupBox::invalidateAroundInner() {
  if (m_hWnd == nullptr) return;
  for (const CRect& r : m_updateRects) InvalidateRect(&r, TRUE);
}

void CXPObjectPropertyHistoGroupBox::SetValue(float value) {
  if (m_histogram == nullptr) return;
  m_histogram->addSample(value);
  invalidateAroundInner();
}

void CXPObjectPropertyHistoGroupBox::ResetValue() {
  if (m_histogram == nullptr) return;
  m_histogram->reset();
  invalidateAroundInner();
}

void CXPObjectPropertyHistoGroupBox::DrawContents(CRect*, CDC* dc) {
  dc->SetBkColor(m_captionBackColor);
  if (m_histogram == nullptr) return;
  ObjectPropertyHistoData& h = *m_histogram;
  h.changed = false;
  {
    const gdiplus::Graphics graphics = gdiplus::graphicsOf(dc->m_hDC);
    const gdiplus::Brush brush = gdiplus::solidBrush(schemeArgb(kBackHistogram));
    const gdiplus::Pen frame = gdiplus::pen(schemeArgb(kForeHistogram), 1.0f);
    if (graphics == nullptr || brush == nullptr || frame == nullptr) return;
    fillPlotBands(graphics.get(), brush.get(), frame.get(), h.x, h.y, h.width, h.height, HistoData::Band{h.bandFrom, h.bandTo},
                  HistoData::Band{}, h.xOffset, h.xScale);
  }
  drawAxis(*dc, h);
  // A false result leaves the background, frame and axis without limits or line. The call must
  // stay ahead of drawCurve, which reads the axis limits.
  if (!h.updateScale()) return;
  drawCurve(*dc, h);
}

// The sample axis under the plot: ticks and the number of samples back from the newest.
void CXPObjectPropertyHistoGroupBox::drawAxis(CDC& dc, ObjectPropertyHistoData& h) {
  h.relabel = false;
  const FontEntry face = ColorScheme::instance()->getFont(kFontDefault);
  CFont font;
  // A negative height asks for character height rather than cell height: 8 points at 96 dpi give
  // -11.
  font.CreateFont(-MulDiv(kFontPoints, dc.GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                  FF_SWISS, face.face.c_str());
  CFont* oldFont = dc.SelectObject(&font);
  const COLORREF oldColor = dc.SetTextColor(ColorScheme::instance()->getColor(kForeText));
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  const gdiplus::Graphics graphics = gdiplus::graphicsOf(dc.m_hDC);
  const gdiplus::Pen frame = gdiplus::pen(schemeArgb(kForeHistogram), 1.0f);
  for (int k = 0; k < kTicks; ++k) {
    // Labels count down toward the right: with tickStep 10 the seven ticks read 60, 50 and so on
    // to 0, the newest sample.
    const int label = kTicks - 1 - k;
    const int at = h.x + h.width * k / (kTicks - 1);
    if (graphics != nullptr && frame != nullptr) {
      GdipDrawLineI(graphics.get(), frame.get(), at, h.y + h.height + 2, at, h.y + h.height);
    }
    const std::string text = formatAxisNumber(static_cast<float>(label) * h.tickStep, h.tickStep >= kWholeLabelsFrom);
    CRect box(at - kLabelWidth / 2, h.y + h.height + 2, at + kLabelWidth / 2, h.y + h.height + 2 + kLabelHeight);
    dc.DrawText(CString(text.c_str()), &box, DT_CENTER);
  }
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColor);
  // The local font must leave the device context before its destructor runs, because GDI does not
  // delete a font that is still selected.
  dc.SelectObject(oldFont);
}

void CXPObjectPropertyHistoGroupBox::drawCurve(CDC& dc, const ObjectPropertyHistoData& h) {
  const gdiplus::Graphics graphics = gdiplus::graphicsOf(dc.m_hDC);
  const gdiplus::Pen frame = gdiplus::pen(schemeArgb(kForeHistogram), 1.0f);
  const gdiplus::Pen curve = gdiplus::pen(schemeArgb(kPenHistogramDefaultLine), 1.5f);
  if (graphics == nullptr || frame == nullptr || curve == nullptr) return;
  GpGraphics* g = graphics.get();
  // The two limits: a line at each and its value left of the plot (the upper one only when the
  // two differ).
  auto limit = [&](float value) {
    // The text box reaches from 7 pixels above the line to 5 below, which centres the value
    // roughly on its limit.
    const float level = h.yOf(value);
    GdipDrawLine(g, frame.get(), static_cast<REAL>(h.x - 2), level, static_cast<REAL>(h.x + h.width), level);
    CRect box(h.x - 38, static_cast<int>(level) - 7, h.x - 6, static_cast<int>(level) - 7 + kLabelHeight);
    dc.DrawText(CString(formatAxisNumber(value, value >= kWholeLabelsFrom).c_str()), &box, DT_RIGHT);
  };
  if (h.axisMax != h.axisMin) limit(h.axisMax);
  limit(h.axisMin);
  // The samples, the newest at the right edge; a sample without value breaks the line with a
  // stroke to the plot's top at each end of the gap.
  if (h.capacity < 2) return;
  const float pitch = static_cast<float>(h.width) / static_cast<float>(h.capacity - 1);
  // Samples are stored oldest first. With width 147 and capacity 50 the pitch is 3; 10 samples
  // start at x + 40 * 3 = x + 120, and the last lands on x + 147, the right edge. A partly filled
  // history therefore grows leftward from that edge.
  const float first = static_cast<float>(h.x) + static_cast<float>(h.capacity - h.sampleCount) * pitch;
  const auto top = static_cast<REAL>(h.y);
  for (int i = 0; i + 1 < h.sampleCount; ++i) {
    const float a = h.samples[static_cast<std::size_t>(i)];
    const float b = h.samples[static_cast<std::size_t>(i + 1)];
    const float xa = first + static_cast<float>(i) * pitch;
    const float xb = xa + pitch;
    // For samples 3, -1, -1, 4 the first pair draws a stroke just right of the 3, the middle pair
    // nothing, and the last pair a stroke just left of the 4. A single sample has no pair and
    // stays invisible.
    if (a >= 0 && b >= 0) {
      GdipDrawLine(g, curve.get(), xa, h.yOf(a), xb, h.yOf(b));
    } else if (a >= 0) {
      GdipDrawLine(g, curve.get(), xa + 1.0f, h.yOf(a), xa + 1.0f, top);
    } else if (b >= 0) {
      GdipDrawLine(g, curve.get(), xb - 1.0f, h.yOf(b), xb - 1.0f, top);
    }
  }
}
