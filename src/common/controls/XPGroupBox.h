#pragma once
// CXPGroupBox: the group box of the settings pages and information windows: a frame with
// rounded corners drawn off screen in the scheme's group-box colours, its caption set into the
// top edge in a font of its own. Derived boxes draw a chart inside the frame (DrawContents).

#include "platform/mfc/afxwin.h"

class CXPGroupBox : public CButton {
  DECLARE_DYNAMIC(CXPGroupBox)

 public:
  CXPGroupBox();
  ~CXPGroupBox() override;

  using CButton::Create;
  BOOL Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // The caption, shown with a blank before and after it; redraws (when the window exists).
  virtual void SetCaption(LPCWSTR text);
  // The caption's font; redraws.
  virtual void SetCaptionFont(LOGFONTW font);
  // Draws the contents inside the frame; `rect` is the frame's area, `dc` the off-screen
  // context. Nothing here.
  virtual void DrawContents(CRect* rect, CDC* dc);

  const CString& GetCaption() const { return m_caption; }

 protected:
  void PreSubclassWindow() override;
  afx_msg void OnPaint();
  // Redraws the box at once and the part of the parent under it.
  void redraw();

  DECLARE_MESSAGE_MAP()

  COLORREF m_captionBackColor;  // the caption's background, and the contents' text background

 private:
  CFont m_captionFont;
  LOGFONTW m_captionLogFont{};
  CString m_caption;
  CBrush m_fillBrush;
  CBrush m_captionBrush;
  CBrush m_spareBrush;
  CBrush m_hollowBrush;
  COLORREF m_textColor;
  COLORREF m_fillColor;
  COLORREF m_frameColor;
  COLORREF m_outsideColor;
};
