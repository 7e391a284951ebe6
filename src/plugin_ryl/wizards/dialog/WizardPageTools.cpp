/*
 * Gives the element pages one set of helpers for windows, control texts and parameter values. Text
 * goes into controls through TextFitChecker and comes back through itemText; readNumber,
 * wholeNumberWithin and fixedText then convert between typed text and numbers without using the
 * locale. The session and parameter helpers accept a null pointer and then do nothing or return an
 * empty or false result, so pages can call them without checking.
 */
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "common/controls/ControlResources.h"
#include "platform/resources.h"

#include "common/controls/ApplicationFont.h"
#include "common/util/TextFitChecker.h"
#include "common/wizard/template/WizardElement.h"
#include "platform/dialog.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

namespace {

constexpr char16_t kSourceFile[] = u"WizardPageTools.cpp";

}  // namespace

// The page is placed before it is shown, so it does not appear first at the template's position.
// On failure the page object still belongs to the caller.
bool openPageWindow(CWizardDialog& page, UINT templateId, CWnd* parent, WizardElement* element) {
  if (!page.Create(templateId, parent)) return false;
  page.placeFromAttributes(element);
  page.ShowWindow(SW_SHOW);
  return true;
}

void updateSessionButtons(WizardSession* session) {
  if (session != nullptr) session->updateButtons();
}

// The default step may be finish or cancel, which destroy the session, so a caller must not use
// its pointer afterwards.
void sessionDefaultButton(WizardSession* session) {
  if (session != nullptr) session->onDefaultButton();
}

// A cancelled session is destroyed by its UI; the pointer must not be used after this call.
void sessionCancel(WizardSession* session) {
  if (session != nullptr) session->cancel();
}

bool commitSessionTask(WizardSession* session) { return session != nullptr && session->commitTask(); }

void giveNormalFont(HWND dialog, WizardSession* session) {
  if (session == nullptr || session->ui() == nullptr) return;
  EnumChildWindows(dialog, &TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(session->ui()->getNormalFont()));
}

void setItemText(HWND dialog, int id, std::u16string_view text) {
  TextFitChecker::instance().setWindowText(::GetDlgItem(dialog, id), text, u"page text", kSourceFile, __LINE__);
}

void setItemAttribute(HWND dialog, int id, WizardElement* element, const char* attribute) {
  const cwstring text = element != nullptr ? element->getAttribute(attribute) : cwstring();
  // An empty text is passed as an empty view, because building a view from a null c_str() is not
  // allowed.
  TextFitChecker::instance().setWindowText(::GetDlgItem(dialog, id),
                                           text.empty() ? std::u16string_view() : std::u16string_view(text.c_str()),
                                           u"m_we->getAttribute(name)", kSourceFile, __LINE__);
}

void setItemTranslation(HWND dialog, int id, const char16_t* english) {
  TextFitChecker::instance().setWindowText(::GetDlgItem(dialog, id), trWizard(english), u"tr(\"Task_Wizard\", text)",
                                           kSourceFile, __LINE__);
}

std::u16string itemText(HWND dialog, int id) {
  const HWND item = ::GetDlgItem(dialog, id);
  if (item == nullptr) return std::u16string();
  const int length = ::GetWindowTextLengthW(item);
  if (length <= 0) return std::u16string();
  // One extra element holds the terminating null that GetWindowTextW writes.
  std::vector<char16_t> buffer(static_cast<std::size_t>(length) + 1);
  const int got = ::GetWindowTextW(item, buffer.data(), length + 1);
  // The copied count decides the length, since the length asked for beforehand may be larger than
  // the real text.
  return std::u16string(buffer.data(), static_cast<std::size_t>(got > 0 ? got : 0));
}

void showItem(HWND dialog, int id, bool show) {
  if (const HWND item = ::GetDlgItem(dialog, id)) ::ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void enableItem(HWND dialog, int id, bool enable) {
  if (const HWND item = ::GetDlgItem(dialog, id)) ::EnableWindow(item, enable ? TRUE : FALSE);
}

// A box in the indeterminate state counts as not checked.
bool isItemChecked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void checkItem(HWND dialog, int id, bool checked) {
  if (const HWND item = ::GetDlgItem(dialog, id))
    ::SendMessageW(item, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void repaintNow(HWND window) {
  if (window == nullptr) return;
  ::InvalidateRect(window, nullptr, TRUE);
  ::UpdateWindow(window);
}

cstring parameterOf(WizardElement* element, const char* key) {
  return element != nullptr ? element->getParameter(key) : cstring();
}

// Tests for presence, not for a value: a parameter holding "0" counts as on.
bool parameterIsOn(WizardElement* element, const char* key) { return !parameterOf(element, key).empty(); }

void storeParameter(WizardElement* element, const char* key, const cstring& value) {
  if (element != nullptr) element->setParameter(key, value);
}

void storeParameter(WizardElement* element, const char* key, std::u16string_view value) {
  if (element == nullptr) return;
  // A view need not end in a null, so it is copied into a string before its pointer is passed on.
  const std::u16string text(value);
  element->setParameterW(key, text.c_str());
}

// For example, 2.5 with two decimals gives "2.50", and -0.004 is first written as "-0.00" and then
// returned as "0.00". A result that does not fit the buffer gives an empty text.
std::string fixedText(double value, int decimals) {
  if (!std::isfinite(value)) return std::string();
  // The largest double has 309 integer digits.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return std::string();
  std::string text(buffer, result.ptr);
  // A negative value that rounds to zero is written without its sign.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// Reads the longest number at the start and ignores the rest, so "12abc" gives 12. Reading stops
// at the first character outside ASCII. When no number is found, out keeps its old value.
bool readNumber(std::u16string_view text, double& out) {
  std::string ascii;
  for (const char16_t c : text) {
    if (c > 0x7F) break;
    ascii.push_back(static_cast<char>(c));
  }
  std::size_t at = ascii.find_first_not_of(" \t\r\n");
  if (at == std::string::npos) return false;
  // from_chars does not accept a leading plus sign, so it is skipped here.
  if (ascii[at] == '+') ++at;
  const char* first = ascii.data() + at;
  const char* last = ascii.data() + ascii.size();
  double value = 0.0;
  const auto result = std::from_chars(first, last, value, std::chars_format::general);
  if (result.ptr == first) return false;
  if (result.ec == std::errc::result_out_of_range) value = *first == '-' ? -HUGE_VAL : HUGE_VAL;
  out = value;
  return true;
}

// With a maximum of 100, "12.7" gives "12", "-3" gives "0" and "250" gives "100".
cstring wholeNumberWithin(std::u16string_view text, long long maximum) {
  double value = 0.0;
  // The parser also accepts the word "nan", which no comparison below could place in the range.
  if (!readNumber(text, value) || std::isnan(value)) return cstring();
  value = std::trunc(value);
  long long whole = 0;
  // The bound is checked before the cast, because converting a double beyond the range of long
  // long is undefined.
  if (value >= static_cast<double>(maximum)) {
    whole = maximum;
  } else if (value > 0.0) {
    whole = static_cast<long long>(value);
  }
  const std::string digits = std::to_string(whole);
  return cstring(digits.c_str(), static_cast<unsigned int>(digits.size()));
}

// Counts UTF-8 lead bytes and cuts just before the first one past the limit. For "aéb" (bytes 61
// C3 A9 62) and limit 2, the cut falls at 62, so three bytes remain.
cstring cutToCharacters(const cstring& text, unsigned int limit) {
  const char* p = text.c_str();
  if (p == nullptr) return text;
  std::size_t bytes = 0;
  unsigned int characters = 0;
  while (p[bytes] != '\0') {
    // Continuation bytes have the form 10xxxxxx and do not start a character.
    if ((static_cast<unsigned char>(p[bytes]) & 0xC0) != 0x80) {
      if (characters == limit) return cstring(p, static_cast<unsigned int>(bytes));
      ++characters;
    }
    ++bytes;
  }
  return text;
}

HBITMAP loadPrecisionBitmap() {
  const LPCWSTR name = MAKEINTRESOURCEW(kBitmapPrecision);
  // Zero width and height without LR_DEFAULTSIZE load the picture at its own size.
  return static_cast<HBITMAP>(LoadImageW(AfxFindResourceHandle(name, RT_BITMAP), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}
