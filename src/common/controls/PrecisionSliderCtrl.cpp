/*
 * Paints a trackbar in the control colour with a small tinted picture above the track. SetBitmap
 * bakes the tint into a copy of its own, while OnCustomDraw recolours the surroundings off screen
 * and then copies the picture over them. A later SetColor therefore changes the background at the
 * next repaint, but the picture keeps its old tint until SetBitmap runs again.
 */
#include "common/controls/PrecisionSliderCtrl.h"

#include "common/controls/BitmapHelpers.h"

namespace {

constexpr int kDarkBelow = 380;  // R + G + B of a control colour that counts as dark
constexpr int kPictureTop = 4;

}  // namespace

BEGIN_MESSAGE_MAP(CPrecisionSliderCtrl, CSchemeSliderCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CPrecisionSliderCtrl::OnCustomDraw)
END_MESSAGE_MAP()

CPrecisionSliderCtrl::CPrecisionSliderCtrl() = default;

CPrecisionSliderCtrl::~CPrecisionSliderCtrl() = default;

void CPrecisionSliderCtrl::SetBitmap(HBITMAP source) {
  m_tinted.DeleteObject();
  m_tintedInfo = BITMAP{};
  const int sum = GetRValue(m_color) + GetGValue(m_color) + GetBValue(m_color);
  // RGB(100, 120, 150) sums to 370 and counts as dark; RGB(130, 130, 130) sums to 390 and does
  // not.
  const HBITMAP tinted = TintBitmap(source, m_color, sum < kDarkBelow);
  if (tinted == nullptr) return;
  m_tinted.Attach(tinted);
  m_tinted.GetBitmap(&m_tintedInfo);
}

void CPrecisionSliderCtrl::OnCustomDraw(NMHDR* header, LRESULT* result) {
  const auto& draw = *reinterpret_cast<NMCUSTOMDRAW*>(header);
  // Painting waits for the thumb's stage because the channel and ticks are already in the context
  // by then and the copy picks them up; the control draws the thumb afterwards, on top.
  if (!isPaintStage(draw, result)) return;
  const Geometry g = measure();
  CDC* target = CDC::FromHandle(draw.hdc);
  {
    OffscreenCopy copy(target, g.width, g.height);
    paintBackground(copy.dc(), g);
    copy.flush();
  }
  if (m_tinted.m_hObject == nullptr) return;
  CDC picture;
  picture.CreateCompatibleDC(target);
  CBitmap* old = picture.SelectObject(&m_tinted);
  CRect client;
  GetClientRect(&client);
  target->BitBlt((g.width - m_tintedInfo.bmWidth) / 2, client.top + kPictureTop, m_tintedInfo.bmWidth, m_tintedInfo.bmHeight,
                 &picture, 0, 0, SRCCOPY);
  picture.SelectObject(old);
}

void CPrecisionSliderCtrl::paintBackground(CDC& dc, const Geometry& g) {
  const int c = g.start;
  const int w = g.width;
  const int h = g.height;
  if (g.vertical) {
    dc.FillSolidRect(0, 0, w / 3, h, m_color);
    dc.FillSolidRect(w - 1, 0, 1, h, m_color);
    dc.FillSolidRect(0, 0, w, c, m_color);
    dc.FillSolidRect(0, h - c - 1, w, c + 1, m_color);
  } else {
    // The channel and the ticks between stay as the control drew them.
    dc.FillSolidRect(0, 0, w, h / 3, m_color);
    dc.FillSolidRect(0, h - 1, w, 1, m_color);
    dc.FillSolidRect(0, 0, c - 6, h, m_color);
    // With c = 14 the side strips are 8 wide: 0 to 8 on the left and w - 8 to w on the right.
    dc.FillSolidRect(w - c + 6, 0, c - 6, h, m_color);
  }
}
