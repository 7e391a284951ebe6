#include "plugin_ryl/AlarmText.h"

#include <cstdio>
#include <cstring>

#include "platform/codepage.h"

namespace {

// Appends to a caller's buffer while it has room (one byte always kept for the terminator) and
// counts every byte, so that one pass both writes the text and tells its whole length.
class BoundedText {
 public:
  BoundedText(char* buffer, std::size_t capacity) : m_buffer(buffer), m_capacity(capacity) {}

  void put(const char* text, std::size_t n) {
    if (m_buffer != nullptr && m_length + n < m_capacity) std::memcpy(m_buffer + m_length, text, n);
    m_length += n;
  }
  void put(std::string_view text) { put(text.data(), text.size()); }
  // printf-formatted numbers (integers only, so the locale plays no part).
  template <typename... Args>
  void format(const char* format, Args... args) {
    char piece[96];
    const int n = std::snprintf(piece, sizeof piece, format, args...);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof piece) put(piece, static_cast<std::size_t>(n));
  }
  // Terminates the text when it fitted whole, else leaves the buffer empty.
  std::size_t finish() {
    if (m_buffer != nullptr && m_capacity > 0) m_buffer[m_length < m_capacity ? m_length : 0] = '\0';
    return m_length;
  }

 private:
  char* m_buffer;
  std::size_t m_capacity;
  std::size_t m_length = 0;
};

bool allowedInXml(char16_t c) {
  return (c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r') && c != 0xFFFE && c != 0xFFFF;
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

void putEscaped(char c, const auto& put) {
  switch (c) {
    case '&': put("&amp;"); break;
    case '<': put("&lt;"); break;
    case '>': put("&gt;"); break;
    case '"': put("&quot;"); break;
    case '\'': put("&apos;"); break;
    default: put(std::string_view(&c, 1));
  }
}

// Escapes the text chunk by chunk through fixed buffers; a surrogate pair is never split between
// two chunks, so the result equals that of converting the whole text at once.
template <typename Put>
void escapeXmlInto(std::u16string_view text, const Put& put) {
  constexpr std::size_t kChunk = 64;
  std::size_t i = 0;
  while (i < text.size()) {
    char16_t units[kChunk];
    std::size_t n = 0;
    while (n < kChunk && i < text.size()) {
      const char16_t c = text[i++];
      units[n++] = allowedInXml(c) ? c : u'\xFFFD';
    }
    if (n == kChunk && i < text.size() && isHighSurrogate(units[n - 1])) {
      --n;
      --i;
    }
    // Unpaired surrogates become U+FFFD in the conversion.
    char bytes[kChunk * 3];
    const int written = WideCharToMultiByte(CP_UTF8, 0, units, static_cast<int>(n), bytes,
                                            static_cast<int>(sizeof bytes), nullptr, nullptr);
    for (int b = 0; b < written; ++b) putEscaped(bytes[b], put);
  }
}

}  // namespace

std::string escapeXmlText(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  escapeXmlInto(text, [&](std::string_view piece) { out += piece; });
  return out;
}

std::size_t writeAlarmText(const C_AlarmInfo& entry, std::u16string_view name, char* buffer,
                           std::size_t capacity) {
  BoundedText text(buffer, capacity);
  const Time64 end = time64Ticks(entry.end());
  text.put("<alarm>");
  text.format("<start>%u.%03u</start>", entry.beginSeconds(), static_cast<unsigned>(entry.beginMilliseconds()));
  text.format("<end>%llu.%03llu</end>", static_cast<unsigned long long>(end / kTime64TicksPerSecond),
              static_cast<unsigned long long>(end / kTime64TicksPerMillisecond % 1000));
  text.put("<info>");
  escapeXmlInto(name, [&](std::string_view piece) { text.put(piece); });
  text.put("</info>");
  text.format("<id>%u</id>", static_cast<unsigned>(entry.id()));
  if (entry.objectId() != 0) text.format("<oid>%u</oid>", entry.objectId());
  const C_AlarmInfo::Box& box = entry.boundingBox();
  if (box[0] != 0 || box[2] != 0) {
    text.format("<bb><ul x=\"%u\" y=\"%u\"/><lr x=\"%u\" y=\"%u\"/></bb>", static_cast<unsigned>(box[0]),
                static_cast<unsigned>(box[1]), static_cast<unsigned>(box[2]), static_cast<unsigned>(box[3]));
  }
  text.put("</alarm>");
  return text.finish();
}

std::string formatAlarmText(const C_AlarmInfo& entry) {
  const cwstring& name = entry.text();
  const std::u16string_view view(name.c_str(), name.length());
  std::string text(writeAlarmText(entry, view, nullptr, 0), '\0');
  writeAlarmText(entry, view, text.data(), text.size() + 1);
  return text;
}
