// One run of the host tool: the library loaded, the tasks read, the capture fed packet by packet
// to one plug-in object, the alarm entries written out as they come, and the outgoing packets
// written as a pcap capture.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct HostRunSettings {
  std::string library;   // libplugin_ryl.so
  std::string folder;    // the plug-in folder; empty: the library's folder
  std::string language = "en";
  std::string scriptFile;  // the tasks as a task script ...
  std::string configFile;  // ... or as a configuration block
  std::uint32_t algorithm = 0;  // 0: the default for a script, the block's own for a block
  std::string capture;     // pcap, pcapng or raw packet file
  int port = -1;           // only UDP packets from or to this port
  bool search = false;     // the capture is a condensed recording to search
  bool bypass = false;
  bool json = false;
  std::string pcapOut;     // the outgoing packets; empty: not written
  std::vector<std::pair<std::string, std::string>> options;
  std::string framesFolder;       // the view written as pictures into it; empty: none
  std::uint32_t framesEvery = 1;  // after every n-th frame
};

// The exit status: 0 when every step succeeded, 1 (with the reason on stderr) otherwise.
int runHost(const HostRunSettings& settings);
