// Writers of the tags and bodies that the system puts into the metadata stream itself: the tag
// header, the grid header of the map bodies, the polar block-tracking map body and the colour
// and HSV histogram attributes.
//
// Every writer writes at the writer's current position, most significant bit first, and
// returns true only when every write that it checks succeeded; a failed write can leave a
// partly written body, which the caller discards with its packet or block. A null writer gives
// false.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "common/vcd/stream/VCDMapRecords.h"

// Bins of the colour histogram attribute and of the HSV histogram attribute.
constexpr std::uint32_t kVcdColorHistogramBins = 128;
constexpr std::uint32_t kVcdColorHistogramSmallBins = 16;
constexpr std::uint32_t kVcdHsvHistogramBins = 192;
// The format byte of both histogram attributes, and the Huffman codes the writers use.
constexpr std::uint8_t kVcdHistogramFormat = 0;
constexpr int kVcdHistogramCode = 1;
constexpr int kVcdHistogramSmallCode = 2;

// One 32-bit tag header: bit 31 continuation, bit 30 more, bits 29-16 tag id, bits 15-12 layer,
// bits 11-0 length. False, nothing written, for a value wider than its field (a tag id above
// 0x3FFF, a layer above 15, a length above 4095) and when fewer than 4 bytes of room remain.
bool writeVCDTagHeader(C_VCDBitStreamWriter* writer, std::uint32_t tagId, std::uint32_t layer,
                       std::uint32_t length, std::uint32_t continuation, std::uint32_t more);

// The grid header of the map bodies: n - 1 in 2 bits, n being the number of hexadecimal digits
// of the OR of the six words (at least 1), then the six words in 4 * n bits each. A word of
// 65536 or more cannot be carried: false, nothing written.
bool writeVCDMapHeader(C_VCDBitStreamWriter* writer, const VCDMapHeader& header);

// A BlockTrackingMapPolar (tag 52) body: the grid header, the field widths (4 bits each) and
// the 14-bit value, 0 bits to the byte boundary, then per cell of the grid its present bit and,
// for a present cell, its second-plane bit, magnitude class and direction; 0 bits to the byte
// boundary. False for a width above 15, a value above 14 bits, or a present cell whose magnitude
// or direction does not fit the record's widths.
bool encodeVCDBlockTrackingMapPolar(C_VCDBitStreamWriter* writer, const BlockTrackingMapPolar& map);

// The colour histogram attribute: format byte 0, byte 1, the 128 bins in Huffman code 1, byte 2,
// the 16 bins in Huffman code 2. False when a byte or the coded bins do not fit. The writer must
// stand on a byte boundary.
bool encodeVCDColorHistogram(C_VCDBitStreamWriter* writer, const std::uint8_t* bins128,
                             const std::uint8_t* bins16);
// The HSV histogram attribute: format byte 0, byte 1, the 192 bins in Huffman code 1.
bool encodeVCDHSVHistogram(C_VCDBitStreamWriter* writer, const std::uint8_t* bins192);
