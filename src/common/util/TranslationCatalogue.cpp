#include "common/util/TranslationCatalogue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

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
  static auto* pool = new std::set<std::u16string, std::less<>>();
  std::lock_guard<std::mutex> lock(mutex);
  return pool->insert(std::move(text)).first->c_str();
}

// Replaces every `from` in `text` by `to`, left to right.
void replaceAll(std::string& text, std::string_view from, char to) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
    } else {
      out += text[i++];
    }
  }
  text.swap(out);
}

// Catalogue texts decode the angle-bracket entities only, "&gt;" first and then "&lt;"; every
// other entity ("&amp;", "&quot;", "&apos;", numeric ones) is kept as written, so callers look
// such texts up in that form.
std::string unescapeAngleBrackets(std::string text) {
  replaceAll(text, "&gt;", '>');
  replaceAll(text, "&lt;", '<');
  return text;
}

// Line ends as a file read in text mode delivers them: CR LF and lone CR become LF.
std::string normaliseLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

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
  const std::size_t dot = code.find('.');
  if (dot != std::string::npos) code.resize(dot);
  return code;
}

TranslationCatalogue& TranslationCatalogue::instance() {
  static TranslationCatalogue catalogue;
  return catalogue;
}

const char16_t* TranslationCatalogue::translate(const char* context, const char16_t* text) const {
  if (context == nullptr || text == nullptr) return text;
  std::lock_guard<std::mutex> lock(mutex_);
  const auto c = contexts_.find(std::string_view(context));
  if (c == contexts_.end()) return text;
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
    std::lock_guard<std::mutex> lock(mutex_);
    if (languagesEqual(requested, language_)) return true;
    clearLocked();
    language_ = requested.substr(0, kStoredLanguage);
    helpFile_ = helpPath;
  }
  return readFile(path);
}

void TranslationCatalogue::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  clearLocked();
}

void TranslationCatalogue::clearLocked() {
  contexts_.clear();
  language_.clear();
}

bool TranslationCatalogue::readFile(const std::string& path) {
  XmlFileReader xml;
  xml.keepEntities(true);
  if (!xml.open(path)) return false;

  // The open elements, innermost last, each with whether a child element opened inside it;
  // character data belongs to the innermost one. An element with children (the plural forms of
  // a translation) has no value of its own.
  struct OpenElement {
    std::string name;
    bool hasChild = false;
  };
  std::vector<OpenElement> open;
  std::string text;        // character data of the element being read
  std::string context;     // current context name; empty until a <name> was read
  bool haveContext = false;
  std::string source;
  bool haveSource = false;
  std::vector<std::pair<std::string, std::pair<std::u16string, std::u16string>>> entries;

  auto finish = [&](const std::string& element) {
    if (element == "name") {
      context = text;
      haveContext = true;
    } else if (element == "source") {
      source = text;
      haveSource = true;
    } else if (element == "translation" && !text.empty() && haveContext && haveSource) {
      entries.push_back({context,
                         {platform::utf8ToUtf16(unescapeAngleBrackets(normaliseLineEnds(source))),
                          platform::utf8ToUtf16(unescapeAngleBrackets(normaliseLineEnds(text)))}});
    }
  };

  while (xml.read()) {
    switch (xml.type()) {
      case XmlFileReader::Node::Element: {
        const std::string name = xml.name();
        if (name == "context") haveContext = false;
        if (name == "message") haveSource = false;
        text.clear();
        if (!open.empty()) open.back().hasChild = true;
        if (xml.isEmptyElement()) {
          finish(name);
        } else {
          open.push_back({name});
        }
        break;
      }
      case XmlFileReader::Node::ElementEnd:
        if (!open.empty()) {
          if (!open.back().hasChild) finish(open.back().name);
          open.pop_back();
        }
        text.clear();
        break;
      case XmlFileReader::Node::Text:
      case XmlFileReader::Node::CData:
        if (!open.empty()) text += xml.data();
        break;
      default:
        break;
    }
  }

  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [contextName, message] : entries) {
    MessageMap& messages = contexts_[contextName];
    const char16_t* key = intern(std::move(message.first));
    messages[std::u16string_view(key)] = intern(std::move(message.second));
  }
  return true;
}

void TranslationCatalogue::setHelpFile(const char* directory, const char* module,
                                       const char* language) {
  const std::string moduleName = module != nullptr ? module : "";
  std::string path;
  if (isSafeLanguageCode(moduleName)) {
    const bool usable = language != nullptr && isSafeLanguageCode(language) &&
                        buildPath(directory, moduleName, language, ".chm", path) && readable(path);
    if (!usable && !buildPath(directory, moduleName, "en", ".chm", path)) path.clear();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  helpFile_ = path;
}

std::string TranslationCatalogue::helpFile() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return helpFile_;
}

std::string TranslationCatalogue::language() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return language_;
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
