// The colour scheme: its two built-in variants, the style file in its two ways of naming a slot,
// the skin folder, bad style files, and reads that race a style file being loaded.
#include "common/controls/ColorScheme.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/controls/StyleFileNumbers.h"
#include "platform/codepage.h"
#include "platform/system_params.h"
#include "support/python_reference.h"

namespace {

namespace fs = std::filesystem;

// The scheme is one object for the whole process, so whatever a test writes stays for the next one
// run in the same process. Passing -1 keeps the scheme already selected, and selects scheme 0 when
// none has been. That is why the tests here begin with instance(0), applyBuiltInScheme(0) or both,
// and several put the built-in values back at their end.
ColorScheme& scheme() { return *ColorScheme::instance(-1); }

// Owns a temporary folder for the lifetime of a test: created in the constructor, removed with its
// contents in the destructor. Paths returned by write() are therefore of use only while the object
// lives.
class StyleFolder {
 public:
  // The process id keeps tests that ctest runs side by side apart, and the counter keeps two
  // folders of one process apart.
  StyleFolder() : m_path(fs::temp_directory_path() / ("ryl_style_" + std::to_string(getpid()) + "_" + std::to_string(next()))) {
    fs::create_directories(m_path);
  }
  ~StyleFolder() { fs::remove_all(m_path); }
  // The stream is a temporary, so the file is flushed and closed at the end of that statement and
  // can be loaded as soon as the path is returned. Writing the same name again replaces the
  // content. Binary mode and std::string keep each byte as given, an embedded NUL included.
  std::string write(const std::string& name, const std::string& text) const {
    const fs::path file = m_path / name;
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }

 private:
  static int next() {
    static int n = 0;
    return ++n;
  }
  fs::path m_path;
};

// Supplies the single root element that the loader insists on, so a body may hold several sibling
// elements, or one, without being refused as a file of two roots.
std::string styleFile(const std::string& body) { return "<?xml version=\"1.0\"?>\n<color>\n" + body + "\n</color>\n"; }

// The one test that sees the process before anything selected a scheme (ctest runs each test in
// a process of its own; run together, the others have selected one already).
TEST(ColorScheme, TheFirstInstanceAppliesSchemeZero) {
  ColorScheme* first = ColorScheme::instance(-1);
  EXPECT_EQ(first->selectedScheme(), 0);
  EXPECT_EQ(first->getColor(kBackBody), 0xFFFFFFu);
  // A COLORREF holds blue, green and red from the high byte down: 0x1500E2 is red E2, green 00,
  // blue 15.
  EXPECT_EQ(first->getColor(kPenGraphicAlarm), 0x1500E2u);
  const FontEntry title = first->getFont(kFontTitle);
  EXPECT_EQ(title.face, u"MS Sans Serif");
  EXPECT_EQ(title.size, 9);
  EXPECT_EQ(ColorScheme::instance(-1), first);
}

TEST(ColorScheme, TheSecondVariantLeavesThreeSlotsAndSchemeZeroRestoresThemAll) {
  ColorScheme::instance(0);
  // A marker that neither variant uses for this slot. If it is still there after variant 1 is
  // selected, that variant did not write the slot; if it is gone after the return to scheme 0,
  // that one did.
  scheme().setColor(kBackGraphicIcon, 0x123456);
  ColorScheme::instance(1);
  EXPECT_EQ(scheme().selectedScheme(), 1);
  EXPECT_EQ(scheme().getColor(kBackGraphicIcon), 0x123456u);  // not written by the second variant
  EXPECT_EQ(scheme().getColor(kForeAlarmTask), 0xFFFFFFu);
  EXPECT_EQ(scheme().getColor(kPenLine), 0xE2E1E1u);
  EXPECT_EQ(scheme().getColor(kBackWizardTitle), 0xA88B76u);
  EXPECT_EQ(scheme().getColor(kForeGroupBox), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(scheme().getColor(kPenGroupBox), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(scheme().getFont(kFontTitle).size, 8);
  // Asking with -1 while variant 1 is selected must not fall back to scheme 0.
  ColorScheme::instance(-1);
  EXPECT_EQ(scheme().selectedScheme(), 1);
  ColorScheme::instance(0);
  EXPECT_EQ(scheme().getColor(kBackGraphicIcon), 0xFFFFFFu);
  EXPECT_EQ(scheme().getColor(kBackWizardTitle), 0x54514Fu);
  EXPECT_EQ(scheme().getColor(kPenTextBox), GetSysColor(COLOR_ACTIVEBORDER));
  EXPECT_EQ(scheme().getFont(kFontCode).face, u"Verdana");
}

TEST(ColorScheme, ReadsOfSlotsWithoutValuesGiveBlackAndAnEmptyFont) {
  // 5000 and 5001 lie far past the 57 slots of the table. A read there must give a value rather
  // than fail.
  EXPECT_EQ(scheme().getColor(5000), 0u);
  const FontEntry none = scheme().getFont(5001);
  EXPECT_TRUE(none.face.empty());
  EXPECT_EQ(none.size, 0);
}

TEST(ColorScheme, StyleSlotNamesFollowTheirKind) {
  struct Case {
    const char* kind;
    const char* name;
    int slot;
  };
  // The same name means a different slot under each kind: "Selected" is 6 as background, 17 as
  // foreground and 39 as pen. Names are case sensitive, so "body" is not found. The answer 0 is
  // ambiguous: it is the slot of the background "Header" and also the reply for an unknown kind or
  // name.
  const Case cases[] = {
      {"background", "Body", 2},         {"foreground", "Text", 15},      {"pen", "Selected", 39},
      {"background", "Selected", 6},     {"foreground", "Selected", 17},  {"pen", "GraphicFlame", 53},
      {"font", "Title", 55},             {"font", "Code", 56},            {"background", "Header", 0},
      {"background", "Text", 0},         {"pen", "body", 0},              {"border", "Body", 0},
      {"foreground", "GraphicMotion", 25}, {"background", "GraphicIcon", 13}, {"pen", "GraphicIcon", 46},
  };
  for (const Case& c : cases) EXPECT_EQ(lookupStyleSlot(c.kind, c.name), c.slot) << c.kind << " " << c.name;
}

TEST(ColorScheme, ColourTextsReadAsTheCLibraryReadsThem) {
  // sscanf with "%8x" is the independent reference of the colour texts.
  const char* texts[] = {"FF0000FF", "ff123456", "  FF00FF00", "0x12345678", "-0000001", "+FFFFFFFF",
                         "12 34 56 78", "G0000000", "FFAA", "1234567", "00ABCDEF9", "\t\n80808080", "0X1", "--123456"};
  for (const char* text : texts) {
    // sscanf leaves its target alone when nothing matches, as with "G0000000", so the zero set
    // here is the expected value in that case.
    unsigned int expected = 0;
    // Texts under eight characters count as zero without being parsed, so "FFAA" and "0X1" give
    // black. The width of eight includes blanks inside the field's limit only after leading ones
    // are skipped, and includes a sign or prefix: "0x12345678" reads as 0x123456. Reading stops at
    // the first character that is no hex digit, so "12 34 56 78" gives 0x12, which is blue 12 and
    // the COLORREF 0x120000.
    if (std::strlen(text) >= 8) std::sscanf(text, "%8x", &expected);
    EXPECT_EQ(styleFileColour(text), argbToColorref(expected)) << text;
  }
  // The loop above uses argbToColorref for its expected side, so an error in that conversion could
  // cancel out there. This literal pins the byte order independently.
  EXPECT_EQ(styleFileColour("FF0000FF"), 0xFF0000u);  // pure blue
  struct Number {
    const char* text;
    int value;
  };
  // Leading blanks and a sign are accepted, reading ends at the first non-digit ("0042px" is 42),
  // and a text without digits is 0. Values outside the int range stop at its limits. The lowest
  // int is written as a subtraction because 2147483648 does not fit an int literal.
  for (const Number& n : {Number{"12", 12}, Number{" 7", 7}, Number{"-3", -3}, Number{"+40", 40}, Number{"x", 0},
                          Number{"0042px", 42}, Number{"", 0}, Number{"99999999999", 2147483647},
                          Number{"-99999999999", -2147483647 - 1}}) {
    EXPECT_EQ(styleFileDecimal(n.text), n.value) << n.text;
  }
}

struct StyleCase {
  const char* name;
  const char* body;
  int slot;
  COLORREF colour;
};

TEST(ColorScheme, StyleFilesNameSlotsByContainerIdOrNumber) {
  // A slot is found from the enclosing element's name, from an id that is a name, or from an id
  // that is a number. A name that is not found ends in slot 0, the header background, even when
  // the element is a pen. Colours are written as alpha, red, green, blue, so FF010203 becomes
  // 0x030201 with the alpha dropped.
  const StyleCase cases[] = {
      {"container", "<Body><background>FF00FF00</background></Body>", kBackBody, 0x00FF00},
      {"id name", "<pen id=\"GraphicAlarm\">FF0000FF</pen>", kPenGraphicAlarm, 0xFF0000},
      {"id number", "<foreground id=\"24\">FF010203</foreground>", kForeDisplay, 0x030201},
      {"unknown id", "<background id=\"Foo\">FF123456</background>", kBackHeader, 0x563412},
      {"unknown container", "<Nothing><pen>FF654321</pen></Nothing>", kBackHeader, 0x214365},
      {"short text", "<TextBox><pen>FFAA</pen></TextBox>", kPenTextBox, 0},
      {"not hex", "<Task><background>zzzzzzzz</background></Task>", kBackTask, 0},
      // Texts of slots from 54 on are font faces, so a colour beyond the table stays black.
      {"beyond the table", "<pen id=\"300\">FFABCDEF</pen>", 300, 0},
      {"blanks", "<Line>\n  <pen>\n   FF112233\n  </pen>\n</Line>", kPenLine, 0x332211},
  };
  StyleFolder folder;
  for (const StyleCase& c : cases) {
    ColorScheme::instance(0);
    scheme().applyBuiltInScheme(0);
    // No case expects 0xDEAD, so a slot that the load left alone fails the check. Without it, the
    // cases that expect black could pass on a value that was black beforehand.
    scheme().setColor(c.slot, 0xDEAD);
    ASSERT_TRUE(scheme().loadStyleFile(folder.write("style.xml", styleFile(c.body)).c_str())) << c.name;
    EXPECT_EQ(scheme().getColor(c.slot), c.colour) << c.name;
  }
}

TEST(ColorScheme, FontsTakeTheirFaceFromTheTextAndTheLastSizeGiven) {
  StyleFolder folder;
  ColorScheme::instance(0);
  // Order matters in this file: the size 10 stands on the first font alone, and the two after it
  // carry none, so they must take over the last size read. The bytes C3 A9 are the UTF-8 form of
  // U+00E9, which checks the conversion of the face to UTF-16.
  const std::string file = folder.write(
      "fonts.xml", styleFile("<font id=\"Title\" size=\"10\">Tahoma</font>\n"
                             "<Code><font>Courier New</font></Code>\n"
                             "<font id=\"Default\">Verdana \xC3\xA9</font>"));
  ASSERT_TRUE(scheme().loadStyleFile(file.c_str()));
  EXPECT_EQ(scheme().getFont(kFontTitle).face, u"Tahoma");
  EXPECT_EQ(scheme().getFont(kFontTitle).size, 10);
  EXPECT_EQ(scheme().getFont(kFontCode).face, u"Courier New");
  EXPECT_EQ(scheme().getFont(kFontCode).size, 10);
  EXPECT_EQ(scheme().getFont(kFontDefault).face, u"Verdana \u00E9");
  EXPECT_EQ(scheme().getFont(kFontDefault).size, 10);
  scheme().applyBuiltInScheme(0);
}

TEST(ColorScheme, TheSkinFolderComesFromThePathOrTheBitmapElement) {
  StyleFolder folder;
  ColorScheme::instance(0);
  struct Case {
    const char* path;  // the style file's path as the option gives it
    const char* bitmap;  // the "bitmap" element's path, or null for none
    const char* folder;
    const char* skin;
  };
  // The rows depend on their order. The folder is the path up to its last separator, of either
  // kind; a path with no separator, or with its last one at the very start, leaves the folder as
  // it was, so rows three and four still expect the folder from row two. When the skin's file name
  // is joined on, a separator is added if the folder lacks one: a backslash after "D:\\skins", a
  // slash after "skins".
  const Case cases[] = {
      {"C:\\styles\\dark.xml", nullptr, "C:\\styles\\", "C:\\styles\\pushbutton.bmp"},
      {"/opt/ryl/styles/dark.xml", nullptr, "/opt/ryl/styles/", "/opt/ryl/styles/pushbutton.bmp"},
      {"dark.xml", nullptr, "/opt/ryl/styles/", "/opt/ryl/styles/pushbutton.bmp"},  // unchanged
      {"\\dark.xml", nullptr, "/opt/ryl/styles/", "/opt/ryl/styles/pushbutton.bmp"},
      {"C:\\styles\\dark.xml", "D:\\skins", "D:\\skins", "D:\\skins\\pushbutton.bmp"},
      {"C:\\styles\\dark.xml", "/srv/skins/", "/srv/skins/", "/srv/skins/pushbutton.bmp"},
      {"C:\\styles\\dark.xml", "skins", "skins", "skins/pushbutton.bmp"},
  };
  for (const Case& c : cases) {
    // The path names no file here: the folder is taken from it all the same.
    scheme().loadStyleFile(c.path);
    if (c.bitmap != nullptr) {
      const std::string file = folder.write("skin.xml", styleFile(std::string("<bitmap path=\"") + c.bitmap + "\"/>"));
      // This load first takes the temporary folder from its own path. The expected folder below
      // thus also shows that the bitmap element wins over the path.
      ASSERT_TRUE(scheme().loadStyleFile(file.c_str()));
    }
    EXPECT_EQ(scheme().styleDirectory(), c.folder) << c.path;
    EXPECT_EQ(scheme().getBitmapPathUtf8(kSkinPushButton), c.skin) << c.path;
    // Number 2 is the slot of the body background, which has no skin bitmap, so the path is empty
    // although a folder is set.
    EXPECT_TRUE(scheme().getBitmapPath(2).empty());
  }
  // A bitmap element without a path leaves the folder; an empty folder gives no skin at all
  // (never a file in the root).
  const std::string file = folder.write("nopath.xml", styleFile("<bitmap/>"));
  scheme().setStyleDirectory("/kept/");
  ASSERT_TRUE(scheme().loadStyleFile(file.c_str()));
  // "/kept/" is replaced by the folder of the file just loaded, because the path is applied
  // whether or not the bitmap element names anything.
  EXPECT_EQ(scheme().styleDirectory(), fs::path(file).parent_path().string() + "/");
  scheme().setStyleDirectory("");
  EXPECT_TRUE(scheme().getBitmapPath(kSkinPushButton).empty());
}

TEST(ColorScheme, ASecondStyleFileOverridesOnlyWhatItNames) {
  StyleFolder folder;
  ColorScheme::instance(0);
  scheme().applyBuiltInScheme(0);
  ASSERT_TRUE(scheme().loadStyleFile(
      folder.write("a.xml", styleFile("<Body><background>FF010101</background></Body><pen id=\"Line\">FF020202</pen>")).c_str()));
  ASSERT_TRUE(scheme().loadStyleFile(folder.write("b.xml", styleFile("<pen id=\"Line\">FF030303</pen>")).c_str()));
  // Still the value from a.xml: loading b.xml starts from the current slots and does not go back
  // to the built-in ones first.
  EXPECT_EQ(scheme().getColor(kBackBody), 0x010101u);
  EXPECT_EQ(scheme().getColor(kPenLine), 0x030303u);
  EXPECT_EQ(scheme().getColor(kPenShadow), 0xE2E1E1u);  // built in, named by neither
  scheme().applyBuiltInScheme(0);
}

TEST(ColorScheme, BrokenOrMissingStyleFilesChangeNoSlot) {
  StyleFolder folder;
  ColorScheme::instance(0);
  scheme().applyBuiltInScheme(0);
  // These are std::string and not plain character pointers because one text holds a NUL. Its
  // length of 14 is given by hand: 7 for "<color>", 1 for the NUL and 6 for "<Body>"; without it
  // the string would end after the first tag.
  const std::string broken[] = {
      "<color><Body><background>FF010101</background></Body",      // unterminated tag
      "<color><Body><background id=\"x>FF010101</background>",      // unterminated quote
      "<color><!-- open comment <Body><background>FF010101</background></Body></color>",
      std::string("<color>\0<Body>", 14),
      // Markup that closes every construct but whose elements do not balance: the file is
      // checked whole before any slot changes.
      "<color><Body><background>FFFF0000</background></Body>",                  // truncated
      "<color><Body><background>FFFF0000</pen></Body></color>",                 // another's end tag
      "<color><Body><background>FFFF0000</background></Body></color><color></color>",  // two roots
      "<Body><background>FFFF0000</background></Body><pen id=\"Line\">FF0000FF</pen>",
      "<color><Body><background>FFFF0000</background></Body></color></color>",  // an end tag too many
      "stray<color><Body><background>FFFF0000</background></Body></color>",     // text outside the root
      "",                                                                       // empty
      "<?xml version=\"1.0\"?>\n<!-- nothing -->\n",                             // no element
      "<color><bitmap path=\"/elsewhere\"/><pen id=\"Line\">FF0000FF</pen>",    // no folder either
  };
  for (const std::string& text : broken) {
    // All the texts are written to the same folder, so without this reset the folder check below
    // would pass on what the previous round left behind.
    scheme().setStyleDirectory("/kept/");
    const std::string path = folder.write("broken.xml", text);
    EXPECT_FALSE(scheme().loadStyleFile(path.c_str())) << text;
    EXPECT_EQ(scheme().getColor(kBackBody), 0xFFFFFFu) << text;
    EXPECT_EQ(scheme().getColor(kPenLine), 0xE2E1E1u) << text;
    // The folder of the path is taken all the same; the file's own "bitmap" is not.
    EXPECT_EQ(scheme().styleDirectory(), fs::path(path).parent_path().string() + "/") << text;
  }
  EXPECT_FALSE(scheme().loadStyleFile("/no/such/folder/style.xml"));
  EXPECT_EQ(scheme().styleDirectory(), "/no/such/folder/");
  EXPECT_FALSE(scheme().loadStyleFile(nullptr));
  EXPECT_EQ(scheme().getColor(kBackBody), 0xFFFFFFu);
}

TEST(ColorScheme, AllFiftySevenSlotsAsPythonsXmlParserReadsTheFile) {
  // The fixture is read from the source tree, both by the loader and, as text, by the Python
  // script, so the two readings of the same bytes can be compared.
  const std::string path = std::string(RYL_SOURCE_DIR) + "/tests/common/controls/fixtures/all_slots.xml";
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/common/controls/references/style_triples.py"),
                           text.str());
  ColorScheme::instance(0);
  ASSERT_TRUE(scheme().loadStyleFile(path.c_str()));
  std::istringstream lines(reference.output);
  std::string kind, key, value, size;
  // Marks the slots the reference has named. The loop at the end then fails if the fixture stops
  // covering one of them, which the value checks alone would not notice.
  std::vector<bool> seen(kSchemeSlotCount, false);
  // Fields are split at blanks, so each line needs all four, a colour's line too, and a face
  // cannot contain a blank; it arrives with underscores that are turned back below.
  while (lines >> kind >> key >> value >> size) {
    int slot = lookupStyleSlot(kind.c_str(), key.c_str());
    // Zero from the lookup is a real answer just for "Header". For another key it means the key is
    // no name, and it is then read as a slot number.
    if (slot == 0 && key != "Header") slot = std::stoi(key);
    // Must stay ahead of the write to seen, which does not check its index.
    ASSERT_LT(slot, kSchemeSlotCount) << kind << " " << key;
    seen[static_cast<std::size_t>(slot)] = true;
    if (kind == "font") {
      std::replace(value.begin(), value.end(), '_', ' ');
      EXPECT_EQ(platform::utf16ToUtf8(scheme().getFont(slot).face), value) << key;
      EXPECT_EQ(scheme().getFont(slot).size, std::stoi(size)) << key;
    } else {
      const auto argb = static_cast<DWORD>(std::stoul(value.substr(0, 8), nullptr, 16));
      EXPECT_EQ(scheme().getColor(slot), argbToColorref(argb)) << kind << " " << key;
    }
  }
  for (int slot = 0; slot < kSchemeSlotCount; ++slot) EXPECT_TRUE(seen[static_cast<std::size_t>(slot)]) << slot;
  scheme().applyBuiltInScheme(0);
}

TEST(ColorScheme, ReadersNeverRaceAStyleFileBeingLoaded) {
  StyleFolder folder;
  ColorScheme::instance(0);
  // Each file also sets a slot far beyond the table, 777 here and 778 in the other, so the loads
  // write there too while the readers look up slots of their own. The body colours have three
  // equal bytes, so they read the same in ARGB and COLORREF order.
  const std::string a = folder.write("a.xml", styleFile("<Body><background>FF0A0A0A</background></Body>"
                                                       "<pen id=\"777\">FF0B0B0B</pen><font id=\"Title\" size=\"9\">A</font>"));
  const std::string b = folder.write("b.xml", styleFile("<Body><background>FF0C0C0C</background></Body>"
                                                       "<pen id=\"778\">FF0D0D0D</pen><font id=\"Title\" size=\"9\">B</font>"));
  std::atomic<bool> stop{false};
  // The readers count their bad values here, and the main thread checks the total once they have
  // all been joined.
  std::atomic<int> oddValues{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop goes on changing it; the flag and
    // the counter are captured by reference because they are shared.
    readers.emplace_back([&, t] {
      while (!stop.load()) {
        const COLORREF body = ColorScheme::instance(-1)->getColor(kBackBody);
        // Three values are legitimate: the colour of either file, and scheme 0's white before the
        // first load is through.
        if (body != 0x0A0A0A && body != 0x0C0C0C && body != 0xFFFFFF) ++oddValues;
        (void)ColorScheme::instance(-1)->getColor(1000 + t);  // a slot nobody set
        // The built-in title font and both files give a face, so an empty one could only come from
        // a read in the middle of an update.
        if (ColorScheme::instance(-1)->getFont(kFontTitle).face.empty()) ++oddValues;
      }
    });
  }
  // Alternating the files makes successive loads change the body colour and the title's face
  // instead of rewriting equal values.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(scheme().loadStyleFile((i % 2 == 0 ? a : b).c_str()));
  // The readers loop until they see this flag, so it has to be set before the joins or those would
  // wait for ever.
  stop = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(oddValues.load(), 0);
  scheme().applyBuiltInScheme(0);
}

}  // namespace
