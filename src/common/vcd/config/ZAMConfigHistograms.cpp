#include "common/vcd/config/ZAMConfigHistograms.h"

#include "common/vcd/stream/VCDHuffman.h"

namespace {

// One group of Huffman-coded bins: the code number byte, then the bits, of which the reader
// skips the whole bytes used.
bool readCodedBins(C_VCDBitStreamReader& reader, std::uint8_t* bins, std::uint32_t count) {
  std::uint8_t code = 0;
  if (!reader.readU8(code)) return false;
  const std::uint32_t bits = decodeVCDHuffman(code, reader.getCurrentPointer(),
                                              reader.getRemainingBytes(), bins, count, 0);
  if (bits == 0) return false;
  return reader.skipBytes((bits + 7) / 8);
}

bool readFormat(C_VCDBitStreamReader& reader) {
  std::uint8_t format = 0;
  return reader.readU8(format) && format == 0;
}

}  // namespace

bool decodeZamColorHistogram(C_VCDBitStreamReader& reader, std::uint8_t* bins128,
                             std::uint8_t* bins16) {
  return readFormat(reader) && readCodedBins(reader, bins128, 128) &&
         readCodedBins(reader, bins16, 16);
}

bool decodeZamHsvHistogram(C_VCDBitStreamReader& reader, std::uint8_t* bins192) {
  return readFormat(reader) && readCodedBins(reader, bins192, 192);
}
