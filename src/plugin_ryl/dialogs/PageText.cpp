/*
 * Helpers for the controls of a dialog page: they look a control up by its id and take one step
 * with it, such as setting a text, reading a number or moving it. Texts run from setTranslated
 * through the two setText overloads to the text-fit checker. Showing, enabling and placing skip an
 * id that has no control. The functions share no state of their own, so their order is free once
 * the windows exist.
 */
#include "plugin_ryl/dialogs/PageText.h"

#include <climits>

#include "common/controls/EditIP.h"
#include "common/util/TextFitChecker.h"
#include "common/util/TranslationCatalogue.h"
#include "platform/mfc/afx_controls.h"
#include "platform/crt.h"

namespace pagetext {

void setText(CWnd* window, std::u16string_view text, const char16_t* file, int line) {
  if (window == nullptr || window->m_hWnd == nullptr) return;
  TextFitChecker::instance().setWindowText(window->m_hWnd, text, u"text", file, line);
}

// For an unknown id GetDlgItem gives null, which the pointer overload ignores.
void setText(CWnd& page, int id, std::u16string_view text, const char16_t* file, int line) {
  setText(id == 0 ? &page : page.GetDlgItem(id), text, file, line);
}

void setTranslated(CWnd& page, int id, const char* context, const char16_t* english, const char16_t* file,
                   int line) {
  setText(page, id, tr(context, english), file, line);
}

CString format(const char16_t* pattern, double value) {
  CString text;
  text.Format(pattern, value);
  return text;
}

CString format(const char16_t* pattern, int value) {
  CString text;
  text.Format(pattern, value);
  return text;
}

double fieldNumber(const CEditIP& field) {
  double value = 0.0;
  return field.readNumber(value) ? value : 0.0;
}

// readNumber only decides whether the text counts as a number; the digits are then read again from
// the text, so "12.9" gives 12 and "-3.7" gives -3.
long fieldInteger(const CEditIP& field) {
  double number = 0.0;
  if (!field.readNumber(number)) return 0;
  const CString text = field.getText();
  const char16_t* p = text.GetString();
  while (*p == u' ' || *p == u'\t') ++p;
  const bool negative = *p == u'-';
  if (*p == u'-' || *p == u'+') ++p;
  long value = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    // With a 32-bit long, 214748364 followed by 7 just passes the test and gives 2147483647;
    // followed by 8 the limit drops to 214748363 and the result saturates before the
    // multiplication can overflow.
    const long digit = *p - u'0';
    // wcstol saturates at the ends of its range.
    if (value > (LONG_MAX - digit) / 10) return negative ? LONG_MIN : LONG_MAX;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

void show(CWnd& page, int id, bool shown) {
  if (CWnd* control = page.GetDlgItem(id)) control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void enable(CWnd& page, int id, bool enabled) {
  if (CWnd* control = page.GetDlgItem(id)) control->EnableWindow(enabled ? TRUE : FALSE);
}

CRect controlRect(const CWnd& page, int id) {
  CRect rect;
  if (CWnd* control = page.GetDlgItem(id)) {
    control->GetWindowRect(&rect);
    page.ScreenToClient(&rect);
  }
  return rect;
}

void place(CWnd& page, int id, int x, int y, int width, int height) {
  CWnd* control = page.GetDlgItem(id);
  if (control == nullptr) return;
  const CRect now = controlRect(page, id);
  control->MoveWindow(x, y, width < 0 ? now.Width() : width, height < 0 ? now.Height() : height, TRUE);
}

void setDefaultButton(CWnd& page, UINT id) { page.SendMessage(DM_SETDEFID, id, 0); }

UINT defaultButton(const CWnd& page) {
  const auto answer = static_cast<DWORD>(page.SendMessage(DM_GETDEFID, 0, 0));
  // The answer packs two values: the low word is an id only when the high word is DC_HASDEFID.
  return HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : 0;
}

CRect tabDisplayRect(CTabCtrl& tabs) {
  CRect area;
  if (tabs.m_hWnd == nullptr) return area;
  tabs.GetClientRect(&area);
  tabs.AdjustRect(FALSE, &area);
  CRect where;
  tabs.GetWindowRect(&where);
  CWnd* parent = tabs.GetParent();
  if (parent == nullptr) return CRect();
  parent->ScreenToClient(&where);
  // AdjustRect worked in the tab control's own coordinates: an area starting at (4, 24) in a
  // control at (10, 20) of its parent starts at (14, 44).
  area.OffsetRect(where.left, where.top);
  return area;
}

}  // namespace pagetext
