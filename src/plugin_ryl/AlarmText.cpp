#include "plugin_ryl/AlarmText.h"

#include <cstdio>

#include "platform/codepage.h"

namespace {

// Appends printf-formatted numbers (integers only, so the locale plays no part); every piece of
// the alarm text fits the room.
template <typename... Args>
void appendFormat(std::string& out, const char* format, Args... args) {
  char piece[96];
  const int n = std::snprintf(piece, sizeof piece, format, args...);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof piece) {
    out.append(piece, static_cast<std::size_t>(n));
  }
}

bool allowedInXml(char16_t c) {
  return c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r';
}

}  // namespace

std::string escapeXmlText(std::u16string_view text) {
  std::u16string clean;
  clean.reserve(text.size());
  for (char16_t c : text)
    clean.push_back(allowedInXml(c) && c != 0xFFFE && c != 0xFFFF ? c : u'\xFFFD');
  // Unpaired surrogates become U+FFFD in the conversion.
  const std::string utf8 = platform::utf16ToUtf8(clean);
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string formatAlarmText(const C_AlarmInfo& entry) {
  const Time64 end = time64Ticks(entry.end());
  std::string text = "<alarm>";
  appendFormat(text, "<start>%u.%03u</start>", entry.beginSeconds(),
               static_cast<unsigned>(entry.beginMilliseconds()));
  appendFormat(text, "<end>%llu.%03llu</end>",
               static_cast<unsigned long long>(end / kTime64TicksPerSecond),
               static_cast<unsigned long long>(end / kTime64TicksPerMillisecond % 1000));
  const cwstring& name = entry.text();
  text += "<info>";
  text += escapeXmlText(std::u16string_view(name.c_str(), name.length()));
  text += "</info>";
  appendFormat(text, "<id>%u</id>", static_cast<unsigned>(entry.id()));
  if (entry.objectId() != 0) appendFormat(text, "<oid>%u</oid>", entry.objectId());
  const C_AlarmInfo::Box& box = entry.boundingBox();
  if (box[0] != 0 || box[2] != 0) {
    appendFormat(text, "<bb><ul x=\"%u\" y=\"%u\"/><lr x=\"%u\" y=\"%u\"/></bb>",
                 static_cast<unsigned>(box[0]), static_cast<unsigned>(box[1]),
                 static_cast<unsigned>(box[2]), static_cast<unsigned>(box[3]));
  }
  text += "</alarm>";
  return text;
}
