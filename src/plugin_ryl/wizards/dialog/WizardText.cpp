/*
 * Turns catalogue and wizard texts into what the user or the rule script gets, keeping no state
 * between calls. Message texts are scanned by hand and copied piece by piece, so a stray percent
 * sign in a translation cannot make a formatting call read arguments that were not passed. The
 * message boxes run their caption, and in one case the text, through the same translation lookup.
 */
#include "plugin_ryl/wizards/dialog/WizardText.h"

#include "common/util/TranslationCatalogue.h"
#include "common/util/UserLocaleFormat.h"
#include "platform/modal_fakes.h"

const char16_t* trWizard(const char16_t* text) { return tr("Task_Wizard", text); }

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The length of the placeholder at text[i] (which is '%'), 0 when none starts there.
std::size_t placeholderLength(std::u16string_view text, std::size_t i) {
  // For "%.2f" the scan stops at the f and gives 4; "%.2d" gives 0.
  std::size_t j = i + 1;
  if (j >= text.size()) return 0;
  const char16_t c = text[j];
  if (c == u'd' || c == u's' || c == u'S' || c == u'f') return 2;
  if (c != u'.') return 0;
  ++j;
  while (j < text.size() && isDigit(text[j])) ++j;
  return j < text.size() && text[j] == u'f' ? j + 1 - i : 0;
}

}  // namespace

std::u16string fillPlaceholders(std::u16string_view text, std::initializer_list<std::u16string_view> values) {
  std::u16string out;
  out.reserve(text.size());
  auto next = values.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    const std::size_t length = placeholderLength(text, i);
    if (length == 0 || next == values.end()) {
      out += text[i];
      continue;
    }
    // The inserted value is not scanned again, so a percent sign inside it stays.
    out += *next++;
    // One less than the length, because the loop adds the last step.
    i += length - 1;
  }
  return out;
}

cstring scriptSafeName(const cstring& text) {
  if (text.empty()) return text;
  std::string out(text.c_str());
  for (char& c : out) {
    if (c == '"') c = '\'';
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
    // blanked.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return cstring(out.c_str(), static_cast<unsigned int>(out.size()));
}

cwstring scriptSafeName(const cwstring& text) {
  if (text.empty()) return text;
  const cstring safe = scriptSafeName(cstring(text.c_str()));
  return safe.empty() ? cwstring() : cwstring(safe.c_str());
}

std::u16string fillNumberPlaceholder(std::u16string_view text, long long value) {
  std::u16string out(text);
  const std::size_t at = out.find(u"%d");
  if (at != std::u16string::npos) out.replace(at, 2, decimalText(value));
  return out;
}

std::u16string decimalText(long long value) {
  const bool negative = value < 0;
  // Negating as unsigned also handles the lowest value, which has no positive counterpart.
  unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::u16string digits;
  // Runs at least once, so 0 gives "0".
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  return negative ? u"-" + digits : digits;
}

std::u16string userDecimalText(double value, int decimals) {
  char16_t buffer[64];
  if (swprintfUserLocale(buffer, 64, u"%.*f", decimals, value) < 0) return std::u16string();
  return buffer;
}

void showWizardMessage(HWND owner, std::u16string_view text, const char16_t* caption) {
  // The view may lack a terminating null, which MessageBoxW needs.
  const std::u16string body(text);
  MessageBoxW(owner, body.c_str(), trWizard(caption), MB_OK);
}

void showTranslatedMessage(HWND owner, const char16_t* text, const char16_t* caption) {
  showWizardMessage(owner, trWizard(text), caption);
}
