#include "plugin_ryl/PluginModule.h"

#include <mutex>

#include <vector>

#include "common/controls/ControlResources.h"
#include "platform/mfc/afx_app.h"
#include "platform/modules.h"
#include "platform/resources.h"
#include "plugin_ryl/display/DisplayResources.h"

namespace {

std::mutex& folderLock() {
  static std::mutex lock;
  return lock;
}

std::string& folderCopy() {
  static std::string folder;
  return folder;
}

}  // namespace

const platform::ResourceTable& pluginResources() {
  static const std::vector<platform::ResourceEntry> entries = [] {
    std::vector<platform::ResourceEntry> all;
    for (const platform::ResourceTable* table : {&controlResources(), &displayResources()}) {
      all.insert(all.end(), table->entries, table->entries + table->count);
    }
    return all;
  }();
  static const platform::ResourceTable table{entries.data(), entries.size()};
  return table;
}

// The module carries the control library's and the display's resources, found through its
// resource handle.
CPlugin_RYL::CPlugin_RYL() : m_instance(platform::registerProcessModule(kPluginModuleName, &pluginResources())) {
  AfxWinInit(m_instance, nullptr, nullptr, 0);
}

bool floatsDiffer(float a, float b) { return a > b + 0.005f || a < b - 0.005f; }

std::string pluginFolder() {
  std::lock_guard<std::mutex> lock(folderLock());
  return folderCopy();
}

void setPluginFolder(const char* folder) {
  std::lock_guard<std::mutex> lock(folderLock());
  folderCopy() = folder != nullptr ? folder : "";
}
