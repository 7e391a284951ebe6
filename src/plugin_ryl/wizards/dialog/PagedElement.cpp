/*
 * Turns the text answers of a wizard element into numbers and ties the element to its page window.
 * The free functions parse 8-bit text and report unusable input through their return values, so a
 * caller needs no separate error path. createKindPage gets a page from the factory of the
 * session's UI and stores it with the element. The destructor cuts the page's links back to
 * element and session, since the window can live longer than both.
 */
#include "plugin_ryl/wizards/dialog/PagedElement.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "plugin_ryl/wizards/dialog/WizardDialog.h"
#include "plugin_ryl/wizards/dialog/WizardPageFactory.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

float textToFloat(const char* text) {
  if (text == nullptr) return 0.0f;
  while (isBlank(*text)) ++text;
  // std::from_chars accepts a leading minus but no plus, so the plus is stepped over here.
  if (*text == '+') ++text;
  double value = 0.0;
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    return *text == '-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  if (result.ec != std::errc()) return 0.0f;
  // The range is tested before the cast, because converting a double beyond the float range is
  // undefined. 1e39 fits a double but not a float and becomes infinity.
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

int textToInt(const char* text) {
  if (text == nullptr) return 0;
  while (isBlank(*text)) ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  long long value = 0;
  constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  for (; *text >= '0' && *text <= '9'; ++text) {
    // Digits stop being added once the value reaches 2147483648, so long inputs cannot overflow
    // the long long. "99999999999" stops at 9999999999 and is then clamped to 2147483647.
    if (value < kLimit) value = value * 10 + (*text - '0');
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

bool isDecimalNumber(const char* text) {
  if (text == nullptr) return false;
  if (*text == '-') ++text;
  bool digits = false;
  bool point = false;
  for (; *text != '\0'; ++text) {
    if (*text >= '0' && *text <= '9') {
      digits = true;
    } else if (*text == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

bool isWholeNumber(const cstring& text) {
  // A position at or past the length means that no point was found, so "12" passes while "12." and
  // "12.0" do not.
  return isDecimalNumber(text.c_str()) && text.find('.') >= text.length();
}

cstring numberOrEmpty(const cstring& text) { return isDecimalNumber(text.c_str()) ? text : cstring(); }

bool isOneOf(const cstring& key, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    if (key == k) return true;
  }
  return false;
}

// The first digit must be 1 to 9, so "0" and "07" give 0. Leaving the loop as soon as the value
// passes 32 also keeps a long digit string from overflowing.
int scriptIdOf(const char* text) {
  if (text == nullptr || *text < '1' || *text > '9') return 0;
  int value = 0;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return 0;
    value = value * 10 + (*text - '0');
    if (value > 32) return 0;
  }
  return value;
}

PagedElement::~PagedElement() {
  // The element goes with its session: a page that outlives both (the plug-in closing with a
  // wizard open) forgets them.
  if (CWizardDialog* page = getPage()) {
    page->forgetElement();
    page->forgetSession();
  }
}

void PagedElement::createKindPage(WizardSession* session, CWnd* parentWindow) {
  if (session == nullptr || session->ui() == nullptr) return;
  // The factory can return null, for example when the window could not be created; the element
  // then has no page.
  setPage(session->ui()->wizardPages().createPage(session, parentWindow, this));
}

void PagedElement::setDefault(const char* name, const char16_t* text) { setAttribute(name, cwstring(trWizard(text))); }

int PagedElement::intParameter(const char* key) { return textToInt(getParameter(key).c_str()); }

float PagedElement::floatParameter(const char* key) { return textToFloat(getParameter(key).c_str()); }

bool PagedElement::isNumberParameter(const char* key) { return isDecimalNumber(getParameter(key).c_str()); }
