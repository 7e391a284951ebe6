// The lifetime of a plug-in object as a host sees it: once destroyUiPlugin returns, nothing of the
// object runs on - in particular not the refresh thread of a live object, which would otherwise
// go on in code and data that a host may unload right after (dlclose, process exit).
#include <gtest/gtest.h>
#include <dirent.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "support/plugin_host.h"

namespace {

// The threads of this process.
int threadCount() {
  int count = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (const dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++count;
    closedir(d);
  }
  return count;
}

// The thread count once it reaches `expected`, or after two seconds the count as it then is. A
// thread that has been joined can stay listed for a moment while the kernel finishes its exit.
int threadCountSettlingAt(int expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int count = threadCount();
  while (count != expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    count = threadCount();
  }
  return count;
}

// The thread count once two readings a little apart agree.
int steadyThreadCount() {
  int count = threadCount();
  for (int i = 0; i < 400; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int again = threadCount();
    if (again == count) break;
    count = again;
  }
  return count;
}

TEST(PluginLifetime, DestroyingALiveObjectEndsItsRefreshThread) {
  // A first object, made and destroyed, leaves the threads that a sanitizer's runtime starts with
  // the first thread of the process.
  { pluginhost::Plugin first; }
  const int before = steadyThreadCount();
  ASSERT_GT(before, 0);
  std::vector<std::unique_ptr<pluginhost::Plugin>> objects;
  for (int i = 0; i < 4; ++i) objects.push_back(std::make_unique<pluginhost::Plugin>());
  // Each live object has its refresh thread; a search object has none.
  EXPECT_EQ(threadCountSettlingAt(before + 4), before + 4);
  pluginhost::Plugin search(false);
  EXPECT_EQ(threadCountSettlingAt(before + 4), before + 4);
  objects.clear();
  EXPECT_EQ(threadCountSettlingAt(before), before);
}

}  // namespace
