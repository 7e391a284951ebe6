/*
 * Keeps a process-wide table of loaded modules behind the LoadLibrary family and hands out handles
 * to them. A load turns the name into a key, then reuses the record stored under that key or
 * creates one, from a replacement module or with dlopen. The handle later leads back to the record
 * for symbol lookup, resource lookup and release. One mutex guards the two name maps and the
 * reference counts; it is let go while a replacement's load and unload callbacks run, so that they
 * can call back into these functions.
 */
#include "platform/modules.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>

#include "platform/builtins.h"
#include "platform/codepage.h"
#include "platform/handle_table.h"

namespace platform {

namespace {

struct LoadedModule {
  std::string key;  // lower-case file name, or the full path of a dlopen'd library
  std::shared_ptr<ReplacementModule> replacement;
  const ResourceTable* resources = nullptr;
  void* library = nullptr;
  // The load that creates the record owns the first reference, so a second load makes it 2 and two
  // FreeLibrary calls are needed to unload.
  int references = 1;
  // Set for modules of the process itself; FreeLibrary then succeeds without counting down.
  bool permanent = false;
};

struct ModuleState {
  ModuleState();  // knows the platform's own replacement modules from the start
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<ReplacementModule>> replacements;
  std::map<std::string, UINT_PTR> loaded;  // key -> handle
  HandleTable<LoadedModule> table{HandleKind::Module};
};

ModuleState& state() {
  static ModuleState instance;
  return instance;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Runs inside the first call of state(), so nothing called from here may use state() itself: the
// static is still under construction.
ModuleState::ModuleState() {
  for (ReplacementModule& module : builtInReplacementModules()) {
    // Taken before the module is moved from, since the move may empty its fileName.
    const std::string name = lower(fileNameOf(module.fileName));
    replacements[name] = std::make_shared<ReplacementModule>(std::move(module));
  }
}

// The caller must hold the mutex. The table comes first because the handle it yields is what the
// name map stores; a zero handle counts as a failed insertion and leaves the name map untouched.
HMODULE addLoaded(ModuleState& s, const std::string& key, std::shared_ptr<LoadedModule> record) {
  const UINT_PTR value = s.table.insert(std::move(record));
  if (value == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  s.loaded[key] = value;
  return handleFromValue<HMODULE>(value);
}

HMODULE load(const std::string& path) {
  ModuleState& s = state();
  const std::string name = lower(fileNameOf(path));
  std::unique_lock<std::mutex> lock(s.mutex);
  auto replacement = s.replacements.find(name);
  // A replacement has one key per file name, so "C:\x\UXTHEME.DLL" and "uxtheme.dll" share a
  // record. Other paths are kept as given, case included, so two spellings of one path get
  // separate records.
  const std::string key = replacement != s.replacements.end() ? name : path;
  if (auto it = s.loaded.find(key); it != s.loaded.end()) {
    if (auto record = s.table.find(it->second)) {
      ++record->references;
      return handleFromValue<HMODULE>(it->second);
    }
  }
  auto record = std::make_shared<LoadedModule>();
  record->key = key;
  if (replacement != s.replacements.end()) {
    // This pointer keeps the module alive if it is unregistered or replaced while the mutex is
    // free; the iterator must not be used after the unlock for the same reason.
    std::shared_ptr<ReplacementModule> module = replacement->second;
    lock.unlock();  // the load step may load other modules
    const bool ok = !module->onLoad || module->onLoad();
    lock.lock();
    // A failed load step leaves no record behind, so a later load runs onLoad again.
    if (!ok) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    record->replacement = module;
    record->resources = module->resources;
    return addLoaded(s, key, record);
  }
  std::string unixPath = path;
  std::replace(unixPath.begin(), unixPath.end(), '\\', '/');
  // RTLD_NOW makes unresolved functions fail here instead of at their first call, and RTLD_LOCAL
  // keeps the library's symbols out of the lookups of libraries opened later.
  record->library = dlopen(unixPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (record->library == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return addLoaded(s, key, record);
}

}  // namespace

void registerReplacementModule(ReplacementModule module) {
  ModuleState& s = state();
  const std::string name = lower(fileNameOf(module.fileName));
  std::lock_guard<std::mutex> lock(s.mutex);
  s.replacements[name] = std::make_shared<ReplacementModule>(std::move(module));
}

bool unregisterReplacementModule(const std::string& fileName) {
  ModuleState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.replacements.erase(lower(fileNameOf(fileName))) > 0;
}

HINSTANCE registerProcessModule(const std::string& fileName, const ResourceTable* resources) {
  ModuleState& s = state();
  const std::string key = lower(fileNameOf(fileName));
  std::lock_guard<std::mutex> lock(s.mutex);
  // A repeated registration keeps the handle and swaps the resource table, so handles given out
  // earlier see the new resources.
  if (auto it = s.loaded.find(key); it != s.loaded.end()) {
    if (auto record = s.table.find(it->second)) {
      record->resources = resources;
      return handleFromValue<HINSTANCE>(it->second);
    }
  }
  auto record = std::make_shared<LoadedModule>();
  record->key = key;
  record->resources = resources;
  record->permanent = true;
  return addLoaded(s, key, record);
}

const ResourceTable* moduleResources(HINSTANCE module) {
  auto record = state().table.find(handleValue(module));
  return record != nullptr ? record->resources : nullptr;
}

std::size_t loadedModuleCount() { return state().table.size(); }

}  // namespace platform

using namespace platform;

HMODULE LoadLibraryA(LPCSTR fileName) {
  if (fileName == nullptr || fileName[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return load(fileName);
}

HMODULE LoadLibraryW(LPCWSTR fileName) {
  if (fileName == nullptr || fileName[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string wide;
  for (const WCHAR* p = fileName; *p != 0; ++p) wide.push_back(*p);
  return load(utf16ToUtf8(wide));
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  auto record = state().table.find(handleValue(module));
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // An ordinal arrives as a pointer value below 0x10000 and must be caught before it is read as
  // text: ordinal 5 shifts down to 0 and ends here.
  if (name == nullptr || (reinterpret_cast<UINT_PTR>(name) >> 16) == 0) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* address = nullptr;
  if (record->replacement != nullptr) {
    for (const auto& [symbol, where] : record->replacement->symbols) {
      // The scan goes on after a match, so the last of several equal names wins.
      if (symbol == name) address = where;
    }
  } else if (record->library != nullptr) {
    address = dlsym(record->library, name);
  }
  if (address == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(address);
}

BOOL FreeLibrary(HMODULE module) {
  ModuleState& s = state();
  std::unique_lock<std::mutex> lock(s.mutex);
  auto record = s.table.find(handleValue(module));
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (record->permanent || --record->references > 0) return TRUE;
  // Both entries go before the mutex is released, so no new caller finds the module while it is
  // torn down. The local record keeps the key, the callbacks and the library pointer usable until
  // the end.
  s.table.erase(handleValue(module));
  s.loaded.erase(record->key);
  lock.unlock();
  if (record->replacement != nullptr && record->replacement->onUnload) record->replacement->onUnload();
  if (record->library != nullptr) dlclose(record->library);
  return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR fileName) {
  if (fileName == nullptr) return nullptr;
  ModuleState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The lower-case file name is the key of replacements and process modules, the text as given
  // that of dlopen'd libraries. "./libfoo.so" is tried as "libfoo.so", then as "./libfoo.so".
  for (const std::string& key : {lower(fileNameOf(fileName)), std::string(fileName)}) {
    auto it = s.loaded.find(key);
    if (it != s.loaded.end()) return handleFromValue<HMODULE>(it->second);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

HMODULE GetModuleHandleW(LPCWSTR fileName) {
  if (fileName == nullptr) return nullptr;
  std::u16string wide;
  for (const WCHAR* p = fileName; *p != 0; ++p) wide.push_back(*p);
  return GetModuleHandleA(utf16ToUtf8(wide).c_str());
}
