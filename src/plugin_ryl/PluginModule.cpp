#include "plugin_ryl/PluginModule.h"

#include <mutex>

#include "common/controls/ControlResources.h"
#include "platform/mfc/afx_app.h"
#include "platform/modules.h"
#include "platform/resources.h"
#include "plugin_ryl/dialogs/DialogResources.h"
#include "plugin_ryl/wizards/dialog/WizardResources.h"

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

// The module carries the resources of the control library, of the settings and information
// windows and of the task list and wizard, found through its resource handle (the first of an id
// wins).
const platform::ResourceTable* pluginModuleResources() {
  static const platform::ResourceTable* const table = platform::joinResourceTables(
      {&controlResources(), &settingsDialogResources(), &wizardDialogResources()});
  return table;
}

CPlugin_RYL::CPlugin_RYL() : m_instance(platform::registerProcessModule(kPluginModuleName, pluginModuleResources())) {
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
