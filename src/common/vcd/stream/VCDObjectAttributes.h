// Readers of the object attribute bodies that are not shapes: the colour and HSV histograms
// (Huffman-coded bins), the global position and the head properties.
//
// Each takes a reader (by value) positioned at the attribute body and returns false when a
// field is missing or does not decode; the output may then be partly filled.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDBitStreamReader.h"

// Global position (attribute 9): seven values and flags (bit 0 high precision, bit 1 f6 present,
// bit 2 f7 present, bit 3 f3 to f5 present).
struct C_VCDGlobalPosition {
  float f1 = 0;
  float f2 = 0;
  float f3 = 0;
  float f4 = 0;
  float f5 = 0;
  float f6 = 0;
  float f7 = 0;
  std::uint8_t flags = 0;
};

// Head properties (attribute 20): flags bit 0 says the three words are present, bit 1 the two
// wide values and the last word.
struct C_VCDHeadProperties {
  std::uint8_t flags = 0;
  std::uint32_t words[3] = {};
  std::uint64_t wide[2] = {};
  std::uint32_t last = 0;
};

// Format byte 0, code number, 128 bins in that code, code number, 16 bins in that code.
bool decodeVCDColorHistogram(C_VCDBitStreamReader reader, std::uint8_t* bins128,
                             std::uint8_t* bins16);
// Format byte 0, code number, 192 bins in that code.
bool decodeVCDHSVHistogram(C_VCDBitStreamReader reader, std::uint8_t* bins192);
// The record is cleared first.
bool decodeVCDGlobalPosition(C_VCDBitStreamReader reader, C_VCDGlobalPosition& position);
bool decodeVCDHeadProperties(C_VCDBitStreamReader reader, C_VCDHeadProperties& head);
