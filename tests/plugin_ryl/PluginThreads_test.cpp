// Plug-in objects on several threads: each runs the sample scene on its own, two objects that
// listen to each other publish at the same time, and the host reads alarm entries from another
// thread while packets arrive. The ThreadSanitizer build runs these too.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "plugin_ryl/PluginEntryPoints.h"
#include "support/plugin_blocks.h"
#include "support/plugin_fakes.h"

namespace {

using namespace pluginblocks;
using pluginfakes::feed;
using pluginfakes::noRepaint;
using testbytes::Bytes;

// Bytes 4 to 7 hold the time with the highest byte first: 00 01 5F 90 gives 90000. Each byte is
// widened before its shift, since a top byte of 0x80 or more would otherwise run into the sign bit
// of an int.
Time64 rtpTime(const Bytes& p) {
  return static_cast<Time64>(p[4]) << 24 | static_cast<Time64>(p[5]) << 16 | static_cast<Time64>(p[6]) << 8 | p[7];
}

// Returns the number of alarm entries, or -1 for a refused configuration. A gtest ASSERT cannot
// stand in a function that returns a value, so the failure travels in the result and shows up when
// the caller compares it with 3.
int runSampleScene(const std::vector<Bytes>& packets) {
  Ryl::Plugin plugin("en", noRepaint, nullptr, nullptr);
  const Bytes block = compound(0x000A0F04, kSampleFieldScript);
  if (plugin.configure(0x000A0F04, block.data(), static_cast<int>(block.size())) != 0) return -1;
  pluginfakes::AlarmCalls calls;
  plugin.registerAlarmStateCallback(pluginfakes::AlarmCalls::record, &calls);
  for (const Bytes& p : packets) feed(plugin, p, rtpTime(p));
  int entries = 0;
  char text[512];
  while (plugin.getOption("alarmStateInfo", text, sizeof text) > 0) ++entries;
  return entries;
}

TEST(PluginThreads, ObjectsOnFourThreadsEachRunTheSampleScene) {
  const std::vector<Bytes> packets = samplePackets();
  ASSERT_FALSE(packets.empty());
  // Sized before the threads start and not resized afterwards: each thread writes its own element,
  // so no lock is needed. The packets are shared too, but only read.
  std::vector<int> entries(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < entries.size(); ++i)
    threads.emplace_back([&, i] { entries[i] = runSampleScene(packets); });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(entries, (std::vector<int>{3, 3, 3, 3}));
}

TEST(PluginThreads, ObjectsMadeAtOnceOnSeveralThreadsKeepTheirOwnHelpPath) {
  constexpr int kThreads = 4;
  constexpr int kObjects = 25;
  // One counter per thread, again without a lock. The threads only count mismatches, and the check
  // itself waits until they have been joined.
  std::vector<int> foreign(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&foreign, t] {
      // A folder per thread makes a mix-up visible: a path that another thread's object left in
      // shared state would name the wrong folder. Together the threads make 4 * 25 = 100 objects.
      const std::string folder = "/plugins/thread" + std::to_string(t);
      for (int i = 0; i < kObjects; ++i) {
        ZamUiPluginBase* plugin = createUiPlugin(folder.c_str(), "en", nullptr, nullptr);
        char path[512];
        plugin->getOption("helpPath", path, sizeof path);
        if (std::string(path) != folder + "/plugin_ryl_en.chm") ++foreign[static_cast<std::size_t>(t)];
        destroyUiPlugin(plugin);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(foreign, std::vector<int>(kThreads, 0));
}

TEST(PluginThreads, TwoObjectsListeningToEachOtherPublishAtTheSameTime) {
  Ryl::Plugin first("en", noRepaint, nullptr, nullptr);
  Ryl::Plugin second("en", noRepaint, nullptr, nullptr);
  char handle[16];
  // The handle is passed on as text, the way a host connects two objects: read from the first, set
  // on the second, which then uses the first one's channel.
  first.getOption("intercom", handle, sizeof handle);
  ASSERT_EQ(second.setOption("intercom", handle), 0);
  // Both listen on the channel into which both publish.
  first.intercom()->addListener(&second);
  pluginfakes::AlarmCalls calls[2];
  Ryl::Plugin* objects[2] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    objects[i]->registerAlarmStateCallback(pluginfakes::AlarmCalls::record, &calls[i]);
    objects[i]->setMode(0, 0x00FB, 0);
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    // The object pointer and i are captured by value, because the loop goes on changing i while
    // the thread already runs.
    threads.emplace_back([object = objects[i], i] {
      for (std::uint16_t n = 0; n < 300; ++n) {
        // 9000 ticks are a tenth of a second, so the 300 packets cover 29.9 seconds of stream
        // time. Object 0 sends counter 1 and object 1 counter 2, each with the packet number as
        // its value.
        const Time64 time = (Time64{1} << 40) + Time64{n} * 9000;
        const auto id = static_cast<std::uint8_t>(i + 1);
        feed(*object, rtpPacket(n, 100 + n, true, counterValues({{id, n}})), time);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  // Neither waited for the other (the test ends); the listeners share one buffer, so the records
  // went to whichever popped first.
  EXPECT_TRUE(first.countersFromIntercom() || second.countersFromIntercom());
}

TEST(PluginThreads, TheHostReadsEntriesWhilePacketsArrive) {
  const std::vector<Bytes> packets = samplePackets();
  Ryl::Plugin plugin("en", noRepaint, nullptr, nullptr);
  const Bytes block = compound(0x000A0F04, kSampleFieldScript);
  ASSERT_EQ(plugin.configure(0x000A0F04, block.data(), static_cast<int>(block.size())), 0);
  pluginfakes::AlarmCalls calls;
  plugin.registerAlarmStateCallback(pluginfakes::AlarmCalls::record, &calls);
  std::atomic<bool> done{false};
  // Counts on both threads, first in the reader and then in the final loop. Each entry is handed
  // out once, so the sum is 3 however the reads are divided.
  std::atomic<int> read{0};
  std::thread reader([&] {
    char text[512];
    while (!done.load()) {
      if (plugin.getOption("alarmStateInfo", text, sizeof text) > 0) ++read;
      plugin.getOption("tabnames", text, sizeof text);
    }
  });
  for (const Bytes& p : packets) feed(plugin, p, rtpTime(p));
  // Set only after the last packet. The reader may leave with entries still waiting, which is why
  // the main thread joins it and then fetches the rest.
  done = true;
  reader.join();
  char text[512];
  while (plugin.getOption("alarmStateInfo", text, sizeof text) > 0) ++read;
  EXPECT_EQ(read.load(), 3);
}

}  // namespace
