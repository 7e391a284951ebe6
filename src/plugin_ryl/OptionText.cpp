/*
 * Reads numbers and lists out of option texts and writes them into the host's buffer. The number
 * readers take a prefix and ignore what follows it, and the two decimal ones share one scanner.
 * The number writers format into a local array first, then append the text in one call.
 */
#include "plugin_ryl/OptionText.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace {

std::string_view skipBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                           text.front() == '\r' || text.front() == '\v' || text.front() == '\f'))
    text.remove_prefix(1);
  return text;
}

template <typename T>
std::optional<T> scanNumber(std::string_view text, int base) {
  text = skipBlanks(text);
  // One sign at most, as "%d" reads it: "+5" and "-5" are numbers, "+-5" is none.
  if (!text.empty() && text.front() == '+') {
    // from_chars accepts a minus but no plus, so the plus is removed by hand; without the test
    // that follows, "+-5" would be read as -5.
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
  }
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // A value out of range for T is an error too: "2147483648" gives no 32-bit number rather than a
  // clipped one.
  if (error != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int32_t> scanDecimal(std::string_view text) { return scanNumber<std::int32_t>(text, 10); }

std::optional<std::uint64_t> scanUnsigned(std::string_view text) {
  text = skipBlanks(text);
  if (!text.empty() && text.front() == '-') return std::nullopt;
  return scanNumber<std::uint64_t>(text, 10);
}

std::optional<std::uint32_t> scanHexWord(std::string_view text) {
  if (text.size() < 3 || text[0] != '0' || text[1] != 'x') return std::nullopt;
  text.remove_prefix(2);
  // Stopping at eight digits keeps the value within 32 bits, so the parse cannot overflow:
  // "0x123456789" gives 0x12345678.
  std::size_t digits = 0;
  while (digits < text.size() && digits < 8 && std::isxdigit(static_cast<unsigned char>(text[digits])) != 0) ++digits;
  if (digits == 0) return std::nullopt;
  std::uint32_t value = 0;
  std::from_chars(text.data(), text.data() + digits, value, 16);
  return value;
}

bool appendNumber(OptionValue& out, std::int32_t value) {
  char text[16];
  const auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
  if (error != std::errc()) return false;
  *end = '\0';
  return out.append(text);
}

bool appendHexNumber(OptionValue& out, std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", value);
  return out.append(text);
}

void appendJoined(OptionValue& out, const std::vector<std::string>& pieces) {
  bool first = true;
  for (const std::string& piece : pieces) {
    // Separator and piece go in as one text, so a piece that does not fit leaves no separator
    // behind.
    const std::string text = first ? piece : std::string(1, kOptionSeparator) + piece;
    if (!out.append(text.c_str())) return;
    first = false;
  }
}

std::vector<std::string_view> splitJoined(std::string_view text) {
  std::vector<std::string_view> pieces;
  if (text.empty()) return pieces;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(kOptionSeparator, start);
    // A trailing separator gives a last empty piece: "a|" yields "a" and "".
    pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}
