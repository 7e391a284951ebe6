// A forensic search through the exported entry points: a search object configured with task
// scripts is switched to the option "forensicMode", fed the packets of a condensed recording and
// ended with an empty packet; its hits come out as alarm entries with the object and its box,
// exactly those that the recorded scene's geometry gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "support/plugin_host.h"
#include "support/search_sample_hits.h"

namespace {

using pluginhost::Bytes;
using pluginhost::Plugin;

// The packets of a raw packet file (big-endian u16 length, then the packet).
std::vector<Bytes> readRawPackets(const std::string& path) {
  const std::string file = samplealarms::readText(path);
  std::vector<Bytes> out;
  for (std::size_t at = 0; at + 2 <= file.size();) {
    const std::size_t n = static_cast<std::uint8_t>(file[at]) << 8 | static_cast<std::uint8_t>(file[at + 1]);
    if (at + 2 + n > file.size()) break;
    out.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at + 2), file.begin() + static_cast<std::ptrdiff_t>(at + 2 + n));
    at += 2 + n;
  }
  return out;
}

struct Entry {
  std::string start, end, name;
  std::uint32_t task = 0, objectId = 0;
  int left = -1, top = -1, right = -1, bottom = -1;
  bool operator<(const Entry& o) const { return std::tie(task, objectId, start) < std::tie(o.task, o.objectId, o.start); }
};

bool parse(const std::string& text, Entry& e) {
  static const std::regex form(
      R"re(<alarm><start>([0-9.]+)</start><end>([0-9.]+)</end><info>([^<]*)</info><id>([0-9]+)</id><oid>([0-9]+)</oid>)re"
      R"re(<bb><ul x="([0-9]+)" y="([0-9]+)"/><lr x="([0-9]+)" y="([0-9]+)"/></bb></alarm>)re");
  std::smatch m;
  if (!std::regex_match(text, m, form)) return false;
  e = {m[1], m[2], m[3], static_cast<std::uint32_t>(std::stoul(m[4])), static_cast<std::uint32_t>(std::stoul(m[5])),
       std::stoi(m[6]), std::stoi(m[7]), std::stoi(m[8]), std::stoi(m[9])};
  return true;
}

TEST(PluginForensicSearch, HitsOfTheRecordingComeOutAsAlarmEntries) {
  const searchhits::Scene scene = searchhits::readScene();
  ASSERT_FALSE(scene.objects.empty());
  const std::string script = samplealarms::readText(searchhits::kTasks);
  std::vector<searchhits::Hit> expected = searchhits::expectedHits(scene, samplealarms::geometryOf(script));
  ASSERT_GE(std::count_if(expected.begin(), expected.end(), [](auto& h) { return h.task == 1; }), 3);
  ASSERT_GE(std::count_if(expected.begin(), expected.end(), [](auto& h) { return h.task == 2; }), 2);

  Plugin search(false);
  search.registerAlarmStates();
  ASSERT_EQ(search.configureScript(script), 0);
  ASSERT_EQ(search->setOption("forensicMode", "true"), 0);
  EXPECT_EQ(search.option("forensicMode"), "true");
  search->setMode(0, 0x00FF, 0);
  const std::vector<Bytes> packets = readRawPackets(searchhits::kRecording);
  ASSERT_GE(packets.size(), 3u);
  std::vector<std::string> texts;
  for (const Bytes& p : packets) {
    search.feed(p, 0);
    for (const std::string& t : search.alarms()) texts.push_back(t);
  }
  search.endStream(packets.back(), 0);
  for (const std::string& t : search.alarms()) texts.push_back(t);
  EXPECT_EQ(search.option("forensicMode"), "");  // the empty packet ended the search and its mode

  std::vector<Entry> entries;
  for (const std::string& t : texts) {
    Entry e;
    ASSERT_TRUE(parse(t, e)) << t;
    entries.push_back(e);
  }
  std::sort(entries.begin(), entries.end());
  std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) {
    return std::tie(a.task, a.objectId, a.beginFrame) < std::tie(b.task, b.objectId, b.beginFrame);
  });
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const searchhits::Hit& h = expected[i];
    const Entry& e = entries[i];
    const auto [start, end] = searchhits::entryTimes(scene, h);
    EXPECT_EQ(e.task, h.task);
    EXPECT_EQ(e.objectId, h.objectId);
    EXPECT_EQ(e.start, start) << "object " << h.objectId << " task " << h.task;
    EXPECT_EQ(e.end, end) << "object " << h.objectId << " task " << h.task;
    EXPECT_EQ(e.name, samplealarms::taskName(script, h.task));
    // The box (in 1/255 of the image) holds the object's position where the hit begins.
    const searchhits::SceneObject& o = *std::find_if(scene.objects.begin(), scene.objects.end(),
                                                     [&](auto& x) { return x.id == h.objectId; });
    const int x = searchhits::Scene::x(o, h.beginFrame) * 255 / scene.width, y = o.y0 * 255 / scene.height;
    EXPECT_LE(e.left, x);
    EXPECT_GE(e.right, x);
    EXPECT_LE(e.top, y);
    EXPECT_GE(e.bottom, y);
  }
  // Two alarm-state calls per hit, after the one at registration.
  EXPECT_EQ(search.states.calls().size(), 1 + 2 * texts.size());
}

}  // namespace
