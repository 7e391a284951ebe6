/*
 * Loads the translations of one language from a Qt .ts file and answers lookups by context and
 * source text. load settles the language code, records language and help file, and picks a file;
 * readFile runs it through a TsReader and merges the entries into the shared maps. Those maps, the
 * language and the help file are guarded by m_mutex, which is not held while the file is parsed.
 * The texts themselves live in a pool apart from the maps, so clearing the maps leaves pointers
 * from tr() usable.
 */
#include "common/util/TranslationCatalogue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "common/util/HexDigits.h"
#include "common/util/XmlFileReader.h"
#include "platform/codepage.h"
#include "platform/kernel.h"

namespace {

constexpr std::size_t kMaxLanguageCode = 16;
constexpr std::size_t kStoredLanguage = 6;    // the catalogue keeps the language cut to this
constexpr std::size_t kComparedLanguage = 7;  // and compares this many characters of a request
constexpr std::size_t kMaxPath = 1023;

// Every text the catalogue ever held, never freed, so that pointers handed out by tr() stay valid
// for the life of the process. Reloading a language finds its texts here again.
const char16_t* intern(std::u16string text) {
  static std::mutex mutex;
  // Set nodes stay put when others are added, so c_str() does not move, not even for a short
  // string held inside the object. A container that relocates its elements would break the
  // pointers.
  static auto* pool = new std::set<std::u16string, std::less<>>();
  std::lock_guard<std::mutex> lock(mutex);
  return pool->insert(std::move(text)).first->c_str();
}

// One message of a translation file: context, source text and translation, in UTF-16.
struct TsEntry {
  std::string context;
  std::u16string source;
  std::u16string translation;
};

// The reading of one translation file into its entries. Character data belongs to the innermost
// open element; an element with children (the plural forms of a translation) has no value of
// its own. A <byte value="x7"/> element, with which Qt's tools write a control character, stands
// for that character in the text around it.
class TsReader {
 public:
  void element(const XmlFileReader& xml) {
    const std::string name = xml.name();
    if (name == "byte") {
      byteCharacter(xml.attribute("value"));
      // The text collected so far and the parent's hasChild stay as they are, so the text before
      // and after the character joins up into one value.
      if (!xml.isEmptyElement()) m_open.push_back({name, false, true});
      return;
    }
    // Forgetting the previous name or source keeps a message that lacks one from being paired with
    // that of its predecessor.
    if (name == "context") m_haveContext = false;
    if (name == "message") m_haveSource = false;
    m_text.clear();
    if (!m_open.empty()) m_open.back().hasChild = true;
    if (xml.isEmptyElement()) {
      finish(name);
    } else {
      m_open.push_back({name, false, false});
    }
  }
  void elementEnd() {
    if (m_open.empty()) return;
    const OpenElement closed = m_open.back();
    m_open.pop_back();
    if (closed.isByte) return;
    // A translation with plural forms yields no entry: it has children, so it is passed over here,
    // and they finish under their own names.
    if (!closed.hasChild) finish(closed.name);
    m_text.clear();
  }
  void text(const char* data) {
    if (!m_open.empty() && !m_open.back().isByte) m_text += data;
  }
  std::vector<TsEntry>& entries() { return m_entries; }

 private:
  struct OpenElement {
    std::string name;
    bool hasChild;
    bool isByte;
  };

  // The value "x" + hexadecimal digits or decimal digits; nothing for 0 or a value that is no
  // 16-bit character.
  void byteCharacter(const char* value) {
    if (value == nullptr || value[0] == 0) return;
    std::uint32_t code = 0;
    const bool hex = value[0] == 'x';
    const char* digits = hex ? value + 1 : value;
    std::size_t n = 0;
    if (hex) {
      n = parseHexDigits(digits, 8, code);
    } else {
      // Eight digits reach 99999999 at most, which fits 32 bits; a ninth leaves digits[n] nonzero
      // and is refused below.
      for (; digits[n] >= '0' && digits[n] <= '9' && n < 8; ++n) code = code * 10 + static_cast<std::uint32_t>(digits[n] - '0');
    }
    if (n == 0 || digits[n] != 0 || code == 0 || code > 0xFFFF) return;
    m_text += platform::utf16ToUtf8(std::u16string(1, static_cast<char16_t>(code)));
  }

  void finish(const std::string& element) {
    if (element == "name") {
      m_context = m_text;
      m_haveContext = true;
    } else if (element == "source") {
      m_source = m_text;
      m_haveSource = true;
    } else if (element == "translation" && !m_text.empty() && m_haveContext && m_haveSource) {
      // An empty translation never gets here, so an untranslated message has no entry and tr()
      // falls back to the source text.
      m_entries.push_back({m_context, platform::utf8ToUtf16(m_source), platform::utf8ToUtf16(m_text)});
    }
  }

  std::vector<OpenElement> m_open;
  std::string m_text;  // character data of the element being read
  std::string m_context;
  bool m_haveContext = false;
  std::string m_source;
  bool m_haveSource = false;
  std::vector<TsEntry> m_entries;
};

bool languagesEqual(std::string_view requested, const std::string& current) {
  return std::strncmp(std::string(requested).c_str(), current.c_str(), kComparedLanguage) == 0;
}

// "<directory>/<module>_<code><extension>", or nothing when it is too long.
bool buildPath(const char* directory, const std::string& module, const std::string& code,
               const char* extension, std::string& path) {
  path = std::string(directory != nullptr ? directory : ".") + "/" + module + "_" + code + extension;
  return path.size() <= kMaxPath;
}

bool readable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

}  // namespace

// Allows letters, digits, "_" and "-" only, so neither "/" nor "." can enter a path built from the
// code. load and helpFilePath put module names through the same test, which limits them to 16
// characters as well.
bool isSafeLanguageCode(std::string_view language) {
  if (language.empty() || language.size() > kMaxLanguageCode) return false;
  for (char c : language) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string getUiLanguage(const char* language) {
  std::string code;
  if (language != nullptr && language[0] != 0) {
    code = language;
  } else if (const char* lang = std::getenv("LANG"); lang != nullptr && lang[0] != 0) {
    code = lang;
  } else {
    char name[64] = {0};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, name, sizeof name) > 0) {
      code = name;
    }
  }
  // "de_DE.UTF-8" becomes "de_DE". The result can be empty and is not checked here; load does
  // that.
  const std::size_t dot = code.find('.');
  if (dot != std::string::npos) code.resize(dot);
  return code;
}

TranslationCatalogue& TranslationCatalogue::instance() {
  static TranslationCatalogue catalogue;
  return catalogue;
}

// A hit returns a pooled pointer that outlives later clears. A miss returns the caller's own
// pointer, which lasts only as long as the caller's text does.
const char16_t* TranslationCatalogue::translate(const char* context, const char16_t* text) const {
  if (context == nullptr || text == nullptr) return text;
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto c = m_contexts.find(std::string_view(context));
  if (c == m_contexts.end()) return text;
  const auto m = c->second.find(std::u16string_view(text));
  return m != c->second.end() ? m->second : text;
}

bool TranslationCatalogue::load(const char* directory, const char* module, const char* language) {
  const bool given = language != nullptr && language[0] != 0;
  const std::string code = getUiLanguage(language);
  const std::string requested = given ? std::string(language) : code;
  if (module == nullptr || !isSafeLanguageCode(module) || !isSafeLanguageCode(code)) return false;
  std::string path;
  std::string helpPath;
  if (!buildPath(directory, module, code, ".ts", path) ||
      !buildPath(directory, module, code, ".chm", helpPath)) {
    return false;
  }
  {
    // The lock covers only this block, because readFile locks the same non-recursive mutex.
    // Between clearing and merging, translate returns the source texts.
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the language is compared; call clear first to have the same one read again.
    if (languagesEqual(requested, m_language)) return true;
    clearLocked();
    m_language = requested.substr(0, kStoredLanguage);
    m_helpFile = helpPath;
  }
  // Without a file of the full code, the code cut at its last "_" or "-" ("de_DE" to "de").
  std::string candidate = code;
  std::string candidatePath = path;
  while (!readable(candidatePath)) {
    const std::size_t cut = candidate.find_last_of("_-");
    // "zh_Hant_TW" tries "zh_Hant", then "zh". When nothing is left to cut, the full path is read
    // after all, and whether it opens decides the result.
    if (cut == std::string::npos || cut == 0) return readFile(path);
    candidate.resize(cut);
    if (!buildPath(directory, module, candidate, ".ts", candidatePath)) return readFile(path);
  }
  return readFile(candidatePath);
}

void TranslationCatalogue::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  clearLocked();
}

// The caller must hold m_mutex. The help file path is kept.
void TranslationCatalogue::clearLocked() {
  m_contexts.clear();
  m_language.clear();
}

bool TranslationCatalogue::readFile(const std::string& path) {
  XmlFileReader xml;
  if (!xml.open(path)) return false;
  TsReader reader;
  while (xml.read()) {
    switch (xml.type()) {
      case XmlFileReader::Node::Element:
        reader.element(xml);
        break;
      case XmlFileReader::Node::ElementEnd:
        reader.elementEnd();
        break;
      case XmlFileReader::Node::Text:
      case XmlFileReader::Node::CData:
        reader.text(xml.data());
        break;
      default:
        break;
    }
  }

  // Parsing is done by now, so lookups wait only for the merge. intern takes its own mutex inside
  // this one, never the other way round.
  std::lock_guard<std::mutex> lock(m_mutex);
  for (TsEntry& entry : reader.entries()) {
    MessageMap& messages = m_contexts[entry.context];
    const char16_t* key = intern(std::move(entry.source));
    // The key must view the pooled string, as the entry's own is gone once reader is. A source
    // repeated within a context takes the later translation.
    messages[std::u16string_view(key)] = intern(std::move(entry.translation));
  }
  return true;
}

void TranslationCatalogue::setHelpFile(const char* directory, const char* module,
                                       const char* language) {
  const std::string path = helpFilePath(directory, module, language);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_helpFile = path;
}

std::string TranslationCatalogue::helpFile() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_helpFile;
}

std::string TranslationCatalogue::language() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_language;
}

std::string helpFilePath(const char* directory, const char* module, const char* language) {
  const std::string moduleName = module != nullptr ? module : "";
  std::string path;
  if (isSafeLanguageCode(moduleName)) {
    const bool usable = language != nullptr && isSafeLanguageCode(language) &&
                        buildPath(directory, moduleName, language, ".chm", path) && readable(path);
    // The English path is returned without a test that the file exists. buildPath fills path even
    // when it refuses it, hence the clear.
    if (!usable && !buildPath(directory, moduleName, "en", ".chm", path)) path.clear();
  }
  return path;
}

const char16_t* tr(const char* context, const char16_t* text) {
  return TranslationCatalogue::instance().translate(context, text);
}

bool translationLoad(const char* directory, const char* module, const char* language) {
  return TranslationCatalogue::instance().load(directory, module, language);
}

void translationClear() { TranslationCatalogue::instance().clear(); }

void setHelpFile(const char* directory, const char* module, const char* language) {
  TranslationCatalogue::instance().setHelpFile(directory, module, language);
}

std::string getHelpFile() { return TranslationCatalogue::instance().helpFile(); }
