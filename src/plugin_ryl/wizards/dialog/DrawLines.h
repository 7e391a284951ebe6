#pragma once
// CDrawLines: the pens and brushes of the wizard's pages in the colour scheme's colours, the
// frame outline and separator lines that the page frame and the first page paint, and the
// answer of the wizard's dialogs (and, in a variant, of the settings pages) to colour requests.
// Never created as a window.

#include "platform/mfc/afx_gdi.h"
#include "platform/mfc/afx_wnd.h"

class CDrawLines : public CWnd {
 public:
  // The frame outline and its separator, in the page frame's client coordinates.
  static constexpr int kFrameWidth = 314;
  static constexpr int kFrameHeight = 478;
  static constexpr int kSeparatorLeft = 12;
  static constexpr int kSeparatorRight = 300;
  static constexpr int kFrameSeparatorY = 427;

  // Pens Line (36) and Shadow (37), then brushes WizardBody (3), Body (2) and GroupBox (9).
  CDrawLines();
  ~CDrawLines() override;

  // The outline 314 x 478 and the double line at y 427/428; `rect` is not used.
  void DrawPageFrame(CDC* dc, const RECT* rect);
  // A double line from x 12 to 300 (or x1 to x2) at y (shadow) and y + 1 (line).
  void drawSeparator(CDC* dc, int y);
  void drawSeparator(CDC* dc, int x1, int x2, int y);
  // The wizard's colours by control type: edits and list boxes the field brush; statics the
  // scheme's text colour on a transparent background and the page brush; the rest the page
  // brush.
  HBRUSH CtlColor(CDC* dc, CWnd* wnd, UINT ctlType);
  // The settings pages' variant: edits and list boxes `brush`; statics as above on the field
  // brush; the rest the dialog brush.
  HBRUSH CtlColorWithBrush(CDC* dc, CWnd* wnd, UINT ctlType, HBRUSH brush);

  HBRUSH pageBrush() const { return static_cast<HBRUSH>(m_pageBrush.GetSafeHandle()); }
  HBRUSH fieldBrush() const { return static_cast<HBRUSH>(m_fieldBrush.GetSafeHandle()); }
  HBRUSH dialogBrush() const { return static_cast<HBRUSH>(m_dialogBrush.GetSafeHandle()); }

 private:
  CPen m_linePen;
  CPen m_shadowPen;
  CBrush m_pageBrush;
  CBrush m_dialogBrush;
  CBrush m_fieldBrush;
};
