/*
 * Cuts a byte stream into numbered RTP packets and passes them to the sink. Pending payload is
 * written straight into the packet buffer behind the space for the header, and send fills in that
 * header just before delivery. Both the pending path and sendBytes share this one buffer, so
 * pending data must leave before sendBytes reuses it.
 */
#include "common/vcd/stream/VCDRTPPacketizer.h"

#include <cstring>

bool writeVCDRTPHeader(C_VCDBitStreamWriter* writer, bool marker, std::uint16_t sequenceNumber,
                       std::uint32_t timestamp) {
  // The room is checked first so that a short buffer does not receive part of a header.
  if (writer == nullptr || writer->getRemainingBytes() < kVcdRtpHeaderSize) return false;
  bool ok = writer->writeBits(kVcdRtpVersion, 2);
  ok = writer->writeBits(0, 1) && ok;  // padding
  ok = writer->writeBits(0, 1) && ok;  // extension
  ok = writer->writeBits(0, 4) && ok;  // CSRC count
  ok = writer->writeFlag(marker) && ok;
  ok = writer->writeBits(kVcdRtpPayloadType, 7) && ok;
  ok = writer->writeU16(sequenceNumber) && ok;
  ok = writer->writeU32(timestamp) && ok;
  return writer->writeU32(kVcdRtpSsrc) && ok;
}

C_VCDRTPPacketizer::C_VCDRTPPacketizer()
    : m_payload(m_packet + kVcdRtpHeaderSize, kVcdRtpPayloadSize) {}

void C_VCDRTPPacketizer::send(bool marker, std::uint32_t payloadLength) {
  // Incremented before use, so the member names the last packet; after 65535 it wraps to 0. It
  // advances even without a sink.
  ++m_sequenceNumber;
  C_VCDBitStreamWriter header(m_packet, kVcdRtpHeaderSize);
  writeVCDRTPHeader(&header, marker, m_sequenceNumber, m_timestamp);
  if (m_sink != nullptr) m_sink->deliverPacket(m_packet, payloadLength + kVcdRtpHeaderSize);
}

bool C_VCDRTPPacketizer::flushPacket(bool marker) {
  const std::uint32_t length = m_payload.getLength();
  if (length == 0) return true;
  if (length > kVcdRtpPayloadSize) return false;
  send(marker, length);
  m_payload.rewind();
  return true;
}

bool C_VCDRTPPacketizer::appendBytes(const std::uint8_t* data, std::uint32_t length) {
  if (length != 0 && data == nullptr) return false;
  while (length > 0) {
    // A full payload is flushed only when more bytes follow, so the last part stays pending for
    // the caller to flush. From an empty payload, 3000 bytes send two packets of 1424 and leave
    // 152.
    if (m_payload.getRemainingBytes() == 0 && !flushPacket(false)) return false;
    std::uint32_t part = m_payload.getRemainingBytes();
    if (part > length) part = length;
    if (!m_payload.writeBytes(data, part)) return false;
    data += part;
    length -= part;
  }
  return true;
}

bool C_VCDRTPPacketizer::sendBytes(const std::uint8_t* data, std::uint32_t length) {
  if (m_sink == nullptr) return false;
  if (length == 0) return true;
  // Flushing first keeps the stream order and saves the pending bytes from the memcpy below.
  if (data == nullptr || !flushPacket(false)) return false;
  while (length > 0) {
    const std::uint32_t part = length < kVcdRtpPayloadSize ? length : kVcdRtpPayloadSize;
    std::memcpy(m_packet + kVcdRtpHeaderSize, data, part);
    data += part;
    length -= part;
    // The length is already reduced here, so 0 marks the final part.
    send(length == 0, part);
  }
  return true;
}
