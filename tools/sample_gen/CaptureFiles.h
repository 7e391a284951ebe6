// Writing sample packets: pcap files of RTP over UDP (over IPv4 or IPv6, behind Ethernet, a
// VLAN tag, a Linux cooked header or nothing), and the raw packet files (each packet as a
// big-endian u16 length and its bytes) used as fuzz seeds and read by vcd_dump.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SampleScene.h"

// UDP port of the metadata stream in the sample capture.
constexpr std::uint16_t kSampleUdpPort = 5004;

// How a capture wraps each UDP datagram.
enum class SampleLink { EthernetIPv4, EthernetVlanIPv6, LinuxCookedIPv4, RawIPv4 };

struct pcap;
struct pcap_dumper;

// A pcap capture written one packet at a time.
class PcapWriter {
 public:
  PcapWriter() = default;
  ~PcapWriter();
  PcapWriter(const PcapWriter&) = delete;
  PcapWriter& operator=(const PcapWriter&) = delete;

  // False with the reason when the file cannot be made.
  bool open(const std::string& path, SampleLink link, std::string& error);
  // One packet as the payload of a UDP datagram in a frame of the writer's link layer.
  void write(const SamplePacket& packet);
  // Closes the file; false with the reason when it could not be written whole.
  bool close(std::string& error);

 private:
  pcap* m_handle = nullptr;
  pcap_dumper* m_dumper = nullptr;
  SampleLink m_link = SampleLink::EthernetIPv4;
  std::uint16_t m_id = 1;  // IPv4 identification of the next datagram
};

// False (with the reason on stderr) when the file cannot be written.
bool writePcapFile(const std::string& path, const std::vector<SamplePacket>& packets,
                   SampleLink link = SampleLink::EthernetIPv4);
bool writeRawPacketFile(const std::string& path, const std::vector<std::vector<std::uint8_t>>& packets);
