#pragma once
// The plug-in module: its application object and the state shared by all plug-in objects of the
// process, the plug-in folder of the most recent creation.

#include <string>

#include "platform/handles.h"

// The module's file name, under which it registers itself with the platform's module table.
inline constexpr char kPluginModuleName[] = "plugin_ryl.dll";
// The module name of the translation and help files.
inline constexpr char kPluginTranslationModule[] = "plugin_ryl";

// The module's application object: exactly one static instance exists in the loaded library,
// built when the library is loaded. It registers the module, so that the plug-in's windows and
// resources have an instance handle.
class CPlugin_RYL {
 public:
  CPlugin_RYL();
  HINSTANCE instance() const { return m_instance; }

 private:
  HINSTANCE m_instance = nullptr;
};

namespace platform {
struct ResourceTable;
}

// The resources that the module carries: the control library's, the display's, the settings
// and information windows' with the popup's, the task list's and wizard's, and the rule-script
// editor window's.
const platform::ResourceTable& pluginResources();

// True when a and b differ by more than 0.005: how the calibration page tells changed values.
bool floatsDiffer(float a, float b);

// The plug-in folder given to the most recent createUiPlugin (empty before the first); the last
// creation wins for the whole process.
std::string pluginFolder();
void setPluginFolder(const char* folder);
