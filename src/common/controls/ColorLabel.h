#pragma once
// CColorLabel: a static control that shows the colours of an object as a row of up to 20
// swatches on the scheme's wizard-page background (slot 3). While inactive (the colour
// criterion is not in use) each swatch that differs from the background is overlaid with the
// swatch-overlay bitmap. Without colours it paints as a plain static control.

#include "common/rule_engine/colour/ColorList.h"
#include "platform/mfc/afxwin.h"

class CColorLabel : public CStatic {
 public:
  static constexpr unsigned int kMaxSwatches = 20;

  CColorLabel();
  ~CColorLabel() override;

  // The object's colours; the owning page fills them (only the count and the colours are read).
  ColorList& colors() { return m_colors; }
  // Plain swatches (active) or overlaid ones; repaints at once.
  void setActive(bool active);
  bool isActive() const { return m_active; }

 protected:
  afx_msg void OnPaint();

  DECLARE_MESSAGE_MAP()

 private:
  ColorList m_colors;
  HBITMAP m_overlayBitmap = nullptr;
  CSize m_overlaySize;
  bool m_active = false;
  DWORD m_backColorArgb;
  COLORREF m_backColor;
};
