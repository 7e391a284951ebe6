// What a host sees of a packet before the plug-in takes it: whether it is a packet of the
// metadata stream (RTP version 2, payload type 98), the records of its payload, and whether they
// include the condensed records of a recording that a forensic search expands.
#pragma once

#include <cstdint>

// The RTP payload type of the metadata stream.
constexpr std::uint8_t kMetadataPayloadType = 98;

// The RTP header length of a packet (fixed header, CSRC list, extension); 0 when the packet is
// not RTP version 2 or is shorter than its header.
std::uint32_t rtpHeaderLength(const std::uint8_t* packet, std::uint32_t size);

// An RTP version 2 packet of payload type 98.
bool isMetadataPacket(const std::uint8_t* packet, std::uint32_t size);

// Calls visit(header word, body, body length) for each record of an RTP packet's payload, a
// fragment's record included, in order; the walk ends when visit returns false, at fewer than
// four bytes left or at a record that runs past the packet.
template <typename Visit>
void forEachRecord(const std::uint8_t* packet, std::uint32_t size, Visit visit) {
  constexpr std::uint32_t kHeader = 4;
  std::uint32_t at = rtpHeaderLength(packet, size);
  if (at == 0) return;
  while (size - at >= kHeader) {
    const std::uint8_t* p = packet + at;
    const std::uint32_t word = static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                               static_cast<std::uint32_t>(p[2]) << 8 | p[3];
    const std::uint32_t length = word & 0xFFFu;
    if (length > size - at - kHeader || !visit(word, p + kHeader, length)) return;
    at += kHeader + length;
  }
}

// The image size that the packet's first FrameInfo record of layer 0 gives (its width and height
// both above 0, the record whole in the packet); false when it has none.
bool findFrameSize(const std::uint8_t* packet, std::uint32_t size, std::uint16_t& width, std::uint16_t& height);

// The packet holds a record of the condensed form in which a recorder stores the metadata
// (sparse trajectories, compressed maps, batched property histories and crowd, head-property,
// alarm, split and merge records): the records that a forensic search expands.
bool holdsCondensedRecords(const std::uint8_t* packet, std::uint32_t size);
