/*
 * Creates the GDI pens and brushes once from the colour scheme and lends them out for painting and
 * for colour requests. The pens and brushes keep the colours read in the constructor, while the
 * text colour for statics is looked up again at each request. The drawing methods put the earlier
 * pen back into the device context before they return.
 */
#include "plugin_ryl/wizards/dialog/DrawLines.h"

#include "common/controls/ColorScheme.h"

CDrawLines::CDrawLines() {
  const ColorScheme* scheme = ColorScheme::instance(-1);
  m_linePen.CreatePen(PS_SOLID, 1, scheme->getColor(kPenLine));
  m_shadowPen.CreatePen(PS_SOLID, 1, scheme->getColor(kPenShadow));
  m_pageBrush.CreateSolidBrush(scheme->getColor(kBackWizardBody));
  m_dialogBrush.CreateSolidBrush(scheme->getColor(kBackBody));
  m_fieldBrush.CreateSolidBrush(scheme->getColor(kBackGroupBox));
}

CDrawLines::~CDrawLines() = default;

void CDrawLines::DrawPageFrame(CDC* dc, const RECT*) {
  if (dc == nullptr) return;
  // The earlier pen is kept for the last step: a member pen left selected could not be deleted
  // properly with this object while the context still held it.
  CPen* previous = dc->SelectObject(&m_shadowPen);
  dc->MoveTo(0, 0);
  dc->LineTo(kFrameWidth, 0);
  dc->LineTo(kFrameWidth, kFrameHeight);
  dc->LineTo(0, kFrameHeight);
  dc->LineTo(0, 0);
  dc->MoveTo(kSeparatorLeft, kFrameSeparatorY);
  dc->LineTo(kSeparatorRight, kFrameSeparatorY);
  dc->SelectObject(&m_linePen);
  // LineTo leaves out its end point, so both lines of the separator cover x 12 to 299.
  dc->MoveTo(kSeparatorLeft, kFrameSeparatorY + 1);
  dc->LineTo(kSeparatorRight, kFrameSeparatorY + 1);
  dc->SelectObject(previous);
}

void CDrawLines::drawSeparator(CDC* dc, int y) { drawSeparator(dc, kSeparatorLeft, kSeparatorRight, y); }

void CDrawLines::drawSeparator(CDC* dc, int x1, int x2, int y) {
  if (dc == nullptr) return;
  CPen* previous = dc->SelectObject(&m_shadowPen);
  dc->MoveTo(x1, y);
  dc->LineTo(x2, y);
  dc->SelectObject(&m_linePen);
  dc->MoveTo(x1, y + 1);
  dc->LineTo(x2, y + 1);
  dc->SelectObject(previous);
}

HBRUSH CDrawLines::CtlColor(CDC* dc, CWnd*, UINT ctlType) {
  switch (ctlType) {
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
      return fieldBrush();
    case CTLCOLOR_STATIC:
      if (dc != nullptr) {
        dc->SetTextColor(ColorScheme::instance(-1)->getColor(kForeText));
        // Without the transparent mode the text would be drawn on a box in the context's
        // background colour instead of on the returned brush.
        dc->SetBkMode(TRANSPARENT);
      }
      return pageBrush();
    default:
      return pageBrush();
  }
}

HBRUSH CDrawLines::CtlColorWithBrush(CDC* dc, CWnd*, UINT ctlType, HBRUSH brush) {
  switch (ctlType) {
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
      return brush;
    case CTLCOLOR_STATIC:
      if (dc != nullptr) {
        dc->SetTextColor(ColorScheme::instance(-1)->getColor(kForeText));
        dc->SetBkMode(TRANSPARENT);
      }
      return fieldBrush();
    default:
      return dialogBrush();
  }
}
