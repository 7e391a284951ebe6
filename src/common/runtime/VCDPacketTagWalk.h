// A walk over the tags of one RTP packet's payload as they stand in the packet (4-byte tag
// headers, no reassembly of fragments): it stops at fewer than 4 bytes left or at a tag whose
// length runs past the packet.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDTags.h"

class C_VCDPacketTagWalk {
 public:
  // Over bytes [begin, end) of data; an empty walk when begin > end.
  C_VCDPacketTagWalk(std::uint8_t* data, std::uint32_t begin, std::uint32_t end)
      : m_data(data), m_next(begin), m_end(begin <= end ? end : begin) {}

  // Moves to the next whole tag; false when none is left.
  bool next() {
    if (m_end - m_next < kVcdTagHeaderSize) return false;
    const std::uint8_t* p = m_data + m_next;
    const std::uint32_t header = static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                                 static_cast<std::uint32_t>(p[2]) << 8 | p[3];
    const std::uint32_t length = vcdTagHeaderLength(header);
    if (length > m_end - m_next - kVcdTagHeaderSize) return false;
    m_offset = m_next;
    m_header = header;
    m_next += kVcdTagHeaderSize + length;
    return true;
  }

  std::uint32_t header() const { return m_header; }
  std::uint16_t id() const { return vcdTagHeaderId(m_header); }
  std::uint8_t layer() const { return vcdTagHeaderLayer(m_header); }
  bool isFragment() const { return vcdTagHeaderContinuation(m_header) || vcdTagHeaderMore(m_header); }
  bool isContinuation() const { return vcdTagHeaderContinuation(m_header); }
  // Offset of the tag's header, of its body, and the body's length.
  std::uint32_t offset() const { return m_offset; }
  std::uint32_t end() const { return m_next; }
  std::uint8_t* body() const { return m_data + m_offset + kVcdTagHeaderSize; }
  std::uint32_t bodyLength() const { return vcdTagHeaderLength(m_header); }
  // Gives the current tag another id; its flags, layer and length stay.
  void setId(std::uint16_t id) {
    m_header = (m_header & ~(kVcdTagIdMask << 16)) | (static_cast<std::uint32_t>(id & kVcdTagIdMask) << 16);
    std::uint8_t* p = m_data + m_offset;
    p[0] = static_cast<std::uint8_t>(m_header >> 24);
    p[1] = static_cast<std::uint8_t>(m_header >> 16);
  }

 private:
  std::uint8_t* m_data;
  std::uint32_t m_next;
  std::uint32_t m_end;
  std::uint32_t m_offset = 0;
  std::uint32_t m_header = 0;
};
