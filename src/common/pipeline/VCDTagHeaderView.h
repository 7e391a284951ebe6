// A view of a 4-byte tag header inside a packet: continuation flag (bit 7 of byte 0), more
// fragments flag (bit 6), tag id ((byte 0 & 0x3F) x 256 + byte 1), layer (byte 2 >> 4) and
// body length ((byte 2 & 0x0F) x 256 + byte 3). The caller guarantees the 4 bytes exist.
#pragma once

#include <cstdint>

class C_VCDTagHeaderView {
 public:
  explicit C_VCDTagHeaderView(std::uint8_t* header) : m_header(header) {}

  bool isContinuation() const { return (m_header[0] & 0x80) != 0; }
  bool hasMoreFragments() const { return (m_header[0] & 0x40) != 0; }
  std::uint16_t tagId() const {
    return static_cast<std::uint16_t>((m_header[0] & 0x3F) * 256 + m_header[1]);
  }
  // Sets the 14-bit tag id; both flags are kept.
  void setTagId(std::uint16_t id) {
    m_header[0] = static_cast<std::uint8_t>((m_header[0] & 0xC0) | ((id >> 8) & 0x3F));
    m_header[1] = static_cast<std::uint8_t>(id & 0xFF);
  }
  std::uint8_t layer() const { return static_cast<std::uint8_t>(m_header[2] >> 4); }
  std::uint32_t bodyLength() const { return (m_header[2] & 0x0Fu) * 256u + m_header[3]; }
  std::uint8_t* body() const { return m_header + 4; }

 private:
  std::uint8_t* m_header;
};
