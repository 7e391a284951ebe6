// The intercom between two plug-in objects through the option "intercom": the object that asks
// for the channel's id listens on it, another object joins it with that id, and the alarm
// effects that the joined object raises reach the listener, whose alarm mask shows them while
// they last. Ids that name no channel are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/plugin_host.h"

namespace {

using pluginhost::Bytes;
using pluginhost::CameraClock;
using pluginhost::Plugin;

const char* const kScript =
    "Line #1 := { Point(16384,0) Point(16384,32768) };\n"
    "//@Task T:2 V:0 I:2 \"Gate\" {\n//[1.a=s1:1;1.b=2;1.c=32;1.d=31;4.a=i:1;]\n"
    "external Event #2 := {CrossedLine #1};\n//@}\n";
constexpr std::uint32_t kBypass = 0x00FB;
constexpr int kEventFrame = 50;
constexpr int kFramesPerSecond = 25;

// A live object in bypass mode with the script.
void setUp(Plugin& p) {
  ASSERT_EQ(p.configureScript(kScript), 0);
  p->setMode(0, kBypass, 0);
}

// One frame end at frame k, with the tags given.
void feedFrame(Plugin& p, int k, const std::vector<Bytes>& tags = {}) {
  std::vector<Bytes> all = {pluginhost::frameInfo(320, 240)};
  all.insert(all.end(), tags.begin(), tags.end());
  p.feed(pluginhost::rtp(static_cast<std::uint16_t>(k), CameraClock::rtpOf(k), true, all), CameraClock::timeOf(k));
}

// The alarm mask that a callback registered now receives.
std::uint32_t maskOf(Plugin& p) {
  p.states.clear();
  p.registerAlarmStates();
  const auto calls = p.states.calls();
  p->registerAlarmStateCallback(nullptr, nullptr);
  return calls.size() == 1 ? calls[0].second : 0xDEADu;
}

// The camera's line event of task 2 in frame k: the publisher, which has an alarm-state callback,
// publishes its alarm effect (one second before to one second after the event) on its channel.
void raiseGateAlarm(Plugin& publisher, int k) {
  feedFrame(publisher, k, {pluginhost::stdEvent1(CameraClock::rtpOf(k), 0x20002, 31)});
}

TEST(PluginIntercom, AlarmEffectsOfAJoinedObjectReachTheListener) {
  Plugin listener, publisher, alone;
  for (Plugin* p : {&listener, &publisher, &alone}) setUp(*p);
  const std::string id = listener.option("intercom");
  ASSERT_EQ(id.size(), 8u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  EXPECT_EQ(publisher->setOption("intercom", id.c_str()), 0);
  publisher.registerAlarmStates();
  raiseGateAlarm(publisher, kEventFrame);
  ASSERT_EQ(publisher.alarms().size(), 1u);

  // Half a second after the event the listener's mask holds state 2; the object without the
  // channel has none; two seconds after, the effect is over.
  const int halfSecond = kEventFrame + kFramesPerSecond / 2;
  feedFrame(listener, halfSecond);
  feedFrame(alone, halfSecond);
  EXPECT_EQ(maskOf(listener), 1u << 1);
  EXPECT_EQ(maskOf(alone), 0u);
  feedFrame(listener, kEventFrame + 2 * kFramesPerSecond);
  EXPECT_EQ(maskOf(listener), 0u);
}

TEST(PluginIntercom, IdsThatNameNoChannelAreRefused) {
  Plugin listener, publisher;
  for (Plugin* p : {&listener, &publisher}) setUp(*p);
  const std::string id = listener.option("intercom");
  ASSERT_EQ(id.size(), 8u);
  // Another id of eight hex digits, one that is no number, one too short, none at all.
  std::string other = id;
  other[7] = other[7] == '0' ? '1' : '0';
  int frame = kEventFrame;
  for (const std::string& bad : {other, std::string("zzzzzzzz"), std::string("12"), std::string("00000000")}) {
    publisher->setOption("intercom", bad.c_str());
    publisher.registerAlarmStates();
    raiseGateAlarm(publisher, frame);
    EXPECT_EQ(publisher.alarms().size(), 1u);
    publisher->registerAlarmStateCallback(nullptr, nullptr);
    feedFrame(listener, frame + 1);
    EXPECT_EQ(maskOf(listener), 0u) << bad;
    frame += 100;
  }
  // The right id still joins.
  EXPECT_EQ(publisher->setOption("intercom", id.c_str()), 0);
  publisher.registerAlarmStates();
  raiseGateAlarm(publisher, frame);
  feedFrame(listener, frame + 1);
  EXPECT_EQ(maskOf(listener), 1u << 1);
}

TEST(PluginIntercom, TheChannelOutlivesTheObjectThatMadeIt) {
  Plugin publisher, listener;
  for (Plugin* p : {&publisher, &listener}) setUp(*p);
  std::string id;
  {
    Plugin maker;
    setUp(maker);
    id = maker.option("intercom");
    ASSERT_EQ(publisher->setOption("intercom", id.c_str()), 0);
  }
  // The maker is gone; the publisher still holds the channel and goes on publishing into it.
  publisher.registerAlarmStates();
  raiseGateAlarm(publisher, kEventFrame);
  EXPECT_EQ(publisher.alarms().size(), 1u);
  // A third object joining by the id gets the channel as long as someone holds it.
  EXPECT_EQ(listener->setOption("intercom", id.c_str()), 0);
}

TEST(PluginIntercom, AChannelGoesWithTheLastObjectThatHoldsIt) {
  // The id that a host passes on is no reference of its own: once every object that held the
  // channel is gone, the channel is freed and its id names nothing.
  std::string id;
  {
    Plugin maker, joiner;
    id = maker.option("intercom");
    ASSERT_EQ(joiner->setOption("intercom", id.c_str()), 0);
    EXPECT_EQ(joiner.option("intercom"), id);
  }
  Plugin late;
  setUp(late);
  EXPECT_EQ(late->setOption("intercom", id.c_str()), -1);
}

}  // namespace
