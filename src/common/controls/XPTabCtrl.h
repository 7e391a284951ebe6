#pragma once
// CXPTabCtrl: the tab control of the settings, information and pop-up windows. While visual
// styles are active it paints itself: pane and tabs in the visual style of the class "TAB",
// their light pixels tinted toward the scheme's header colour, icons and texts on top in the
// scheme's text colour, the strip around the tabs in the scheme's body colour. Without visual
// styles the standard drawing runs unchanged. A row that scrolls ends at the up-down control
// that the standard control shows at its right.

#include <vector>

#include "platform/mfc/afx_controls.h"
#include "platform/mfc/afx_gdi.h"
#include "platform/themes/uxtheme.h"

class CXPTabCtrl : public CTabCtrl {
 public:
  enum Orientation { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

  CXPTabCtrl();
  ~CXPTabCtrl() override;

  // Whether it draws itself: themed drawing allowed, a window, and visual styles active (asked
  // at every paint). Refreshes the orientation.
  BOOL IsThemed();
  // Makes the tab icons from a bitmap resource (16-pixel images, magenta transparent), once.
  void SetImageListFromBitmap(UINT bitmapId);
  void EnableThemedDrawing(BOOL allowed) { m_themedAllowed = allowed; }
  int orientation() const { return m_orientation; }
  int previousSelection() const { return m_previousSelection; }

  // The themed background of a part of a visual-style class: drawn without a window's theme,
  // then the pixels lighter than 600 (R + G + B) tinted by the header colour unless it is white.
  // E_FAIL without visual styles.
  static HRESULT DrawThemedBackground(HDC dc, LPCWSTR className, int part, int state, const RECT& rect);

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnSelChanging(NMHDR* header, LRESULT* result);
  afx_msg BOOL OnSelChange(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void paintThemed(CDC& dc);
  void drawPart(CDC& dc, const CRect& where, int index, bool pane, bool selected, bool hot);
  void drawContent(CDC& dc, CRect local, int index, bool selected);
  // The left edge of the arrows of a scrolled row; the client's right edge without them.
  int scrollerLeft() const;
  // A tab's whole caption (zero-terminated, with spare room) and its image index.
  std::vector<WCHAR> captionOf(int index, int& image);

  int m_orientation = kTop;
  CImageList m_imageList;
  BOOL m_themedAllowed = TRUE;
  int m_previousSelection = -1;
  CBrush m_backgroundBrush;
};
