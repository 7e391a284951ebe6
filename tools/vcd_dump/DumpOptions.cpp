/*
 * Turns the argument vector into a DumpArguments in one pass from left to right. The option word
 * and the port are checked as they are met, so the first bad one ends the pass, with earlier
 * values already stored. A repeated option overwrites its earlier value, while file names add up
 * in the order given.
 */
#include "DumpOptions.h"

#include <cstdio>
#include <cstring>

#include "common/util/HexDigits.h"

namespace {

void usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--options HEX] [--port N] [--log-folder DIR] [--quiet] FILE...\n"
               "  FILE             a pcap/pcapng capture or a raw packet file\n"
               "  --options HEX    dump option word in hexadecimal (default ffffffff: everything)\n"
               "  --port N         only UDP packets from or to port N\n"
               "  --log-folder DIR also write the dump to DIR/vcd-<time>.log\n"
               "  --quiet          with --log-folder: nothing on the terminal\n",
               program);
}

// A decimal port 0..65535.
bool parsePort(const char* text, int& port) {
  std::uint32_t value = 0;
  std::size_t n = 0;
  for (; text[n] >= '0' && text[n] <= '9'; ++n) {
    value = value * 10 + static_cast<std::uint32_t>(text[n] - '0');
    // Tested after each digit, so the value is at most 65535 before the next multiplication and a
    // long digit string cannot wrap round: 65536 is refused at its last digit.
    if (value > 65535) return false;
  }
  if (n == 0 || text[n] != 0) return false;
  port = static_cast<int>(value);
  return true;
}

}  // namespace

bool parseHexWord(const char* text, std::uint32_t& word) {
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
  std::uint32_t value = 0;
  const unsigned digits = parseHexDigits(text, 8, value);
  // With at most 8 digits taken, a ninth is still there at text[digits] and refuses the word; a
  // bare "0x" fails for having no digit.
  if (digits == 0 || text[digits] != 0) return false;
  word = value;
  return true;
}

int parseDumpArguments(int argc, char** argv, DumpArguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takesValue = arg == "--options" || arg == "--port" || arg == "--log-folder";
    if (takesValue && i + 1 >= argc) {
      usage(argv[0]);
      return 2;
    }
    if (arg == "--options") {
      if (!parseHexWord(argv[++i], arguments.options)) {
        std::fprintf(stderr, "vcd_dump: bad option word '%s' (hexadecimal)\n", argv[i]);
        return 2;
      }
    } else if (arg == "--port") {
      if (!parsePort(argv[++i], arguments.filter.port)) {
        std::fprintf(stderr, "vcd_dump: bad port '%s'\n", argv[i]);
        return 2;
      }
    } else if (arg == "--log-folder") {
      arguments.logFolder = argv[++i];
    } else if (arg == "--quiet") {
      arguments.quiet = true;
    } else if (arg == "--help" || arg == "-h") {
      usage(argv[0]);
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      usage(argv[0]);
      return 2;
    } else {
      arguments.files.push_back(arg);
    }
  }
  // Quiet without a log folder would leave the dump nowhere to go, so it is refused like a missing
  // file name.
  if (arguments.files.empty() || (arguments.quiet && arguments.logFolder.empty())) {
    usage(argv[0]);
    return 2;
  }
  return -1;
}
