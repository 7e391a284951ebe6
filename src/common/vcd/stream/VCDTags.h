// Wire constants of the metadata stream: RTP framing, the 32-bit tag header, the tag ids and the
// error flags of the layer and object decoders.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// RTP framing.
constexpr std::uint32_t kVcdRtpHeaderSize = 12;         // fixed RTP header (no CSRC, no extension)
constexpr std::uint32_t kVcdRtpVersion = 2;
constexpr std::uint8_t kVcdRtpPayloadType = 98;         // the type the encoders write
constexpr std::uint8_t kVcdRtpPayloadTypeAlt1 = 100;    // further types the decoder accepts
constexpr std::uint8_t kVcdRtpPayloadTypeAlt2 = 101;
constexpr std::uint32_t kVcdRtpSsrc = 0xFFFFFFFFu;      // SSRC written by the packetiser
constexpr std::uint32_t kVcdRtpPacketSize = 1436;       // largest packet the packetiser forms
constexpr std::uint32_t kVcdRtpPayloadSize = kVcdRtpPacketSize - kVcdRtpHeaderSize;  // 1424
constexpr std::uint32_t kVcdMaxPacketSize = 1500;       // largest packet the plug-in passes on

// The largest tag that a stream of the configurations' image formats carries: the
// block-tracking map (tag 49) of the 38 x 28 grid, a map header of 2 + 6 x 8 bits padded to
// 7 bytes and 4 bytes a cell.
constexpr std::uint32_t kVcdLargestGridColumns = 38;
constexpr std::uint32_t kVcdLargestGridRows = 28;
constexpr std::uint32_t kVcdLargestFormatTag = 7 + 4 * kVcdLargestGridColumns * kVcdLargestGridRows;
static_assert(kVcdLargestFormatTag == 4263);

// Reassembly buffers of the stream's consumers (plug-in, dumper, forensic search, unzipper and
// world state): the body of the largest tag while it is gathered, and beside it the whole packet
// that brings its last fragment.
constexpr std::uint32_t kVcdReassemblyBufferSize = kVcdLargestFormatTag + kVcdMaxPacketSize;
constexpr std::uint32_t kVcdWorldStateBufferSize = kVcdReassemblyBufferSize;

// True for the payload types that carry the metadata stream.
constexpr bool isVCDPayloadType(std::uint32_t type) {
  return type == kVcdRtpPayloadType || type == kVcdRtpPayloadTypeAlt1 ||
         type == kVcdRtpPayloadTypeAlt2;
}

// ---------------------------------------------------------------------------------------------
// Tag header: bit 31 continuation, bit 30 more, bits 29-16 tag id, bits 15-12 layer,
// bits 11-0 length of the fragment's body.
constexpr std::uint32_t kVcdTagHeaderSize = 4;
constexpr std::uint32_t kVcdMaxFragmentLength = 4095;
constexpr std::uint32_t kVcdTagIdMask = 0x3FFF;
constexpr std::uint32_t kVcdLayerMask = 0xF;

constexpr bool vcdTagHeaderContinuation(std::uint32_t header) { return (header >> 31) != 0; }
constexpr bool vcdTagHeaderMore(std::uint32_t header) { return ((header >> 30) & 1u) != 0; }
constexpr std::uint16_t vcdTagHeaderId(std::uint32_t header) {
  return static_cast<std::uint16_t>((header >> 16) & kVcdTagIdMask);
}
constexpr std::uint8_t vcdTagHeaderLayer(std::uint32_t header) {
  return static_cast<std::uint8_t>((header >> 12) & kVcdLayerMask);
}
constexpr std::uint32_t vcdTagHeaderLength(std::uint32_t header) { return header & 0xFFFu; }
// The header word of the fields, each cut to its field; the checked writer is writeVCDTagHeader.
constexpr std::uint32_t makeVCDTagHeader(std::uint32_t tagId, std::uint32_t layer,
                                         std::uint32_t length, bool continuation, bool more) {
  return (continuation ? 0x80000000u : 0u) | (more ? 0x40000000u : 0u) |
         ((tagId & kVcdTagIdMask) << 16) | ((layer & kVcdLayerMask) << 12) | (length & 0xFFFu);
}

// ---------------------------------------------------------------------------------------------
// Tag ids.
constexpr std::uint16_t VCD_LayerInfoTag = 0;
constexpr std::uint16_t VCD_FrameInfoTag = 1;
constexpr std::uint16_t VCD_AlarmFlagsTag = 2;
constexpr std::uint16_t VCD_MotionMapTag = 3;
constexpr std::uint16_t VCD_ObjectPropTag = 4;
constexpr std::uint16_t VCD_EventStateTag = 5;
constexpr std::uint16_t VCD_TrajectoryTag = 6;
constexpr std::uint16_t VCD_SyncInfoTag = 7;
constexpr std::uint16_t VCD_TransparentDataTag = 8;
constexpr std::uint16_t VCD_IgnoreTag = 9;
constexpr std::uint16_t VCD_AlarmChangesTag = 10;
constexpr std::uint16_t VCD_MergeListTag = 11;
constexpr std::uint16_t VCD_SplitListTag = 12;
constexpr std::uint16_t VCD_ScreenshotTag = 13;
constexpr std::uint16_t VCD_PropertyHistoryTag = 14;
// A PropertyHistory body as one gzip member (condensed recordings).
constexpr std::uint16_t VCD_CompressedPropertyHistoryTag = 19;
constexpr std::uint16_t VCD_ObjectExtensionTag = 15;
constexpr std::uint16_t VCD_SystemEventTag = 16;
constexpr std::uint16_t VCD_StdEvent1Tag = 17;
constexpr std::uint16_t VCD_StdEvent2Tag = 18;
constexpr std::uint16_t VCD_ObjectStateTag = 32;
constexpr std::uint16_t VCD_CounterTag = 38;
constexpr std::uint16_t VCD_ZAMConfigInfoTag = 48;
constexpr std::uint16_t VCD_BlockTrackingMapTag = 49;
constexpr std::uint16_t VCD_AlarmEventTag = 50;
constexpr std::uint16_t VCD_ZAMConfigNameTag = 51;
constexpr std::uint16_t VCD_BlockTrackingMapPolarTag = 52;
constexpr std::uint16_t VCD_CompressedBlockTrackingMapPolarTag = 53;
constexpr std::uint16_t VCD_FacePropTag = 54;
constexpr std::uint16_t VCD_CompressedMotionMapTag = 55;
constexpr std::uint16_t VCD_CrowdDensityTag = 56;
constexpr std::uint16_t VCD_CompressedCrowdDensityTag = 57;
constexpr std::uint16_t VCD_DomeInfoTag = 58;
constexpr std::uint16_t VCD_ConfigHashTag = 60;
constexpr std::uint16_t VCD_TextDisplayTag = 61;
constexpr std::uint16_t VCD_FaceObjectPropertiesTag = 62;
constexpr std::uint16_t VCD_DeletedObjectListTag = 63;
constexpr std::uint16_t VCD_DeletedFaceListTag = 64;
constexpr std::uint16_t VCD_FaceTrajectoryTag = 65;
constexpr std::uint16_t VCD_Trajectory2Tag = 66;
constexpr std::uint16_t VCD_AlarmEventExtTag = 67;
constexpr std::uint16_t VCD_XmlDataTag = 68;
constexpr std::uint16_t VCD_FlameDetectionInfoTag = 69;
constexpr std::uint16_t VCD_SmokeDetectionInfoTag = 70;
constexpr std::uint16_t VCD_Tag71GridTag = 71;    // unnamed in the stream's name table
constexpr std::uint16_t VCD_Tag72GridTag = 72;    // unnamed in the stream's name table
constexpr std::uint16_t VCD_FlameDetectionInfo2Tag = 73;
constexpr std::uint16_t VCD_SmokeDetectionInfo2Tag = 74;
constexpr std::uint16_t VCD_OperatorConfigTag = 254;
constexpr std::uint16_t VCD_ZAMConfigTag = 255;
constexpr std::uint16_t VCD_GOCStreamIdTag = 4097;
constexpr std::uint16_t VCD_AssignmentTableTag = 4098;
constexpr std::uint16_t VCD_ConcurrentAssignmentTableTag = 4100;

// The name of a tag id as the stream dump prints it ("LayerInfo", "ConfigInfo", ...), or null
// for an id that has no name there (71, 72, the Counter tag 38 and unknown ids).
const char* getVCDTagName(std::uint32_t tagId);

// Bytes of the configuration checksum in the ConfigInfo and ConfigHash tags.
constexpr std::uint32_t kVcdConfigHashSize = 16;

// ---------------------------------------------------------------------------------------------
// Error flags of the layer decoder and the object decoders (bit masks of one u32).
constexpr std::uint32_t BUFFER_LIMIT_REACHED = 1;  // a payload did not fit the reassembly buffer
constexpr std::uint32_t CONTINUATION_ERROR = 2;    // a fragment or chunk broke its sequence
constexpr std::uint32_t INCOMPLETE_INPUT = 4;      // an object record ended inside a chunk
