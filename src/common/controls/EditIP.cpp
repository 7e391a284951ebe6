#include "common/controls/EditIP.h"

#include <cmath>

#include "common/controls/ColorScheme.h"
#include "common/controls/ColoredEdit.h"
#include "common/util/TextFitChecker.h"
#include "platform/crt.h"
#include "platform/kernel.h"

namespace {

constexpr double kRelativeTolerance = 1e-7;

// The number of a text written with '.'; 0 for a text that is no number.
double numberOf(const CString& text) { return platform::wcstod(text.GetString(), nullptr); }

bool isBlank(WCHAR c) { return c == u' ' || c == u'\t'; }

// A decimal number as the field writes one with `separator`: blanks, an optional '-', digits
// with at most one separator among or after them, blanks; at least one digit. No '+', no
// exponent, no hexadecimal, no NaN or infinity, no other separator.
bool isNumberText(const CString& text, WCHAR separator) {
  const int n = text.GetLength();
  int i = 0;
  while (i < n && isBlank(text[i])) ++i;
  if (i < n && text[i] == u'-') ++i;
  int digits = 0;
  bool point = false;
  for (; i < n; ++i) {
    const WCHAR c = text[i];
    if (c >= u'0' && c <= u'9') {
      ++digits;
    } else if (c == separator && !point) {
      point = true;
    } else {
      break;
    }
  }
  while (i < n && isBlank(text[i])) ++i;
  return i == n && digits > 0;
}

char userDecimalSeparator() {
  WCHAR separator[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) <= 1 || separator[0] > 0x7F) return '.';
  return static_cast<char>(separator[0]);
}

// How far a value lies below a limit relative to the limit's integer part; a limit whose
// integer part is 0 compares exactly (the difference counts as infinitely large).
bool belowMinimum(double value, double minimum) {
  const double scale = std::fabs(std::trunc(minimum));
  if (scale == 0.0) return value < minimum;
  return (minimum - value) / scale > kRelativeTolerance;
}

bool aboveMaximum(double value, double maximum) {
  const double scale = std::fabs(std::trunc(maximum));
  if (scale == 0.0) return value > maximum;
  return (maximum - value) / scale < -kRelativeTolerance;
}

}  // namespace

BEGIN_MESSAGE_MAP(CEditIP, CEdit)
  ON_CONTROL_REFLECT(EN_UPDATE, &CEditIP::OnUpdate)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_NCPAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CEditIP::CEditIP()
    : m_errorTextColor(ColorScheme::instance()->getColor(kForeError)),
      m_errorBackColor(ColorScheme::instance()->getColor(kBackError)),
      m_textColor(ColorScheme::instance()->getColor(kForeTextBox)),
      m_backColor(ColorScheme::instance()->getColor(kBackTextBox)),
      m_decimalSeparator(userDecimalSeparator()) {
  m_normalBrush.CreateSolidBrush(m_backColor);
  m_errorBrush.CreateSolidBrush(m_errorBackColor);
}

CEditIP::~CEditIP() = default;

void CEditIP::getText(CString& out) const {
  GetWindowText(out);
  if (m_decimalSeparator != '.') out.Replace(static_cast<WCHAR>(m_decimalSeparator), u'.');
}

CString CEditIP::getText() const {
  CString text;
  getText(text);
  return text;
}

CString CEditIP::withUserSeparator(const CString& text) const {
  CString shown = text;
  if (m_decimalSeparator != '.') shown.Replace(u'.', static_cast<WCHAR>(m_decimalSeparator));
  return shown;
}

void CEditIP::SetValueText(const CString& text) {
  m_updating = true;
  m_valid = true;
  SetWindowText(withUserSeparator(text));
  m_updating = false;
}

bool CEditIP::readNumber(double& value) const {
  value = 0.0;
  CString shown;
  GetWindowText(shown);
  if (!isNumberText(shown, static_cast<WCHAR>(m_decimalSeparator))) return false;
  value = numberOf(getText());
  return true;
}

bool CEditIP::textIsValid() const {
  CString shown;
  GetWindowText(shown);
  if (shown.IsEmpty()) return m_emptyAllowed;
  return isNumberText(shown, static_cast<WCHAR>(m_decimalSeparator)) && IsInRange(getText());
}

bool CEditIP::validate() {
  const bool valid = textIsValid();
  // The colours follow the flag at the next paint.
  if (valid != m_valid && m_hWnd != nullptr) Invalidate();
  m_valid = valid;
  return m_valid;
}

bool CEditIP::IsInRange(const CString& text) const {
  if (text.IsEmpty()) return m_emptyAllowed;
  if (!isNumberText(text, u'.')) return false;
  const double value = numberOf(text);
  if (!m_minimum.IsEmpty() && belowMinimum(value, numberOf(m_minimum))) return false;
  if (!m_maximum.IsEmpty() && aboveMaximum(value, numberOf(m_maximum))) return false;
  return true;
}

void CEditIP::setMinimum(const CString& value) {
  if (m_lowerBound.IsEmpty()) {
    m_minimum = value;
  } else if (value.IsEmpty()) {
    m_minimum = m_lowerBound;
  } else {
    m_minimum = numberOf(value) > numberOf(m_lowerBound) ? value : m_lowerBound;
  }
  if (m_hWnd != nullptr) OnUpdate();
}

void CEditIP::setMaximum(const CString& value) {
  if (m_upperBound.IsEmpty()) {
    m_maximum = value;
  } else if (value.IsEmpty()) {
    m_maximum = m_upperBound;
  } else {
    m_maximum = numberOf(value) < numberOf(m_upperBound) ? value : m_upperBound;
  }
  if (m_hWnd != nullptr) OnUpdate();
}

void CEditIP::setLowerBound(const CString& value) {
  m_lowerBound = value;
  if (m_minimum.IsEmpty() || numberOf(m_minimum) < numberOf(m_lowerBound)) m_minimum = m_lowerBound;
}

void CEditIP::setUpperBound(const CString& value) {
  m_upperBound = value;
  if (m_maximum.IsEmpty() || numberOf(m_maximum) > numberOf(m_upperBound)) m_maximum = m_upperBound;
}

// The key filter, on the text as getText reads it and the caret at the selection's start:
// digits unless the text holds an inner '-'; the separator unless the text holds a point; '-'
// only at the start, and never with a minimum of 0 or more; nothing else.
bool CEditIP::acceptsCharacter(WCHAR character) const {
  const CString text = getText();
  if (character >= u'0' && character <= u'9') return text.Find(u'-', 1) < 0;
  if (character == static_cast<WCHAR>(m_decimalSeparator)) return text.Find(u'.') < 0;
  if (character == u'-') {
    if (!m_minimum.IsEmpty() && numberOf(m_minimum) >= 0.0) return false;
    int start = 0;
    int end = 0;
    GetSel(start, end);
    for (int i = 0; i < start && i < text.GetLength(); ++i) {
      if (text[i] != u' ') return false;
    }
    return true;
  }
  return false;
}

BOOL CEditIP::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    postControlNotification(*this, EN_EDITIP_ENTER);
    return TRUE;
  }
  if (msg->message != WM_CHAR || msg->wParam == VK_BACK || msg->wParam == VK_RETURN) {
    return CEdit::PreTranslateMessage(msg);
  }
  return acceptsCharacter(static_cast<WCHAR>(msg->wParam)) ? FALSE : TRUE;
}

void CEditIP::writeText(const CString& text, const char16_t* expression) {
  TextFitChecker::instance().setWindowText(m_hWnd, withUserSeparator(text).str(), expression, u"EditIP.cpp", __LINE__);
}

void CEditIP::OnUpdate() {
  if (m_updating) return;
  const CString text = getText();
  if (text.IsEmpty()) return;
  // A '-' inside the number: what stands before it goes. Writing the rest back runs this
  // handler again on it, which drops up to the next inner '-', cuts and checks: it is done.
  const int innerMinus = text.Find(u'-', 1);
  if (innerMinus >= 1) {
    writeText(text.Mid(innerMinus), u"text");
    return;
  }
  if (m_decimals < 0) {
    m_valid = textIsValid();
  } else {
    int point = text.Find(u'.');
    if (point < 0) point = text.GetLength();
    const CString newText = text.Left(point + m_decimals + 1);
    // An unchanged text is not written again (that would only repeat the change notification).
    if (newText != text) {
      int start = 0;
      int end = 0;
      GetSel(start, end);
      m_updating = true;
      writeText(newText, u"newText");
      SetSel(start, end);
      SendMessage(EM_SCROLLCARET);
      m_updating = false;
    }
    m_valid = textIsValid();
  }
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

HBRUSH CEditIP::CtlColor(CDC* dc, UINT) {
  dc->SetTextColor(m_valid ? m_textColor : m_errorTextColor);
  dc->SetBkColor(m_valid ? m_backColor : m_errorBackColor);
  return m_valid ? m_normalBrush : m_errorBrush;
}

void CEditIP::OnNcPaint() { paintTextBoxFrame(*this); }

void CEditIP::OnLButtonDown(UINT flags, CPoint point) {
  CEdit::OnLButtonDown(flags, point);
  PostMessage(WM_SETFOCUS);
}
