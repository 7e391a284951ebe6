// Wire constants of the object records (ObjectProp tag 4, ObjectExtension tag 15,
// FaceObjectProperties tag 62): the attribute types and the 16-bit chunk header.
#pragma once

#include <cstdint>

// Attribute types.
constexpr std::uint8_t VCD_ObjectMotionTag = 0;
constexpr std::uint8_t VCD_ObjectStatisticsTag = 1;
constexpr std::uint8_t VCD_ObjectSplitInfoTag = 2;
constexpr std::uint8_t VCD_ObjectMergeInfoTag = 3;
constexpr std::uint8_t VCD_ObjectCurrentShapeTag = 4;
constexpr std::uint8_t VCD_ObjectFirstShapeTag = 5;
constexpr std::uint8_t VCD_ObjectClassTag = 6;
constexpr std::uint8_t VCD_ObjectColorHistogramTag = 7;
constexpr std::uint8_t VCD_ObjectHSVHistogramTag = 8;
constexpr std::uint8_t VCD_ObjectGlobalPositionTag = 9;
constexpr std::uint8_t VCD_ObjectRawFeaturesTag = 10;
constexpr std::uint8_t VCD_ObjectConcurrentIdTag = 16;
constexpr std::uint8_t VCD_ObjectCurrentPolygonShapeTag = 18;
constexpr std::uint8_t VCD_ObjectFirstPolygonShapeTag = 19;
constexpr std::uint8_t VCD_ObjectHeadPropertiesTag = 20;
constexpr std::uint8_t VCD_ObjectGreyHistogramTag = 21;
constexpr std::uint8_t VCD_ObjectMetricMotionTag = 22;
constexpr std::uint8_t VCD_ObjectMetricSizeTag = 23;
constexpr std::uint8_t VCD_ObjectResearchTag = 112;
constexpr std::uint8_t VCD_ObjectResearchGroundTruthIdTag = 113;

// Object flags: an auxiliary id follows the flags byte of an object record.
constexpr std::uint8_t kVcdObjectFlagAuxiliaryId = 0x20;
// Face flags: an associated object id ends the header of a face record.
constexpr std::uint8_t kVcdFaceFlagAssociatedId = 0x40;

// Chunk header: bits 15-8 type, bit 7 continuation, bit 6 more, bits 5-0 length.
constexpr std::uint32_t kVcdChunkHeaderSize = 2;
constexpr std::uint32_t kVcdMaxChunkLength = 63;
constexpr std::uint8_t vcdChunkType(std::uint16_t header) {
  return static_cast<std::uint8_t>(header >> 8);
}
constexpr bool vcdChunkContinuation(std::uint16_t header) { return (header & 0x80) != 0; }
constexpr bool vcdChunkMore(std::uint16_t header) { return (header & 0x40) != 0; }
constexpr std::uint32_t vcdChunkLength(std::uint16_t header) { return header & 0x3Fu; }
constexpr std::uint16_t makeVCDChunkHeader(std::uint8_t type, bool continuation, bool more,
                                           std::uint32_t length) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(type) << 8 |
                                    (continuation ? 0x80u : 0u) | (more ? 0x40u : 0u) |
                                    (length & 0x3Fu));
}

// Limits of a shape record.
constexpr std::uint32_t kVcdShapeMaxCells = 2048;   // cell shapes hold fewer
constexpr std::uint32_t kVcdShapeMaxPoints = 100;   // polygon point slots
constexpr std::uint32_t kVcdShapeCellBytes = 1024;  // 4 bits per cell
// Grey histogram attribute bytes.
constexpr std::uint32_t kVcdGreyHistogramBins = 16;
