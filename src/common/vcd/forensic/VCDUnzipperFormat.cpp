/*
 * Decodes three small record kinds from a bit stream, each function reading on from the reader's
 * current position, so the calls must follow the recorded order. The map and crowd readers stop at
 * the first failed read and may leave their output partly filled.
 */
#include "common/vcd/forensic/VCDUnzipperFormat.h"

bool readUnzipMapHeader(C_VCDBitStreamReader& reader, bool polar, C_VCDCompressedMapHeader& header) {
  std::uint32_t sizeCode = 0;
  if (!reader.readBits(sizeCode, kUnzipMapSizeCodeBits)) return false;
  // Size code 2 gives 12-bit grid values: from a byte boundary that is 2 + 6 * 12 = 74 bits, which
  // the alignment below rounds up to 10 bytes.
  const std::uint32_t bits = unzipMapGridBits(sizeCode);
  for (int i = 0; i < 6; ++i) {
    std::uint32_t value = 0;
    if (!reader.readBits(value, bits)) return false;
    header.grid.setWord(i, value);
  }
  if (polar) {
    std::uint32_t first = 0, second = 0, value = 0;
    if (!reader.readBits(first, kUnzipMapFieldWidthBits) ||
        !reader.readBits(second, kUnzipMapFieldWidthBits) ||
        !reader.readBits(value, kUnzipMapValueBits))
      return false;
    header.firstWidth = static_cast<std::uint8_t>(first);
    header.secondWidth = static_cast<std::uint8_t>(second);
    header.value = static_cast<std::uint16_t>(value);
  }
  reader.alignToByte();
  return true;
}

bool readUnzipCrowdRecord(C_VCDBitStreamReader& reader, C_VCDCrowdRecord& record) {
  record = C_VCDCrowdRecord{};
  if (!reader.readU8(record.count)) return false;
  // Only the loop is capped: a recorded count of 5 reads three entries while record.count stays 5.
  const std::uint32_t entries = record.count < kCrowdRecordEntries ? record.count : kCrowdRecordEntries;
  for (std::uint32_t i = 0; i < entries; ++i) {
    bool present = false;
    if (!reader.readFlag(present)) return false;
    if (!present) continue;
    std::uint8_t level = 0;
    if (!reader.readBits(level, kUnzipCrowdLevelBits)) return false;
    record.present[i] = 1;
    record.level[i] = level;
  }
  reader.alignToByte();
  return true;
}

std::uint32_t readUnzipVarUInt(C_VCDBitStreamReader& reader) {
  std::uint32_t value = 0;
  std::uint8_t byte = 0;
  for (std::uint32_t shift = 0; reader.readU8(byte); shift += 7) {
    // The bytes 0xAC 0x02 give 44 + (2 << 7) = 300. A sixth byte would come at shift 35, and
    // shifting a 32-bit value that far is undefined.
    if (shift < 32) value |= static_cast<std::uint32_t>(byte & 0x7Fu) << shift;
    if ((byte & 0x80u) == 0) break;
  }
  return value;
}
