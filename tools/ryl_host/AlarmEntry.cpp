/*
 * Turns the text of one <alarm> element into an AlarmEntry, and an entry into a line of plain text
 * or a JSON object. Parsing searches for tags as text and builds no XML tree, so tags must be
 * spelled exactly as searched for. Numbers pass through one strict conversion, and a malformed one
 * rejects the whole alarm. Both output forms share the time and string helpers, so they show the
 * same UTC times and the same escaping. No state is kept between calls.
 */
#include "AlarmEntry.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace {

// Held in 64 bits, so adding a 32-bit count of seconds cannot wrap.
constexpr std::int64_t kEpoch2000UnixSeconds = 946684800;

// The text between <name> and </name> from `from` on; false when the element is missing.
bool element(const std::string& text, const char* name, std::string& value, std::size_t from = 0) {
  // The closing bracket is part of the search, so "id" does not match a longer tag name, nor a tag
  // with attributes. The first match counts, and the text is handed over with its entities
  // unresolved.
  const std::string open = std::string("<") + name + ">";
  const std::string close = std::string("</") + name + ">";
  const std::size_t begin = text.find(open, from);
  if (begin == std::string::npos) return false;
  const std::size_t end = text.find(close, begin + open.size());
  if (end == std::string::npos) return false;
  value = text.substr(begin + open.size(), end - begin - open.size());
  return true;
}

// Accepts decimal digits only, from first to last character: a sign, a space, trailing text, an
// empty string and 4294967296, one past the 32-bit range, all give false.
bool number(const std::string& text, std::uint32_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// "<seconds>.<three digits>".
bool secondsAndMilliseconds(const std::string& text, std::uint32_t& seconds, std::uint32_t& milliseconds) {
  const std::size_t dot = text.find('.');
  // The dot and three digits make four characters: in "12.050" the size is 6 and the dot is at 2,
  // which gives 12 seconds and 50 milliseconds. "12.5" is refused, not read as 5 milliseconds.
  return dot != std::string::npos && text.size() - dot == 4 && number(text.substr(0, dot), seconds) &&
         number(text.substr(dot + 1), milliseconds);
}

// The value of attribute `name` ("name=\"...\"") in an element's text.
bool attribute(const std::string& text, const char* name, std::uint32_t& value) {
  const std::string key = std::string(name) + "=\"";
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return false;
  const std::size_t end = text.find('"', at + key.size());
  return end != std::string::npos && number(text.substr(at + key.size(), end - at - key.size()), value);
}

// Resolves the five predefined XML entities.
std::string unescapeXml(const std::string& text) {
  static const struct {
    const char* entity;
    char c;
  } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  // A single pass that never looks again at what it has written: "&amp;lt;" becomes "&lt;" and not
  // "<". An ampersand that starts none of the five entities is copied as it is.
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&')
      for (const auto& e : kEntities)
        if (text.compare(i, std::char_traits<char>::length(e.entity), e.entity) == 0) {
          out += e.c;
          i += std::char_traits<char>::length(e.entity);
          replaced = true;
          break;
        }
    if (!replaced) out += text[i++];
  }
  return out;
}

// A JSON string literal of UTF-8 text.
std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would land
    // in the control character branch below.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

bool parseAlarmEntry(const std::string& text, AlarmEntry& out) {
  // The length check guards the subtraction after it: "<alarm>" alone passes the first test with 7
  // characters, and 7 - 8 would wrap around. Nothing may follow the closing tag, not even a
  // newline.
  if (text.rfind("<alarm>", 0) != 0 || text.size() < 8 || text.compare(text.size() - 8, 8, "</alarm>") != 0)
    return false;
  // Filled in a local entry, so `out` is unchanged whenever the result is false.
  AlarmEntry e;
  std::string start, end, info, id;
  if (!element(text, "start", start) || !element(text, "end", end) || !element(text, "info", info) ||
      !element(text, "id", id))
    return false;
  if (!secondsAndMilliseconds(start, e.beginSeconds, e.beginMilliseconds) ||
      !secondsAndMilliseconds(end, e.endSeconds, e.endMilliseconds) || !number(id, e.id))
    return false;
  // Entities are resolved only after the element is cut out, so an escaped "</info>" within the
  // text cannot end it early.
  e.info = unescapeXml(info);
  std::string oid, box;
  // A missing object id is accepted and leaves the default; one that is present but no number
  // rejects the alarm.
  if (element(text, "oid", oid) && !number(oid, e.objectId)) return false;
  if (element(text, "bb", box)) {
    // Both corners use the names x and y, so the text is split at "<lr ". With x="10" y="20"
    // before it and x="30" y="40" after, the box is 10, 20, 30, 40.
    const std::size_t lr = box.find("<lr ");
    if (lr == std::string::npos || !attribute(box.substr(0, lr), "x", e.left) ||
        !attribute(box.substr(0, lr), "y", e.top) || !attribute(box.substr(lr), "x", e.right) ||
        !attribute(box.substr(lr), "y", e.bottom))
      return false;
    e.hasBox = true;
  }
  out = e;
  return true;
}

// Counts from the start of 2000 in UTC: 0 seconds and 5 milliseconds give
// 2000-01-01T00:00:00.005Z. The remainder keeps the fraction at three digits and carries nothing
// into the seconds.
std::string isoTimeOf(std::uint32_t seconds2000, std::uint32_t milliseconds) {
  const std::time_t unix = static_cast<std::time_t>(kEpoch2000UnixSeconds + seconds2000);
  std::tm utc{};
  gmtime_r(&unix, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03uZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, milliseconds % 1000);
  return text;
}

std::string alarmTextLine(const AlarmEntry& e) {
  std::string line = "alarm " + isoTimeOf(e.beginSeconds, e.beginMilliseconds) + " .. " +
                     isoTimeOf(e.endSeconds, e.endMilliseconds) + " task " + std::to_string(e.id) + " " +
                     jsonString(e.info);
  // Object id 0 stands for no object and is left out, as it is in the JSON form.
  if (e.objectId != 0) line += " object " + std::to_string(e.objectId);
  if (e.hasBox)
    line += " box " + std::to_string(e.left) + "," + std::to_string(e.top) + "," + std::to_string(e.right) + "," +
            std::to_string(e.bottom);
  return line;
}

// The info text is the only free text here and must go through jsonString, which adds the quotes
// itself. Absent parts are left out, not written as null.
std::string alarmJsonLine(const AlarmEntry& e) {
  std::string line = "{\"start\":\"" + isoTimeOf(e.beginSeconds, e.beginMilliseconds) + "\",\"end\":\"" +
                     isoTimeOf(e.endSeconds, e.endMilliseconds) + "\",\"info\":" + jsonString(e.info) +
                     ",\"id\":" + std::to_string(e.id);
  if (e.objectId != 0) line += ",\"oid\":" + std::to_string(e.objectId);
  if (e.hasBox)
    line += ",\"bb\":[" + std::to_string(e.left) + "," + std::to_string(e.top) + "," + std::to_string(e.right) +
            "," + std::to_string(e.bottom) + "]";
  return line + "}";
}
