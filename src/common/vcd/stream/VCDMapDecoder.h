// Readers of the map tag bodies: MotionMap (tag 3), BlockTrackingMap (tag 49) and
// BlockTrackingMapPolar (tag 52).
//
// Each takes a reader (by value) positioned at the start of the body. A grid of more than 128
// columns or rows is traced and refused, and a body that ends before its last cell gives false;
// the record may then be partly filled. Cells outside the grid keep what the record held.
#pragma once

#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDMapRecords.h"

// Reads a grid header: (countBits)-bit n - 1, then the six words in 4 * n bits each. False when
// a field is missing; the grid size is not checked here.
bool decodeVCDMapHeader(C_VCDBitStreamReader& reader, std::uint32_t countBits,
                        VCDMapHeader& header);

// MotionMap body: byte-cells flag, 3-bit header count, header, then one bit (or, after byte
// alignment, one byte) per cell, row by row, and alignment to a byte.
bool decodeVCDMotionMap(C_VCDBitStreamReader reader, MotionMapRecord& map);

// BlockTrackingMap body: 2-bit header count, header, alignment, then per cell a flag bit, 9-bit
// signed dx and dy and a 13-bit value, and alignment to a byte.
bool decodeVCDBlockTrackingMap(C_VCDBitStreamReader reader, BlockTrackingMap& map);

// BlockTrackingMapPolar body: 2-bit header count, header, the field widths (which must be 2 and
// 5) and the 14-bit value, alignment, then per cell a present bit and, for a present cell, its
// second-plane bit, magnitude class and direction; alignment to a byte.
bool decodeVCDBlockTrackingMapPolar(C_VCDBitStreamReader reader, BlockTrackingMapPolar& map);
