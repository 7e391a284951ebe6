/*
 * Gives trackbars a shared way to measure themselves, report their position and repaint without
 * flicker. Position changes are noticed while painting: the first custom-draw stage runs
 * checkPosition, which passes on the dragging flag kept by the mouse handlers. Painting code then
 * takes its sizes from measure and draws into an OffscreenCopy.
 */
#include "common/controls/SchemeSliderCtrl.h"

#include <algorithm>

#include "common/controls/ColorScheme.h"

BEGIN_MESSAGE_MAP(CSchemeSliderCtrl, CSliderCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSchemeSliderCtrl::CSchemeSliderCtrl() : m_color(ColorScheme::instance()->getColor(kBackWizardBody)) {}

CSchemeSliderCtrl::~CSchemeSliderCtrl() = default;

void CSchemeSliderCtrl::SetCallback(PositionCallback callback, DWORD word1, DWORD word2) {
  m_callback = callback;
  m_word1 = word1;
  m_word2 = word2;
}

void CSchemeSliderCtrl::checkPosition() {
  const int position = GetPos();
  // The starting value of m_lastPosition lies far from ordinary positions, so the first repaint
  // reports too. A release at a position already reported makes no call of its own.
  if (position == m_lastPosition) return;
  m_lastPosition = position;
  if (m_callback != nullptr) m_callback(m_word1, m_word2, static_cast<DWORD>(position), m_dragging ? 1u : 0u);
}

bool CSchemeSliderCtrl::isPaintStage(const NMCUSTOMDRAW& draw, LRESULT* result) {
  *result = CDRF_DODEFAULT;
  if (draw.dwDrawStage == CDDS_PREPAINT) {
    checkPosition();
    *result = CDRF_NOTIFYITEMDRAW;
    return false;
  }
  return !(draw.dwDrawStage == CDDS_ITEMPREPAINT && draw.dwItemSpec != TBCD_THUMB);
}

CSchemeSliderCtrl::Geometry CSchemeSliderCtrl::measure() const {
  Geometry g;
  g.vertical = (GetStyle() & TBS_VERT) != 0;
  CRect client;
  GetClientRect(&client);
  g.width = client.Width();
  g.height = client.Height();
  GetChannelRect(&g.channel);
  GetThumbRect(&g.thumb);
  if (g.vertical) {
    // The control answers a vertical channel in the horizontal form.
    g.channel = CRect(g.channel.top, g.channel.left, g.channel.bottom, g.channel.right);
    // A channel answered as left 8, top 10, right 92, bottom 14 becomes left 10, top 8, right 14,
    // bottom 92.
    g.channel.NormalizeRect();
    g.start = g.thumb.Height() / 2 + g.channel.top;
  } else {
    g.start = g.thumb.Width() / 2 + g.channel.left;
  }
  return g;
}

void CSchemeSliderCtrl::OnLButtonDown(UINT flags, CPoint point) {
  // Set before the base class handles the press, so a repaint it causes already reports dragging.
  m_dragging = true;
  CSliderCtrl::OnLButtonDown(flags, point);
}

void CSchemeSliderCtrl::OnLButtonUp(UINT flags, CPoint point) {
  m_dragging = false;
  CSliderCtrl::OnLButtonUp(flags, point);
}

OffscreenCopy::OffscreenCopy(CDC* target, int width, int height) : m_target(target), m_width(width), m_height(height) {
  m_dc.CreateCompatibleDC(target);
  // Made compatible with the target, since a fresh memory context holds a monochrome bitmap; a
  // zero size would also give a monochrome one, hence the minimum of 1.
  m_bitmap.CreateCompatibleBitmap(target, std::max(1, width), std::max(1, height));
  m_previous = m_dc.SelectObject(&m_bitmap);
  m_dc.BitBlt(0, 0, width, height, target, 0, 0, SRCCOPY);
}

OffscreenCopy::~OffscreenCopy() {
  // m_bitmap is destroyed before m_dc, and a bitmap still selected into a context cannot be
  // deleted.
  if (m_previous != nullptr) m_dc.SelectObject(m_previous);
}
