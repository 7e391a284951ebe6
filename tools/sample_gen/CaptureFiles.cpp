#include "CaptureFiles.h"

#include <pcap/pcap.h>

#include <cstdio>
#include <fstream>

namespace {
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Ethernet, IPv4 (with its header checksum) and UDP (no checksum) around a payload.
std::vector<std::uint8_t> udpFrame(const std::vector<std::uint8_t>& payload, std::uint16_t id) {
  std::vector<std::uint8_t> out = {0x00, 0x1b, 0x21, 0x3c, 0x4d, 0x5e,   // destination
                                   0x00, 0x40, 0x8c, 0x11, 0x22, 0x33,   // source
                                   0x08, 0x00};
  const std::size_t ip = out.size();
  out.insert(out.end(), {0x45, 0x00});
  put16(out, static_cast<std::uint32_t>(20 + 8 + payload.size()));
  put16(out, id);
  out.insert(out.end(), {0x40, 0x00, 64, 17, 0, 0, 192, 168, 1, 90, 192, 168, 1, 10});
  std::uint32_t sum = 0;
  for (std::size_t i = ip; i < ip + 20; i += 2) sum += static_cast<std::uint32_t>(out[i] << 8 | out[i + 1]);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  out[ip + 10] = static_cast<std::uint8_t>((~sum) >> 8);
  out[ip + 11] = static_cast<std::uint8_t>(~sum);
  put16(out, 50000);
  put16(out, kSampleUdpPort);
  put16(out, static_cast<std::uint32_t>(8 + payload.size()));
  put16(out, 0);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}
}  // namespace

bool writePcapFile(const std::string& path, const std::vector<SamplePacket>& packets) {
  pcap_t* handle = pcap_open_dead(DLT_EN10MB, 65535);
  if (handle == nullptr) {
    std::fprintf(stderr, "cannot create a pcap handle\n");
    return false;
  }
  pcap_dumper_t* dumper = pcap_dump_open(handle, path.c_str());
  if (dumper == nullptr) {
    std::fprintf(stderr, "cannot write '%s': %s\n", path.c_str(), pcap_geterr(handle));
    pcap_close(handle);
    return false;
  }
  std::uint16_t id = 1;
  for (const SamplePacket& packet : packets) {
    const std::vector<std::uint8_t> frame = udpFrame(packet.bytes, id++);
    pcap_pkthdr header{};
    header.ts.tv_sec = static_cast<time_t>(packet.captureMicros / 1000000);
    header.ts.tv_usec = static_cast<suseconds_t>(packet.captureMicros % 1000000);
    header.caplen = header.len = static_cast<bpf_u_int32>(frame.size());
    pcap_dump(reinterpret_cast<u_char*>(dumper), &header, frame.data());
  }
  pcap_dump_close(dumper);
  pcap_close(handle);
  return true;
}

bool writeRawPacketFile(const std::string& path,
                        const std::vector<std::vector<std::uint8_t>>& packets) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& packet : packets) {
    const char length[2] = {static_cast<char>(packet.size() >> 8), static_cast<char>(packet.size())};
    out.write(length, 2);
    out.write(reinterpret_cast<const char*>(packet.data()), static_cast<std::streamsize>(packet.size()));
  }
  if (!out) std::fprintf(stderr, "cannot write '%s'\n", path.c_str());
  return static_cast<bool>(out);
}
