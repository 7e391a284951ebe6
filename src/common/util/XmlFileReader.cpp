#include "common/util/XmlFileReader.h"

#include <fcntl.h>
#include <irrXML.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>

#include "common/util/HexDigits.h"
#include "platform/codepage.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == ':' || c == '.' || c == '-' || u >= 0x80;
}

// Scans a name at `i`; false when there is none.
bool skipName(std::string_view d, std::size_t& i) {
  const std::size_t start = i;
  while (i < d.size() && isNameChar(d[i])) ++i;
  return i > start;
}

void skipSpace(std::string_view d, std::size_t& i) {
  while (i < d.size() && isSpace(d[i])) ++i;
}

// Moves `i` after the next `terminator`; false when there is none.
bool skipPast(std::string_view d, std::size_t& i, std::string_view terminator) {
  const std::size_t at = d.find(terminator, i);
  if (at == std::string_view::npos) return false;
  i = at + terminator.size();
  return true;
}

// A start tag "<name attr="v" ...>" or "<name .../>" at `i` (which is after the "<").
bool skipStartTag(std::string_view d, std::size_t& i) {
  if (!skipName(d, i)) return false;
  for (;;) {
    const std::size_t before = i;
    skipSpace(d, i);
    if (i >= d.size()) return false;
    if (d[i] == '>') {
      ++i;
      return true;
    }
    if (d[i] == '/') {
      if (i + 1 >= d.size() || d[i + 1] != '>') return false;
      i += 2;
      return true;
    }
    if (i == before || !skipName(d, i)) return false;  // attributes are separated by blanks
    skipSpace(d, i);
    if (i >= d.size() || d[i] != '=') return false;
    ++i;
    skipSpace(d, i);
    if (i >= d.size() || (d[i] != '"' && d[i] != '\'')) return false;
    const char quote = d[i++];
    while (i < d.size() && d[i] != quote) {
      if (d[i] == '<' || d[i] == '>') return false;
      ++i;
    }
    if (i >= d.size()) return false;
    ++i;
  }
}

// A DOCTYPE declaration at `i` (after "<!DOCTYPE"). irrXML ends it at the first ">", so that is
// where it must end: no "<", no internal subset ("[...]").
bool skipDeclaration(std::string_view d, std::size_t& i) {
  const std::size_t end = d.find('>', i);
  if (end == std::string_view::npos) return false;
  if (d.substr(i, end - i).find_first_of("<[") != std::string_view::npos) return false;
  i = end + 1;
  return true;
}

// A control character that the document does not contain, to stand for every "&" while irrXML
// reads it, so that irrXML's own entity decoding never runs; 0 when every candidate occurs.
char unusedControlCharacter(std::string_view d) {
  for (char c = 1; c < 0x20; ++c) {
    if (c != '\t' && c != '\n' && c != '\r' && d.find(c) == std::string_view::npos) return c;
  }
  return 0;
}

// A numeric character reference after its "&" ("#65;", "#x41;"): the code point in UTF-8 and the
// characters the reference takes, or 0 when it is none (no digits, no ";", zero, a surrogate or
// beyond U+10FFFF), in which case it stays as written.
std::size_t numericReference(const char* p, std::string& utf8) {
  if (p[0] != '#') return 0;
  const bool hex = p[1] == 'x';
  std::size_t i = hex ? 2 : 1;
  std::uint32_t value = 0;
  const std::size_t first = i;
  for (; p[i] != 0 && p[i] != ';' && i - first < 8; ++i) {
    const int digit = hex ? hexDigitValue(p[i]) : (p[i] >= '0' && p[i] <= '9' ? p[i] - '0' : -1);
    if (digit < 0) return 0;
    value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
  }
  if (i == first || p[i] != ';' || value == 0 || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  std::u16string unit;
  if (value < 0x10000) {
    unit.push_back(static_cast<char16_t>(value));
  } else {
    unit.push_back(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
    unit.push_back(static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
  }
  utf8 = platform::utf16ToUtf8(unit);
  return i + 1;
}

// Text from irrXML in which `placeholder` stands for "&", as written (decode false) or with the
// predefined entities and the numeric character references decoded; any other "&" stays as it
// is.
void restoreAmpersands(const char* text, char placeholder, bool decode, std::string& out) {
  struct Entity {
    const char* name;  // after the "&"
    std::size_t length;
    char character;
  };
  static constexpr Entity kEntities[] = {
      {"amp;", 4, '&'}, {"lt;", 3, '<'}, {"gt;", 3, '>'}, {"quot;", 5, '"'}, {"apos;", 5, '\''}};
  out.clear();
  for (const char* p = text; *p != 0; ++p) {
    if (*p != placeholder) {
      out += *p;
      continue;
    }
    const Entity* found = nullptr;
    std::string character;
    std::size_t reference = 0;
    if (decode) {
      for (const Entity& e : kEntities) {
        if (std::strncmp(p + 1, e.name, e.length) == 0) found = &e;
      }
      if (found == nullptr) reference = numericReference(p + 1, character);
    }
    if (found != nullptr) {
      out += found->character;
      p += found->length;
    } else if (reference != 0) {
      out += character;
      p += reference;
    } else {
      out += '&';
    }
  }
}

// Hands irrXML a document held in memory.
class MemoryCallBack : public irr::io::IFileReadCallBack {
 public:
  explicit MemoryCallBack(const std::string& text) : m_text(text) {}
  int read(void* buffer, int sizeToRead) override {
    if (sizeToRead <= 0 || m_position >= m_text.size()) return 0;
    const std::size_t n = std::min(static_cast<std::size_t>(sizeToRead), m_text.size() - m_position);
    std::memcpy(buffer, m_text.data() + m_position, n);
    m_position += n;
    return static_cast<int>(n);
  }
  long getSize() const override { return static_cast<long>(m_text.size()); }

 private:
  const std::string& m_text;
  std::size_t m_position = 0;
};

}  // namespace

struct XmlFileReader::Impl {
  std::string text;
  std::unique_ptr<MemoryCallBack> callBack;
  std::unique_ptr<irr::io::IrrXMLReader> reader;
  bool started = false;
  char placeholder = 0;  // stands for "&" in `text`; 0 when the document has none
  // Texts handed out since the last read().
  std::string data;
  std::deque<std::string> attributes;
};

XmlFileReader::XmlFileReader() = default;
XmlFileReader::~XmlFileReader() = default;

bool XmlFileReader::markupIsSound(std::string_view d) {
  // irrXML takes a UTF-16 byte-order mark at the start as its cue to read 16-bit text.
  if (d.find('\0') != std::string_view::npos || d.substr(0, 2) == "\xFE\xFF" ||
      d.substr(0, 2) == "\xFF\xFE") {
    return false;
  }
  std::size_t i = 0;
  while (i < d.size()) {
    if (d[i] != '<') {
      ++i;
      continue;
    }
    const std::string_view rest = d.substr(i);
    bool ok;
    if (rest.substr(0, 4) == "<!--") {
      // irrXML ends a comment at the ">" that balances the "<" it counts inside it.
      const std::size_t end = d.find("-->", i + 4);
      ok = end != std::string_view::npos &&
           d.substr(i + 4, end - i - 4).find_first_of("<>") == std::string_view::npos;
      i = end + 3;
    } else if (rest.substr(0, 9) == "<![CDATA[") {
      i += 9;
      ok = skipPast(d, i, "]]>");
    } else if (rest.substr(0, 2) == "<?") {
      // irrXML ends a processing instruction at its first ">", which must be that of "?>".
      const std::size_t end = d.find('>', i + 2);
      ok = end != std::string_view::npos && d[end - 1] == '?' && end >= i + 3 &&
           d.substr(i + 2, end - i - 2).find('<') == std::string_view::npos;
      i = end + 1;
    } else if (rest.substr(0, 9) == "<!DOCTYPE") {
      i += 9;
      ok = skipDeclaration(d, i);
    } else if (rest.substr(0, 2) == "<!") {
      ok = false;  // irrXML skips a fixed count of characters into other declarations
    } else if (rest.substr(0, 2) == "</") {
      i += 2;
      ok = skipName(d, i);
      skipSpace(d, i);
      ok = ok && i < d.size() && d[i] == '>';
      ++i;
    } else {
      ++i;
      ok = skipStartTag(d, i);
    }
    if (!ok) return false;
  }
  return true;
}

bool XmlFileReader::readFile(const std::string& path, std::string& text) {
  text.clear();
  // Opened without waiting and read only when it is a regular file: a pipe or a device of that
  // name would hold the caller (the user-interface thread) until something is written to it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool good = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  char chunk[65536];
  while (good) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      good = n == 0;
      break;
    }
    text.append(chunk, static_cast<std::size_t>(n));
    good = text.size() <= kMaxFileSize;
  }
  ::close(fd);
  if (!good) text.clear();
  return good;
}

bool XmlFileReader::open(const std::string& path) {
  m_impl.reset();
  std::string text;
  return readFile(path, text) && openText(text);
}

bool XmlFileReader::openText(std::string_view document) {
  m_impl.reset();
  if (document.size() > kMaxFileSize || !markupIsSound(document)) return false;
  auto impl = std::make_unique<Impl>();
  // Line ends arrive as XML processors deliver them: CR LF and a lone CR become LF.
  impl->text.reserve(document.size());
  for (std::size_t i = 0; i < document.size(); ++i) {
    if (document[i] != '\r') {
      impl->text += document[i];
      continue;
    }
    impl->text += '\n';
    if (i + 1 < document.size() && document[i + 1] == '\n') ++i;
  }
  if (document.find('&') != std::string_view::npos) {
    impl->placeholder = unusedControlCharacter(document);
    if (impl->placeholder == 0) return false;
    std::replace(impl->text.begin(), impl->text.end(), '&', impl->placeholder);
  }
  impl->callBack = std::make_unique<MemoryCallBack>(impl->text);
  impl->reader.reset(irr::io::createIrrXMLReader(impl->callBack.get(), false));
  if (!impl->reader) return false;
  m_impl = std::move(impl);
  return true;
}

bool XmlFileReader::read() {
  if (!m_impl) return false;
  m_impl->started = true;
  m_impl->attributes.clear();
  return m_impl->reader->read();
}

XmlFileReader::Node XmlFileReader::type() const {
  if (!m_impl || !m_impl->started) return Node::None;
  switch (m_impl->reader->getNodeType()) {
    case irr::io::EXN_ELEMENT: return Node::Element;
    case irr::io::EXN_ELEMENT_END: return Node::ElementEnd;
    case irr::io::EXN_TEXT: return Node::Text;
    case irr::io::EXN_COMMENT: return Node::Comment;
    case irr::io::EXN_CDATA: return Node::CData;
    case irr::io::EXN_UNKNOWN: return Node::Unknown;
    default: return Node::None;
  }
}

const char* XmlFileReader::name() const {
  const Node t = type();
  if (t != Node::Element && t != Node::ElementEnd) return "";
  const char* n = m_impl->reader->getNodeName();
  return n != nullptr ? n : "";
}

const char* XmlFileReader::data() const {
  const Node t = type();
  if (t != Node::Text && t != Node::CData && t != Node::Comment) return "";
  const char* d = m_impl->reader->getNodeData();
  if (d == nullptr) return "";
  if (m_impl->placeholder == 0) return d;
  // Only character data has entities; CDATA sections and comments are taken as written.
  restoreAmpersands(d, m_impl->placeholder, t == Node::Text && !m_keepEntities, m_impl->data);
  return m_impl->data.c_str();
}

bool XmlFileReader::isEmptyElement() const {
  return type() == Node::Element && m_impl->reader->isEmptyElement();
}

const char* XmlFileReader::attribute(const char* attributeName) const {
  if (type() != Node::Element || attributeName == nullptr) return nullptr;
  const char* value = m_impl->reader->getAttributeValue(attributeName);
  if (value == nullptr || m_impl->placeholder == 0) return value;
  m_impl->attributes.emplace_back();
  restoreAmpersands(value, m_impl->placeholder, !m_keepEntities, m_impl->attributes.back());
  return m_impl->attributes.back().c_str();
}

int XmlFileReader::attributeCount() const {
  return type() == Node::Element ? m_impl->reader->getAttributeCount() : 0;
}

const char* XmlFileReader::attributeName(int index) const {
  if (index < 0 || index >= attributeCount()) return nullptr;
  return m_impl->reader->getAttributeName(index);
}

const char* XmlFileReader::attributeValue(int index) const {
  if (index < 0 || index >= attributeCount()) return nullptr;
  const char* value = m_impl->reader->getAttributeValue(index);
  if (value == nullptr || m_impl->placeholder == 0) return value;
  m_impl->attributes.emplace_back();
  restoreAmpersands(value, m_impl->placeholder, !m_keepEntities, m_impl->attributes.back());
  return m_impl->attributes.back().c_str();
}
