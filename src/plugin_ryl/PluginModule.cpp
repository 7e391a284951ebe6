#include "plugin_ryl/PluginModule.h"

#include <mutex>

#include "common/controls/ControlResources.h"
#include "common/evl/RuleEditorResources.h"
#include "platform/mfc/afx_app.h"
#include "platform/modules.h"
#include "platform/resources.h"
#include "plugin_ryl/dialogs/DialogResources.h"
#include "plugin_ryl/display/DisplayResources.h"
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

const platform::ResourceTable& pluginResources() {
  static const platform::ResourceTable* const table =
      platform::joinResourceTables({&controlResources(), &displayResources(), &settingsDialogResources(),
                                    &wizardDialogResources(), &ruleEditorResources()});
  return *table;
}

// The module carries the resources of the control library, the display, the settings and
// information windows with the popup, the task list and wizard, and the rule-script editor
// window, found through its resource handle.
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
