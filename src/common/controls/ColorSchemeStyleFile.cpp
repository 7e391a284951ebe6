// The style file: an XML file whose kind elements ("background", "foreground", "pen", "font")
// set single slots of the colour scheme. A slot is named by the container element around the
// kind element (<Body><background>FFFFFFFF</background></Body>) or by the kind element's "id",
// a slot name or number (<pen id="GraphicAlarm">FF0000FF</pen>). Colours are written AARRGGBB,
// fonts as the face with the size in "size". An element "bitmap" names the skin folder in
// "path". The whole file is read and checked before any of it reaches the scheme.
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/controls/ColorScheme.h"
#include "common/controls/StyleFileNumbers.h"
#include "common/util/XmlFileReader.h"
#include "platform/codepage.h"

namespace {

bool isKind(const char* name) {
  return std::strcmp(name, "background") == 0 || std::strcmp(name, "foreground") == 0 ||
         std::strcmp(name, "pen") == 0 || std::strcmp(name, "font") == 0;
}

bool isColourKind(const char* name) {
  return std::strcmp(name, "background") == 0 || std::strcmp(name, "foreground") == 0 ||
         std::strcmp(name, "pen") == 0;
}

// The folder of a style file's path: up to and including its last separator ("/" or "\"),
// when that is not the first character; otherwise none.
bool folderOf(std::string_view path, std::string& folder) {
  const std::size_t at = path.find_last_of("/\\");
  if (at == std::string_view::npos || at == 0) return false;
  folder.assign(path.substr(0, at + 1));
  return true;
}

}  // namespace

// Reads one style file into a copy of the scheme's slots and style folder, and checks the
// file's structure on the way: exactly one root element, every element closed by its own end
// tag in the order opened, no character data outside the root. The copy takes the scheme's
// place only when the whole file is sound, so a broken file changes no slot.
class StyleFileReader {
 public:
  explicit StyleFileReader(const ColorScheme& scheme)
      : m_colors(scheme.m_colors), m_fonts(scheme.m_fonts), m_directory(scheme.m_styleDirectory) {}

  // Reads every node; true when the file's structure is sound.
  bool read(XmlFileReader& xml) {
    while (!m_broken && xml.read()) {
      switch (xml.type()) {
        case XmlFileReader::Node::Element: openElement(xml); break;
        case XmlFileReader::Node::Text: text(xml.data()); break;
        case XmlFileReader::Node::ElementEnd: closeElement(xml.name()); break;
        default: break;  // comments, CDATA and the rest say nothing here
      }
    }
    return !m_broken && m_roots == 1 && m_open.empty();
  }

  // The slots and the folder read take the scheme's place.
  void commit(ColorScheme& scheme) {
    scheme.m_colors.swap(m_colors);
    scheme.m_fonts.swap(m_fonts);
    scheme.m_styleDirectory.swap(m_directory);
  }

 private:
  void openElement(const XmlFileReader& xml) {
    const char* name = xml.name();
    if (m_open.empty() && ++m_roots > 1) {
      m_broken = true;
      return;
    }
    if (!xml.isEmptyElement()) m_open.emplace_back(name);
    if (std::strcmp(name, "color") == 0) return;  // the root
    if (!isKind(name)) {
      m_container = name;
      m_byId = false;
      if (std::strcmp(name, "bitmap") == 0) {
        // A "bitmap" without a path leaves the folder as it was.
        if (const char* path = xml.attribute("path")) m_directory = path;
      }
      return;
    }
    if (const char* size = xml.attribute("size")) m_size = styleFileDecimal(size);
    const char* id = xml.attribute("id");
    if (id == nullptr) {
      // After an element named by its id, with no container opened since, there is no name to
      // look up: the slot stays as it is.
      if (!m_byId) m_slot = lookupStyleSlot(name, m_container.c_str());
      return;
    }
    m_slot = lookupStyleSlot(name, id);
    if (m_slot == 0) m_slot = styleFileDecimal(id);
    m_byId = true;
  }

  void text(const char* data) {
    if (m_open.empty()) {
      // Outside the root only blanks may stand.
      m_broken = std::strspn(data, " \t\r\n") != std::strlen(data);
      return;
    }
    if (m_slot >= kFontDefault) {
      m_face = platform::utf8ToUtf16(data);
    } else {
      m_colour = styleFileColour(data);
    }
  }

  void closeElement(const char* name) {
    if (m_open.empty() || m_open.back() != name) {
      m_broken = true;
      return;
    }
    m_open.pop_back();
    if (isColourKind(name)) {
      m_colors[m_slot] = m_colour;
    } else if (std::strcmp(name, "font") == 0) {
      m_fonts[m_slot] = FontEntry{m_face, m_size};
    }
    m_colour = 0;
    if (m_byId) m_slot = 0;
  }

  std::map<int, COLORREF> m_colors;
  std::map<int, FontEntry> m_fonts;
  std::string m_directory;
  std::vector<std::string> m_open;  // the elements open, outermost first
  int m_roots = 0;
  bool m_broken = false;
  int m_slot = 0;
  COLORREF m_colour = 0;
  int m_size = 0;  // the last size given anywhere in the file
  std::u16string m_face;
  bool m_byId = false;
  std::string m_container;
};

bool ColorScheme::loadStyleFile(const char* path) {
  if (path == nullptr) return false;
  XmlFileReader xml;
  const bool opened = xml.open(path);  // read before the lock is taken
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (m_selectedScheme.load(std::memory_order_relaxed) == -1) applyBuiltInSchemeLocked(0);
  std::string folder;
  if (folderOf(path, folder)) m_styleDirectory = folder;
  if (!opened) return false;
  StyleFileReader reader(*this);
  if (!reader.read(xml)) return false;
  reader.commit(*this);
  return true;
}
