/*
 * Checks the RTP framing of raw packets and searches their metadata records. A header length of
 * zero marks a packet as unusable, so the payload type is read only after that check.
 */
#include "MetadataPacket.h"

#include "common/vcd/stream/VCDLayerTagBodies.h"
#include "common/vcd/stream/VCDTags.h"

namespace {

constexpr std::uint32_t kRtpFixedHeader = 12;

bool isCondensedRecord(std::uint16_t id) {
  switch (id) {
    case VCD_TrajectoryTag:
    case VCD_Trajectory2Tag:
    case VCD_FaceTrajectoryTag:
    case VCD_AlarmChangesTag:
    case VCD_MergeListTag:
    case VCD_SplitListTag:
    case VCD_PropertyHistoryTag:
    case VCD_CompressedPropertyHistoryTag:
    case VCD_CompressedBlockTrackingMapPolarTag:
    case VCD_CompressedMotionMapTag:
    case VCD_CompressedCrowdDensityTag:
    case VCD_FacePropTag:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::uint32_t rtpHeaderLength(const std::uint8_t* p, std::uint32_t size) {
  if (size < kRtpFixedHeader || (p[0] >> 6) != 2) return 0;
  // Each contributing source adds four bytes: a first byte of 0x92 counts two, giving 12 + 8 = 20.
  std::uint32_t length = kRtpFixedHeader + 4u * (p[0] & 0x0Fu);
  if ((p[0] & 0x10) != 0) {
    if (size < length + 4) return 0;
    // The extension's length counts 32-bit words after its own four bytes: 3 turns 20 into 36.
    length += 4 + 4u * static_cast<std::uint32_t>(p[length + 2] << 8 | p[length + 3]);
  }
  // A header that fills the packet exactly still passes, leaving an empty payload.
  return length <= size ? length : 0;
}

bool isMetadataPacket(const std::uint8_t* packet, std::uint32_t size) {
  return rtpHeaderLength(packet, size) != 0 && (packet[1] & 0x7F) == kMetadataPayloadType;
}

bool holdsCondensedRecords(const std::uint8_t* packet, std::uint32_t size) {
  bool found = false;
  forEachRecord(packet, size, [&found](std::uint32_t word, const std::uint8_t*, std::uint32_t) {
    // Each record overwrites the result, so the walk must end at the first hit.
    found = isCondensedRecord(vcdTagHeaderId(word));
    return !found;
  });
  return found;
}

bool findFrameSize(const std::uint8_t* packet, std::uint32_t size, std::uint16_t& width, std::uint16_t& height) {
  if (!isMetadataPacket(packet, size)) return false;
  bool found = false;
  forEachRecord(packet, size, [&](std::uint32_t word, const std::uint8_t* body, std::uint32_t length) {
    // A fragment of a longer record is not a whole FrameInfo record.
    if (vcdTagHeaderId(word) != VCD_FrameInfoTag || vcdTagHeaderLayer(word) != 0 || vcdTagHeaderContinuation(word) ||
        vcdTagHeaderMore(word))
      return true;
    std::uint16_t skip = 0, w = 0, h = 0, fourth = 0;
    // An undecodable or zero-sized record is passed over; the caller's width and height change
    // only on success.
    if (!decodeVCDFrameInfo(C_VCDBitStreamReader(body, length), skip, w, h, fourth) || w == 0 || h == 0) return true;
    width = w;
    height = h;
    found = true;
    return false;
  });
  return found;
}
