#pragma once
// The RTP header of a metadata packet as the host hands it in (RFC 3550, big-endian), and the
// record headers of its payload. The host passes the header and the payload as two pointers
// into one packet; readRtpPacket checks that they agree before anything else reads them.

#include <cstdint>

#include "common/vcd/stream/VCDTags.h"

struct RtpHeader {
  std::uint8_t version = 0;
  bool extension = false;
  std::uint8_t csrcCount = 0;
  bool marker = false;
  std::uint8_t payloadType = 0;
  std::uint16_t sequence = 0;
  std::uint32_t timestamp = 0;
  // 12 + 4 x CC, plus (with X) 4 + 4 x the extension's length word.
  std::uint32_t headerLength = 0;
  // Header and payload.
  std::uint32_t packetLength = 0;

  // Version 2, payload type 98.
  bool isMetadata() const { return version == kVcdRtpVersion && payloadType == kVcdRtpPayloadType; }
};

// Reads the header of `packet`, whose payload of `payloadLength` bytes starts at `payload`. False
// (nothing to take) for a null pointer or a negative length, for a payload that does not start
// where the header says it ends, and for a packet of more than kVcdMaxPacketSize bytes.
bool readRtpPacket(const std::uint8_t* packet, const std::uint8_t* payload, int payloadLength,
                   RtpHeader& header);

// A metadata record of the payload: 14-bit tag, 12-bit body length.
struct MetadataRecordHeader {
  std::uint16_t tag = 0;
  std::uint32_t bodyLength = 0;
};
constexpr std::uint32_t kMetadataRecordHeaderSize = kVcdTagHeaderSize;

// The header of the record at `record` (4 bytes the caller has checked).
MetadataRecordHeader readMetadataRecordHeader(const std::uint8_t* record);
