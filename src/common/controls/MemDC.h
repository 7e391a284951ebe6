#pragma once
// controls::CMemDC: a device context that draws into an off-screen bitmap of an area and copies
// it to the target in one step when it is destroyed, for flicker-free painting. Drawing uses the
// target's coordinates. Over a printing context it draws straight on the target instead.

#include "platform/mfc/afx_gdi.h"

namespace controls {

class CMemDC : public CDC {
 public:
  // `rect` in the target's logical coordinates. The target is not owned and must outlive this.
  CMemDC(CDC* target, CRect rect);
  ~CMemDC() override;
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

  // True while drawing goes to the off-screen bitmap.
  BOOL IsOffscreen() const { return m_isOffscreen; }

 private:
  void borrowTarget();

  CBitmap m_offscreenBitmap;
  CBitmap* m_previousBitmap = nullptr;
  CDC* m_target;
  CRect m_area;
  BOOL m_isOffscreen = FALSE;
};

}  // namespace controls
