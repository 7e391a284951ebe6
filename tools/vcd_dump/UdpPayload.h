// Finds the UDP payload of a captured frame: Ethernet (with VLAN tags), Linux cooked capture
// (v1 and v2), BSD loopback and raw IP link layers, IPv4 and IPv6.
#pragma once

#include <cstdint>
#include <string>

struct UdpPayload {
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  std::uint16_t sourcePort = 0;
  std::uint16_t destinationPort = 0;
};

// True with the payload; false with the reason why the frame holds no UDP payload. A UDP
// payload cut short by the capture is returned with what was captured and a note in `reason`.
bool findUdpPayload(int linkType, const std::uint8_t* frame, std::uint32_t size, UdpPayload& out,
                    std::string& reason);
