// The named options of the plug-in object: what each takes and answers, the option block of a
// configuration, and the alarm entries read back by the host.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/controls/ColorScheme.h"
#include "platform/harness/fake_host_window.h"
#include "support/plugin_blocks.h"
#include "support/plugin_fakes.h"

namespace {

using pluginfakes::noRepaint;
using testbytes::Bytes;

const std::string kDataFolder = std::string(RYL_SOURCE_DIR) + "/tests/plugin_ryl/data";

class PluginOptions : public ::testing::Test {
 protected:
  PluginOptions() : m_plugin("en", noRepaint, nullptr, nullptr, m_parts.make(noRepaint)) {}

  std::string get(const char* name, int capacity = 512) {
    std::string buffer(static_cast<std::size_t>(capacity), 'x');
    const int n = m_plugin.getOption(name, buffer.data(), capacity);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buffer.c_str()))) << name;
    return buffer.c_str();
  }
  // A forensic-search hit queues an entry while an alarm-state callback is registered.
  void queueHit(std::uint32_t objectId, std::array<std::uint8_t, 4> box) {
    const HitReport hit{770558401, 120, 1, 0, 2000, objectId, box[0], box[1], box[2], box[3]};
    m_plugin.onSearchHit(&hit);
  }

  pluginfakes::RecordingParts m_parts;
  Ryl::Plugin m_plugin;
  pluginfakes::AlarmCalls m_calls;
};

TEST_F(PluginOptions, ValuesAreTakenOrRefused) {
  struct Case {
    const char* name;
    const char* value;
    int result;
  };
  const Case cases[] = {
      {"mergemask", "7", -1},       {"mergemask", "0x", -1},     {"mergemask", "0x7", 0},
      {"searchlayer", "x", -1},     {"searchlayer", " 12", 0},   {"popupPosition", "10", -1},
      {"popupPosition", "10|y", -1}, {"popupPosition", "10|20", 0}, {"popupPosition", "-5|20|2", 0},
      {"language", "../../etc", -1}, {"language", "de_DE", 0},     {"propertyPanel", "panel", -1},
      {"noSuchOption", "1", -1},    {"MergeMask", "0x1", -1},    {"configMode", "false", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(m_plugin.setOption(c.name, c.value), c.result) << c.name << " " << c.value;
  EXPECT_EQ(m_plugin.mergeMask(), 7u);
  EXPECT_EQ(m_plugin.searchLayer(), 12);
  EXPECT_EQ(std::string(m_plugin.ui().getLanguage().c_str()), "de_DE");
  EXPECT_EQ(m_plugin.setOption(nullptr, "1"), -1);
}

TEST_F(PluginOptions, TheMergeMaskReadsBackAsEveryPart) {
  ASSERT_EQ(m_plugin.setOption("mergemask", "0x00000002"), 0);
  EXPECT_EQ(get("mergemask"), "0x00000007");
  ASSERT_EQ(m_plugin.setOption("mergenames", ""), 0);
  EXPECT_EQ(m_plugin.mergeMask(), 0u);
  ASSERT_EQ(m_plugin.setOption("mergenames", "Ryl Tasks|Global Settings|Other"), 0);
  EXPECT_EQ(m_plugin.mergeMask(), 6u);
  EXPECT_EQ(get("mergenames"), "Ryl Tasks|Tamper Settings|Global Settings");
}

TEST_F(PluginOptions, FixedTextsAreWrittenWholeOrNotAtAll) {
  EXPECT_EQ(get("propertyPanel"), "<panel><width>315</width><height>480</height></panel>");
  EXPECT_EQ(get("info"), "<info><search layer='3' pre='20' post='20'/></info>");
  EXPECT_EQ(get("propertyPanel", 20), "");
  EXPECT_EQ(get("searchlayer"), "3");
  EXPECT_EQ(get("forensicMode"), "");
  EXPECT_EQ(get("noSuchOption"), "");
  char one[1] = {'x'};
  EXPECT_EQ(m_plugin.getOption("info", one, 1), 0);
  EXPECT_EQ(one[0], '\0');
}

TEST_F(PluginOptions, ListsAreCutAfterTheLastWholePiece) {
  EXPECT_EQ(get("tabnames"), "Tasks|Metadata Generation|Metadata Inspection");
  EXPECT_EQ(get("tabnames", 30), "Tasks|Metadata Generation");
  ASSERT_EQ(m_plugin.setOption("configMode", "no"), 0);
  EXPECT_EQ(get("tabnames"), "Tasks|Metadata Inspection");
  // The search plug-in has only its tasks.
  m_plugin.ui().setAlgorithm(0x08000103);
  EXPECT_EQ(get("tabnames"), "Tasks");
  EXPECT_EQ(get("mergenames"), "");
}

TEST_F(PluginOptions, TheHelpPathIsCutButItsWholeLengthReturned) {
  const std::string path = get("helpPath");
  ASSERT_GT(path.size(), 10u);
  std::string buffer(8, 'x');
  EXPECT_EQ(m_plugin.getOption("helpPath", buffer.data(), 8), static_cast<int>(path.size()));
  EXPECT_EQ(std::string(buffer.c_str()), path.substr(0, 7));
}

TEST_F(PluginOptions, ConvertibleVersionsOrTheAlgorithmItself) {
  m_plugin.ui().setAlgorithm(0x000A0F04);
  const std::string versions = get("canConvertFrom", 4096);
  EXPECT_NE(versions.find("0x000a0301"), std::string::npos);
  EXPECT_NE(versions.find("0x000a0302|"), std::string::npos);
  m_plugin.ui().setAlgorithm(0x12345678);
  EXPECT_EQ(get("canConvertFrom"), "0x12345678");
}

TEST_F(PluginOptions, AShortBufferLeavesTheAlarmEntryQueuedAndAnswersTheLengthItNeeds) {
  m_plugin.registerAlarmStateCallback(pluginfakes::AlarmCalls::record, &m_calls);
  queueHit(0, {0, 0, 0, 0});
  queueHit(77, {10, 20, 30, 40});
  const std::string first =
      "<alarm><start>770558401.120</start><end>770558403.120</end><info>Detect any object</info><id>1</id></alarm>";
  // Too short, by much or by the terminator alone: the buffer stays empty, the answer is the
  // text's length, and the entry waits.
  for (const std::size_t room : {std::size_t{1}, std::size_t{32}, first.size()}) {
    std::vector<char> small(room, 'x');
    EXPECT_EQ(m_plugin.getOption("alarmStateInfo", small.data(), static_cast<int>(room)), static_cast<int>(first.size()));
    EXPECT_EQ(small[0], '\0');
    EXPECT_EQ(m_plugin.alarmQueue().size(), 2u);
  }
  // An entry without object or box gives only start, end, info and id.
  EXPECT_EQ(get("alarmStateInfo"), first);
  EXPECT_EQ(get("alarmStateInfo"),
            "<alarm><start>770558401.120</start><end>770558403.120</end><info>Detect any object</info><id>1</id>"
            "<oid>77</oid><bb><ul x=\"10\" y=\"20\"/><lr x=\"30\" y=\"40\"/></bb></alarm>");
  EXPECT_EQ(get("alarmStateInfo"), "");
}

TEST_F(PluginOptions, ClickReplayAndImageOptionsReachTheirParts) {
  EXPECT_EQ(m_plugin.setOption("clickMode", "true"), 0);
  EXPECT_EQ(m_parts.display->domeMode(), kDomeClickMode);
  EXPECT_EQ(m_plugin.setOption("clickMode", "TRUE"), 0);
  EXPECT_EQ(m_parts.display->domeMode(), 0);
  EXPECT_EQ(m_plugin.setOption("replayMode", "true"), 0);
  EXPECT_TRUE(m_parts.display->isReplay());
  EXPECT_EQ(m_plugin.setOption("imageUrl", "rtsp://camera/stream"), 0);
  EXPECT_EQ(std::string(m_plugin.ui().getImageUrl().c_str()), "rtsp://camera/stream");
  EXPECT_EQ(m_plugin.setOption("stylepath", "/styles/dark.xml"), 0);
  EXPECT_EQ(ColorScheme::instance()->styleDirectory(), "/styles/");
}

TEST_F(PluginOptions, AStyleFileReachesTheInterfaceFonts) {
  const std::string path = testing::TempDir() + "ryl_options_style.xml";
  std::ofstream(path) << "<color><font id=\"Title\" size=\"10\">Tahoma</font>"
                         "<Default><font size=\"7\">Verdana</font></Default></color>";
  ASSERT_EQ(m_plugin.setOption("stylepath", path.c_str()), 0);
  LOGFONTW bold{};
  LOGFONTW normal{};
  m_plugin.ui().getBoldFont()->GetLogFont(&bold);
  m_plugin.ui().getNormalFont()->GetLogFont(&normal);
  EXPECT_EQ(std::u16string(bold.lfFaceName), u"Tahoma");
  EXPECT_EQ(bold.lfHeight, -13);
  EXPECT_EQ(bold.lfWeight, FW_BOLD);
  EXPECT_EQ(std::u16string(normal.lfFaceName), u"Verdana");
  EXPECT_EQ(normal.lfHeight, -9);
  EXPECT_EQ(normal.lfWeight, FW_NORMAL);
  ColorScheme::instance(-1)->applyBuiltInScheme(0);
  std::remove(path.c_str());
}

TEST_F(PluginOptions, TabPagesByNameOrDigit) {
  platform::FakeHostWindow panel;
  ASSERT_EQ(m_plugin.setOption("propertyPanel", std::to_string(platform::handleValue(panel.handle())).c_str()), 0);
  struct Case {
    const char* value;
    std::uint32_t page;
  };
  for (const Case& c : {Case{"2", 2}, Case{"Tasks", 0}, Case{"3", 1}, Case{"Metadata Generation", 2}, Case{"9", 2},
                        Case{"1", 0}}) {
    EXPECT_EQ(m_plugin.setOption("tabpage", c.value), 0);
    EXPECT_EQ(m_plugin.ui().currentPage(), c.page) << c.value;
  }
}

TEST_F(PluginOptions, ASearchTaskByNameRunsAlone) {
  m_plugin.ui().setInstallDir(cstring(kDataFolder.c_str()));
  ASSERT_EQ(m_plugin.configure(0x08000103, nullptr, 0), 0);  // the default search script
  ASSERT_EQ(m_plugin.ui().getSearchTaskCount(), 2);
  EXPECT_EQ(get("searchMode"), "Detect any object|Detect any face");
  const RuleScriptDocument& document = m_plugin.ui().model().document();
  TaskContent first;
  TaskContent second;
  ASSERT_TRUE(m_plugin.ui().setTaskEnabled(2, false));
  ASSERT_EQ(document.getTask(2, second), kScriptOk);
  ASSERT_EQ(second.enabled(), 0);
  EXPECT_EQ(m_plugin.setOption("searchMode", "Detect any face"), 0);
  ASSERT_EQ(document.getTask(1, first), kScriptOk);
  ASSERT_EQ(document.getTask(2, second), kScriptOk);
  EXPECT_EQ(first.enabled(), 0);
  EXPECT_NE(second.enabled(), 0);
  // A task that already runs leaves the others as they are.
  const std::string script = document.scriptText();
  EXPECT_EQ(m_plugin.setOption("searchMode", "Detect any face"), 0);
  EXPECT_EQ(document.scriptText(), script);
  EXPECT_EQ(m_plugin.setOption("searchMode", "no such task"), 0);
  EXPECT_EQ(document.scriptText(), script);
}

TEST_F(PluginOptions, ASearchTaskThatRunsBesideOthersIsLeftRunningAlone) {
  m_plugin.ui().setInstallDir(cstring(kDataFolder.c_str()));
  ASSERT_EQ(m_plugin.configure(0x08000103, nullptr, 0), 0);
  const RuleScriptDocument& document = m_plugin.ui().model().document();
  TaskContent first;
  TaskContent second;
  ASSERT_EQ(document.getTask(1, first), kScriptOk);
  ASSERT_EQ(document.getTask(2, second), kScriptOk);
  ASSERT_TRUE(first.enabled() != 0 && second.enabled() != 0);  // both run after the configuration
  EXPECT_EQ(m_plugin.setOption("searchMode", "Detect any object"), 0);
  ASSERT_EQ(document.getTask(1, first), kScriptOk);
  ASSERT_EQ(document.getTask(2, second), kScriptOk);
  EXPECT_NE(first.enabled(), 0);
  EXPECT_EQ(second.enabled(), 0);
}

TEST_F(PluginOptions, AnEmptySearchConfigurationGivesTheForensicSearchTheInstalledScript) {
  m_plugin.ui().setInstallDir(cstring(kDataFolder.c_str()));
  ASSERT_EQ(m_plugin.configure(0x08000103, nullptr, 0), 0);
  // The block handed back, and the rule-script part from which a forensic search is configured,
  // both hold the installed script with its two tasks.
  Bytes handedBack(8112);
  unsigned length = 0;
  m_plugin.getCurrentConfiguration(reinterpret_cast<char*>(handedBack.data()), 8112, &length);
  handedBack.resize(length);
  const std::string text(handedBack.begin(), handedBack.end());
  EXPECT_NE(text.find("Detect any face"), std::string::npos);
  const std::uint8_t* rules = m_plugin.ui().model().containerBlock(C_ZAMSplitConfig::kRuleScript, false);
  EXPECT_EQ(Bytes(rules, rules + length), handedBack);
  EXPECT_EQ(m_plugin.setOption("forensicMode", "true"), 0);
  EXPECT_TRUE(m_plugin.hasForensicSearch());
}

TEST_F(PluginOptions, ASearchLayerTakesOneSignAtMost) {
  struct Case {
    const char* value;
    int result;
    std::int32_t layer;
  };
  for (const Case& c : {Case{"+-5", -1, 3}, Case{"-+5", -1, 3}, Case{"++5", -1, 3}, Case{"-5", 0, -5}, Case{"+6", 0, 6},
                        Case{" +7", 0, 7}}) {
    EXPECT_EQ(m_plugin.setOption("searchlayer", c.value), c.result) << c.value;
    EXPECT_EQ(m_plugin.searchLayer(), c.layer) << c.value;
    ASSERT_EQ(m_plugin.setOption("searchlayer", "3"), 0);
  }
}

TEST_F(PluginOptions, AConfigurationBlockCannotSetHostOnlyOptions) {
  const std::string styleBefore = ColorScheme::instance()->styleDirectory();
  const Bytes options = pluginblocks::optionsBlock({
      {"intercom", "00000001"},
      {"propertyPanel", "1"},
      {"stylepath", "/elsewhere/style.xml"},
      {"language", "xx"},
      {"forensicMode", "true"},
      {"mergemask", "0x00000004"},
      {"searchlayer", "9"},
  });
  const Bytes block = pluginblocks::compound(0x000A0F04, pluginblocks::kSampleFieldScript, options);
  ASSERT_EQ(m_plugin.configure(0x000A0F04, block.data(), static_cast<int>(block.size())), 0);
  EXPECT_EQ(m_plugin.mergeMask(), 4u);
  EXPECT_EQ(m_plugin.searchLayer(), 9);
  EXPECT_EQ(m_plugin.intercom(), nullptr);
  EXPECT_EQ(m_plugin.ui().panelParent(), nullptr);
  EXPECT_EQ(ColorScheme::instance()->styleDirectory(), styleBefore);
  EXPECT_EQ(std::string(m_plugin.ui().getLanguage().c_str()), "en");
  EXPECT_FALSE(m_plugin.hasForensicSearch());
  EXPECT_EQ(get("forensicMode"), "");
}

}  // namespace
