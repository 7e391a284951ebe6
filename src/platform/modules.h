#pragma once
// Libraries loaded by name. A name is looked up by its file name (the part after the last '/'
// or '\', without regard to ASCII case) in a table of in-process replacement modules first: the
// libraries the system loads at run time ("UXTHEME.DLL", "SciLexer.dll", ...) are registered
// there by the layers that stand in for them, or by tests. Other names are opened with dlopen
// ('\' read as '/'). Modules also carry the resource tables of platform/resources.h.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/handles.h"

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

using FARPROC = void (*)();

namespace platform {

struct ResourceTable;

struct ReplacementModule {
  std::string fileName;
  std::vector<std::pair<std::string, void*>> symbols;  // exported names and addresses
  const ResourceTable* resources = nullptr;
  // Runs at the first load; false makes the load fail (a library that is missing or broken).
  std::function<bool()> onLoad;
  // Runs when the last reference is freed.
  std::function<void()> onUnload;
};

// Registers (or replaces) a replacement module; later loads of its file name get it.
void registerReplacementModule(ReplacementModule module);
// Forgets a replacement; a loaded instance stays loaded until freed. False when none was known.
bool unregisterReplacementModule(const std::string& fileName);

// Registers a module that is part of the process (the plug-in itself) under `fileName`, loaded
// for good, and returns its handle; the same handle again for a name already registered so.
HINSTANCE registerProcessModule(const std::string& fileName, const ResourceTable* resources);
// The resource table of a loaded module, null for none or a dead handle.
const ResourceTable* moduleResources(HINSTANCE module);
std::size_t loadedModuleCount();

}  // namespace platform

// Null with ERROR_MOD_NOT_FOUND when neither a replacement nor a library of the name exists.
HMODULE LoadLibraryA(LPCSTR fileName);
HMODULE LoadLibraryW(LPCWSTR fileName);
inline HMODULE LoadLibrary(LPCSTR fileName) { return LoadLibraryA(fileName); }
inline HMODULE LoadLibrary(LPCWSTR fileName) { return LoadLibraryW(fileName); }
// Null with ERROR_PROC_NOT_FOUND (also for ordinals) or ERROR_INVALID_HANDLE.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// Drops one reference; FALSE with ERROR_INVALID_HANDLE for a dead handle.
BOOL FreeLibrary(HMODULE module);
// A loaded module by file name, without taking a reference; null when not loaded.
HMODULE GetModuleHandleA(LPCSTR fileName);
HMODULE GetModuleHandleW(LPCWSTR fileName);
