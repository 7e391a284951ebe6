// The UDP payloads of a classic pcap capture of Ethernet frames (IPv4, UDP), such as the bundled
// sample scene, and a raw packet file (big-endian u16 length, then the packet) for the dump tool.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/byte_builder.h"

namespace capture {

using testbytes::Bytes;

inline std::uint32_t readLe32(const Bytes& b, std::size_t at, bool swapped) {
  const std::uint32_t v = static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
                          static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
  return swapped ? __builtin_bswap32(v) : v;
}

// The UDP payloads in file order; empty when the file is missing or not such a capture.
inline std::vector<Bytes> readUdpPayloads(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Bytes> out;
  if (file.size() < 24) return out;
  const std::uint32_t magic = readLe32(file, 0, false);
  const bool swapped = magic == 0xD4C3B2A1u;
  if (!swapped && magic != 0xA1B2C3D4u) return out;
  if (readLe32(file, 20, swapped) != 1) return out;  // Ethernet only
  std::size_t p = 24;
  while (p + 16 <= file.size()) {
    const std::uint32_t captured = readLe32(file, p + 8, swapped);
    p += 16;
    if (p + captured > file.size()) break;
    const std::size_t frame = p;
    p += captured;
    if (captured < 14 + 20 + 8 || file[frame + 12] != 0x08 || file[frame + 13] != 0x00) continue;
    const std::size_t ip = frame + 14;
    const std::size_t ipHeader = (file[ip] & 0x0F) * 4u;
    if (file[ip + 9] != 17 || ip + ipHeader + 8 > p) continue;
    const std::size_t udp = ip + ipHeader;
    const std::size_t length = static_cast<std::size_t>(file[udp + 4] << 8 | file[udp + 5]);
    if (length < 8 || udp + length > p) continue;
    out.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(udp + 8),
                     file.begin() + static_cast<std::ptrdiff_t>(udp + length));
  }
  return out;
}

// The packets of a capture grouped by frame (a frame ends with the RTP marker bit).
inline std::vector<std::vector<Bytes>> readFrames(const std::string& path) {
  std::vector<std::vector<Bytes>> frames(1);
  for (const Bytes& p : readUdpPayloads(path)) {
    frames.back().push_back(p);
    if (p.size() > 1 && (p[1] & 0x80) != 0) frames.emplace_back();
  }
  if (frames.back().empty()) frames.pop_back();
  return frames;
}

// Writes the packets as a raw packet file; false when the file cannot be written.
inline bool writeRawPacketFile(const std::string& path, const std::vector<Bytes>& packets) {
  std::ofstream out(path, std::ios::binary);
  for (const Bytes& p : packets) {
    const char length[2] = {static_cast<char>(p.size() >> 8), static_cast<char>(p.size() & 0xFF)};
    out.write(length, 2);
    out.write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size()));
  }
  return static_cast<bool>(out);
}

// Runs a command and returns what it printed; empty when it cannot be run.
inline std::string runCommand(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, n);
    pclose(pipe);
  }
  return text;
}

}  // namespace capture
