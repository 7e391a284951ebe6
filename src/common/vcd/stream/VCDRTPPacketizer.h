// Forms RTP packets of the metadata stream: a 12-byte header (version 2, payload type 98,
// SSRC 0xFFFFFFFF) and up to 1424 payload bytes, numbered by a 16-bit sequence number and handed
// to a packet sink.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "common/vcd/stream/VCDTags.h"

// The receiver of finished packets; the packetiser never owns it.
class C_VCDPacketSinkIfc {
 public:
  virtual ~C_VCDPacketSinkIfc() = default;
  // One finished packet of `length` bytes (header included), valid during the call.
  virtual void deliverPacket(const std::uint8_t* data, std::uint32_t length) = 0;
};

// The fixed RTP header: version 2, no padding, extension or CSRCs, the marker, payload type 98,
// sequence number, timestamp and SSRC 0xFFFFFFFF. False when fewer than 12 bytes of room remain.
bool writeVCDRTPHeader(C_VCDBitStreamWriter* writer, bool marker, std::uint16_t sequenceNumber,
                       std::uint32_t timestamp);

class C_VCDRTPPacketizer {
 public:
  C_VCDRTPPacketizer();
  C_VCDRTPPacketizer(const C_VCDRTPPacketizer&) = delete;
  C_VCDRTPPacketizer& operator=(const C_VCDRTPPacketizer&) = delete;

  void setTimestamp(std::uint32_t timestamp) { m_timestamp = timestamp; }
  std::uint32_t getTimestamp() const { return m_timestamp; }
  // The number of the last packet sent (0 after construction, so the first carries 1).
  void setSequenceNumber(std::uint16_t n) { m_sequenceNumber = n; }
  std::uint16_t getSequenceNumber() const { return m_sequenceNumber; }
  void setPacketSink(C_VCDPacketSinkIfc* sink) { m_sink = sink; }
  C_VCDPacketSinkIfc* getPacketSink() const { return m_sink; }

  // The writer of the pending payload.
  C_VCDBitStreamWriter& payload() { return m_payload; }
  std::uint32_t getPayloadLength() const { return m_payload.getLength(); }
  std::uint32_t getPayloadRoom() const { return m_payload.getRemainingBytes(); }
  // Drops the pending payload.
  void resetPacket() { m_payload.rewind(); }
  // Sends the pending payload with the next sequence number; nothing when there is none.
  bool flushPacket(bool marker);
  // Appends bytes, sending full packets (marker 0) on the way.
  bool appendBytes(const std::uint8_t* data, std::uint32_t length);
  // Sends `length` bytes as packets of their own, the marker on the last; false without a sink.
  bool sendBytes(const std::uint8_t* data, std::uint32_t length);

 private:
  void send(bool marker, std::uint32_t payloadLength);

  std::uint32_t m_timestamp = 0;
  std::uint16_t m_sequenceNumber = 0;
  alignas(128) std::uint8_t m_packet[kVcdRtpPacketSize] = {};
  C_VCDPacketSinkIfc* m_sink = nullptr;
  C_VCDBitStreamWriter m_payload;
};
