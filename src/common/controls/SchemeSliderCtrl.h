#pragma once
// CSchemeSliderCtrl: what the library's trackbars share. They redraw parts of themselves off
// screen in the colour of the dialog they sit on (scheme "WizardBody" until set) through the
// reflected custom-draw notification, keep a dragging flag between a press and its release,
// and can tell an owner about position changes through a plain callback, checked at the start
// of every repaint.

#include "platform/mfc/afxwin.h"

class CSchemeSliderCtrl : public CSliderCtrl {
 public:
  // Called as callback(word1, word2, position, dragging) when a repaint finds a new position.
  using PositionCallback = void (*)(DWORD word1, DWORD word2, DWORD position, DWORD dragging);

  CSchemeSliderCtrl();
  ~CSchemeSliderCtrl() override;

  void SetCallback(PositionCallback callback, DWORD word1, DWORD word2);
  // The colour of the control's background (at the next repaint).
  void SetColor(COLORREF color) { m_color = color; }
  COLORREF GetColor() const { return m_color; }
  bool IsDragging() const { return m_dragging; }

 protected:
  // The control's geometry as a paint sees it: the client size, the channel (in the
  // control's own orientation, normalised) and the thumb, and where the thumb's travel starts.
  struct Geometry {
    bool vertical = false;
    int width = 0;
    int height = 0;
    CRect channel;
    CRect thumb;
    int start = 0;  // half the thumb plus the channel's start, along the bar
  };
  Geometry measure() const;
  // Reports a new position to the callback.
  void checkPosition();
  // The custom-draw stages that the colour and precision sliders answer alike: the position
  // check and item notifications at the start, the parts other than the thumb left to the
  // control; true for the stage at which they paint (the thumb's), whose answer is the default.
  bool isPaintStage(const NMCUSTOMDRAW& draw, LRESULT* result);

  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);

  DECLARE_MESSAGE_MAP()

  COLORREF m_color;

 private:
  PositionCallback m_callback = nullptr;
  DWORD m_word1 = 0;
  DWORD m_word2 = 0;
  int m_lastPosition = -99999999;
  bool m_dragging = false;
};

// An off-screen copy of an area of a context (its current pixels), copied back when flushed.
class OffscreenCopy {
 public:
  OffscreenCopy(CDC* target, int width, int height);
  ~OffscreenCopy();
  OffscreenCopy(const OffscreenCopy&) = delete;
  OffscreenCopy& operator=(const OffscreenCopy&) = delete;

  CDC& dc() { return m_dc; }
  void flush() { m_target->BitBlt(0, 0, m_width, m_height, &m_dc, 0, 0, SRCCOPY); }

 private:
  CDC* m_target;
  int m_width;
  int m_height;
  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_previous = nullptr;
};
