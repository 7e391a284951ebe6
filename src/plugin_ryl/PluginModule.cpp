#include "plugin_ryl/PluginModule.h"

#include <mutex>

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

CPlugin_RYL::CPlugin_RYL() : m_instance(platform::registerProcessModule(kPluginModuleName, nullptr)) {}

bool floatsDiffer(float a, float b) { return a > b + 0.005f || a < b - 0.005f; }

std::string pluginFolder() {
  std::lock_guard<std::mutex> lock(folderLock());
  return folderCopy();
}

void setPluginFolder(const char* folder) {
  std::lock_guard<std::mutex> lock(folderLock());
  folderCopy() = folder != nullptr ? folder : "";
}
