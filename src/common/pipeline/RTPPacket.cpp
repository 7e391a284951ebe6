/*
 * Reads and writes RTP header fields directly in the packet's bytes and keeps the used length
 * beside them. The multi-byte fields go through the big-endian bit stream helpers, while marker
 * and payload type share byte 1 and are masked in place. Header length is computed from the bytes
 * on each call, and payload length follows from it.
 */
#include "common/pipeline/RTPPacket.h"

#include <cstring>

#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"

namespace {

std::uint32_t readBE(const std::uint8_t* at, std::uint32_t bytes) {
  C_VCDBitStreamReader reader(at, bytes);
  std::uint32_t value = 0;
  reader.readUIntBE(value, bytes);
  return value;
}

void writeBE(std::uint8_t* at, std::uint32_t value, std::uint32_t bytes) {
  C_VCDBitStreamWriter writer(at, bytes);
  writer.writeUIntBE(value, bytes);
}

}  // namespace

C_RTPPacket::C_RTPPacket() : m_length(kHeaderSize) {
  const auto address = reinterpret_cast<std::uintptr_t>(m_storage);
  // Rounds up to the next multiple of 128: an address ending in 0x10 moves up 112 bytes to one
  // ending in 0x80. The 127 spare bytes of storage leave the full capacity after the largest
  // shift.
  const std::uintptr_t aligned = (address + kDataAlignment - 1) & ~std::uintptr_t(kDataAlignment - 1);
  m_data = m_storage + (aligned - address);
  std::memset(m_data, 0, kHeaderSize);
}

bool C_RTPPacket::setLength(std::uint32_t length) {
  if (length > kDataCapacity) return false;
  m_length = length;
  return true;
}

bool C_RTPPacket::assign(const void* bytes, std::uint32_t n) {
  if (n > kDataCapacity || (n != 0 && bytes == nullptr)) return false;
  if (n != 0) std::memcpy(m_data, bytes, n);
  m_length = n;
  return true;
}

std::uint16_t C_RTPPacket::getSequenceNumber() const {
  return static_cast<std::uint16_t>(readBE(m_data + 2, 2));
}
void C_RTPPacket::setSequenceNumber(std::uint16_t number) { writeBE(m_data + 2, number, 2); }
std::uint32_t C_RTPPacket::getTimeStamp() const { return readBE(m_data + 4, 4); }
void C_RTPPacket::setTimeStamp(std::uint32_t timeStamp) { writeBE(m_data + 4, timeStamp, 4); }
std::uint32_t C_RTPPacket::getSsrc() const { return readBE(m_data + 8, 4); }
void C_RTPPacket::setSsrc(std::uint32_t ssrc) { writeBE(m_data + 8, ssrc, 4); }

void C_RTPPacket::setMarker(bool on) {
  m_data[1] = static_cast<std::uint8_t>(on ? (m_data[1] | 0x80) : (m_data[1] & 0x7F));
}

void C_RTPPacket::setPayloadType(std::uint8_t type) {
  m_data[1] = static_cast<std::uint8_t>((m_data[1] & 0x80) | (type & 0x7F));
}

std::uint32_t C_RTPPacket::headerLength() const {
  std::uint32_t length = kHeaderSize + 4 * getCsrcCount();
  // The extension header (profile word, length word) follows the CSRC list; both lie inside
  // the data area for any CSRC count (12 + 60 + 4 bytes at most).
  if (hasExtension()) length += 4 + 4 * readBE(m_data + length + 2, 2);
  return length;
}

std::uint32_t C_RTPPacket::payloadLength() const {
  const std::uint32_t header = headerLength();
  // The header length comes from packet content and may exceed the used length; the comparison
  // keeps the unsigned subtraction from wrapping.
  return m_length > header ? m_length - header : 0;
}

std::uint32_t C_RTPPacket::freeRoom() const {
  return m_length >= kMaxAppendLength ? 0 : kMaxAppendLength - m_length;
}

bool C_RTPPacket::append(const void* bytes, std::uint32_t n) {
  // Comparing n with the free room, instead of adding it to the length first, cannot overflow for
  // a huge n.
  if (n > freeRoom() || (n != 0 && bytes == nullptr)) return false;
  if (n != 0) std::memcpy(m_data + m_length, bytes, n);
  m_length += n;
  return true;
}
