#include "common/controls/MemDC.h"

namespace controls {

CMemDC::CMemDC(CDC* target, CRect rect) : m_target(target), m_area(rect) {
  if (target == nullptr) return;
  if (target->IsPrinting()) {
    borrowTarget();
    return;
  }
  // An area that gets no bitmap (an empty one) is drawn on the target directly.
  if (!CreateCompatibleDC(target) ||
      !m_offscreenBitmap.CreateCompatibleBitmap(target, rect.Width(), rect.Height())) {
    DeleteDC();
    borrowTarget();
    return;
  }
  m_previousBitmap = SelectObject(&m_offscreenBitmap);
  SetWindowOrg(rect.left, rect.top);
  m_isOffscreen = TRUE;
}

void CMemDC::borrowTarget() {
  m_bPrinting = m_target->m_bPrinting;
  m_hDC = m_target->m_hDC;
  m_hAttribDC = m_target->m_hAttribDC;
}

CMemDC::~CMemDC() {
  if (m_isOffscreen) {
    m_target->BitBlt(m_area.left, m_area.top, m_area.Width(), m_area.Height(), this, m_area.left, m_area.top, SRCCOPY);
    SelectObject(m_previousBitmap);
  } else {
    // The borrowed contexts stay the target's.
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
  }
}

}  // namespace controls
