// The alarm and counter effects of the plug-in object: the alarm mask, task alarms over frames,
// standard events, the counters it publishes and the forensic-search hits, with the entries and
// callback calls that the host gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "support/plugin_blocks.h"
#include "support/plugin_fakes.h"

namespace {

using namespace pluginblocks;
using pluginfakes::AlarmCalls;
using pluginfakes::feed;
using pluginfakes::noRepaint;
using testbytes::Bytes;

constexpr Time64 kSecond = 90000;
constexpr Time64 kStart = Time64{1} << 40;
constexpr std::uint32_t kRtpStart = 1000000;

const char* const kSimpleStateScript =
    "Resolution := { Min(0,0) Max(640,480) };\n"
    "//@Task T:2 V:0 I:1 \"Crowd in field\" {\n"
    "Field #1 := { Point(0,0) Point(640,0) Point(640,480) Point(0,480) };\n"
    "external SimpleState #1 := ObjectsInField #1 within (2, *);\n"
    "//@}";
const char* const kTypeThreeScript =
    "Resolution := { Min(0,0) Max(640,480) };\n"
    "//@Task T:3 V:0 I:1 \"Not reported\" {\n"
    "Field #1 := { Point(0,0) Point(640,0) Point(640,480) Point(0,480) };\n"
    "external Event #1 := EnteredField #1;\n"
    "//@}";

class PluginEffects : public ::testing::Test {
 protected:
  PluginEffects() : m_plugin("en", noRepaint, nullptr, nullptr, m_parts.make(noRepaint)) {}

  void configure(const char* script) {
    const Bytes block = compound(0x000A0F04, script);
    ASSERT_EQ(m_plugin.configure(0x000A0F04, block.data(), static_cast<int>(block.size())), 0);
    m_plugin.setMode(0, 0x00FB, 0);
  }
  void withCallback() { m_plugin.registerAlarmStateCallback(AlarmCalls::record, &m_calls); }
  // Frame n: its packet at host time kStart + n seconds (RTP time kRtpStart + n seconds).
  void frame(int n, const Bytes& tags) {
    Bytes all = frameInfo(0, 176, 144);
    testbytes::append(all, tags);
    feed(m_plugin, rtpPacket(m_sequence++, rtpAt(n), true, all), timeAt(n));
  }
  // The same frame from a host that passes the bare RTP time; the stream's SyncInfo tag ties
  // the RTP clock to kStart.
  void bareFrame(int n, const Bytes& tags) {
    Bytes all = frameInfo(0, 176, 144);
    testbytes::append(all, syncInfo(kRtpStart, kStart));
    testbytes::append(all, tags);
    feed(m_plugin, rtpPacket(m_sequence++, rtpAt(n), true, all), rtpAt(n));
  }
  static Time64 timeAt(int n) { return kStart + static_cast<Time64>(n) * kSecond; }
  static std::uint32_t rtpAt(int n) { return kRtpStart + static_cast<std::uint32_t>(n) * 90000; }
  std::vector<std::string> entries() {
    std::vector<std::string> out;
    char text[512];
    while (m_plugin.getOption("alarmStateInfo", text, sizeof text) > 0) out.emplace_back(text);
    return out;
  }
  // The listener hears what this object publishes on a channel of the listener's.
  void listenOn(Ryl::Plugin& listener) {
    char handle[16];
    listener.getOption("intercom", handle, sizeof handle);
    ASSERT_EQ(m_plugin.setOption("intercom", handle), 0);
  }
  // The counter records (id, value, begin, end) in the listener's history, each once.
  using Record = std::tuple<std::uint32_t, std::uint32_t, Time64, Time64>;
  static std::vector<Record> publishedCounters(Ryl::Plugin& listener) {
    std::vector<Record> out;
    for (const auto& entry : listener.effectHistory().entries())
      for (const Effect* e : entry.effects)
        if (const EffectCounter* c = e->asCounter()) out.emplace_back(c->getCounterId(), c->counterValue(), c->begin(), c->end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }
  std::size_t colourEffects(std::uint8_t level) {
    std::size_t n = 0;
    for (const auto& entry : m_plugin.effectHistory().entries())
      for (const Effect* e : entry.effects) n += e->asObjColor() != nullptr && e->level() == level;
    return n;
  }

  pluginfakes::RecordingParts m_parts;
  Ryl::Plugin m_plugin;
  AlarmCalls m_calls;
  std::uint16_t m_sequence = 0;
};

TEST_F(PluginEffects, ASimpleStateOverTwoFramesIsOneTaskAlarmReportedAtTheThird) {
  configure(kSimpleStateScript);
  withCallback();
  frame(1, eventState(0x1));
  frame(2, eventState(0x1));
  EXPECT_EQ(m_calls.calls.size(), 1u);  // only the registration so far
  frame(3, eventState(0x0));
  ASSERT_EQ(m_calls.calls.size(), 3u);
  EXPECT_EQ(m_calls.calls[1].time(), timeAt(1));
  EXPECT_EQ(m_calls.calls[1].state, 1u);
  EXPECT_EQ(m_calls.calls[2].time(), timeAt(2));
  EXPECT_EQ(m_calls.calls[2].state, 0u);
  const auto queued = entries();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_NE(queued[0].find("<info>Crowd in field</info><id>1</id>"), std::string::npos);
  EXPECT_EQ(queued[0].find("<oid>"), std::string::npos);
}

TEST_F(PluginEffects, AStateThatAnObjectReportsIsNoTaskAlarm) {
  configure(kSimpleStateScript);
  withCallback();
  Bytes tags = eventState(0x1);
  testbytes::append(tags, objectState(44, 0x1));
  frame(1, tags);
  frame(2, tags);
  frame(3, eventState(0x0));
  EXPECT_EQ(m_calls.calls.size(), 1u);
  EXPECT_TRUE(entries().empty());
}

TEST_F(PluginEffects, TheAlarmMaskIsHandedOnOncePerChange) {
  configure(kSimpleStateScript);
  frame(1, eventState(0x3));
  frame(2, eventState(0x3));
  frame(3, eventState(0x0));
  EXPECT_EQ(m_parts.editor->alarmStates, (std::vector<std::uint16_t>{3, 0}));
  EXPECT_EQ(m_plugin.lastAlarmMask(), 0u);
  EXPECT_TRUE(m_plugin.ui().isTaskAlarmed(1));  // its flash goes on
  // A search object never changes it.
  Ryl::Plugin search("en", nullptr, nullptr, nullptr);
  search.setMode(0, 0x00FB, 0);
  feed(search, rtpPacket(0, 100, true, eventState(0x3)), timeAt(1));
  EXPECT_EQ(search.lastAlarmMask(), 0u);
}

TEST_F(PluginEffects, AStandardEventGetsALeadInOnlyWhenItLiesMoreThanASecondBack) {
  configure(pluginblocks::kSampleFieldScript);
  // Half a second before the packet's time: the alarm alone.
  frame(10, stdEvent1(rtpAt(10) - 45000, 0x20001, 5));
  EXPECT_EQ(colourEffects(2), 1u);
  EXPECT_EQ(colourEffects(1), 0u);
  // Three seconds before: the way into the alarm too.
  frame(20, stdEvent1(rtpAt(20) - 3 * 90000, 0x20001, 6));
  EXPECT_EQ(colourEffects(2), 2u);
  EXPECT_EQ(colourEffects(1), 1u);
  EXPECT_TRUE(entries().empty());  // nobody asked for entries
  // The alarm effect lights the task in the mask while it lasts.
  EXPECT_EQ(m_plugin.lastAlarmMask(), 0x1u);
}

TEST_F(PluginEffects, StandardEventsOfReportedTasksGiveEntriesAndCallbackPairs) {
  configure(pluginblocks::kSampleFieldScript);
  withCallback();
  frame(10, stdEvent1(rtpAt(10) - 45000, 0x20001, 5));
  frame(11, stdEvent2(rtpAt(11), 0x20001));
  ASSERT_EQ(m_calls.calls.size(), 5u);
  EXPECT_EQ(m_calls.calls[1].time(), timeAt(10) - 45000);
  EXPECT_EQ(m_calls.calls[2].time(), timeAt(10));
  EXPECT_EQ(m_calls.calls[3].time(), timeAt(11));
  EXPECT_EQ(m_parts.editor->triggered, (std::vector<std::uint16_t>{1}));
  const auto queued = entries();
  ASSERT_EQ(queued.size(), 2u);
  // The begin half a second before the end; each entry built whole.
  EXPECT_NE(queued[0].find("<info>Middle band</info><id>1</id></alarm>"), std::string::npos);
  // Tasks of other types are not reported.
  configure(kTypeThreeScript);
  frame(20, stdEvent1(rtpAt(20), 0x20001, 5));
  EXPECT_EQ(m_calls.calls.size(), 5u);
  EXPECT_TRUE(entries().empty());
}

TEST_F(PluginEffects, CountersArePublishedWithTheTimeTheyHeldTheirValue) {
  configure(pluginblocks::kSampleFieldScript);
  withCallback();
  Ryl::Plugin listener("en", noRepaint, nullptr, nullptr);
  listenOn(listener);
  const auto published = [&] { return publishedCounters(listener); };
  frame(1, counterValues({{3, 10}}));
  frame(2, counterValues({{3, 10}}));
  EXPECT_TRUE(published().empty());
  frame(4, counterValues({{3, 11}}));
  EXPECT_EQ(published(), (std::vector<Record>{{3, 10, timeAt(1), timeAt(4)}}));
  // The end of the recording (an empty packet on the rule engine's road) publishes every counter
  // with its value.
  m_plugin.setMode(0, 0x0075, 0);
  feed(m_plugin, rtpPacket(m_sequence++, rtpAt(6), false), timeAt(6));
  EXPECT_EQ(published(), (std::vector<Record>{{3, 10, timeAt(1), timeAt(4)}, {3, 11, timeAt(4), timeAt(6)}}));
}

TEST_F(PluginEffects, WithBareHostTimesTheHistoryAndCanvasRunOnTheEffectsClock) {
  configure(pluginblocks::kSampleFieldScript);
  bareFrame(10, stdEvent1(rtpAt(10) - 45000, 0x20001, 5));
  EXPECT_EQ(m_plugin.effectHistory().currentTime(), timeAt(10));
  EXPECT_EQ(m_parts.canvas->currentTime(), timeAt(10));
  // The alarm effect lights the task while it lasts (one second each side of the frame).
  EXPECT_EQ(m_plugin.lastAlarmMask(), 0x1u);
  bareFrame(11, {});
  EXPECT_EQ(m_plugin.lastAlarmMask(), 0x0u);
  // An hour later what ended is pruned: the history stays bounded.
  ASSERT_EQ(colourEffects(2), 1u);
  bareFrame(3700, {});
  EXPECT_EQ(colourEffects(2), 0u);
}

TEST_F(PluginEffects, WithBareHostTimesCountersArePublishedOnTheEffectsClock) {
  configure(pluginblocks::kSampleFieldScript);
  withCallback();
  Ryl::Plugin listener("en", noRepaint, nullptr, nullptr);
  listenOn(listener);
  const auto published = [&] { return publishedCounters(listener); };
  bareFrame(1, counterValues({{3, 10}}));
  bareFrame(4, counterValues({{3, 11}}));
  EXPECT_EQ(published(), (std::vector<Record>{{3, 10, timeAt(1), timeAt(4)}}));
  // The empty packet that ends the recording carries no SyncInfo; its bare time is converted
  // all the same, so the last record ends after it begins.
  m_plugin.setMode(0, 0x0075, 0);
  feed(m_plugin, rtpPacket(m_sequence++, rtpAt(6), false), rtpAt(6));
  EXPECT_EQ(published(), (std::vector<Record>{{3, 10, timeAt(1), timeAt(4)}, {3, 11, timeAt(4), timeAt(6)}}));
}

TEST_F(PluginEffects, AnEventStampedAfterItsPacketGivesAnEntryThatEndsWhereItBegins) {
  configure(pluginblocks::kSampleFieldScript);
  withCallback();
  frame(10, stdEvent1(rtpAt(10) + 45000, 0x20001, 5));
  ASSERT_EQ(m_calls.calls.size(), 3u);
  EXPECT_EQ(m_calls.calls[1].time(), timeAt(10) + 45000);
  EXPECT_EQ(m_calls.calls[2].time(), timeAt(10) + 45000);
  const auto queued = entries();
  ASSERT_EQ(queued.size(), 1u);
  const std::size_t start = queued[0].find("<start>") + 7;
  const std::size_t end = queued[0].find("<end>") + 5;
  EXPECT_EQ(queued[0].substr(start, queued[0].find('<', start) - start), queued[0].substr(end, queued[0].find('<', end) - end));
}

TEST_F(PluginEffects, SearchHitsBecomeEntriesWithTheirObjectAndBox) {
  const HitReport hit{770558401, 120, 1, 0, 0, 99, 1, 2, 3, 4};
  m_plugin.onSearchHit(&hit);
  EXPECT_EQ(m_plugin.alarmQueue().size(), 0u);  // nobody registered
  withCallback();
  m_plugin.onSearchHit(&hit);
  const HitReport unknownTask{770558402, 0, 9, 0, 1500, 0, 0, 0, 0, 0};
  m_plugin.onSearchHit(&unknownTask);
  ASSERT_EQ(m_calls.calls.size(), 5u);
  EXPECT_EQ(m_calls.calls[1].time(), m_calls.calls[2].time());  // duration 0
  EXPECT_EQ(m_calls.calls[1].time(), (770558401ull * 1000 + 120) * 90);
  EXPECT_EQ(m_calls.calls[4].time() - m_calls.calls[3].time(), 1500u * 90);
  const auto queued = entries();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0],
            "<alarm><start>770558401.120</start><end>770558401.120</end><info>Detect any object</info><id>1</id>"
            "<oid>99</oid><bb><ul x=\"1\" y=\"2\"/><lr x=\"3\" y=\"4\"/></bb></alarm>");
  EXPECT_EQ(queued[1], "<alarm><start>770558402.000</start><end>770558403.500</end><info></info><id>9</id></alarm>");
}

}  // namespace
