#pragma once
// ColorButton: the swatch and toggle button of the colour-selection page: an owner-drawn button
// in one of eleven styles (flat or framed, drop-down or split arrow, two-state, check box or
// radio button), showing a fill colour or, without one, a face bitmap, and belonging to a named
// group in which at most one button is on.

#include "common/controls/ButtonGroups.h"
#include "platform/mfc/afx_controls.h"
#include "platform/mfc/afx_gdi.h"
#include "platform/mfc/afx_menu.h"

class ColorButton : public CButton {
 public:
  // Styles: 0 no frame, 1 push, 2 flat, 3 push with drop-down arrow, 4 flat with drop-down
  // arrow, 5 push with split arrow, 6 flat with split arrow, 7 toggle, 8 flat toggle, 9 check
  // box, 10 radio button.
  static constexpr int kStyleCount = 11;
  // Text modes: 0 none, 1 single line left, 2 single line centred, 3 several lines.
  // Focus modes: 0 none, 1 focus rectangle, 2 focus rectangle and default-button frame.

  ColorButton();
  ~ColorButton() override;

  void SetStyle(int style);
  void SetTextMode(int mode);
  void SetFocusMode(int mode);
  void SetTextColor(COLORREF color) { m_textColor = color; }
  // Two-state styles (7 to 10): sets the state and repaints; turning on turns the other
  // buttons of the group off.
  void SetCheck(bool on);
  bool GetCheck() const { return m_checkState; }
  // False for an empty name; otherwise leaves the current group and joins this one.
  bool SetGroup(const CString& name);
  // True when the button was a member of its group.
  bool RemoveFromGroup();
  const CString& GetGroup() const { return m_group.name(); }
  void Enable(bool enable);
  // Repaints and opens the menu below the button (owned by the parent); the command chosen, 0
  // for none.
  int ShowMenu(CMenu* menu);

  int style() const { return m_style; }
  bool isDefault() const { return m_isDefault; }
  bool isTracking() const { return m_tracking; }
  bool isOverSplit() const { return m_overSplit; }

  // Set by the colour page: the colour filled into the face (0: none, the face bitmap shows),
  // and the key colour of the transparent bitmaps, which also tints a disabled button.
  COLORREF m_fillColor = 0;
  COLORREF m_backColor = 0xFFFFFF;

  // The groups of all colour buttons.
  static ButtonGroups& groups();

 protected:
  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSetFocus(CWnd* previous);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  struct Look;
  void repaint();
  void drawFace(CDC& dc, const Look& look);
  void drawDisabledOverlay(CDC& dc, const Look& look);
  void drawMark(CDC& dc, Look& look);
  void drawArrow(CDC& dc, const Look& look);
  void drawCaption(CDC& dc, Look& look);
  void drawFocusAndDefault(CDC& dc, const Look& look);

  HBITMAP m_overlayBitmap = nullptr;
  HBITMAP m_faceBitmap = nullptr;
  int m_style = 1;
  int m_textMode = 2;
  int m_focusMode = 0;
  COLORREF m_textColor;
  bool m_tracking = false;
  bool m_centred = true;
  bool m_multiLine = false;
  bool m_showText = true;
  bool m_checkState = false;
  bool m_dropDown = false;
  bool m_split = false;
  bool m_noFrame = false;
  bool m_hover = false;
  bool m_overSplit = false;
  bool m_isDefault = false;
  GroupMembership m_group{groups()};
};
