#pragma once
// Readers of the installation's registry settings under HKEY_LOCAL_MACHINE
// "Software\Kestrom\Ortakit5", from which the plug-in takes its log level and log folder.

#include <cstdint>

// The key that holds the settings, below HKEY_LOCAL_MACHINE.
inline constexpr char16_t kRegistrySettingsKey[] = u"Software\\Kestrom\\Ortakit5";

// The DWORD "ZamLogLevel" (a bit mask of log outputs); 0 when the key or the value is missing or
// the value is not a DWORD.
std::uint32_t getRegistryLogLevel();
// Reads the string "ZamLogPath" (the folder of the log files) into `buffer` of `size` bytes and
// returns the buffer; null when the key or value is missing, is not a string or does not fit
// (terminator included).
char* getRegistryLogPath(char* buffer, unsigned int size);
// The DWORD "ZamAutoTrackerBaseFactor"; 1000 when it is missing, not a DWORD or 0.
std::uint32_t getRegistryAutoTrackerBaseFactor();
// The string "ZamDatabase" into `buffer` as getRegistryLogPath does; null when missing.
char* getRegistryDatabasePath(char* buffer, unsigned int size);
