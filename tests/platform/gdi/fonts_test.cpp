// Font lookup, substitution and the LOGFONT height rules, on the project's own font set.
#include "platform/gdi/fonts.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/gdi/gdi.h"
#include "support/project_fonts.h"

namespace {

using platform::FontRequest;
using platform::scaledFontFor;

// Names are matched without regard to case, as "arial" shows. A name with no substitute, such as
// "Courier", comes back unchanged.
TEST(Fonts, SubstitutionTableIsFixed) {
  EXPECT_EQ(platform::substituteFace(u"Tahoma"), u"Tahoma");
  EXPECT_EQ(platform::substituteFace(u"arial"), u"Liberation Sans");
  EXPECT_EQ(platform::substituteFace(u"MS Sans Serif"), u"DejaVu Sans");
  EXPECT_EQ(platform::substituteFace(u"Verdana"), u"DejaVu Sans");
  EXPECT_EQ(platform::substituteFace(u"Courier"), u"Courier");
}

// Checks the family of the font that was really loaded, so a missing package shows up here as some
// other family even when the substitution table is right.
TEST(Fonts, TableFacesComeFromTheirPackages) {
  EXPECT_EQ(scaledFontFor(FontRequest{u"Tahoma", -11, 400, false})->family(), "Tahoma");
  EXPECT_EQ(scaledFontFor(FontRequest{u"Arial", -9, 400, false})->family(), "Liberation Sans");
  EXPECT_EQ(scaledFontFor(FontRequest{u"Verdana", -12, 400, false})->family(), "DejaVu Sans");
  EXPECT_EQ(scaledFontFor(FontRequest{u"MS Sans Serif", -11, 400, false})->family(), "DejaVu Sans");
}

TEST(Fonts, TahomaEightAtNinetySixDpiHasTheClassicCell) {
  // -MulDiv(8, 96, 72) = -11: an em of 11 pixels; the Tahoma cell is 13 pixels high.
  EXPECT_EQ(-MulDiv(8, 96, 72), -11);
  // 8 * 96 / 72 is 10.67, and MulDiv rounds it to 11 where integer division would give 10. The
  // cell of 13 is an ascent of 11 plus a descent of 2, and the internal leading is the cell less
  // the em: 13 - 11 = 2.
  auto font = scaledFontFor(FontRequest{u"Tahoma", -11, 400, false});
  EXPECT_EQ(font->em(), 11.0);
  EXPECT_EQ(font->metrics().height(), 13);
  EXPECT_EQ(font->metrics().ascent, 11);
  EXPECT_EQ(font->metrics().internalLeading, 2);
}

TEST(Fonts, NegativeHeightIsTheEmPositiveTheCell) {
  auto byEm = scaledFontFor(FontRequest{u"Tahoma", -11, 400, false});
  // A cell of 13 has to lead back to the em of 11, the same font that -11 asks for directly.
  auto byCell = scaledFontFor(FontRequest{u"Tahoma", 13, 400, false});
  EXPECT_EQ(byCell->em(), 11.0);
  EXPECT_EQ(byCell->metrics().height(), byEm->metrics().height());
  // Height 0 asks for the default size. The cell may differ from the constant by one pixel.
  auto defaulted = scaledFontFor(FontRequest{u"Tahoma", 0, 400, false});
  EXPECT_NEAR(defaulted->metrics().height(), platform::kDefaultCellHeight, 1);
}

TEST(Fonts, APositiveHeightIsTheCellHeightExactly) {
  // Runs through 33 heights for Tahoma and two substituted faces, since rounding ascent and
  // descent separately could miss the requested cell by a pixel.
  for (LONG cell = 8; cell <= 40; ++cell) {
    for (const char16_t* face : {u"Tahoma", u"Arial", u"Verdana"}) {
      auto font = scaledFontFor(FontRequest{face, cell, 400, false});
      EXPECT_EQ(font->metrics().height(), cell) << cell;
      EXPECT_GT(font->metrics().ascent, font->metrics().descent);
    }
  }
  // Through GDI: Tahoma 20 is 20 pixels high, and its em is the one of -17.
  const HFONT font = CreateFontW(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  const HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, font);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  EXPECT_EQ(tm.tmHeight, 20);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, 20);
  // Em 17 by itself has a cell of 21, as the next line shows. A request for a cell of 20 keeps
  // that em but must still report 20, so the metrics depend on how the size was asked for and not
  // on the em alone.
  EXPECT_EQ(scaledFontFor(FontRequest{u"Tahoma", 20, 400, false})->em(), 17.0);
  EXPECT_EQ(scaledFontFor(FontRequest{u"Tahoma", -17, 400, false})->metrics().height(), 21);  // an em asks no cell
  // The context goes first because the font is still selected into it.
  DeleteDC(dc);
  DeleteObject(font);
}

TEST(Fonts, TheMachinesFontConfigurationGetsTheProjectFaces) {
  // The configuration a plug-in process starts with: the machine's fonts and the table's faces.
  FcConfig* machine = platform::createFontConfig(false);
  ASSERT_NE(machine, nullptr);
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Tahoma"));
  // Fontconfig expects both substitution steps before a match: the first applies the
  // configuration's rules, the second fills in defaults for what the pattern leaves open.
  FcConfigSubstitute(machine, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(machine, pattern, &result);
  ASSERT_NE(match, nullptr);
  // The string belongs to the match pattern, so it must be read before that pattern is destroyed.
  FcChar8* file = nullptr;
  ASSERT_EQ(FcPatternGetString(match, FC_FILE, 0, &file), FcResultMatch);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file)), "/usr/share/wine/fonts/tahoma.ttf");
  FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(machine);
  // The tests' configuration holds those faces and nothing else.
  EXPECT_TRUE(platform::projectFontsOnly());
  FcConfig* only = platform::createFontConfig(true);
  ASSERT_NE(only, nullptr);
  // The set belongs to the configuration: it is not freed here and must not be used after
  // FcConfigDestroy.
  FcFontSet* fonts = FcConfigGetFonts(only, FcSetSystem);
  ASSERT_NE(fonts, nullptr);
  // An exact count, so it must change along with the project's font set.
  EXPECT_EQ(fonts->nfont, 7);
  FcConfigDestroy(only);
}

TEST(Fonts, AMissingFaceFallsBackAndStillMeasures) {
  // A face that nobody has must still give a usable font: a family name, a width and a height.
  auto font = scaledFontFor(FontRequest{u"No Such Face 12345", -12, 400, false});
  EXPECT_FALSE(font->family().empty());
  EXPECT_GT(font->width(u"Hello"), 0);
  EXPECT_GT(font->metrics().height(), 0);
}

TEST(Fonts, ExtentsAreAdvanceSums) {
  auto font = scaledFontFor(FontRequest{u"Tahoma", -11, 400, false});
  // "AV" is a pair that fonts commonly kern. The width must still be the plain sum of both
  // advances, with no kerning.
  EXPECT_EQ(font->width(u"AV"), font->advance(u'A') + font->advance(u'V'));
  EXPECT_EQ(font->prefixWidths(u"AV").back(), font->width(u"AV"));
  EXPECT_GT(font->advance(u'W'), font->advance(u'i'));
}

TEST(Fonts, BoldIsWiderThanRegular) {
  auto regular = scaledFontFor(FontRequest{u"Tahoma", -11, 400, false});
  auto bold = scaledFontFor(FontRequest{u"Tahoma", -11, 700, false});
  EXPECT_GT(bold->width(u"Settings"), regular->width(u"Settings"));
}

TEST(Fonts, TestFontMetricsFollowTheDocumentedFormula) {
  // For e = 11 the descent is 11 / 4 = 2 and the ascent 9. Each advance is (55 + 4) / 8 = 7, so
  // "abc" is 21 wide. The integer divisions round down, and ascent plus descent give e again.
  for (int e : {8, 11, 16, 24}) {
    auto font = scaledFontFor(FontRequest{platform::kTestFontFace, -e, 400, false});
    EXPECT_TRUE(font->isTestFont());
    EXPECT_EQ(font->metrics().ascent, e - e / 4);
    EXPECT_EQ(font->metrics().descent, e / 4);
    EXPECT_EQ(font->advance(u' '), (5 * e + 4) / 8);
    EXPECT_EQ(font->width(u"abc"), 3 * ((5 * e + 4) / 8));
  }
}

TEST(Fonts, LogFontRoundTripsThroughGetObject) {
  const HFONT font = CreateFontW(-11, 0, 0, 0, 700, 0, 0, 0, GREEK_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH, u"MS Sans Serif");
  LOGFONTW lf{};
  // On success the result is the number of bytes written.
  ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfCharSet, GREEK_CHARSET);
  // DEFAULT_PITCH is 0, so only the family bits remain.
  EXPECT_EQ(lf.lfPitchAndFamily, FF_SWISS);
  // The name is the one asked for, not the substitute "DejaVu Sans" that is drawn with.
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"MS Sans Serif");
  EXPECT_TRUE(DeleteObject(font));
  // The handle is stale after the deletion, so nothing is written and the result is 0.
  EXPECT_EQ(GetObjectW(font, sizeof lf, &lf), 0);
}

}  // namespace

namespace {

TEST(Fonts, HugeAndExtremeHeightsStayBounded) {
  // The smallest LONG cannot be negated within its own type, so turning a negative height into an
  // em needs care. Whatever the height, the em has to stay between 1 and 4096.
  for (LONG height : {std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max(), -100000, 1}) {
    auto font = scaledFontFor(FontRequest{u"Ryl Test Fixed", height, 400, false});
    EXPECT_GE(font->em(), 1.0);
    EXPECT_LE(font->em(), 4096.0);
    EXPECT_GT(font->metrics().height(), 0);
  }
}

}  // namespace
