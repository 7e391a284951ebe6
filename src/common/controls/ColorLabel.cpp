/*
 * Draws the colours of a list as equal swatches from the left edge, sharing the control's width up
 * to a fixed step. The constructor loads and measures the overlay bitmap, OnPaint lays it over
 * inactive swatches, and the destructor frees it. Filling the list through colors() does not
 * repaint the label, so the new colours show at the next paint. The background is read from the
 * scheme at construction, so a later scheme change does not reach an existing label.
 */
#include "common/controls/ColorLabel.h"

#include <algorithm>

#include "common/controls/BitmapHelpers.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/ControlResources.h"
#include "common/controls/GdiplusObjects.h"
#include "common/controls/MemDC.h"
#include "platform/resources.h"

namespace {

constexpr float kMaxStep = 20.0f;
constexpr float kSwatchGap = 2.0f;
constexpr int kSideMargins = 4;

}  // namespace

BEGIN_MESSAGE_MAP(CColorLabel, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CColorLabel::CColorLabel()
    : m_backColorArgb(colorrefToArgb(ColorScheme::instance()->getColor(kBackWizardBody))),
      m_backColor(ColorScheme::instance()->getColor(kBackWizardBody)) {
  const LPCWSTR name = MAKEINTRESOURCEW(kBitmapSwatchOverlay);
  m_overlayBitmap = static_cast<HBITMAP>(LoadImageW(AfxFindResourceHandle(name, RT_BITMAP), name, IMAGE_BITMAP, 0, 0, 0));
  BITMAP info{};
  if (m_overlayBitmap != nullptr && GetObjectW(m_overlayBitmap, sizeof info, &info) == static_cast<int>(sizeof info)) {
    m_overlaySize = CSize(info.bmWidth, info.bmHeight);
  }
}

CColorLabel::~CColorLabel() {
  if (m_overlayBitmap != nullptr) DeleteObject(m_overlayBitmap);
}

void CColorLabel::setActive(bool active) {
  m_active = active;
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

void CColorLabel::OnPaint() {
  // Default() has to run before a CPaintDC exists: BeginPaint validates the update region, which
  // would leave the static control's own painting nothing to draw.
  if (m_colors.count() == 0) {
    Default();
    return;
  }
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  controls::CMemDC dc(&paint, client);
  gdiplus::Graphics graphics = gdiplus::graphicsOf(dc.m_hDC);
  if (graphics == nullptr) return;
  if (gdiplus::Brush back = gdiplus::solidBrush(m_backColorArgb)) {
    GdipFillRectangleI(graphics.get(), back.get(), client.left, client.top, client.Width(), client.Height());
  }
  const unsigned int count = std::min(m_colors.count(), kMaxSwatches);
  // The count is at least 1 here, as an empty list returned above. Ten colours in a width of 104
  // give (104 - 4) / 10 = 10 a step and swatches 8 wide; two colours would give 50, so the cap of
  // 20 applies.
  const float step = std::min(static_cast<float>(client.Width() - kSideMargins) / static_cast<float>(count), kMaxStep);
  const float width = step - kSwatchGap;
  // A label too narrow for a swatch of any width shows its background only.
  if (width <= 0.0f) return;
  for (unsigned int i = 0; i < count; ++i) {
    const ColorEntry& entry = m_colors.entry(i);
    const float x = static_cast<float>(i) * step;
    const DWORD color = colorrefToArgb(RGB(entry.r, entry.g, entry.b));
    if (gdiplus::Brush swatch = gdiplus::solidBrush(color)) {
      GdipFillRectangle(graphics.get(), swatch.get(), x, static_cast<REAL>(client.top), width, static_cast<REAL>(client.Height()));
    }
    if (!m_active && color != m_backColorArgb) {
      // No more of the overlay than the bitmap holds (a taller swatch stays plain below it).
      DrawTransparentBitmap(dc.m_hDC, static_cast<int>(x), client.top, std::min<int>(static_cast<int>(width), m_overlaySize.cx),
                            std::min<int>(client.Height(), m_overlaySize.cy), m_overlayBitmap, 0, 0, m_backColor, nullptr);
    }
  }
}
