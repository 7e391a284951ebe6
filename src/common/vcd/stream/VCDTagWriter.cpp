/*
 * Encodes tag headers, map bodies and histogram attributes into a caller's bit writer. The polar
 * map encoder starts with the shared grid header and then writes cell by cell, while both
 * histogram encoders put plain bytes in front of Huffman-coded bins. The first write that reports
 * failure ends the call, and what was written before it stays in the buffer.
 */
#include "common/vcd/stream/VCDTagWriter.h"

#include "common/util/BitLength.h"
#include "common/vcd/stream/VCDHuffman.h"
#include "common/vcd/stream/VCDTags.h"

namespace {

// Huffman-codes `count` symbols at the writer's current byte and moves the writer past the
// whole bytes used.
bool writeCodedBins(C_VCDBitStreamWriter* writer, int code, const std::uint8_t* bins,
                    std::uint32_t count) {
  // The coder fills the writer's memory directly, without moving its position; skipBytes() does
  // that afterwards. A result of 0 bits counts as failure. Otherwise the count is rounded up to
  // bytes: 13 bits take 2.
  const std::uint32_t bits = encodeVCDHuffman(code, writer->getCurrentPointer(),
                                              writer->getRemainingBytes(), bins, count, 0);
  return bits != 0 && writer->skipBytes((bits + 7) / 8);
}

}  // namespace

bool writeVCDTagHeader(C_VCDBitStreamWriter* writer, std::uint32_t tagId, std::uint32_t layer,
                       std::uint32_t length, std::uint32_t continuation, std::uint32_t more) {
  // Checked here because makeVCDTagHeader() cuts wide values silently: tag id 0x4001 would go out
  // as 1.
  if (writer == nullptr || tagId > kVcdTagIdMask || layer > kVcdLayerMask ||
      length > kVcdMaxFragmentLength) {
    return false;
  }
  return writer->writeU32(makeVCDTagHeader(tagId, layer, length, continuation != 0, more != 0));
}

bool writeVCDMapHeader(C_VCDBitStreamWriter* writer, const VCDMapHeader& header) {
  if (writer == nullptr) return false;
  // The OR has as many hexadecimal digits as the widest word. With 38 columns (0x26), 28 rows
  // (0x1C) and no word above 0xFF, that makes 2 digits, 8 bits per word and 2 + 48 = 50 bits.
  std::uint32_t all = 0;
  for (int i = 0; i < 6; ++i) all |= header.word(i);
  // Two bits can announce at most four digits.
  if (all > 0xFFFF) return false;
  // At least one digit, so that digits - 1 does not wrap.
  const std::uint32_t digits = all == 0 ? 1 : hexDigitCount(all);
  if (!writer->writeBits(digits - 1, 2)) return false;
  for (int i = 0; i < 6; ++i) {
    if (!writer->writeBits(header.word(i), 4 * digits)) return false;
  }
  return true;
}

bool encodeVCDBlockTrackingMapPolar(C_VCDBitStreamWriter* writer,
                                    const BlockTrackingMapPolar& map) {
  // The loops below index the planes by the header's rows and columns, so the grid must fit them
  // first.
  if (writer == nullptr || !map.header.fitsPlanes()) return false;
  bool ok = writeVCDMapHeader(writer, map.header) && writer->writeBits(map.w1, 4) &&
            writer->writeBits(map.w2, 4) && writer->writeBits(map.value, 14);
  if (!ok) return false;
  // Header, widths and value take 24 * (digits + 1) bits, so nothing is padded here if the writer
  // started on a byte boundary.
  writer->alignToByte(false);
  for (std::uint32_t y = 0; y < map.header.rows; ++y) {
    for (std::uint32_t x = 0; x < map.header.columns; ++x) {
      // Bit 7 is present, bits 6-5 the magnitude, bits 4-0 the direction: 0xC5 is present with 2
      // and 5. An absent cell costs a single 0 bit.
      const std::uint8_t c = map.cell(x, y);
      if ((c & 0x80) == 0) {
        if (!writer->writeBits(0, 1)) return false;
        continue;
      }
      // A magnitude or direction wider than the record's field widths is refused.
      if (!writer->writeBits(1, 1) || !writer->writeFlag(map.secondBit(x, y)) ||
          !writer->writeBits((c >> 5) & 3u, map.w1) || !writer->writeBits(c & 31u, map.w2)) {
        return false;
      }
    }
  }
  writer->alignToByte(false);
  return true;
}

bool encodeVCDColorHistogram(C_VCDBitStreamWriter* writer, const std::uint8_t* bins128,
                             const std::uint8_t* bins16) {
  if (writer == nullptr || bins128 == nullptr || bins16 == nullptr) return false;
  // The && chain keeps the order of the bytes and stops at the first failure.
  return writer->writeByte(kVcdHistogramFormat) && writer->writeByte(kVcdHistogramCode) &&
         writeCodedBins(writer, kVcdHistogramCode, bins128, kVcdColorHistogramBins) &&
         writer->writeByte(kVcdHistogramSmallCode) &&
         writeCodedBins(writer, kVcdHistogramSmallCode, bins16, kVcdColorHistogramSmallBins);
}

bool encodeVCDHSVHistogram(C_VCDBitStreamWriter* writer, const std::uint8_t* bins192) {
  if (writer == nullptr || bins192 == nullptr) return false;
  return writer->writeByte(kVcdHistogramFormat) && writer->writeByte(kVcdHistogramCode) &&
         writeCodedBins(writer, kVcdHistogramCode, bins192, kVcdHsvHistogramBins);
}
