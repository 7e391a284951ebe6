#pragma once
// CColoredButton: a push button, radio button or check box that draws its face with the visual
// style of the platform ("BUTTON" theme parts), with the nine-slice skin "pushbutton.bmp" of the
// style folder (push buttons only), or with classic frame controls, and writes its caption in
// colours of the colour scheme. CColoredCheckBox and CColoredRadioButton are its kinds 3 and 2.
// The face is drawn on WM_ERASEBKGND, the caption on WM_PAINT.

#include "common/controls/ButtonSkin.h"
#include "platform/mfc/afx_controls.h"
#include "platform/mfc/afx_gdi.h"

class CColoredButton : public CButton {
  DECLARE_DYNAMIC(CColoredButton)

 public:
  enum Kind { kPushButton = 1, kRadioButton = 2, kCheckBox = 3 };
  // Frames of the skin, from the top: normal, hot, pressed, disabled, defaulted.
  static constexpr int kSkinFrames = 5;
  static constexpr int kBoxWidth = 16;  // the mark box of radio buttons and check boxes
  static constexpr COLORREF kDisabledTextColor = 0x92A1A1;

  CColoredButton();
  explicit CColoredButton(int kind);
  ~CColoredButton() override;

  void SetFaceColor(COLORREF color) { m_faceColor = color; }
  void SetBkColor(COLORREF color) { m_backColor = color; }
  void SetTextColor(COLORREF color) { m_textColor = color; }
  // BM_SETCHECK, then a repaint.
  void SetCheck(int check);
  // BM_SETCHECK; when checking, the other buttons of the dialog group repaint, then this one.
  void SetRadioCheck(int check);
  // Enables or disables the window and repaints it.
  virtual BOOL EnableWindow(BOOL enable = TRUE);

  int kind() const { return m_kind; }
  // The theme state of the last face drawn.
  int state() const { return m_state; }
  HBITMAP skin() const { return m_skinBitmap; }

  // Read by the icon button, which draws with them.
  COLORREF m_faceColor;
  COLORREF m_backColor;
  COLORREF m_textColor;
  COLORREF m_disabledTextColor = kDisabledTextColor;

 protected:
  void PreSubclassWindow() override;
  // Repaints the whole button, face included.
  void repaint();

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg void OnSetFocus(CWnd* previous);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnEnable(BOOL enable);
  afx_msg LRESULT OnThemeChanged();
  DECLARE_MESSAGE_MAP()

 private:
  void loadSkin();
  int faceState();
  void drawSkinFace(CDC* dc, const CRect& client);

  int m_kind;
  UINT m_frameType;
  HBITMAP m_skinBitmap = nullptr;
  CBitmap m_bufferBitmap;
  CSize m_bufferSize;
  SkinMargins m_skinMargins;
  int m_state = 1;
  int m_skinFrameCount = kSkinFrames;
  int m_skinFrameOffset = 0;
};

class CColoredCheckBox : public CColoredButton {
 public:
  CColoredCheckBox() : CColoredButton(kCheckBox) {}
  ~CColoredCheckBox() override = default;
};

class CColoredRadioButton : public CColoredButton {
 public:
  CColoredRadioButton() : CColoredButton(kRadioButton) {}
  ~CColoredRadioButton() override = default;
};
