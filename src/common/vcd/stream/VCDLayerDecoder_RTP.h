// The layer decoder of the metadata stream's RTP packets: checks and strips the RTP header,
// tracks the sequence number (a gap drops the held data) and feeds the payload to the framing.
#pragma once

#include "common/vcd/stream/VCDLayerDecoder.h"

class C_VCDLayerDecoder_RTP : public C_VCDLayerDecoder {
 public:
  // Empty cursors: needs init before use.
  C_VCDLayerDecoder_RTP() = default;
  // Decodes into the caller's buffer behind `buffer`.
  explicit C_VCDLayerDecoder_RTP(const C_VCDBitStreamWriter& buffer) { init(buffer); }
  ~C_VCDLayerDecoder_RTP() override = default;

  // Refuses (false, state unchanged) a packet shorter than its fixed header, its CSRC list or its
  // header extension, and a payload type other than 98, 100 or 101. Otherwise keeps the header
  // fields and appends the payload, dropping the held data first on a sequence gap; the result
  // is that of the first nextTag.
  bool decodePacket(C_VCDBitStreamReader packet) override;
  bool decodePacket(const void* data, std::uint32_t size) override;
  std::uint16_t getSequenceNumber() const override { return m_sequenceNumber; }
  std::uint32_t getTimestamp() const override { return m_timestamp; }
  bool getMarker() const override { return m_marker != 0; }

  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* pointer) noexcept;

 private:
  std::uint16_t m_sequenceNumber = 0;
  std::uint32_t m_timestamp = 0;
  std::uint8_t m_marker = 0;
};

// A decoder over the caller's reassembly buffer (data, size), from the tracked allocator; null
// when the allocation fails. Delete it with delete.
C_VCDLayerDecoder_RTP* createVCDLayerDecoder(void* data, std::uint32_t size);
