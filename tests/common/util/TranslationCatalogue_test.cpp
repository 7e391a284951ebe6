/*
 * Loads Qt translation files into one process-wide catalogue and looks texts up by context and
 * English source text. The tests cover which file a language code selects, how its markup is
 * decoded, when a load is skipped or refused, and which help file path results. Most of them write
 * a small file into a scratch folder, load it and then call tr. A load for the language already
 * held does not read the file, so tests that rewrite one must clear the catalogue or change the
 * language first.
 */
#include "common/util/TranslationCatalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(RYL_SOURCE_DIR) + "/tests/common/util/data";

// Copies the result so that texts compare by content. Tests that care about which pointer comes
// back call tr directly.
std::u16string tr16(const char* context, const char16_t* text) { return tr(context, text); }

// Writes a file with a single message. The strings go in as they are, so a caller has to write
// entities itself. The stream is a temporary and closes at the end of the statement, so the file
// is complete before it is loaded.
void writeTs(const fs::path& path, const std::string& context, const std::string& source,
             const std::string& translation) {
  std::ofstream(path, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TS version=\"2.1\">\n<context>\n"
      << "    <name>" << context << "</name>\n    <message>\n        <source>" << source
      << "</source>\n        <translation>" << translation
      << "</translation>\n    </message>\n</context>\n</TS>\n";
}

// Keeps LANG as it was and gives each test an empty catalogue and its own scratch folder.
class TranslationCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* lang = std::getenv("LANG");
    m_hadLang = lang != nullptr;
    m_savedLang = m_hadLang ? lang : "";
    // The catalogue outlives a test, so texts and language of the previous one have to go first.
    translationClear();
    // The folder is named after the running test, so tests do not see each other's files.
    m_dir = fs::path(RYL_BINARY_DIR) / "translation_test" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Files left by an earlier run could otherwise be found and loaded.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    if (m_hadLang) {
      setenv("LANG", m_savedLang.c_str(), 1);
    } else {
      unsetenv("LANG");
    }
    // A user locale set by a test would otherwise reach the tests that follow.
    platform::setUserLocale(nullptr);
    translationClear();
  }
  std::string dir() const { return m_dir.string(); }

  fs::path m_dir;
  // Keeps an unset LANG apart from an empty one, so TearDown can unset it again.
  bool m_hadLang = false;
  std::string m_savedLang;
};

TEST_F(TranslationCatalogue, TranslatesByContextAndSourceText) {
  ASSERT_TRUE(translationLoad(kData.c_str(), "plugin_ryl", "de"));
  EXPECT_EQ(tr16("MainMenu", u"Quick Find"), u"Schnellsuche");
  EXPECT_EQ(tr16("Task_Wizard", u"Error"), u"Fehler");
  EXPECT_EQ(tr16("Task_Wizard", u"Script is invalid or too complex."),
            u"Das Skript ist ungültig oder zu komplex.");
  EXPECT_EQ(tr16("MainMenu", u"Detect any object"), u"Beliebiges Objekt erkennen");  // unfinished
  // Without a translation the English text itself comes back.
  const char16_t* english = u"Quick Find";
  // Compares pointers: the caller's own pointer is returned, not a copy. The text is translated
  // under MainMenu, so this also shows that a lookup stays within its context.
  EXPECT_EQ(tr("Task_Wizard", english), english);
  const char16_t* unknown = u"No such text";
  EXPECT_EQ(tr("MainMenu", unknown), unknown);
  EXPECT_EQ(tr("NoContext", english), english);
  // A null context finds nothing and returns the text; a null text returns null.
  EXPECT_EQ(tr(nullptr, english), english);
  EXPECT_EQ(tr("MainMenu", nullptr), nullptr);
  // Inside a test of this fixture the plain name means the fixture class, so the leading colons
  // are needed to reach the catalogue.
  EXPECT_EQ(::TranslationCatalogue::instance().language(), "de");
}

TEST_F(TranslationCatalogue, FileContentRules) {
  ASSERT_TRUE(translationLoad(kData.c_str(), "plugin_ryl", "de"));
  // Empty translations keep the English text.
  const char16_t* untranslated = u"Untranslated";
  EXPECT_EQ(tr("MainMenu", untranslated), untranslated);
  const char16_t* alsoUntranslated = u"Also untranslated";
  EXPECT_EQ(tr("MainMenu", alsoUntranslated), alsoUntranslated);
  // Entities are decoded, so the text is found by the characters the code shows.
  EXPECT_EQ(tr16("MainMenu", u"Size <min> & <max>"), u"Größe <min> & <max>");
  // A key that still holds the entity matches nothing and comes back unchanged.
  EXPECT_EQ(tr16("MainMenu", u"Size <min> &amp; <max>"), u"Size <min> &amp; <max>");
  // A text spread over lines keeps one line feed between its parts.
  EXPECT_EQ(tr16("MainMenu", u"First line\nsecond line"), u"Erste Zeile\nzweite Zeile");
  // A later translation of the same source replaces the earlier one.
  EXPECT_EQ(tr16("MainMenu", u"Twice"), u"Zweite Fassung");
}

TEST_F(TranslationCatalogue, EntitiesAndCharacterReferencesAreDecoded) {
  // Numeric references may be decimal or hexadecimal: &#65; is A and &#x42; is B. &#128512; is
  // U+1F600, which takes two UTF-16 units. A reference to zero, to a lone surrogate such as
  // &#xD800; or without its semicolon stays in the text as written.
  struct Case {
    const char* source;  // as written in the file
    const char16_t* key;
    const char* translation;
    const char16_t* expected;
  } cases[] = {
      {"A&lt;B", u"A<B", "C&gt;D", u"C>D"},  // an entity right before the last character
      {"Don&apos;t &quot;stop&quot;", u"Don't \"stop\"", "Nicht &quot;halten&quot;",
       u"Nicht \"halten\""},
      {"Save &amp;as", u"Save &as", "Speichern &amp;unter", u"Speichern &unter"},
      {"&amp;lt;", u"&lt;", "&lt;gt;", u"<gt;"},  // decoded once, never twice
      {"N&#65;", u"NA", "n&#x42;&#x20AC;&#128512;", u"nB\u20AC\U0001F600"},
      {"Bad &#0; &#xD800; &#65", u"Bad &#0; &#xD800; &#65", "Schlecht", u"Schlecht"},
  };
  for (const Case& c : cases) {
    writeTs(m_dir / "plugin_ryl_de.ts", "Menu", c.source, c.translation);
    // Each case rewrites the file for the same language, and without this call the load would be
    // skipped and the old texts would answer.
    translationClear();
    ASSERT_TRUE(translationLoad(dir().c_str(), "plugin_ryl", "de")) << c.source;
    EXPECT_EQ(tr16("Menu", c.key), c.expected) << c.source;
  }
}

TEST_F(TranslationCatalogue, ByteElementsOfQtToolsStandForTheirCharacter) {
  // Qt's tools write control characters as <byte value="..."/>, hexadecimal after an "x".
  writeTs(m_dir / "plugin_ryl_de.ts", "Menu", "Bell<byte value=\"x7\"/> here<byte value=\"9\"/>",
          "Glocke<byte value=\"x7\"/> hier<byte value=\"x0\"/>");
  ASSERT_TRUE(translationLoad(dir().c_str(), "plugin_ryl", "de"));
  // x7 is the bell character and 9 is a tab. The x0 at the end of the translation adds nothing to
  // the text as read.
  EXPECT_EQ(tr16("Menu", u"Bell\a here\t"), u"Glocke\a hier");
}

// lconvert, the converter of Qt's own translation tools, when it is installed.
std::string lconvert() {
  // The first path that exists wins; an empty string tells the caller that neither does.
  for (const char* candidate : {"/usr/bin/lconvert", "/usr/lib/qt5/bin/lconvert"}) {
    if (fs::exists(candidate)) return candidate;
  }
  return {};
}

// Converts one translation file with lconvert; false with the command when it fails.
::testing::AssertionResult convert(const std::string& tool, const std::string& from,
                                   const std::string& to) {
  // The quotes keep a path with spaces in one piece. Exit status 0 counts as success.
  const std::string command = tool + " -i '" + from + "' -o '" + to + "' 2>&1";
  if (std::system(command.c_str()) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << command;
}

TEST_F(TranslationCatalogue, FileWrittenByQtsConverterTranslates) {
  const std::string tool = lconvert();
  // The test depends on an external program, so it is skipped rather than failed where that is
  // missing.
  if (tool.empty()) GTEST_SKIP() << "lconvert (qttools5-dev-tools) is not installed";
  // The messages as a gettext file; lconvert writes them in the form Qt's tools give every
  // translation file (its entities, <byte> elements for control characters, line breaks).
  std::ofstream(m_dir / "messages.po", std::ios::binary)
      << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
         "\"X-Qt-Contexts: true\\n\"\n\n"
         "msgctxt \"Task_Wizard|\"\nmsgid \"Don't \\\"quote\\\" & <tag>\"\n"
         "msgstr \"Nicht \\\"zitieren\\\" & <Marke>\"\n\n"
         "msgctxt \"Task_Wizard|\"\nmsgid \"Line one\\nline two\"\nmsgstr \"Zeile eins\\nZeile zwei\"\n\n"
         "msgctxt \"MainMenu|\"\nmsgid \"Bell\\a \xC3\xA9t\xC3\xA9\"\nmsgstr \"Glocke\\a \xC3\xA9t\xC3\xA9\"\n";
  // The load below reads what this conversion writes, so a failed conversion ends the test with
  // the command in the message.
  ASSERT_TRUE(convert(tool, (m_dir / "messages.po").string(),
                      (m_dir / "plugin_ryl_de.ts").string()));
  ASSERT_TRUE(translationLoad(dir().c_str(), "plugin_ryl", "de"));
  // The gettext context "Task_Wizard|" has become the plain context Task_Wizard.
  EXPECT_EQ(tr16("Task_Wizard", u"Don't \"quote\" & <tag>"), u"Nicht \"zitieren\" & <Marke>");
  EXPECT_EQ(tr16("Task_Wizard", u"Line one\nline two"), u"Zeile eins\nZeile zwei");
  // The bytes C3 A9 in the gettext file are the UTF-8 form of U+00E9.
  EXPECT_EQ(tr16("MainMenu", u"Bell\a \u00e9t\u00e9"), u"Glocke\a \u00e9t\u00e9");

  // The bundled fixture rewritten by lconvert translates as the fixture itself does.
  ASSERT_TRUE(
      convert(tool, kData + "/plugin_ryl_de.ts", (m_dir / "plugin_ryl_fr.ts").string()));
  // The copy is loaded as fr because de is already held and would not be read again. Its texts are
  // still the German ones.
  ASSERT_TRUE(translationLoad(dir().c_str(), "plugin_ryl", "fr"));
  EXPECT_EQ(tr16("MainMenu", u"Size <min> & <max>"), u"Größe <min> & <max>");
  EXPECT_EQ(tr16("MainMenu", u"First line\nsecond line"), u"Erste Zeile\nzweite Zeile");
  EXPECT_EQ(tr16("Task_Wizard", u"Error"), u"Fehler");
}

TEST_F(TranslationCatalogue, RegionalLanguageFallsBackToItsLanguage) {
  ASSERT_TRUE(translationLoad(kData.c_str(), "plugin_ryl", "de_DE"));
  EXPECT_EQ(tr16("Task_Wizard", u"Error"), u"Fehler");
  // The catalogue keeps the code that was asked for, not that of the file it fell back to.
  EXPECT_EQ(::TranslationCatalogue::instance().language(), "de_DE");
  // A file of the full name is preferred.
  writeTs(m_dir / "plugin_ryl_de.ts", "Menu", "Undo", "Rückgängig");
  writeTs(m_dir / "plugin_ryl_de_CH.ts", "Menu", "Undo", "Zurück");
  ASSERT_TRUE(translationLoad(dir().c_str(), "plugin_ryl", "de_CH"));
  EXPECT_EQ(tr16("Menu", u"Undo"), u"Zurück");
  // A hyphen separates the region just as an underscore does, so de-AT falls back to the de file.
  ASSERT_TRUE(translationLoad(dir().c_str(), "plugin_ryl", "de-AT"));
  EXPECT_EQ(tr16("Menu", u"Undo"), u"Rückgängig");
  // Neither an nl_NL nor an nl file exists. The failed load has still dropped the German texts, so
  // the next lookup returns the English one.
  EXPECT_FALSE(translationLoad(dir().c_str(), "plugin_ryl", "nl_NL"));
  EXPECT_EQ(tr16("Menu", u"Undo"), u"Undo");
}

TEST_F(TranslationCatalogue, PluralFormsStoreNothing) {
  std::ofstream(m_dir / "plugin_ryl_de.ts", std::ios::binary)
      << "<TS>\n<context>\n    <name>Menu</name>\n    <message numerus=\"yes\">\n"
         "        <source>%n items</source>\n        <translation>\n"
         "            <numerusform>%n Eintrag</numerusform>\n"
         "            <numerusform>%n Eintr\xC3\xA4ge</numerusform>\n"
         "        </translation>\n    </message>\n</context>\n</TS>\n";
  // A file with nothing but plural forms still loads successfully; the lookup then returns the
  // source text.
  ASSERT_TRUE(translationLoad(dir().c_str(), "plugin_ryl", "de"));
  EXPECT_EQ(tr16("Menu", u"%n items"), u"%n items");
}

TEST_F(TranslationCatalogue, WindowsLineEndsArriveAsLineFeeds) {
  std::ofstream(m_dir / "plugin_ryl_de.ts", std::ios::binary)
      << "<?xml version=\"1.0\"?>\r\n<TS>\r\n<context>\r\n<name>Menu</name>\r\n<message>\r\n"
         "<source>One\r\nTwo</source>\r\n<translation>Eins\r\nZwei</translation>\r\n"
         "</message>\r\n</context>\r\n</TS>\r\n";
  ASSERT_TRUE(translationLoad(dir().c_str(), "plugin_ryl", "de"));
  // The pair of carriage return and line feed inside the source counts as one line feed, otherwise
  // this key would not be found.
  EXPECT_EQ(tr16("Menu", u"One\nTwo"), u"Eins\nZwei");
}

TEST_F(TranslationCatalogue, LoadsOnlyWhenTheLanguageChanges) {
  writeTs(m_dir / "plugin_ryl_de.ts", "Menu", "Undo", "Rückgängig");
  ASSERT_TRUE(translationLoad(dir().c_str(), "plugin_ryl", "de"));
  // The changed text shows whether the next load reads the file: it must not, so the first
  // translation stays.
  writeTs(m_dir / "plugin_ryl_de.ts", "Menu", "Undo", "Widerrufen");
  EXPECT_TRUE(translationLoad(dir().c_str(), "plugin_ryl", "de"));  // same language: not read
  EXPECT_EQ(tr16("Menu", u"Undo"), u"Rückgängig");

  writeTs(m_dir / "plugin_ryl_fr.ts", "Menu", "Set All", "Tout");
  ASSERT_TRUE(translationLoad(dir().c_str(), "plugin_ryl", "fr"));
  EXPECT_EQ(tr16("Menu", u"Set All"), u"Tout");
  EXPECT_EQ(tr16("Menu", u"Undo"), u"Undo");  // the German texts were cleared first

  // A language of more than 6 characters is kept cut, so asking again reloads.
  writeTs(m_dir / "plugin_ryl_de_DE_x.ts", "Menu", "Undo", "A");
  ASSERT_TRUE(translationLoad(dir().c_str(), "plugin_ryl", "de_DE_x"));
  // The file was found by the full seven-character code; the kept one has lost its x and so never
  // equals the next request.
  EXPECT_EQ(::TranslationCatalogue::instance().language(), "de_DE_");
  writeTs(m_dir / "plugin_ryl_de_DE_x.ts", "Menu", "Undo", "B");
  ASSERT_TRUE(translationLoad(dir().c_str(), "plugin_ryl", "de_DE_x"));
  EXPECT_EQ(tr16("Menu", u"Undo"), u"B");
}

TEST_F(TranslationCatalogue, LanguageFromLangCutAtTheFullStop) {
  setenv("LANG", "fr.UTF-8", 1);
  ASSERT_TRUE(translationLoad(kData.c_str(), "plugin_ryl", nullptr));
  EXPECT_EQ(tr16("Task_Wizard", u"Error"), u"Erreur");
  // The part from the full stop on is dropped before the code is used for file names or kept.
  EXPECT_EQ(::TranslationCatalogue::instance().language(), "fr");
  // A load also sets the path of the help file, from the same folder, base name and language.
  EXPECT_EQ(getHelpFile(), kData + "/plugin_ryl_fr.chm");
  // An empty code is resolved through LANG just as null is, which gives fr again.
  ASSERT_TRUE(translationLoad(kData.c_str(), "plugin_ryl", ""));  // the same: nothing happens
  EXPECT_EQ(tr16("Task_Wizard", u"Error"), u"Erreur");
}

TEST_F(TranslationCatalogue, UiLanguageSources) {
  // A code that is passed in wins over LANG and is cut at the full stop too.
  EXPECT_EQ(getUiLanguage("pt_BR.UTF-8"), "pt_BR");
  setenv("LANG", "it_IT.ISO-8859-1", 1);
  EXPECT_EQ(getUiLanguage(nullptr), "it_IT");
  EXPECT_EQ(getUiLanguage(""), "it_IT");
  unsetenv("LANG");
  platform::setUserLocale("sv_SE.UTF-8");
  // With LANG unset the user locale decides, and here just the language part is taken: sv_SE gives
  // sv, while LANG above kept it_IT whole.
  EXPECT_EQ(getUiLanguage(nullptr), "sv");
  platform::setUserLocale("C");
  // The C locale names no language, so English is the last resort.
  EXPECT_EQ(getUiLanguage(nullptr), "en");
}

TEST_F(TranslationCatalogue, RefusesLanguagesThatAreNoSafeFileNamePart) {
  // German is loaded first so that a refused request can be seen to leave texts and language as
  // they are.
  ASSERT_TRUE(translationLoad(kData.c_str(), "plugin_ryl", "de"));
  // A file where a path trick would lead: it must never be read.
  writeTs(m_dir / "plugin_ryl_x.ts", "Task_Wizard", "Error", "Pwned");
  const std::string escape = "../" + m_dir.filename().string() + "/x";
  // The codes hold path separators, a space, a semicolon, 17 characters and a letter outside
  // ASCII.
  for (const std::string& bad :
       {escape, std::string("de/../x"), std::string("a b"), std::string("de;rm"),
        std::string("abcdefghijklmnopq"), std::string("\xC3\xA4")}) {
    EXPECT_FALSE(translationLoad(dir().c_str(), "plugin_ryl", bad.c_str())) << bad;
    EXPECT_EQ(tr16("Task_Wizard", u"Error"), u"Fehler") << bad;  // nothing changed
    EXPECT_EQ(::TranslationCatalogue::instance().language(), "de");
  }
  setenv("LANG", "../../etc/passwd", 1);
  EXPECT_FALSE(translationLoad(dir().c_str(), "plugin_ryl", nullptr));
  // The base name is checked as well, and a null one is refused.
  EXPECT_FALSE(translationLoad(dir().c_str(), "../plugin_ryl", "fr"));
  EXPECT_FALSE(translationLoad(dir().c_str(), nullptr, "fr"));
  // Hyphens, underscores and letters of both cases are allowed.
  EXPECT_TRUE(isSafeLanguageCode("zh-Hant_TW"));
  EXPECT_TRUE(isSafeLanguageCode("abcdefghijklmnop"));  // 16 characters
  EXPECT_FALSE(isSafeLanguageCode(""));
  // A path that would be longer than 1023 characters is refused, not cut.
  const std::string longDir = "/" + std::string(1100, 'd');
  // The folder name alone has 1101 characters, so the whole path cannot fit.
  EXPECT_FALSE(translationLoad(longDir.c_str(), "plugin_ryl", "fr"));
}

TEST_F(TranslationCatalogue, MissingFileLeavesTheCatalogueEmpty) {
  EXPECT_FALSE(translationLoad(dir().c_str(), "plugin_ryl", "nl"));
  EXPECT_EQ(tr16("Task_Wizard", u"Error"), u"Error");
  // Unlike a refused code, a valid code without a file replaces the language and empties the
  // catalogue.
  EXPECT_EQ(::TranslationCatalogue::instance().language(), "nl");
  EXPECT_EQ(getHelpFile(), dir() + "/plugin_ryl_nl.chm");  // no fallback on load
}

TEST_F(TranslationCatalogue, TranslationsStayValidAfterClearAndReload) {
  ASSERT_TRUE(translationLoad(kData.c_str(), "plugin_ryl", "de"));
  // Keeps the bare pointer, not a copy, to test how long a translated text lives.
  const char16_t* kept = tr("Task_Wizard", u"Error");
  translationClear();
  // Clearing also forgets the language, so the next load reads its file whichever language it
  // names.
  EXPECT_EQ(::TranslationCatalogue::instance().language(), "");
  EXPECT_EQ(tr16("Task_Wizard", u"Error"), u"Error");
  ASSERT_TRUE(translationLoad(kData.c_str(), "plugin_ryl", "fr"));
  // Callers may hold on to a translated text: neither a clear nor a load of another language ends
  // its life.
  EXPECT_EQ(std::u16string(kept), u"Fehler");  // still readable (checked by the sanitizer)
  ASSERT_TRUE(translationLoad(kData.c_str(), "plugin_ryl", "de"));
  EXPECT_EQ(tr("Task_Wizard", u"Error"), kept);  // the same text again
}

TEST_F(TranslationCatalogue, HelpFileFallsBackToEnglish) {
  // Only the German help file is created; the fallback below can therefore not depend on an
  // English one being there.
  std::ofstream(m_dir / "plugin_ryl_de.chm") << "help";
  setHelpFile(dir().c_str(), "plugin_ryl", "de");
  EXPECT_EQ(getHelpFile(), dir() + "/plugin_ryl_de.chm");
  setHelpFile(dir().c_str(), "plugin_ryl", "fr");
  // No French file exists, so the path names the English one, although that does not exist either.
  EXPECT_EQ(getHelpFile(), dir() + "/plugin_ryl_en.chm");
  setHelpFile(dir().c_str(), "plugin_ryl", "../de");
  // A code with a path in it and a null code end at the English name as well.
  EXPECT_EQ(getHelpFile(), dir() + "/plugin_ryl_en.chm");
  setHelpFile(dir().c_str(), "plugin_ryl", nullptr);
  EXPECT_EQ(getHelpFile(), dir() + "/plugin_ryl_en.chm");
}

TEST_F(TranslationCatalogue, MalformedFilesTranslateWhatTheyCan) {
  // Cut off in the middle of an element, and a message without a source.
  std::ofstream(m_dir / "plugin_ryl_de.ts", std::ios::binary)
      << "<TS><context><name>Menu</name><message><translation>Verwaist</translation></message>"
         "<message><source>Undo</source><translation>Rückgängig</translation></message>"
         "<message><source>Tool</source><translation>Werk";
  // The load succeeds with the complete message; the one without a source adds nothing.
  EXPECT_TRUE(translationLoad(dir().c_str(), "plugin_ryl", "de"));
  EXPECT_EQ(tr16("Menu", u"Undo"), u"Rückgängig");
  // The file ends before the translation is closed, so this message is not stored.
  EXPECT_EQ(tr16("Menu", u"Tool"), u"Tool");
  // Markup the reader cannot trust is refused as a whole.
  std::ofstream(m_dir / "plugin_ryl_fr.ts", std::ios::binary)
      << "<TS><context><name>Menu</name><message><source>Undo</source>"
         "<translation>Annuler</translation></message><!-- open comment";
  // The comment never closes, and that rejects even the complete message in front of it.
  EXPECT_FALSE(translationLoad(dir().c_str(), "plugin_ryl", "fr"));
  // The German text from the load before is gone too.
  EXPECT_EQ(tr16("Menu", u"Undo"), u"Undo");
}

}  // namespace
