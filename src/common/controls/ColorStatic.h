#pragma once
// CColorStatic: a static control with a text and a background colour of its own (the system's
// button text and face colours until set).

#include "platform/mfc/afxwin.h"

class CColorStatic : public CStatic {
 public:
  // The value that stands for the system colour.
  static constexpr COLORREF kSystemColor = 0xFFFFFFFFu;

  CColorStatic();
  ~CColorStatic() override;

  // Each repaints with erasing; kSystemColor returns to the system colour.
  void SetTextColor(COLORREF color);
  void SetBkColor(COLORREF color);
  COLORREF GetTextColor() const { return m_textColor; }
  COLORREF GetBkColor() const { return m_backColor; }

 protected:
  afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  afx_msg void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  COLORREF m_textColor;
  COLORREF m_backColor;
  CBrush m_backBrush;
};
