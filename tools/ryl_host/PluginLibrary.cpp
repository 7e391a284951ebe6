/*
 * Loads the plug-in library, resolves its entry points into typed function pointers and keeps the
 * handle until the object is destroyed.
 */
#include "PluginLibrary.h"

#include <dlfcn.h>

namespace {

template <typename Fn>
bool lookUp(void* handle, const char* name, Fn& out, std::string& error) {
  dlerror();
  out = reinterpret_cast<Fn>(dlsym(handle, name));
  if (out != nullptr) return true;
  error = std::string("the library has no entry point ") + name;
  return false;
}

}  // namespace

PluginLibrary::~PluginLibrary() {
  // Unloading leaves the entry-point members dangling, so whatever the library created has to be
  // destroyed before this object.
  if (m_handle != nullptr) dlclose(m_handle);
}

bool PluginLibrary::open(const std::string& path, std::string& error) {
  // A bare file name would be searched for on the loader's path; the user names a file.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  // RTLD_NOW makes unresolved functions fail here and not at a later call; RTLD_LOCAL keeps the
  // library's symbols out of the lookup for libraries loaded afterwards.
  m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m_handle == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "cannot be loaded";
    return false;
  }
  // The chain stops at the first missing name, so error names that one and the later pointers stay
  // null.
  return lookUp(m_handle, kCreateUiPluginName, createUiPlugin, error) &&
         lookUp(m_handle, kCreateUiPluginV2Name, createUiPluginV2, error) &&
         lookUp(m_handle, kDestroyUiPluginName, destroyUiPlugin, error) &&
         lookUp(m_handle, kGetSupportedAlgorithmsName, getSupportedAlgorithms, error) &&
         lookUp(m_handle, kGetSupportedPluginsName, getSupportedPlugins, error);
}
