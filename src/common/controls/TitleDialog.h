#pragma once
// CTitleDialog: the header panel at the top of the settings and wizard pages: a borderless child
// dialog (template 10041), 313 x 104 pixels at the top left of its parent (pages move it), that
// shows a bold title and an explanatory subtitle on the scheme's header colour, closed at the
// bottom by a two-coloured line. Pages create it with new; it deletes itself when its window is
// destroyed.

#include "platform/mfc/afx_dialog.h"
#include "platform/mfc/afx_gdi.h"

class CTitleDialog : public CDialog {
 public:
  static constexpr int kTitleId = 10104;
  static constexpr int kSubtitleId = 10105;
  static constexpr int kWidth = 313;
  static constexpr int kHeight = 104;

  // Builds and shows the panel. Null fonts are allowed: the title then gets a bold copy of the
  // dialog font 16 high, the subtitle a copy of the dialog font, both owned by the panel.
  CTitleDialog(CWnd* parent, LPCWSTR title, LPCWSTR subtitle, CFont* titleFont, CFont* textFont);
  ~CTitleDialog() override;

  // A font given replaces the static's font (one the panel made is deleted); the statics keep
  // their places.
  void SetTitle(LPCWSTR text, CFont* font = nullptr);
  void SetSubtitle(LPCWSTR text, CFont* font = nullptr);

  CFont* titleFont() const { return m_titleFont; }
  CFont* textFont() const { return m_textFont; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  DECLARE_MESSAGE_MAP()

 private:
  CFont* prepareFont(int id, CFont* given, bool title, BYTE& borrowed);
  void setText(int id, LPCWSTR text, CFont*& font, BYTE& borrowed, CFont* given, const char16_t* expression);
  void placeStatics();

  int m_titleId = kTitleId;
  int m_subtitleId = kSubtitleId;
  CFont* m_titleFont = nullptr;
  CFont* m_textFont = nullptr;
  BYTE m_titleFontBorrowed = 1;
  BYTE m_textFontBorrowed = 1;
  CPen m_linePen;
  CPen m_shadowPen;
  CBrush m_backgroundBrush;
};
