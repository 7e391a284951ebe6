// One encoded tag of the metadata stream (4-byte tag header and body) in a data area of fixed
// capacity, with the 90 kHz time stamp it belongs to (0 when none).
#pragma once

#include <cstdint>

#include "common/pipeline/VCDPacket.h"

class C_VCDTagPacket : public C_VCDPacket {
 public:
  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t size() const override { return sizeof(C_VCDTagPacket); }

  virtual std::uint8_t* getData() = 0;
  virtual const std::uint8_t* getData() const = 0;
  virtual std::uint32_t getCapacity() const = 0;

  std::uint32_t getTimeStamp() const { return m_timeStamp; }
  void setTimeStamp(std::uint32_t timeStamp) { m_timeStamp = timeStamp; }
  // Bytes of tag data, header included.
  std::uint32_t getLength() const { return m_length; }
  // Sets the length; false (unchanged) when it exceeds the capacity.
  bool setLength(std::uint32_t length) {
    if (length > getCapacity()) return false;
    m_length = length;
    return true;
  }

  static const C_ClassRecord s_class;

 protected:
  C_VCDTagPacket() = default;

 private:
  std::uint32_t m_timeStamp = 0;
  std::uint32_t m_length = 0;
};

inline const C_ClassRecord C_VCDTagPacket::s_class{"C_VCDTagPacket", &C_VCDPacket::s_class,
                                                   sizeof(C_VCDTagPacket)};

// A tag packet with an inline data area of N bytes.
template <std::uint32_t N>
class C_VCDTagPacketN : public C_VCDTagPacket {
 public:
  static constexpr std::uint32_t kCapacity = N;

  // Each variant reports its own object size, so that a copy by size keeps its data area.
  std::uint32_t size() const override { return sizeof(*this); }
  std::uint8_t* getData() override { return m_data; }
  const std::uint8_t* getData() const override { return m_data; }
  std::uint32_t getCapacity() const override { return N; }

 private:
  std::uint8_t m_data[N] = {};
};

class C_VCDTagPacket128 : public C_VCDTagPacketN<128> {};
class C_VCDTagPacket256 : public C_VCDTagPacketN<256> {};
class C_VCDTagPacket2048 : public C_VCDTagPacketN<2048> {};
