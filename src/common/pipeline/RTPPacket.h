// One RTP packet of the metadata stream (RFC 3550 header, big-endian) with its data area inside
// the object, starting on a 128-byte boundary. Appends keep the length at or below 1436 bytes.
#pragma once

#include <cstdint>

#include "common/pipeline/VCDPacket.h"

class C_RTPPacket : public C_VCDPacket {
 public:
  static constexpr std::uint32_t kDataCapacity = 1536;   // at least the 1500 bytes of a packet
  static constexpr std::uint32_t kDataAlignment = 128;
  static constexpr std::uint32_t kHeaderSize = 12;
  static constexpr std::uint32_t kMaxAppendLength = 1436;  // 12-byte header + 1424 payload

  // Length 12 (the fixed header alone); the header bytes are zero.
  C_RTPPacket();

  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t size() const override { return sizeof(C_RTPPacket); }

  std::uint8_t* data() { return m_data; }
  const std::uint8_t* data() const { return m_data; }
  // Bytes used in the data area, header included.
  std::uint32_t length() const { return m_length; }
  // Sets the length; false (unchanged) when it exceeds the data area.
  bool setLength(std::uint32_t length);
  // Length := 12.
  void resetLength() { m_length = kHeaderSize; }
  // Copies a whole packet into the data area; false (unchanged) when it does not fit.
  bool assign(const void* bytes, std::uint32_t n);

  std::uint16_t getSequenceNumber() const;
  void setSequenceNumber(std::uint16_t number);
  std::uint32_t getTimeStamp() const;
  void setTimeStamp(std::uint32_t timeStamp);
  std::uint32_t getSsrc() const;
  void setSsrc(std::uint32_t ssrc);
  bool hasExtension() const { return (m_data[0] & 0x10) != 0; }
  std::uint32_t getCsrcCount() const { return m_data[0] & 0x0F; }
  bool getMarker() const { return (m_data[1] & 0x80) != 0; }
  void setMarker(bool on);
  std::uint8_t getPayloadType() const { return m_data[1] & 0x7F; }
  // Low 7 bits of byte 1; the marker is kept.
  void setPayloadType(std::uint8_t type);

  // 12 + 4 x CSRC count + (with X) 4 + 4 x the extension's length word.
  std::uint32_t headerLength() const;
  // Length - header length; 0 for a packet shorter than its header.
  std::uint32_t payloadLength() const;
  // 1436 - length, 0 when the length is 1436 or more.
  std::uint32_t freeRoom() const;
  // Copies n bytes to the end; false (unchanged) when n exceeds the free room.
  bool append(const void* bytes, std::uint32_t n);

  static const C_ClassRecord s_class;

 private:
  std::uint32_t m_length;
  std::uint8_t m_storage[kDataCapacity + kDataAlignment - 1];
  std::uint8_t* m_data;
};

inline const C_ClassRecord C_RTPPacket::s_class{"C_RTPPacket", &C_VCDPacket::s_class,
                                                sizeof(C_RTPPacket)};
