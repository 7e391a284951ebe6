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

// False (with the reason on stderr) when the file cannot be written.
bool writePcapFile(const std::string& path, const std::vector<SamplePacket>& packets,
                   SampleLink link = SampleLink::EthernetIPv4);
bool writeRawPacketFile(const std::string& path, const std::vector<std::vector<std::uint8_t>>& packets);
