// The C entry points: the editions and algorithms the library lists, creating and destroying
// plug-in objects, and the symbols that libplugin_ryl.so exports.
#include "plugin_ryl/PluginEntryPoints.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "plugin_ryl/Plugin.h"
#include "plugin_ryl/PluginModule.h"

namespace {

// A null name becomes readable text, because building a u16string from a null pointer is
// undefined.
std::u16string nameOf(const ZamPluginEdition& row) { return row.name != nullptr ? row.name : u"<null>"; }

TEST(PluginEntryPoints, TheEditionListHasEightRowsEndingWithANullName) {
  const ZamPluginEdition* rows = getSupportedPlugins(0);
  ASSERT_NE(rows, nullptr);
  // Eight rows share six names, so the indexes drift apart: row 4 carries names[3] and row 6
  // names[5].
  const std::u16string names[] = {u"Ryl 4.0", u"Ryl 4.5", u"Ryl 5.5", u"Ryl 6.0", u"Ryl 6.1", u"Quick Find"};
  EXPECT_EQ(nameOf(rows[0]), names[0]);
  EXPECT_EQ(rows[0].id, 0x00070001u);
  EXPECT_EQ(nameOf(rows[4]), names[3]);
  EXPECT_EQ(rows[4].id, 0x000A0F03u);
  EXPECT_EQ(rows[5].id, 0x000A0F04u);
  EXPECT_EQ(nameOf(rows[6]), names[5]);
  // The last row still has a nonzero id, so a caller walking the list must stop at the null name
  // and not look for a zero id.
  EXPECT_EQ(rows[7].name, nullptr);
  EXPECT_EQ(rows[7].id, 0x000A0008u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(rows[i].reserved1, 0u);
    EXPECT_EQ(rows[i].reserved2, 0u);
  }
}

TEST(PluginEntryPoints, ASingleIdIsFoundWithoutItsVariantByte) {
  struct Case {
    std::uint32_t id;
    const char16_t* name;  // null: not supported
  };
  // The variant is bits 8 to 15: 0x000A0F03 and 0x000A0003 differ only there and are both found.
  // The other bytes must match, so 0x00080001 is refused.
  const Case cases[] = {
      {0x000A0F03, u"Ryl"}, {0x000A0003, u"Ryl"}, {0x00070001, u"Ryl"}, {0x000D0001, u"Ryl"},
      {0x08000103, u"Quick Find"}, {0x08000F03, u"Quick Find"}, {0x00080001, nullptr},
  };
  for (const Case& c : cases) {
    const ZamPluginEdition* row = getSupportedPlugins(c.id);
    if (c.name == nullptr) {
      EXPECT_EQ(row, nullptr) << std::hex << c.id;
      continue;
    }
    ASSERT_NE(row, nullptr) << std::hex << c.id;
    EXPECT_EQ(nameOf(*row), c.name);
    // The row repeats the id as asked, variant byte included.
    EXPECT_EQ(row->id, c.id);
  }
  // The list afterwards shows its own first row again.
  const ZamPluginEdition* rows = getSupportedPlugins(0);
  // The same id was looked up above under the plain name "Ryl"; the list must give its full name
  // again.
  EXPECT_EQ(nameOf(rows[0]), u"Ryl 4.0");
  EXPECT_EQ(rows[0].id, 0x00070001u);
}

TEST(PluginEntryPoints, TheAlgorithmListEndsWithZero) {
  // The terminating zero is not counted: 17 ids fill indexes 0 to 16, and the zero stands at 17.
  const std::uint32_t* ids = getSupportedAlgorithms();
  std::size_t n = 0;
  while (ids[n] != 0) ++n;
  EXPECT_EQ(n, 17u);
  EXPECT_EQ(ids[0], 0x08000102u);
  EXPECT_EQ(ids[16], 0x00010000u);
}

TEST(PluginEntryPoints, ASearchObjectStartsNoRefreshThreadAndTheLastFolderWins) {
  ZamUiPluginBase* search = createUiPlugin("/tmp/first", "en", nullptr, nullptr);
  // The repaint callback makes the difference: the object created with one gets a refresh thread,
  // the one without does not.
  ZamUiPluginBase* live = createUiPlugin("/tmp/second", "en", [](void*, const ZamRect*) {}, reinterpret_cast<void*>(~std::uintptr_t{0}));
  ASSERT_NE(search, nullptr);
  ASSERT_NE(live, nullptr);
  EXPECT_FALSE(static_cast<Ryl::Plugin*>(search)->hasRefreshThread());
  EXPECT_TRUE(static_cast<Ryl::Plugin*>(live)->hasRefreshThread());
  // The folder belongs to the library and not to an object, so the second creation replaces the
  // first one's value.
  EXPECT_EQ(pluginFolder(), "/tmp/second");
  EXPECT_EQ(std::string(static_cast<Ryl::Plugin*>(live)->ui().installDir().c_str()), "/tmp/second");
  destroyUiPlugin(search);
  destroyUiPlugin(live);
  // Destroying null must be accepted.
  destroyUiPlugin(nullptr);
}

// The library exports the five entry points and the self-calibration record's constructor and
// assignment (the record the self-calibration library exchanges with it), and nothing else.
TEST(PluginEntryPoints, TheLibraryExportsTheEntryPointsAndTheSelfCalibrationRecord) {
  const std::string library = std::string(RYL_BINARY_DIR) + "/src/plugin_ryl/libplugin_ryl.so";
  if (!std::filesystem::exists(library)) GTEST_SKIP() << "libplugin_ryl.so is not built";
  // Lists only the dynamic symbols that the library itself defines, so its imports do not appear.
  // The quotes keep a path with spaces in one piece.
  FILE* nm = popen(("nm -D --defined-only '" + library + "' 2>/dev/null").c_str(), "r");
  ASSERT_NE(nm, nullptr);
  std::set<std::string> symbols;
  char line[512];
  while (std::fgets(line, sizeof line, nm) != nullptr) {
    std::string text(line);
    // The symbol name is the last field of a line. Without a space, npos + 1 wraps to 0 and the
    // whole line is taken.
    const std::size_t space = text.find_last_of(' ');
    std::string name = text.substr(space + 1);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    symbols.insert(name);
  }
  // A nonzero status means that nm failed, and the set would then say nothing about the library.
  ASSERT_EQ(pclose(nm), 0);
  // C1 and C2 are the complete-object and base-object variants of one constructor, so the record
  // accounts for three symbols. The sets must be equal, so an additional export fails the test
  // too.
  const std::set<std::string> expected = {"createUiPlugin", "createUiPluginV2", "destroyUiPlugin",
                                          "getSupportedAlgorithms", "getSupportedPlugins",
                                          "_ZN20CSelfCalibrationDataC1Ev", "_ZN20CSelfCalibrationDataC2Ev",
                                          "_ZN20CSelfCalibrationDataaSERKS_"};
  EXPECT_EQ(symbols, expected);
}

}  // namespace
