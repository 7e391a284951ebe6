// The intercom between plug-in objects through the option "intercom": the channel is named by
// its registered handle, unknown handles are refused, and effects published by one object reach
// the effect history of the other.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "plugin_ryl/EffectFormat.h"
#include "support/plugin_blocks.h"
#include "support/plugin_fakes.h"

namespace {

using pluginblocks::counterValues;
using pluginblocks::rtpPacket;
using pluginfakes::feed;
using pluginfakes::noRepaint;
using testbytes::Bytes;

std::string intercomOf(Ryl::Plugin& plugin) {
  char text[16];
  plugin.getOption("intercom", text, sizeof text);
  return text;
}

std::int32_t referencesOf(Ryl::Plugin& plugin) {
  return static_cast<PluginComObject*>(plugin.intercom())->referenceCount();
}


// One second of stream time with an absolute part.
constexpr Time64 kSecond = 90000;
constexpr Time64 kStart = Time64{1} << 40;

TEST(PluginIntercom, TheHandleNamesTheChannelAndEachHolderKeepsItsOwnReference) {
  auto creator = std::make_unique<Ryl::Plugin>("en", noRepaint, nullptr, nullptr);
  const std::string text = intercomOf(*creator);
  ASSERT_EQ(text.size(), 8u);
  EXPECT_EQ(intercomOf(*creator), text);  // the same channel, no reference handed out
  EXPECT_EQ(referencesOf(*creator), 1);
  {
    Ryl::Plugin receiver("en", noRepaint, nullptr, nullptr);
    ASSERT_EQ(receiver.setOption("intercom", text.c_str()), 0);
    EXPECT_EQ(referencesOf(*creator), 2);
  }
  EXPECT_EQ(referencesOf(*creator), 1);
  creator.reset();
  // The channel went with its last holder: its handle names nothing any more.
  Ryl::Plugin late("en", noRepaint, nullptr, nullptr);
  EXPECT_EQ(late.setOption("intercom", text.c_str()), -1);
  EXPECT_EQ(late.intercom(), nullptr);
}

TEST(PluginIntercom, UnknownOrShortHandlesLeaveNoChannel) {
  Ryl::Plugin listener("en", noRepaint, nullptr, nullptr);
  Ryl::Plugin other("en", noRepaint, nullptr, nullptr);
  const std::string text = intercomOf(listener);
  ASSERT_EQ(other.setOption("intercom", text.c_str()), 0);
  ASSERT_NE(other.intercom(), nullptr);
  struct Case {
    const char* value;
    int result;
  };
  // Each releases the channel held before and holds none afterwards.
  for (const Case& c : {Case{"12", 0}, Case{"zzzzzzzz", -1}, Case{"7fffffff", -1}, Case{"", 0}}) {
    ASSERT_EQ(other.setOption("intercom", text.c_str()), 0);
    EXPECT_EQ(other.setOption("intercom", c.value), c.result) << c.value;
    EXPECT_EQ(other.intercom(), nullptr) << c.value;
  }
  // Only the listener's own reference is left.
  EXPECT_EQ(referencesOf(listener), 1);
}

TEST(PluginIntercom, APublisherResetsTheListenerAndSharesItsCounters) {
  Ryl::Plugin listener("en", noRepaint, nullptr, nullptr);
  Ryl::Plugin publisher("en", noRepaint, nullptr, nullptr);
  // An effect the listener holds before the publisher attaches.
  EffectCounter old(kStart, kStart + kSecond, 5, 1);
  std::uint8_t record[kEffectRecordMaxSize];
  ASSERT_GT(writeEffectRecord(old, record, sizeof record), 0u);
  listener.setConfigTags(record);
  ASSERT_EQ(listener.effectHistory().ownedCount(), 1u);
  ASSERT_EQ(publisher.setOption("intercom", intercomOf(listener).c_str()), 0);
  EXPECT_EQ(listener.effectHistory().ownedCount(), 0u);  // the reset record cleared it
  // The publisher's counters change while it reports to a host.
  pluginfakes::AlarmCalls calls;
  publisher.registerAlarmStateCallback(pluginfakes::AlarmCalls::record, &calls);
  publisher.setMode(0, 0x00FB, 0);
  feed(publisher, rtpPacket(0, 100, true, counterValues({{3, 10}})), kStart);
  feed(publisher, rtpPacket(1, 100, true, counterValues({{3, 11}})), kStart + kSecond);
  EXPECT_TRUE(listener.countersFromIntercom());
  const auto& entries = listener.effectHistory().entries();
  ASSERT_FALSE(entries.empty());
  const Effect* shared = entries.front().effects.front();
  ASSERT_NE(shared->asCounter(), nullptr);
  EXPECT_EQ(shared->asCounter()->getCounterId(), 3u);
  EXPECT_EQ(shared->asCounter()->counterValue(), 10u);  // the old value over the time it held
}

TEST(PluginIntercom, AnObjectThatLeftItsChannelIsNeverNotifiedAgain) {
  Ryl::Plugin publisher("en", noRepaint, nullptr, nullptr);
  pluginfakes::AlarmCalls calls;
  publisher.registerAlarmStateCallback(pluginfakes::AlarmCalls::record, &calls);
  publisher.setMode(0, 0x00FB, 0);
  {
    auto listener = std::make_unique<Ryl::Plugin>("en", noRepaint, nullptr, nullptr);
    ASSERT_EQ(publisher.setOption("intercom", intercomOf(*listener).c_str()), 0);
    // The listener moves to a channel of its own; the old one must no longer call it.
    auto second = std::make_unique<Ryl::Plugin>("en", noRepaint, nullptr, nullptr);
    ASSERT_EQ(listener->setOption("intercom", intercomOf(*second).c_str()), 0);
  }
  // Both are gone; the publisher's channel lives on and notifies its listeners, of which none is
  // left.
  feed(publisher, rtpPacket(0, 100, true, counterValues({{1, 1}})), kStart);
  feed(publisher, rtpPacket(1, 100, true, counterValues({{1, 2}})), kStart + kSecond);
  EXPECT_EQ(static_cast<PluginComObject*>(publisher.intercom())->referenceCount(), 1);
}

}  // namespace
