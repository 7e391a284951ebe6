#pragma once
// CEditIP: the edit field of a number. It takes only the characters of a decimal number, shows
// the user's decimal separator while its owner reads and writes numbers with '.', keeps
// optional limits as texts (a minimum and a maximum, themselves held within a lower and an
// upper bound), cuts the digits beyond the allowed decimals while the user types, and paints
// itself in the scheme's error colours while its value is out of range. Enter posts
// EN_EDITIP_ENTER to the parent.
//
// An out-of-range value is never refused or corrected; the field only shows it in the error
// colours and reports it through validate(). A number is what the key filter lets the user
// type: an optional leading '-', digits and at most one of the user's decimal separators (blanks
// around it aside). Any other text (pasted "nan", "inf", "0x1A", "1e1", another locale's
// separator) is no number: it is out of every range, and it reads as 0.

#include "common/controls/ControlNotifications.h"
#include "platform/mfc/afxwin.h"

class CEditIP : public CEdit {
 public:
  CEditIP();
  ~CEditIP() override;

  // The window text with the decimal separator replaced by '.'.
  void getText(CString& out) const;
  CString getText() const;
  // Shows a number written with '.' in the user's separator; no range check, no cutting (the
  // field counts as valid until the text is edited or validated).
  void SetValueText(const CString& text);
  // Checks the text against the limits, keeps the answer as the valid flag and returns it: a
  // text that is no number is invalid.
  bool validate();
  // Whether the text (with '.') is a number that lies within the minimum and the maximum
  // (relative tolerance 1e-7; exact for a limit whose integer part is 0); an empty text answers
  // whether an empty field is allowed. Nothing is stored.
  bool IsInRange(const CString& text) const;
  // The number the field shows: false, with 0, when its text is empty or no number.
  bool readNumber(double& value) const;

  // The current limits, kept within the bounds (an empty value takes the bound); the field's
  // text is checked again.
  void setMinimum(const CString& value);
  void setMaximum(const CString& value);
  // The bounds of the limits; a limit that is empty or beyond the bound becomes the bound.
  void setLowerBound(const CString& value);
  void setUpperBound(const CString& value);
  const CString& minimum() const { return m_minimum; }
  const CString& maximum() const { return m_maximum; }

  // Digits allowed after the decimal point; -1 (the default) for any.
  void setDecimals(int decimals) { m_decimals = decimals; }
  int decimals() const { return m_decimals; }
  // What the range check answers for an empty text; true by default.
  void setEmptyAllowed(bool allowed) { m_emptyAllowed = allowed; }
  bool isValid() const { return m_valid; }
  // The user's decimal separator, read from the locale at construction.
  char decimalSeparator() const { return m_decimalSeparator; }

  // Enter, and the characters that are typed (see the key filter in EditIP.cpp).
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  // The text as the user left it: tidied, cut to the decimals and checked (EN_UPDATE).
  afx_msg void OnUpdate();
  afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  afx_msg void OnNcPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  // Whether the window text is a number within the limits (or empty, where that is allowed).
  bool textIsValid() const;
  // Whether a typed character passes the filter.
  bool acceptsCharacter(WCHAR character) const;
  // `text` (with '.') shown in the user's separator through the text-fit checker.
  void writeText(const CString& text, const char16_t* expression);
  CString withUserSeparator(const CString& text) const;

  COLORREF m_errorTextColor;
  COLORREF m_errorBackColor;
  COLORREF m_textColor;
  COLORREF m_backColor;
  bool m_valid = true;
  bool m_emptyAllowed = true;
  bool m_updating = false;  // the field writes its own text: OnUpdate leaves it alone
  CString m_minimum;
  CString m_maximum;
  CString m_lowerBound;
  CString m_upperBound;
  int m_decimals = -1;
  CBrush m_normalBrush;
  CBrush m_errorBrush;
  char m_decimalSeparator = '.';
};
