#pragma once
// Registry stand-in: read-only access to an in-memory tree of keys and values.
//
// The tree is loaded once, at the first registry call, from the settings file named by the
// environment variable RYL_REGISTRY_FILE (no variable or no file: an empty tree). Tests set and
// clear values in memory with the functions of namespace platform below.
//
// Settings file format (UTF-8 text, one entry per line):
//   # comment            (also "; comment"; blank lines are ignored)
//   [HKEY_LOCAL_MACHINE\Software\Kestrom\Ortakit5]
//   ZamLogLevel=dword:0000000f
//   ZamLogPath="/var/log/ryl"
// A section line names a key: a root (HKEY_LOCAL_MACHINE or HKLM, HKEY_CURRENT_USER or HKCU)
// and its path below it, separated by backslashes. Each value line below it is name=data; the
// name may be written in double quotes. Data is either dword: with 1 to 8 hexadecimal digits
// (REG_DWORD) or a text in double quotes (REG_SZ) in which \" and \\ stand for " and \. Spaces
// around the name and the data are ignored. Key paths and value names are case-insensitive
// (ASCII). Lines that fit none of these forms, and values before the first section, are
// skipped.

#include <string>

#include "platform/base.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

// Predefined root keys.
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u));

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;

// Opens the key `subKey` below `key` (a root or an open key) for reading. Results are error
// codes: ERROR_SUCCESS with *result set; ERROR_FILE_NOT_FOUND when the key does not exist;
// ERROR_INVALID_HANDLE for an unknown or closed key; ERROR_ACCESS_DENIED when write access is
// asked for (the tree is read-only); ERROR_INVALID_PARAMETER for a null result pointer.
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
inline LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  return RegOpenKeyExA(key, subKey, options, access, result);
}
inline LONG RegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  return RegOpenKeyExW(key, subKey, options, access, result);
}

// Reads the value `name` of an open key. `type`, `data` and `dataSize` may be null. *dataSize is
// the room in `data` in bytes on entry and the value's size on return (REG_SZ: terminator
// included; UTF-8 bytes for the A form, UTF-16 bytes for the W form). Results: ERROR_SUCCESS;
// ERROR_MORE_DATA when `data` is too small (*dataSize then holds the size needed and `data` is
// left unchanged); ERROR_FILE_NOT_FOUND; ERROR_INVALID_HANDLE; ERROR_INVALID_PARAMETER when
// `data` is given without `dataSize`.
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize);
LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize);
inline LONG RegQueryValueEx(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                            LPDWORD dataSize) {
  return RegQueryValueExA(key, name, reserved, type, data, dataSize);
}
inline LONG RegQueryValueEx(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                            LPDWORD dataSize) {
  return RegQueryValueExW(key, name, reserved, type, data, dataSize);
}

// Closes an open key (closing a root key does nothing). ERROR_INVALID_HANDLE for an unknown or
// already closed key.
LONG RegCloseKey(HKEY key);

namespace platform {

// Replaces the tree with the contents of a settings file; false (tree left empty) when the file
// cannot be read.
bool registryLoadFile(const std::string& path);
// Empties the tree; keys already open stay valid handles of now-empty keys.
void registryClear();
// Creates the key as needed and sets one value. `key` is "ROOT\path" as in a section line.
// False when the root is unknown.
bool registrySetDword(const std::string& key, const std::string& name, DWORD value);
bool registrySetString(const std::string& key, const std::string& name, const std::string& value);
// Removes one value; false when there was none.
bool registryRemoveValue(const std::string& key, const std::string& name);

}  // namespace platform
