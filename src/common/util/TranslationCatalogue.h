#pragma once
// The translation catalogue: every text that the user interface shows is written in English and
// passed through tr(context, text), which returns the text of the current language when the
// catalogue has one and the English text otherwise.
//
// The catalogue is loaded from a Qt Linguist translation source file (XML, ".ts") beside the
// plug-in, named "<directory>/<module>_<language>.ts". The language comes from the host or the
// environment and ends up in a file name, so it must match [A-Za-z0-9_-]{1,16}; anything else is
// refused. Texts handed out by tr() stay valid for the life of the process, also after the
// catalogue is cleared or reloaded. All operations are thread-safe.

#include <map>
#include <mutex>
#include <string>
#include <string_view>

class TranslationCatalogue {
 public:
  // The process-wide catalogue that tr() and the free functions below use.
  static TranslationCatalogue& instance();

  TranslationCatalogue() = default;
  TranslationCatalogue(const TranslationCatalogue&) = delete;
  TranslationCatalogue& operator=(const TranslationCatalogue&) = delete;

  // The translation of `text` in `context`, or `text` itself when there is none.
  const char16_t* translate(const char* context, const char16_t* text) const;

  // (Re)loads the catalogue for a language (null or empty: getUiLanguage(null)). Loading the
  // language already loaded (compared in its first 7 characters) does nothing; another language
  // first clears the catalogue. The language is kept cut to 6 characters. A null directory means
  // ".". When no file of the full code exists, the code cut at its last "_" or "-" is tried, and
  // so on ("de_DE", then "de"). Sets the help file to "<directory>/<module>_<language>.chm" of
  // the full code. Returns false, changing nothing, when the language or the module name is
  // refused or the path is longer than 1023 characters; also false (the catalogue then stays
  // empty) when no file can be read.
  bool load(const char* directory, const char* module, const char* language);
  // Removes all contexts and messages and forgets the current language.
  void clear();
  // Reads one translation file into the catalogue, a translation replacing an earlier one of the
  // same source text and context. Source texts and translations are taken as XML gives them:
  // the predefined entities and numeric character references decoded, line ends as LF, and a
  // <byte value="..."/> element (Qt's form of a control character) as its character. An empty
  // translation, or one made of plural forms, stores nothing. False when the file cannot be
  // opened or its markup is broken.
  bool readFile(const std::string& path);

  // Sets the help file to "<directory>/<module>_<language>.chm"; when that file cannot be opened
  // for reading, or the language is refused, the file of language "en" is used.
  void setHelpFile(const char* directory, const char* module, const char* language);
  std::string helpFile() const;
  // The language the catalogue was loaded for (at most 6 characters); empty when none.
  std::string language() const;

 private:
  using MessageMap = std::map<std::u16string_view, const char16_t*, std::less<>>;

  void clearLocked();

  mutable std::mutex m_mutex;
  std::map<std::string, MessageMap, std::less<>> m_contexts;
  std::string m_language;
  std::string m_helpFile;
};

// The translation of `text` in `context` from the process-wide catalogue, or `text` itself.
const char16_t* tr(const char* context, const char16_t* text);
// TranslationCatalogue::load, clear, setHelpFile and helpFile of the process-wide catalogue.
bool translationLoad(const char* directory, const char* module, const char* language);
void translationClear();
void setHelpFile(const char* directory, const char* module, const char* language);
std::string getHelpFile();
// The help file path that setHelpFile sets, without touching the catalogue:
// "<directory>/<module>_<language>.chm", or that of language "en" when the file cannot be
// opened for reading or the language is refused; empty for a refused module name.
std::string helpFilePath(const char* directory, const char* module, const char* language);

// The user-interface language: `language` when it is non-empty, else the environment variable
// "LANG" when it is set and non-empty, else the ISO 639 language of the user locale; in each case
// cut at the first ".".
std::string getUiLanguage(const char* language);

// True when `language` may be used in a file name: 1 to 16 characters, each a letter, a digit,
// "_" or "-".
bool isSafeLanguageCode(std::string_view language);
