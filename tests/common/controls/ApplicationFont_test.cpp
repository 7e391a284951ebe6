// The interface font: character sets of the languages, heights in points at the screen's
// resolution (against the round-half-away rule of MulDiv), and the font given to a dialog's
// children.
#include "common/controls/ApplicationFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/control_host.h"

namespace {

LOGFONTW logFontOf(const TApplicationFont& font) {
  LOGFONTW lf{};
  font.GetFont()->GetLogFont(&lf);
  return lf;
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  // Only the pointer to the name is kept, so the name must outlive the object; a string literal
  // does. The old value is copied before setenv, which may overwrite the storage getenv points
  // into.
  ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      // A variable that did not exist before is removed, since an empty value is not the same as
      // none.
      unsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(TApplicationFont, GreekGivesTheGreekCharacterSetAndElevenPixelsForEightPoints) {
  TApplicationFont font;
  EXPECT_EQ(font.GetFont()->m_hObject, nullptr);
  font.SetLanguage("el");
  font.SetFont(u"MS Sans Serif", 8, FW_NORMAL);
  const LOGFONTW lf = logFontOf(font);
  EXPECT_EQ(lf.lfCharSet, GREEK_CHARSET);
  // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11. The minus sign
  // asks GDI for the character height instead of the cell height.
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_EQ(lf.lfPitchAndFamily, FF_SWISS | DEFAULT_PITCH);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"MS Sans Serif");
}

TEST(TApplicationFont, LanguagesChooseTheirCharacterSetByTheWholeCode) {
  struct Case {
    const char* code;
    int charSet;
  };
  // Codes match whole and in lower case: "cs" gives 238, but "cs_CZ", "RU" and the empty code fall
  // to 1, DEFAULT_CHARSET.
  const Case cases[] = {{"cs", 238}, {"hu", 238}, {"pl", 238}, {"tr", 162}, {"ru", 204}, {"ar", 178},
                        {"th", 222}, {"ko", 130}, {"zh", 136}, {"zh-tw", 136}, {"el", 161}, {"de", 1},
                        {"en", 1},   {"cs_CZ", 1}, {"RU", 1},  {"", 1}};
  for (const Case& c : cases) {
    TApplicationFont font;
    font.SetLanguage(c.code);
    EXPECT_EQ(font.charSet(), c.charSet) << c.code;
    font.SetFont(u"Tahoma", 8, FW_BOLD);
    EXPECT_EQ(logFontOf(font).lfCharSet, c.charSet) << c.code;
  }
}

TEST(TApplicationFont, ANullLanguageIsTheUserInterfaceLanguage) {
  ScopedEnvironment lang("LANG", "ru.UTF-8");
  TApplicationFont font;
  font.SetLanguage(nullptr);
  EXPECT_EQ(font.charSet(), RUSSIAN_CHARSET);
}

TEST(TApplicationFont, HeightsArePointsAtTheScreenResolutionRoundedHalfAway) {
  for (int size = 0; size <= 40; ++size) {
    TApplicationFont font(u"Tahoma", size, FW_BOLD);
    // Worked out apart from the class: 10 points give 13.33 and so -13, 11 points give 14.67 and
    // so -15.
    const auto expected = static_cast<LONG>(-std::lround(size * 96.0 / 72.0));
    EXPECT_EQ(logFontOf(font).lfHeight, expected) << size;
    EXPECT_EQ(logFontOf(font).lfWeight, FW_BOLD);
  }
  TApplicationFont font;
  font.SetFont(u"Verdana", 9, FW_NORMAL);
  font.SetFont(u"Verdana", 0, FW_NORMAL);  // a style file without size: GDI's default height
  EXPECT_EQ(logFontOf(font).lfHeight, 0);
}

TEST(TApplicationFont, TheEnumerationCallbackGivesEveryChildTheFont) {
  test::ControlHost host;
  const HWND first = host.add(u"Static", u"Height", SS_LEFT, RECT{0, 0, 60, 20}, 1);
  const HWND second = host.add(u"Button", u"Apply", BS_PUSHBUTTON, RECT{0, 30, 60, 50}, 2);
  TApplicationFont font(u"Tahoma", 8, FW_NORMAL);
  // The callback's parameter is the font object's address, not its HFONT. Enumeration stops at the
  // first FALSE, so the second child has the font only if the call for the first returned TRUE.
  EnumChildWindows(host.handle(), TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(font.GetFont()));
  for (const HWND child : {first, second}) {
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), static_cast<HFONT>(*font.GetFont()));
  }
  EXPECT_TRUE(TApplicationFont::SetFontProc(first, 0));  // no font: back to the system font
  EXPECT_EQ(SendMessageW(first, WM_GETFONT, 0, 0), 0);
}

}  // namespace
