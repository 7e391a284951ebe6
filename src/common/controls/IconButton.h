#pragma once
// CIconButton: the tool button of the calibration pages: an owner-drawn push button with an icon
// of the program's resources (or one given by WM_SETICON) and a caption, drawn through the
// owning dialog's CXPTheme while it is open (its face tinted by the face colour) and classic
// otherwise. It can work as a two-state button in a named group in which at most one button is
// down, and a double-click can lock a button that is down against group resets. Only DrawItem
// paints it: none of CColoredButton's message handlers apply.

#include "common/controls/ButtonGroups.h"
#include "common/controls/ColoredButton.h"
#include "common/controls/XPTheme.h"

class CIconButton : public CColoredButton {
 public:
  CIconButton();
  ~CIconButton() override;

  // Styles 0 to 5; 2 and 3 lock on a double-click; all but 4 and 5 put the button up.
  void SetStyle(int style);
  // Stores the state, repainting when it changed; the previous state.
  bool SetCheck(bool down);
  bool IsChecked() const { return m_checkState; }
  bool IsLocked() const { return m_locked; }
  // False for an empty name; otherwise leaves the current group and joins this one.
  bool SetGroup(const CString& name);
  bool RemoveFromGroup();
  // Puts up every button of the group that is down, and not locked unless `force`; whether one
  // changed. Nothing for an empty or unknown name.
  static bool UncheckGroup(const CString& name, bool force);
  // Makes the caption font again from the description below.
  void CreateCaptionFont();
  void Disable();
  void Enable();
  // The tooltip drawn on the parent (saving its pixels) and taken away again.
  void SetTooltip(const CString& text, bool enable);
  void ShowTooltip();
  void HideTooltip();
  bool isTooltipShown() const { return m_tooltipShown; }
  // The icon given by WM_SETICON, if any.
  HICON icon() const { return m_icon; }

  static ButtonGroups& groups();

  // Written by the owning page.
  CXPTheme* m_theme = nullptr;
  bool m_toggle = false;
  int m_iconWidth;
  int m_iconHeight;
  UINT m_iconId = 0;
  POINT m_tooltipPosition{};  // screen coordinates of the tooltip box
  struct CaptionFontDescription {
    int height = 0;
    int width = 0;
    int weight = 0;
    BYTE italic = 0;
    BYTE underline = 0;
    BYTE strikeOut = 0;
    BYTE pitchAndFamily = 0;
    BYTE charSet = 0;
    CString faceName;
  } m_captionDescription;

 protected:
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg LRESULT OnThemeChanged();
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
  afx_msg LRESULT OnSetIcon(WPARAM big, LPARAM icon);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  struct Caption;
  int themeState(const DRAWITEMSTRUCT& item) const;
  void drawFace(CDC& dc, const CRect& rect, const DRAWITEMSTRUCT& item, int state, bool themed);
  void drawContent(CDC& dc, const CRect& rect, const DRAWITEMSTRUCT& item, bool themed);
  HICON iconToDraw() const;

  bool m_checkState = false;
  CFont m_captionFont;
  bool m_tooltipEnabled = false;
  CString m_tooltipText;
  SIZE m_tooltipSize{};
  RECT m_tooltipRect{};
  bool m_tooltipShown = false;
  HBITMAP m_savedBitmap = nullptr;
  HDC m_savedDc = nullptr;
  HGDIOBJ m_savedPrevious = nullptr;
  GroupMembership m_group{groups()};
  bool m_lockOnDoubleClick = false;
  bool m_locked = false;
  int m_style = 0;
  HICON m_icon = nullptr;
};
