#pragma once
// Default task scripts: each algorithm version can come with a task script in the folder
// "defaultconfig" beside the plug-in, in a file named after the algorithm id as eight lower-case
// hexadecimal digits ("000a0004.evl"). The configuration model reads it when it decodes a
// configuration, and the search mode to list its search tasks. The file is read as raw bytes.

#include <cstdint>
#include <string>

#include "common/util/cstring.h"
#include "common/vcd/config/ZAMConfigRecords.h"

// The folder of the default task scripts below the plug-in folder.
inline constexpr char kDefaultConfigFolder[] = "defaultconfig";
inline constexpr char kDefaultScriptExtension[] = ".evl";
inline constexpr char kDefaultConfigurationExtension[] = ".ryl";

// <folder>/defaultconfig/<id as %08x><extension>; empty for an empty folder (a path outside the
// plug-in folder is never formed).
std::string defaultConfigPath(const cstring& folder, std::uint32_t algorithmId,
                              const char* extension);

// Reads the default task script of the algorithm whole into the buffer and returns the number
// of bytes read: 0 when the folder is empty, the file is missing, unreadable, empty or not a
// plain file, the buffer is null, or the file is longer than `capacity` (a script is never
// handed out cut; a trace says so).
std::uint32_t loadDefaultScript(const cstring& folder, std::uint32_t algorithmId, void* buffer,
                                std::uint32_t capacity);
// The default task script of the algorithm as a stored script record (language and value left
// as they are): the bytes as they stand (encoding 0) when they fit the record's 2000 bytes,
// otherwise compressed (encoding 1), as the configuration stores long scripts. False, the
// record untouched, when there is no script or it does not fit even compressed (with a trace).
bool loadDefaultScriptRecord(const cstring& folder, std::uint32_t algorithmId, ZamScriptRecord& record);
// The same for the default configuration block of the algorithm (extension ".ryl").
std::uint32_t loadDefaultConfiguration(const cstring& folder, std::uint32_t algorithmId,
                                       void* buffer, std::uint32_t capacity);
