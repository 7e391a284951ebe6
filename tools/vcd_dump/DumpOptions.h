// The command line of vcd_dump:
//
//   vcd_dump [--options HEX] [--port N] [--log-folder DIR] [--quiet] FILE...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CaptureReader.h"

struct DumpArguments {
  std::uint32_t options = 0xFFFFFFFFu;  // dump option word, everything by default
  CaptureFilter filter;
  std::string logFolder;  // also write the dump to a file there
  bool quiet = false;     // with a log folder: nothing on the terminal
  std::vector<std::string> files;
};

// A hexadecimal word of 1 to 8 digits, with or without "0x" ("815" and "0x815" are the same).
bool parseHexWord(const char* text, std::uint32_t& word);

// Reads the arguments. Returns -1 when the dump should run; otherwise the exit status, after
// printing the usage (0 for --help) or the refused value (2) on stderr.
int parseDumpArguments(int argc, char** argv, DumpArguments& arguments);
