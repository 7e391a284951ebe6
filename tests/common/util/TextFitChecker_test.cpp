// The fit rules on the deterministic test font: at height -16 every character, the blank too,
// is 10 pixels wide and a line is 16 pixels high.
#include "common/util/TextFitChecker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/util/TranslationCatalogue.h"
#include "platform/gdi/fonts.h"
#include "support/recording_window.h"

namespace {

class TextFitCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetWindows();
    LOGFONTW lf{};
    lf.lfHeight = -16;
    std::u16string_view face = platform::kTestFontFace;
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    m_font = CreateFontIndirectW(&lf);
    test::onMessage(nullptr, WM_GETFONT, [this](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
      return reinterpret_cast<LRESULT>(m_font);
    });
    checker().setLanguage(u"en");
    checker().configure({});
  }
  void TearDown() override {
    test::resetWindows();
    DeleteObject(m_font);
    checker().setLanguage(u"");
    checker().configure({});
  }

  static TextFitChecker& checker() { return TextFitChecker::instance(); }

  // A control whose client area is width x height pixels holding the text.
  HWND control(int width, int height, const char16_t* text) {
    const HWND w = test::makeWindow(nullptr, WS_POPUP, RECT{0, 0, width, height});
    SetWindowTextW(w, text);
    return w;
  }

  int fit(int width, int height, const char16_t* text, SIZE* measured = nullptr) {
    SIZE size{};
    const int result = checker().checkFit(control(width, height, text), size);
    if (measured != nullptr) *measured = size;
    return result;
  }

  HFONT m_font = nullptr;
};

TEST_F(TextFitCheckerTest, MeasuresInTheControlsFont) {
  const SIZE size = checker().getTextExtent(control(100, 20, u""), u"abcdefgh");
  EXPECT_EQ(size.cx, 80);
  EXPECT_EQ(size.cy, 16);
}

TEST_F(TextFitCheckerTest, ResultsOfTheGivenPixelCases) {
  struct Case {
    int width, height;
    const char16_t* text;
    int result;
    SIZE size;
  };
  const Case cases[] = {
      {100, 20, u"abcdefgh", 0, {80, 16}},                  // 80 x 16 in 100 x 20
      {100, 10, u"abcdefgh", -2, {80, 16}},                 // lower than one line
      {100, 20, u"abcdefghijklmno", -1, {150, 16}},         // 150 px on one line
      {100, 40, u"aaaaa bbbbbb", 1, {60, 32}},              // two 60 px words: two lines
      {100, 40, u"aaaaaaaaaaaa", -3, {120, 32}},            // one 120 px word: empty first line counted
      {100, 40, u"aaaaa bbbbb cccccc", -4, {60, 48}},       // three 60 px words
      {100, 40, u"aaaaaaaaaaa bbbbbb", -4, {120, 48}},      // 120 px word, then a 60 px word: three lines
  };
  for (const Case& c : cases) {
    SIZE size{};
    EXPECT_EQ(fit(c.width, c.height, c.text, &size), c.result) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(size.cx, c.size.cx);
    EXPECT_EQ(size.cy, c.size.cy);
  }
}

TEST_F(TextFitCheckerTest, ExactWidthIsNotLessThanTheBoxAndWraps) {
  // 100 px in a 100 px box one line high: not "less than", not wider: the wrap decides.
  EXPECT_EQ(fit(100, 20, u"aaaa bbbbb"), 1);
}

TEST_F(TextFitCheckerTest, ThaiBreakCharactersEndWords) {
  // U+0E32 ends a word like a blank does.
  std::u16string text = u"aaaa";
  text += char16_t(0x0E32);
  text += u"bbbbb";
  EXPECT_EQ(fit(100, 40, text.c_str()), 1);
}

TEST_F(TextFitCheckerTest, JapaneseBreaksAtEveryCharacter) {
  const char16_t* text = u"aaaaaaaaaaaaaaa";  // 150 px without blanks
  EXPECT_EQ(fit(100, 40, text), -3);
  checker().setLanguage(u"ja");
  SIZE size{};
  EXPECT_EQ(fit(100, 40, text, &size), 1);
  EXPECT_EQ(size.cx, 100);
  EXPECT_EQ(size.cy, 32);
  checker().setLanguage(u"zh-tw");
  EXPECT_EQ(fit(100, 40, text), 1);
}

TEST_F(TextFitCheckerTest, SetWindowTextSetsTheTextAndReportsTheFit) {
  const HWND w = control(100, 20, u"");
  EXPECT_TRUE(checker().setWindowText(w, u"abcdefgh", u"tr(\"OK\")", u"page.cpp", 12));
  char16_t buffer[32] = {};
  GetWindowTextW(w, buffer, 32);
  EXPECT_EQ(std::u16string(buffer), u"abcdefgh");
  EXPECT_FALSE(checker().setWindowText(w, u"abcdefghijklmno", u"tr(\"Long\")", u"page.cpp", 13));
}

TEST_F(TextFitCheckerTest, WithoutBothFlagsNothingIsLogged) {
  const std::string path = testing::TempDir() + "textfit_nolog.txt";
  std::remove(path.c_str());
  checker().configure({0x40, path, 0});
  EXPECT_FALSE(checker().setWindowText(control(100, 20, u""), u"abcdefghijklmno", u"e", u"f.cpp", 1));
  EXPECT_FALSE(std::ifstream(path).good());
}

TEST_F(TextFitCheckerTest, WithBothFlagsALineIsAppendedPerMisfit) {
  const std::string path = testing::TempDir() + "textfit_log.txt";
  std::remove(path.c_str());
  checker().configure({0x4040, path, 7});
  checker().setLanguage(u"de");
  const HWND w = control(100, 20, u"");
  EXPECT_FALSE(checker().setWindowText(w, u"abcdefghijklmno", u"tr(\"Long\")", u"page.cpp", 42));
  EXPECT_TRUE(checker().setWindowText(w, u"abc", u"tr(\"Short\")", u"page.cpp", 43));
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), "page.cpp:42 Warning EXCEED_SINGLELINE de: tr(\"Long\")(150,16): abcdefghijklmno\n");
}

TEST_F(TextFitCheckerTest, EmptyLanguageIsTakenFromTheHelpFile) {
  checker().setLanguage(u"");
  const std::string folder = testing::TempDir();
  std::ofstream(folder + "/plugin_ryl_fr.chm") << "help";
  setHelpFile(folder.c_str(), "plugin_ryl", "fr");
  checker().setWindowText(control(100, 20, u""), u"abc", u"e", u"f.cpp", 1);
  EXPECT_EQ(checker().language(), u"fr");
  setHelpFile("", "", "");
}

}  // namespace
