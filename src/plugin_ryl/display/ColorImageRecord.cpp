#include "plugin_ryl/display/ColorImageRecord.h"

#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Longest record line read; a record line is at most about 3,500 characters (three histograms
// of 768 and an image file of 1023), so a longer one is not a record.
constexpr std::size_t kMaxLineLength = 16384;
// Longest histogram or image file text kept.
constexpr std::size_t kMaxFieldLength = 1023;

void appendNumber(std::string& line, std::uint64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  line.append(digits, result.ptr);
}

void appendHistogram(std::string& line, const HsvHistogram& histogram) {
  const cstring text = histogram.toText();
  if (text.empty()) {
    line += '0';
  } else {
    line += text.c_str();
  }
}

// The rest of the line (its end of line consumed, a carriage return before it dropped); false
// when it is longer than kMaxLineLength, whose rest is then skipped.
bool readLine(std::istream& in, std::string& line) {
  line.clear();
  for (int c = in.get(); c != std::char_traits<char>::eof() && c != '\n'; c = in.get()) {
    if (line.size() == kMaxLineLength) {
      in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      return false;
    }
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  in.clear(in.rdstate() & ~std::ios::failbit);
  return true;
}

// Fields of a record line after its "C", read from the front.
class LineFields {
 public:
  explicit LineFields(std::string_view text) : m_text(text) {}

  // A decimal unsigned 32-bit number after one or more blanks.
  bool number(std::uint32_t& out) {
    std::size_t at = m_at;
    while (at < m_text.size() && m_text[at] == ' ') ++at;
    if (at == m_at) return false;
    const char* first = m_text.data() + at;
    const auto result = std::from_chars(first, m_text.data() + m_text.size(), out);
    if (result.ec != std::errc() || result.ptr == first) return false;
    m_at = static_cast<std::size_t>(result.ptr - m_text.data());
    return true;
  }
  // One blank, then the text up to the next blank (not taken).
  bool word(std::string_view& out) {
    if (m_at >= m_text.size() || m_text[m_at] != ' ') return false;
    const std::size_t start = m_at + 1;
    std::size_t end = m_text.find(' ', start);
    if (end == std::string_view::npos) end = m_text.size();
    out = m_text.substr(start, end - start);
    m_at = end;
    return true;
  }
  // After one blank, everything up to the end of the line (empty when nothing follows).
  std::string_view rest() const {
    return m_at + 1 < m_text.size() ? m_text.substr(m_at + 1) : std::string_view();
  }

 private:
  std::string_view m_text;
  std::size_t m_at = 0;
};

void histogramFromText(HsvHistogram& histogram, std::string_view text) {
  const std::string copy(text.substr(0, kMaxFieldLength));
  histogram.fromText(copy.c_str());
}

}  // namespace

void ColorImageRecord::set(std::uint32_t id, Time64 when, const HsvHistogram& measuredColors,
                           const HsvHistogram& realColors, const cstring& image) {
  objectId = id;
  time = when;
  measured = measuredColors;
  trueColors = realColors;
  falseColors.clear();
  imageFile = image;
}

bool ColorImageRecord::write(std::ostream& out) const {
  const std::string_view image(imageFile.c_str());
  if (image.find_first_of("\r\n") != std::string_view::npos) return false;
  const Time64 ticks = time64Ticks(time);
  std::string line = "C ";
  appendNumber(line, objectId);
  line += ' ';
  appendNumber(line, static_cast<std::uint32_t>(ticks / kTime64TicksPerSecond));
  line += ' ';
  appendNumber(line, (ticks / kTime64TicksPerMillisecond) % 1000);
  for (const std::uint32_t value : {boxX, boxY, boxWidth, boxHeight}) {
    line += ' ';
    appendNumber(line, value);
  }
  for (const HsvHistogram* histogram : {&measured, &trueColors, &falseColors}) {
    line += ' ';
    appendHistogram(line, *histogram);
  }
  line += ' ';
  line += image.empty() ? std::string_view("-") : image;
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out << std::endl;
  return !out.fail();
}

bool ColorImageRecord::read(std::istream& in) {
  char c = 0;
  if (!(in >> c)) return false;
  while (c == '#') {
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    if (!(in >> c)) return false;
  }
  if (c != 'C') return false;
  std::string line;
  if (!readLine(in, line)) return false;
  LineFields fields(line);
  std::uint32_t seconds = 0;
  std::uint32_t milliseconds = 0;
  if (!fields.number(objectId) || !fields.number(seconds) || !fields.number(milliseconds)) return false;
  time = Time64{seconds} * kTime64TicksPerSecond + Time64{milliseconds} * kTime64TicksPerMillisecond;
  if (!fields.number(boxX) || !fields.number(boxY) || !fields.number(boxWidth) || !fields.number(boxHeight)) {
    return false;
  }
  for (HsvHistogram* histogram : {&measured, &trueColors, &falseColors}) {
    std::string_view text;
    if (!fields.word(text)) return false;
    histogramFromText(*histogram, text);
  }
  const std::string_view image = fields.rest().substr(0, kMaxFieldLength);
  imageFile = image.empty() ? cstring() : cstring(image.data(), static_cast<unsigned int>(image.size()));
  return true;
}
