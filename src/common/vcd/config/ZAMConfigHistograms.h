// Readers of the colour histograms of configuration tags 19 and 22, in the coding of the
// metadata stream's object colour histograms: a format byte 0, then per bin group the number
// of its Huffman code and the Huffman-coded bins (128 + 16 bins for the colour histogram, 192
// for the HSV histogram). The writers are the stream's encodeVCDColorHistogram and
// encodeVCDHSVHistogram.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDBitStreamReader.h"

// Reads a colour histogram (128 + 16 bins); false on a short or undecodable payload.
bool decodeZamColorHistogram(C_VCDBitStreamReader& reader, std::uint8_t* bins128,
                             std::uint8_t* bins16);
// Reads an HSV histogram (192 bins).
bool decodeZamHsvHistogram(C_VCDBitStreamReader& reader, std::uint8_t* bins192);
