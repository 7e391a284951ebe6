/*
 * Decodes the bodies of single metadata tags into plain values and records. Each decoder works on
 * its own copy of the reader, so it starts at the beginning of the body it is given and does not
 * depend on another decoder having run. The box decoders share readSizedBoxes and the two grid
 * decoders share readGridHeader. A false result can leave some outputs already written, so callers
 * should use them only after true, except where a decoder states otherwise.
 */
#include "common/vcd/stream/VCDLayerTagBodies.h"

#include <cstring>

namespace {
// Low word given to both times when LayerInfo64 comes in its short form, which carries high words
// only.
constexpr std::uint64_t kLayerInfoTimeLow = 0xFFC00000u;

// Reads `count` boxes sent as x0, y0, dx, dy into a record already sized for them.
bool readBoxes(C_VCDBitStreamReader& reader, C_VCDDetectionInfo& record, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    C_VCDBox* box = record.getBox(i);
    if (box == nullptr) return false;
    std::uint16_t x0 = 0, y0 = 0, dx = 0, dy = 0;
    if (!reader.readU16(x0) || !reader.readU16(y0) || !reader.readU16(dx) || !reader.readU16(dy))
      return false;
    box->x0 = x0;
    box->y0 = y0;
    // The stream sends a size, the record keeps the far corner: x0 = 100 and dx = 50 give x1 =
    // 150.
    box->x1 = static_cast<std::uint16_t>(x0 + dx);
    box->y1 = static_cast<std::uint16_t>(y0 + dy);
  }
  return true;
}

// Sizes the record and reads its boxes. When the storage beyond the 16th box could not be made,
// the first 16 are still read and the result is false.
bool readSizedBoxes(C_VCDBitStreamReader& reader, C_VCDDetectionInfo& record, std::uint8_t count) {
  const bool sized = setBoxCount(record, count);
  // Reads as many boxes as the record really holds, not as many as were sent. readBoxes must stand
  // left of the &&, otherwise a failed sizing would skip the boxes that do have room.
  return readBoxes(reader, record, record.getCount()) && sized;
}

// Six u16 grid header words of 4 * (c + 1) bits each, c in the first 2 bits.
bool readGridHeader(C_VCDBitStreamReader& reader, std::uint16_t header[6]) {
  std::uint32_t c = 0;
  if (!reader.readBits(c, 2)) return false;
  // c = 0, 1, 2 or 3 gives words of 4, 8, 12 or 16 bits.
  const std::uint32_t bits = 4 * (c + 1);
  for (int i = 0; i < 6; ++i)
    if (!reader.readBits(header[i], bits)) return false;
  return true;
}
}  // namespace

bool decodeVCDLayerInfo(C_VCDBitStreamReader reader, std::uint16_t& counter, std::uint32_t& first,
                        std::uint32_t& second) {
  return reader.readU16(counter) && reader.readU32(first) && reader.readU32(second);
}

bool decodeVCDLayerInfo64(C_VCDBitStreamReader reader, std::uint16_t& counter,
                          std::uint64_t& startTime, std::uint64_t& endTime) {
  reader.readU16(counter);  // the counter's read result does not decide
  const std::uint32_t left = reader.getRemainingBytes();
  // The bytes left after the counter select the form. In the short one, a is the high word of the
  // end time and b the distance back to the start: a = 1000 and b = 10 give high words 990 and
  // 1000.
  if (left == 8) {
    std::uint32_t a = 0, b = 0;
    if (!reader.readU32(a) || !reader.readU32(b)) return false;
    startTime = (static_cast<std::uint64_t>(a - b) << 32) + kLayerInfoTimeLow;
    endTime = (static_cast<std::uint64_t>(a) << 32) + kLayerInfoTimeLow;
    return true;
  }
  // The long form has both times in full, low word first, as putLayerInfo64 sends them. Any other
  // length fails and leaves both times unchanged.
  if (left == 16) {
    std::uint32_t w[4] = {};
    for (std::uint32_t& word : w)
      if (!reader.readU32(word)) return false;
    startTime = (static_cast<std::uint64_t>(w[1]) << 32) | w[0];
    endTime = (static_cast<std::uint64_t>(w[3]) << 32) | w[2];
    return true;
  }
  return false;
}

bool decodeVCDFrameInfo(C_VCDBitStreamReader reader, std::uint16_t& skip, std::uint16_t& width,
                        std::uint16_t& height, std::uint16_t& fourth) {
  if (!reader.readU16(skip) || !reader.readU16(width) || !reader.readU16(height)) return false;
  // The encoder leaves out a fourth value of 0, so a missing one is read as 0 and is no error.
  if (!reader.readU16(fourth)) fourth = 0;
  return true;
}

bool decodeVCDBitMask(C_VCDBitStreamReader reader, std::uint32_t& mask) {
  std::uint32_t value = 0;
  // Takes bits until the body ends, bit 0 first: flags 1, 0, 1 and then zeros give 5. Bits beyond
  // the 32nd fold back, so bit 33 is ORed into bit 1. An empty body gives mask 0 and true.
  for (std::uint32_t i = 0; reader.getRemainingBits() > 0; ++i) {
    bool bit = false;
    reader.readFlag(bit);
    if (bit) value |= 1u << (i % 32);
  }
  mask = value;
  return true;
}

bool decodeVCDSyncInfo(C_VCDBitStreamReader reader, std::uint32_t& rtpTime, Time64& utcTime) {
  // Read into locals first, so the outputs change only when all three words are there. The low
  // word comes before the high one in the stream, but makeTime64 takes the high word first.
  std::uint32_t rtp = 0, low = 0, high = 0;
  if (!reader.readU32(rtp) || !reader.readU32(low) || !reader.readU32(high)) return false;
  rtpTime = rtp;
  utcTime = makeTime64(high, low);
  return true;
}

bool decodeVCDTransparentData(C_VCDBitStreamReader reader, std::uint32_t& word, std::uint16_t& half,
                              C_VCDBitStreamReader& rest) {
  if (!reader.readU32(word) || !reader.readU16(half)) return false;
  reader.discardConsumed();
  // The caller goes on reading the data bytes behind word and half through this reader; it is not
  // assigned when either of them is missing.
  rest = reader;
  return true;
}

bool decodeVCDAlarmChanges(C_VCDBitStreamReader reader, C_VCDAlarmChanges& record) {
  record.count = 0;
  record.toggleMask = 0;
  // Entries are collected here and copied only after the whole body was read. A cut-off entry or a
  // 129th one therefore leaves the record with count 0, mask 0 and its arrays untouched.
  std::uint32_t words[kVcdMaxAlarmChanges];
  std::uint8_t codes[kVcdMaxAlarmChanges];
  std::uint32_t count = 0;
  std::uint32_t mask = 0;
  while (reader.getRemainingBytes() > 0) {
    if (count >= kVcdMaxAlarmChanges || !reader.readU32(words[count]) ||
        !reader.readU8(codes[count]))
      return false;
    // XOR makes repeated codes cancel in pairs: codes 3 and 35 both invert bit 3, which ends up
    // clear.
    mask ^= 1u << (codes[count] % 32);
    ++count;
  }
  std::memcpy(record.words, words, count * sizeof(words[0]));
  std::memcpy(record.codes, codes, count * sizeof(codes[0]));
  record.count = count;
  record.toggleMask = mask;
  return true;
}

bool decodeVCDEventWords(C_VCDBitStreamReader reader, std::uint32_t& a, std::uint32_t& b,
                         std::uint32_t& c, std::uint32_t* d) {
  if (!reader.readU32(a) || !reader.readU32(b) || !reader.readU32(c)) return false;
  // A null d selects the three-word events; otherwise a fourth word is required.
  return d == nullptr || reader.readU32(*d);
}

bool decodeVCDObjectState(C_VCDBitStreamReader reader, std::uint32_t& objectId, std::uint16_t& flags) {
  bool ok = reader.readU32(objectId);
  std::uint16_t value = 0;
  for (std::uint32_t i = 0; reader.getRemainingBits() > 0; ++i) {
    bool bit = false;
    // The read stands left of the && so that it still runs after a failure. Skipping it would
    // leave the remaining bits unchanged and the loop would not end.
    ok = reader.readFlag(bit) && ok;
    // Bits after the 16th are consumed but ignored, unlike in decodeVCDBitMask, where extra bits
    // fold back.
    if (bit && i < 16) value = static_cast<std::uint16_t>(value | (1u << i));
  }
  flags = value;
  return ok;
}

bool decodeVCDConfigHash(C_VCDBitStreamReader reader, std::uint8_t& id, std::uint8_t* hash) {
  // Without a hash buffer only the id is read and the length of the rest is not checked.
  if (hash == nullptr) return reader.readU8(id);
  // Cleared up front, so a body with just the id succeeds with an all-zero hash. If anything
  // follows the id, it must be exactly one whole hash.
  std::memset(hash, 0, kVcdConfigHashSize);
  if (!reader.readU8(id)) return false;
  const std::uint32_t left = reader.getRemainingBytes();
  if (left == 0) return true;
  if (left != kVcdConfigHashSize) return false;
  return reader.readBytes(hash, kVcdConfigHashSize);
}

bool decodeVCDAlarmEvent(C_VCDBitStreamReader reader, C_VCDAlarmEvent& record) {
  std::uint16_t w = 0;
  bool isState = false, deleted = false, stateValue = false, moreInfo = false;
  std::uint32_t v = 0;
  std::uint8_t extra = 0;
  if (!reader.readU32(record.timestamp) || !reader.readU16(w) || !reader.readFlag(isState) ||
      !reader.readFlag(deleted) || !reader.readFlag(stateValue) || !reader.readFlag(moreInfo) ||
      !reader.readBits(v, 4) || !reader.readU8(extra))
    return false;
  record.id = static_cast<std::uint16_t>(w & 0x1FFF);
  record.isState = isState;
  record.deleted = deleted;
  record.stateValue = stateValue;
  record.moreInfo = moreInfo;
  // The top 3 bits of w go above the 4 bits of v, giving 0..127. For w = 0x4005 and v = 3 the id
  // is 5 and kind is 2 * 16 + 3 = 35.
  record.kind = static_cast<std::uint8_t>(((static_cast<std::uint32_t>(w) >> 13) << 4) + v);
  record.extra = extra;
  // The rest of the body is the name in 2-byte units; an odd last byte is ignored, and units
  // beyond the array are not read.
  std::uint32_t n = reader.getRemainingBytes() / 2;
  if (n > kVcdAlarmEventNameSize) n = kVcdAlarmEventNameSize;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint16_t c = 0;
    if (!reader.readU16(c)) return false;
    record.name[i] = static_cast<char16_t>(c);
  }
  // Five units put the terminator at index 5. With 32 units or more it replaces the last one read,
  // which keeps the text at 31 characters.
  record.name[n < kVcdAlarmEventNameSize ? n : kVcdAlarmEventNameSize - 1] = 0;
  return true;
}

bool decodeVCDConfigName(C_VCDBitStreamReader reader, char16_t* text, std::uint32_t capacity) {
  if (text == nullptr || capacity == 0) return false;
  std::memset(text, 0, capacity * sizeof(char16_t));
  // Stops one short of capacity so that the last element stays the zero set above. A longer name
  // is cut and a shorter one just ends the loop; both count as success.
  for (std::uint32_t i = 0; i + 1 < capacity; ++i) {
    std::uint16_t c = 0;
    if (!reader.readU16(c)) break;
    text[i] = static_cast<char16_t>(c);
  }
  return true;
}

bool decodeVCDCrowdDensity(C_VCDBitStreamReader reader, C_VCDCrowdDensity& record) {
  if (!reader.readU8(record.count)) return false;
  if (record.count > kVcdMaxCrowdDensityEntries) return false;
  for (std::uint32_t i = 0; i < record.count; ++i) {
    std::uint8_t b = 0;
    if (!reader.readU8(b)) return false;
    // The top bit is the flag and the rest the level: 0x85 gives flag 1 and level 5.
    record.flags[i] = b >> 7;
    record.levels[i] = b & 0x7F;
  }
  return true;
}

bool decodeVCDDomeInfo(C_VCDBitStreamReader reader, C_VCDDomeInfo& record) {
  if (!reader.readU8(record.flags)) return false;
  if (record.flags & kVcdDomeThreeValuesFlag) {
    for (std::uint16_t& value : record.values)
      if (!reader.readU16(value)) return false;
  }
  if ((record.flags & kVcdDomeFourthValueFlag) && !reader.readU16(record.fourth)) return false;
  // mode comes after the optional values, so its position depends on flags: a body takes 2 bytes
  // with neither flag bit set and 10 with both.
  return reader.readU8(record.mode);
}

bool decodeVCDAlarmEventExt(C_VCDBitStreamReader reader, C_VCDAlarmEventExt& record) {
  std::uint16_t value = 0, length = 0;
  bool flag = false;
  // The flag and the 7 skipped bits fill one byte, which puts length at a byte boundary.
  if (!reader.readU16(value) || !reader.readFlag(flag) || !reader.skipBits(7) ||
      !reader.readU16(length))
    return false;
  record.id = static_cast<std::uint16_t>(value % 4096);
  record.flag = flag;
  // Checked before the copy because data has a fixed size; a longer body is refused, not cut.
  if (length > kVcdAlarmEventExtMaxData) return false;
  record.length = length;
  return reader.readBytes(record.data, length);
}

bool decodeVCDTag71Grid(C_VCDBitStreamReader reader, C_VCDTag71Grid& record) {
  record.cellCount = 0;
  std::uint32_t value = 0;
  if (!readGridHeader(reader, record.header) || !reader.readBits(value, 14)) return false;
  record.value = static_cast<std::uint16_t>(value);
  reader.alignToByte();
  const std::uint32_t side = record.header[1];
  // side has at most 16 bits, so its square still fits in 32 bits and the limit checks see the
  // true cell count.
  const std::uint32_t cells = side * side;
  // An empty grid is valid even without an array. The caller must set cells and cellCapacity
  // before the call.
  if (cells > kVcdTag71MaxCells || cells > record.cellCapacity ||
      (cells != 0 && record.cells == nullptr))
    return false;
  // A cell is a flag bit followed by two bytes read whole at the byte position, without
  // aligning first: the first byte is the one that holds the flag bit.
  for (std::uint32_t i = 0; i < cells; ++i) {
    bool flag = false;
    C_VCDTag71Cell& cell = record.cells[i];
    if (!reader.readFlag(flag) || !reader.readByte(cell.first) || !reader.readByte(cell.second))
      return false;
    cell.flag = flag;
  }
  // Set only after the last cell, so cellCount stays 0 on failure even if some cells were already
  // written.
  record.cellCount = cells;
  return true;
}

bool decodeVCDTag72Grid(C_VCDBitStreamReader reader, C_VCDTag72Grid& record) {
  record.cellCount = 0;
  if (!readGridHeader(reader, record.header)) return false;
  // The header takes 26, 50, 74 or 98 bits, so 6 padding bits are skipped before the cells.
  reader.alignToByte();
  const std::uint32_t side = record.header[1];
  const std::uint32_t cells = side * side;
  if (cells > kVcdTag72MaxCells || cells > record.cellCapacity ||
      (cells != 0 && record.cells == nullptr))
    return false;
  // Cells are packed bit by bit with no padding between rows; a side of 3 takes 9 bits in a row.
  for (std::uint32_t i = 0; i < cells; ++i) {
    bool bit = false;
    if (!reader.readFlag(bit)) return false;
    record.cells[i] = bit;
  }
  record.cellCount = cells;
  return true;
}

bool decodeVCDGOCStreamId(C_VCDBitStreamReader reader, std::uint32_t& id) { return reader.readU32(id); }

bool decodeVCDDetectionInfo2(C_VCDBitStreamReader reader, C_VCDDetectionInfo& record) {
  std::uint8_t count = 0;
  if (!reader.readU8(count)) return false;
  return readSizedBoxes(reader, record, count);
}

bool decodeVCDFlameDetectionInfo(C_VCDBitStreamReader reader, C_VCDDetectionInfo& record) {
  std::uint16_t count = 0;
  // The count has 16 bits here, but a record is sized with 8, so a count above 255 is refused
  // before the cast could shorten it.
  if (!reader.skipBytes(20) || !reader.readU16(count) || count > 255) return false;
  return readSizedBoxes(reader, record, static_cast<std::uint8_t>(count));
}

bool decodeVCDSmokeDetectionInfo(C_VCDBitStreamReader reader, C_VCDDetectionInfo& record) {
  bool present = false;
  std::uint32_t skipped = 0;
  // Flag, 4-bit number and 3 unused bits make up one byte. The number counts 5-byte entries to
  // jump over: 3 skips 15 bytes.
  if (!reader.readFlag(present) || !reader.readBits(skipped, 4) || !reader.skipBits(3) ||
      !reader.skipBytes(skipped * 5))
    return false;
  // There is at most one box; without the flag the record is sized to 0 and no box is read.
  return readSizedBoxes(reader, record, present ? 1 : 0);
}
