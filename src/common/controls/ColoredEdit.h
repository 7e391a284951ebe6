#pragma once
// Edit fields in the colours of the colour scheme. CColoredEdit answers its own colour request
// with its background and text colours, frames itself in the scheme's text-box pen (slot 42)
// and reports Enter to its parent (EN_EDITIP_ENTER) instead of taking the key.
// CColoredEditInCombo is its form for the edit part of a CColoredCombo.

#include "platform/mfc/afxwin.h"

class CColoredCombo;

// Replaces the window's whole non-client area by a one-pixel frame around the window in the
// scheme's text-box pen (slot 42), as the text fields draw it.
void paintTextBoxFrame(CWnd& window);

class CColoredEdit : public CEdit {
 public:
  // Background "TextBox" (slot 10) and foreground "TextBox" (slot 21) of the scheme.
  CColoredEdit();
  ~CColoredEdit() override;

  // The background colour, and the brush the field paints with.
  void SetBkColor(COLORREF color);
  void SetTextColor(COLORREF color);
  COLORREF GetBkColor() const { return m_backColor; }
  COLORREF GetTextColor() const { return m_textColor; }

  // Enter posts EN_EDITIP_ENTER to the parent and goes no further.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  afx_msg void OnNcPaint();

  DECLARE_MESSAGE_MAP()

 private:
  CBrush m_backBrush;
  COLORREF m_backColor;
  COLORREF m_textColor;
};

class CColoredEditInCombo : public CColoredEdit {
 public:
  explicit CColoredEditInCombo(CColoredCombo* owner);
  ~CColoredEditInCombo() override;

  // A field that only opens its combo box's list: clicks open the list, right clicks do
  // nothing. Off at construction.
  void SetListOnly(bool listOnly) { m_listOnly = listOnly; }
  bool IsListOnly() const { return m_listOnly; }

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);

  DECLARE_MESSAGE_MAP()

 private:
  bool m_listOnly = false;
  CColoredCombo* m_owner;
};
