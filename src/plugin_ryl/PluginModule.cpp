#include "plugin_ryl/PluginModule.h"

#include <mutex>

#include "common/controls/ControlResources.h"
#include "platform/mfc/afx_app.h"
#include "platform/modules.h"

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

// The module carries the control library's resources, found through its resource handle.
CPlugin_RYL::CPlugin_RYL() : m_instance(platform::registerProcessModule(kPluginModuleName, &controlResources())) {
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
