// ryl_host: a host of the plug-in. It loads libplugin_ryl.so, reaches it through its exported
// entry points only, feeds it a capture of a camera's metadata stream with the given tasks and
// writes the alarm entries that come out, and the outgoing packets with the plug-in's alarms.
//
//   ryl_host (--script FILE | --config FILE) [options] CAPTURE
//
// With --frames DIR the plug-in is bound to a view window and its back buffer as a video viewer
// binds it, and after every n-th frame the view (a mid-grey video with the metadata display over
// it) is written as DIR/frame-<number>.png.
//
// The alarm entries go to standard output, one per line; notes and the summary to standard
// error. The exit status is 0 when every step succeeded, 1 when one failed and 2 for a wrong
// command line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "HostRun.h"

#ifndef RYL_HOST_DEFAULT_LIBRARY
#define RYL_HOST_DEFAULT_LIBRARY "libplugin_ryl.so"
#endif

namespace {

void usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s (--script FILE | --config FILE) [options] CAPTURE\n"
               "  CAPTURE              a pcap or pcapng capture or a raw packet file of the metadata stream\n"
               "  --script FILE        the tasks as a task script\n"
               "  --config FILE        the tasks as a configuration block\n"
               "  --algorithm ID       the algorithm to configure (default 0x000a0f04 for a script,\n"
               "                       the block's own version for a block)\n"
               "  --search             CAPTURE is a condensed recording: print the hits of a forensic\n"
               "                       search over it\n"
               "  --bypass             the packets skip the plug-in's rule engine (the camera's own alarms)\n"
               "  --json               the alarm entries as JSON Lines\n"
               "  --pcap-out FILE      write the outgoing packets with the plug-in's alarms as a pcap file\n"
               "  --frames DIR         act as a video viewer: bind the plug-in to a 704 x 576 view and\n"
               "                       write the view after each frame as DIR/frame-<number>.png (the\n"
               "                       stream plays at its pace; without the alarm-state callback that\n"
               "                       a viewer leaves unset, the plug-in queues no alarm entries)\n"
               "  --every N            with --frames, only after every N-th frame (default 1)\n"
               "  --option NAME=VALUE  a named option, set after creation (repeatable)\n"
               "  --port N             only UDP packets from or to port N\n"
               "  --library PATH       the plug-in library (default %s)\n"
               "  --folder DIR         the plug-in folder (default the library's folder)\n"
               "  --language CODE      the user-interface language (default en)\n",
               program, RYL_HOST_DEFAULT_LIBRARY);
}

bool parseNumber(const char* text, unsigned long long max, unsigned long long& value) {
  char* end = nullptr;
  value = std::strtoull(text, &end, 0);
  return end != text && *end == 0 && text[0] != '-' && value <= max;
}

// 0 when the arguments were read, else the exit status to leave with.
int parseArguments(int argc, char** argv, HostRunSettings& s) {
  bool everyGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takesValue = arg == "--script" || arg == "--config" || arg == "--algorithm" || arg == "--pcap-out" ||
                            arg == "--option" || arg == "--port" || arg == "--library" || arg == "--folder" ||
                            arg == "--language" || arg == "--frames" || arg == "--every";
    if (takesValue && i + 1 >= argc) return 2;
    unsigned long long number = 0;
    if (arg == "--script") s.scriptFile = argv[++i];
    else if (arg == "--config") s.configFile = argv[++i];
    else if (arg == "--pcap-out") s.pcapOut = argv[++i];
    else if (arg == "--library") s.library = argv[++i];
    else if (arg == "--folder") s.folder = argv[++i];
    else if (arg == "--language") s.language = argv[++i];
    else if (arg == "--frames") s.framesFolder = argv[++i];
    else if (arg == "--every") {
      if (!parseNumber(argv[++i], 0xFFFFFFFFull, number) || number == 0) {
        std::fprintf(stderr, "ryl_host: bad frame count '%s'\n", argv[i]);
        return 2;
      }
      s.framesEvery = static_cast<std::uint32_t>(number);
      everyGiven = true;
    }
    else if (arg == "--search") s.search = true;
    else if (arg == "--bypass") s.bypass = true;
    else if (arg == "--json") s.json = true;
    else if (arg == "--algorithm" || arg == "--port") {
      const bool algorithm = arg == "--algorithm";
      if (!parseNumber(argv[++i], algorithm ? 0xFFFFFFFFull : 65535, number) || (algorithm && number == 0)) {
        std::fprintf(stderr, "ryl_host: bad %s '%s'\n", algorithm ? "algorithm" : "port", argv[i]);
        return 2;
      }
      if (algorithm) s.algorithm = static_cast<std::uint32_t>(number);
      else s.port = static_cast<int>(number);
    } else if (arg == "--option") {
      const std::string option = argv[++i];
      const std::size_t equals = option.find('=');
      if (equals == std::string::npos || equals == 0) {
        std::fprintf(stderr, "ryl_host: an option is NAME=VALUE, not '%s'\n", option.c_str());
        return 2;
      }
      s.options.emplace_back(option.substr(0, equals), option.substr(equals + 1));
    } else if (arg == "--help" || arg == "-h") {
      usage(argv[0]);
      std::exit(0);
    } else if (!arg.empty() && arg[0] == '-') {
      return 2;
    } else if (s.capture.empty()) {
      s.capture = arg;
    } else {
      return 2;
    }
  }
  const bool oneTaskFile = s.scriptFile.empty() != s.configFile.empty();
  if (!oneTaskFile || s.capture.empty() || (s.search && (s.bypass || !s.pcapOut.empty() || !s.framesFolder.empty())))
    return 2;
  if (everyGiven && s.framesFolder.empty()) return 2;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  HostRunSettings settings;
  settings.library = RYL_HOST_DEFAULT_LIBRARY;
  if (const int status = parseArguments(argc, argv, settings); status != 0) {
    usage(argv[0]);
    return status;
  }
  return runHost(settings);
}
