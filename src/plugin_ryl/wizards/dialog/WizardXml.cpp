/*
 * Opens a wizard file for the pull reader, retrying with the text cut after the root's closing tag
 * when the whole does not open, and turns attribute text into bounded UTF-16 or a clamped int.
 */
#include "plugin_ryl/wizards/dialog/WizardXml.h"

#include <limits>

namespace {

// The end of the first "</wizard>" closing tag (blanks allowed before ">"), or npos.
std::size_t endOfRoot(const std::string& text) {
  std::size_t at = 0;
  while ((at = text.find("</wizard", at)) != std::string::npos) {
    std::size_t i = at + 8;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    // This test rejects longer names: "</wizards>" stops at the 's', and the search goes on behind
    // it.
    if (i < text.size() && text[i] == '>') return i + 1;
    at += 8;
  }
  return std::string::npos;
}

}  // namespace

bool openWizardFile(XmlFileReader& reader, const std::string& path) {
  std::string text;
  if (!XmlFileReader::readFile(path, text)) return false;
  if (reader.openText(text)) return true;
  const std::size_t end = endOfRoot(text);
  return end != std::string::npos && reader.openText(std::string_view(text).substr(0, end));
}

cwstring attributeWide(const char* value, unsigned int limit) {
  if (value == nullptr || *value == '\0') return cwstring();
  const cwstring wide(value);
  if (wide.length() <= limit) return wide;
  unsigned int cut = limit;
  if (cut > 0 && wide.at(cut - 1) >= 0xD800 && wide.at(cut - 1) <= 0xDBFF) --cut;  // keep a pair whole
  // With cut at 0, cut - 1 would wrap to the largest unsigned value, so that case is answered
  // separately.
  return cut == 0 ? cwstring() : wide.substr(0, cut - 1);
}

int attributeAsInt(const char* value) {
  if (value == nullptr) return 0;
  const char* p = value;
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  long long whole = 0;
  constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  while (*p >= '0' && *p <= '9') {
    // Digits stop counting once whole reaches 2^31, which keeps it far inside long long:
    // 99999999999 stays at 9999999999 and is clamped to 2147483647.
    if (whole < kLimit) whole = whole * 10 + (*p - '0');
    ++p;
  }
  if (negative) whole = -whole;
  if (whole > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (whole < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(whole);
}
