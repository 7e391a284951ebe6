// The lifetime of a plug-in object as a host sees it: once destroyUiPlugin returns, nothing of the
// object runs on - in particular not the refresh thread of a live object, which would otherwise
// go on in code and data that a host may unload right after (dlclose, process exit).
#include <gtest/gtest.h>
#include <dirent.h>

#include <memory>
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

TEST(PluginLifetime, DestroyingALiveObjectEndsItsRefreshThread) {
  // A first object, made and destroyed, leaves the threads that a sanitizer's runtime starts with
  // the first thread of the process.
  { pluginhost::Plugin first; }
  const int before = threadCount();
  ASSERT_GT(before, 0);
  std::vector<std::unique_ptr<pluginhost::Plugin>> objects;
  for (int i = 0; i < 4; ++i) objects.push_back(std::make_unique<pluginhost::Plugin>());
  // Each live object has its refresh thread; a search object has none.
  EXPECT_EQ(threadCount(), before + 4);
  pluginhost::Plugin search(false);
  EXPECT_EQ(threadCount(), before + 4);
  objects.clear();
  EXPECT_EQ(threadCount(), before);
}

}  // namespace
