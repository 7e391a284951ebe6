#pragma once
// CIconLabel: an owner-drawn button used as a status label. It shows one of up to three icons
// (or one of two bitmaps) chosen by a state index, optionally with text, in its own six
// colours, with an optional border, hover tracking in flat mode, a tooltip and a cursor of its
// own. Operations answer 0 on success or one of the codes below.

#include "platform/mfc/afxwin.h"

class CIconLabel : public CButton {
 public:
  // Result codes of the operations.
  static constexpr DWORD kOk = 0;
  static constexpr DWORD kInvalidResource = 1;  // an icon, bitmap or cursor cannot be read
  static constexpr DWORD kFailedMask = 2;       // the mask of a bitmap cannot be made
  static constexpr DWORD kInvalidIndex = 3;     // a colour index of 6 or more
  static constexpr DWORD kInvalidAlign = 4;
  static constexpr DWORD kBadParam = 5;
  // The colours, by index.
  static constexpr BYTE kColorBackIn = 0;  // kept, not drawn
  static constexpr BYTE kColorForeIn = 1;
  static constexpr BYTE kColorBackOut = 2;  // the normal look
  static constexpr BYTE kColorForeOut = 3;
  static constexpr BYTE kColorBackFocus = 4;  // the focused look
  static constexpr BYTE kColorForeFocus = 5;
  static constexpr int kColorCount = 6;
  // Alignments of the image.
  static constexpr BYTE kAlignHorizontal = 0;  // left of the text
  static constexpr BYTE kAlignVertical = 1;    // above the text
  static constexpr BYTE kAlignHorizontalRight = 2;
  // SetBitmaps: a second bitmap made from the first one.
  static inline const HBITMAP kBitmapDarker = reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(-3));
  static inline const HBITMAP kBitmapGrey = reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(-2));

  CIconLabel();
  ~CIconLabel() override;

  // The icon resource at the given size (0, 0: its own size) from the module's resources.
  DWORD AddIcon(UINT id, int cx = 0, int cy = 0);
  // Takes the icon (the label owns it from now on) while fewer than three are held; its size
  // is read from the icon. A fourth icon is refused (and destroyed). Repaints.
  DWORD AddIconHandle(HICON icon);
  // Shows icon (or bitmap) number `index`; kBadParam when it is not below the icon count.
  DWORD SetState(int index);
  int GetState() const { return m_state; }
  int GetIconCount() const { return m_iconCount; }
  // Frees all images, then takes `in` with its transparent colour as image 0 and `out` (or a
  // darker or grey copy of `in`: kBitmapDarker, kBitmapGrey; null for none) as image 1. The
  // label owns the bitmaps it is given.
  DWORD SetBitmaps(HBITMAP in, COLORREF inTransparent, HBITMAP out = nullptr, COLORREF outTransparent = 0);
  DWORD SetBitmaps(UINT inId, COLORREF inTransparent, UINT outId = 0, COLORREF outTransparent = 0);

  DWORD SetColor(BYTE index, COLORREF color, BOOL repaint = TRUE);
  DWORD GetColor(BYTE index, COLORREF* color) const;
  // Adds `shade` to red, green and blue, limited so that no channel leaves 0 to 255.
  DWORD OffsetColor(BYTE index, short shade, BOOL repaint = TRUE);
  DWORD SetDefaultColors(BOOL repaint = TRUE);
  DWORD SetAlign(BYTE align, BOOL repaint = TRUE);
  DWORD SetBorder(BOOL border, BOOL repaint = TRUE);
  DWORD SetFlatFocus(BOOL flatFocus, BOOL repaint = FALSE);
  DWORD SetFlat(BOOL flat, BOOL repaint = TRUE);
  DWORD SetAlwaysTrack(BOOL alwaysTrack);
  // Check-box labels only.
  DWORD SetCheck(int check, BOOL repaint = TRUE);
  int GetCheck() const { return m_checked; }
  // The cursor shown over the label (0: none); kInvalidResource when it cannot be loaded.
  DWORD SetLabelCursor(UINT id, BOOL repaint = FALSE);
  void SetTooltip(LPCWSTR text, BOOL activate = TRUE);
  // The text of a string resource; an empty one is ignored.
  void SetTooltip(int textId, BOOL activate = TRUE);
  void ActivateTooltip(BOOL activate = TRUE);
  // Tooltips made from now on have the balloon style.
  void EnableBalloonTooltip();
  // Draws the parent's pixels behind the label as its background (taken again at the next paint).
  DWORD DrawTransparent(BOOL repaint = FALSE);
  // Transparent mode: takes the background from the context; kBadParam otherwise.
  DWORD SetBk(CDC* dc);
  // Margins 0 and the window as large as the first icon (or the first bitmap).
  DWORD SizeToContent();
  BOOL GetDefault() const { return m_default; }
  bool IsMouseOver() const { return m_mouseOver; }

  BOOL PreTranslateMessage(MSG* msg) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  virtual void DrawBackground(CDC* dc, CRect* rect);
  virtual void DrawBorder(CDC* dc, CRect* rect);
  virtual void DrawIcon(CDC* dc, bool hasTitle, const CRect& item, CRect* title);
  virtual void DrawBitmap(CDC* dc, bool hasTitle, const CRect& item, CRect* title);
  virtual void DrawTitle(CDC* dc, const CString& title, CRect* rect);

  void PreSubclassWindow() override;

  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg void OnCancelMode();
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg void OnEnable(BOOL enable);
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  afx_msg UINT OnGetDlgCode();
  afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSysColorChange();

  DECLARE_MESSAGE_MAP()

 private:
  struct Icon {
    HICON handle = nullptr;
    int width = 0;
    int height = 0;
  };
  struct Bitmap {
    HBITMAP handle = nullptr;
    int width = 0;
    int height = 0;
    HBITMAP mask = nullptr;
    COLORREF transparent = 0;
  };

  void freeImages();
  DWORD takeBitmap(Bitmap& slot, HBITMAP bitmap, COLORREF transparent);
  void cancelHover();
  void initTooltip();
  void paintParentBackground(CDC* dc);
  void discardBackground();
  CRect placeImage(bool hasTitle, const CRect& item, CRect* title, int width, int height) const;
  void repaintIf(BOOL repaint);

  BOOL m_greyedDisabledBitmaps = TRUE;
  int m_marginX = 3;
  int m_marginY = 3;
  BOOL m_flat = TRUE;
  bool m_mouseOver = false;
  BOOL m_transparent = FALSE;
  bool m_focused = false;
  bool m_disabled = false;
  BOOL m_default = FALSE;
  BOOL m_checkBox = FALSE;
  BYTE m_align = kAlignHorizontal;
  BOOL m_border = TRUE;
  BOOL m_flatFocus = FALSE;
  COLORREF m_colors[kColorCount] = {};
  HCURSOR m_cursor = nullptr;
  CToolTipCtrl m_tooltip;
  CDC m_backgroundDC;
  CBitmap m_backgroundBitmap;
  CBitmap* m_previousBackgroundBitmap = nullptr;
  BOOL m_alwaysTrack = TRUE;
  int m_checked = 0;
  UINT m_buttonType = BS_PUSHBUTTON;
  DWORD m_tooltipStyle = 0;
  int m_iconCount = 0;
  int m_state = 0;
  Icon m_icons[3];
  Bitmap m_bitmaps[3];
};
