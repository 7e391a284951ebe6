// Record layouts of the condensed recording that the unzipper reads beside the stream's own
// tag bodies: the headers of the compressed maps, the crowd records and the variable-length
// numbers of the property histories. Integers are big-endian, bit fields most significant bit
// first.
#pragma once

#include <cstdint>

#include "common/vcd/forensic/VCDUnzipperItems.h"
#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDMapRecords.h"

// Property-history steps are milliseconds; stream times are 90 kHz ticks.
constexpr std::uint32_t kUnzipTicksPerMillisecond = 90;
// Coordinate precision of the motion pairs of a Trajectory (tag 6) after interpolation.
constexpr std::uint8_t kUnzipTrajectoryCoordinateBits = 4;

// Map header: a 2-bit size code c, six grid values of 4c + 4 bits (columns, rows and four
// further values), for the polar map two 4-bit field widths and a 14-bit value; then the
// reader moves to the next byte.
constexpr std::uint32_t kUnzipMapSizeCodeBits = 2;
constexpr std::uint32_t kUnzipMapFieldWidthBits = 4;
constexpr std::uint32_t kUnzipMapValueBits = 14;
constexpr std::uint32_t unzipMapGridBits(std::uint32_t sizeCode) { return 4 * sizeCode + 4; }

struct C_VCDCompressedMapHeader {
  VCDMapHeader grid;
  std::uint8_t firstWidth = 0;
  std::uint8_t secondWidth = 0;
  std::uint16_t value = 0;
};

// Reads a map header (polar: with the field widths and the value); false when it is short.
bool readUnzipMapHeader(C_VCDBitStreamReader& reader, bool polar, C_VCDCompressedMapHeader& header);

// Crowd record after its time: u8 count, then for each of the first min(count, 3) entries a
// present bit and, when it is set, a 7-bit level; then the reader moves to the next byte.
// False when it is short.
constexpr std::uint32_t kUnzipCrowdLevelBits = 7;
bool readUnzipCrowdRecord(C_VCDBitStreamReader& reader, C_VCDCrowdRecord& record);

// A variable-length unsigned number: 7 bits per byte, least significant group first, the high
// bit announcing another byte. Reading stops at the end of the data; groups beyond 32 bits are
// read and dropped.
std::uint32_t readUnzipVarUInt(C_VCDBitStreamReader& reader);
