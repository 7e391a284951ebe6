// The plug-in library as a host loads it: dlopen of libplugin_ryl.so and the look-up of its five
// C entry points by name. Nothing else of the library is reached.
#pragma once

#include <string>

#include "plugin_ryl/PluginEntryPoints.h"

class PluginLibrary {
 public:
  PluginLibrary() = default;
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // Loads the library and looks up every entry point; false with the reason (the loader's own
  // message, or the name of the missing entry point) when either fails.
  bool open(const std::string& path, std::string& error);

  CreateUiPluginFn createUiPlugin = nullptr;
  CreateUiPluginV2Fn createUiPluginV2 = nullptr;
  DestroyUiPluginFn destroyUiPlugin = nullptr;
  GetSupportedAlgorithmsFn getSupportedAlgorithms = nullptr;
  GetSupportedPluginsFn getSupportedPlugins = nullptr;

 private:
  void* m_handle = nullptr;
};
