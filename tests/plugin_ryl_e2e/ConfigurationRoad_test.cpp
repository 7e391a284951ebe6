// The configuration road through the exported entry points: the entry points' lists, a block
// handed to one object comes back from getCurrentConfiguration and configures another object
// alike, a refused script leaves the previous configuration in force, and options inside a
// block are allow-listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/plugin_host.h"
#include "support/sample_scene_alarms.h"

namespace {

using pluginhost::Bytes;
using pluginhost::Plugin;

std::u16string text16(const char16_t* s) { return s == nullptr ? std::u16string() : std::u16string(s); }

TEST(PluginEntryPoints, ListTheAlgorithmsAndEditions) {
  const std::uint32_t* algorithms = getSupportedAlgorithms();
  ASSERT_NE(algorithms, nullptr);
  std::vector<std::uint32_t> ids;
  for (const std::uint32_t* a = algorithms; *a != 0; ++a) ids.push_back(*a);
  ASSERT_EQ(ids.size(), 17u);
  EXPECT_EQ(ids.front(), 0x08000102u);
  EXPECT_EQ(ids.back(), 0x00010000u);

  const ZamPluginEdition* rows = getSupportedPlugins(0);
  ASSERT_NE(rows, nullptr);
  int count = 0;
  while (rows[count].name != nullptr) ++count;
  EXPECT_EQ(count, 7);
  EXPECT_EQ(text16(rows[0].name), u"Ryl 4.0");
  EXPECT_EQ(rows[4].id, 0x000A0F03u);
  EXPECT_EQ(rows[5].id, 0x000A0F04u);

  const ZamPluginEdition* ryl61 = getSupportedPlugins(0x000A0F04);
  ASSERT_NE(ryl61, nullptr);
  EXPECT_EQ(text16(ryl61->name), u"Ryl");
  EXPECT_EQ(ryl61->id, 0x000A0F04u);
  EXPECT_EQ(getSupportedPlugins(0x00080001), nullptr);
  destroyUiPlugin(nullptr);
}

TEST(PluginConfiguration, ABlockComesBackAndConfiguresAnotherObjectAlike) {
  const std::string script = samplealarms::bundledScript();
  Plugin first;
  ASSERT_EQ(first.configureScript(script), 0);
  std::uint32_t algorithm = 0;
  const Bytes block = first.configuration(&algorithm);
  EXPECT_EQ(algorithm, pluginhost::kAlgorithm);
  ASSERT_GT(block.size(), script.size());

  // The rule-script block carries the script as it was given.
  std::string returnedScript;
  for (const Bytes& nested : pluginhost::nestedBlocks(block))
    if ((pluginhost::versionOf(nested) & 0xFFFF0000u) == 0x08000000u) returnedScript = pluginhost::scriptOf(nested);
  EXPECT_EQ(returnedScript, script);

  Plugin second;
  ASSERT_EQ(second->configure(algorithm, block.data(), static_cast<int>(block.size())), 0);
  EXPECT_EQ(second.configuration(), block);
  // Configured again with its own block, an object gives the same block back.
  ASSERT_EQ(first->configure(0, block.data(), static_cast<int>(block.size())), 0);
  EXPECT_EQ(first.configuration(), block);
}

TEST(PluginConfiguration, ARefusedScriptLeavesThePreviousConfigurationInForce) {
  const std::string script = samplealarms::bundledScript();
  Plugin plugin;
  ASSERT_EQ(plugin.configureScript(script), 0);
  const Bytes before = plugin.configuration();
  for (const std::string& broken : {
           std::string("external Event #1 := EnteredField #7;\n"),  // a field that is not there
           std::string("Field #1 := { Point(1,1) Point(2,2) Point(3,1) }\n"),  // no semicolon
           std::string("external Event #1 := ;\n"),
       }) {
    EXPECT_EQ(plugin.configureScript(broken), -1) << broken;
    EXPECT_EQ(plugin.configuration(), before) << broken;
  }
  // Missing, short and unconvertible blocks are refused as well.
  const Bytes tiny = {0, 0, 0};
  EXPECT_EQ(plugin->configure(0, nullptr, 100), -1);
  EXPECT_EQ(plugin->configure(0, tiny.data(), static_cast<int>(tiny.size())), -1);
  EXPECT_EQ(plugin.configuration(), before);

  // getCurrentConfiguration refuses no buffer or no room, and reports a block that does not fit
  // as length 0.
  char small[16];
  unsigned length = 77;
  EXPECT_EQ(plugin->getCurrentConfiguration(nullptr, 100, &length), 0u);
  EXPECT_EQ(plugin->getCurrentConfiguration(small, 0, &length), 0u);
  EXPECT_EQ(length, 77u);
  EXPECT_EQ(plugin->getCurrentConfiguration(small, sizeof small, &length), pluginhost::kAlgorithm);
  EXPECT_EQ(length, 0u);
}

// An options block (family 0x0400) with tag-50 entries: a name and a value, each ended by a zero.
Bytes optionsBlock(const std::vector<std::pair<std::string, std::string>>& options) {
  std::vector<std::pair<std::uint16_t, Bytes>> entries;
  for (const auto& [name, value] : options) {
    const std::string payload = name + '\0' + value + '\0';
    entries.emplace_back(50, Bytes(payload.begin(), payload.end()));
  }
  return pluginhost::block(0x04000001, entries);
}

TEST(PluginConfiguration, OptionsInsideABlockAreAllowListed) {
  const std::string script = samplealarms::bundledScript();
  const Bytes withScript = pluginhost::scriptBlock(script);
  const std::vector<Bytes> parts = pluginhost::nestedBlocks(withScript);
  ASSERT_EQ(parts.size(), 2u);
  Plugin other;
  const std::string handle = other.option("intercom");
  ASSERT_EQ(handle.size(), 8u);
  const Bytes options = optionsBlock({{"searchlayer", "5"},
                                      {"forensicMode", "true"},
                                      {"intercom", handle},
                                      {"language", "../../../etc"},
                                      {"stylepath", "/etc/passwd"},
                                      {"propertyPanel", "1234"}});
  const Bytes block = pluginhost::block(
      pluginhost::kAlgorithm, {pluginhost::nested(parts[0]), pluginhost::nested(parts[1]), pluginhost::nested(options)});
  Plugin plugin;
  ASSERT_EQ(plugin->configure(pluginhost::kAlgorithm, block.data(), static_cast<int>(block.size())), 0);
  EXPECT_EQ(plugin.option("searchlayer"), "5");
  // A block cannot start a forensic search nor join another object's intercom channel: the
  // object makes a channel of its own when asked for one.
  EXPECT_EQ(plugin.option("forensicMode"), "");
  EXPECT_NE(plugin.option("intercom"), handle);
}

}  // namespace
