/*
 * Turns records into tags and appends them to the output as header-prefixed fragments. Most put
 * methods build their body in scratch(), a writer placed one tag header beyond the output
 * position, and hand it to putTag through putScratch. The body then already lies where its first
 * fragment belongs, and putTag spreads it out and fills in the headers. m_writer advances only in
 * putTag, so a body that fails to encode leaves the output position alone. Object records arrive
 * complete in another encoder's writer and go straight to putTag.
 */
#include "common/vcd/stream/VCDLayerEncoder.h"

#include "common/util/BitLength.h"
#include "common/vcd/stream/VCDGapCopy.h"
#include "common/vcd/stream/VCDMapRecords.h"
#include "common/vcd/stream/VCDObjectTags.h"
#include "common/vcd/stream/VCDTagWriter.h"
#include "common/vcd/stream/VCDTags.h"

namespace {
// The low `n` bits of value, bit 0 first.
bool writeBitsLsbFirst(C_VCDBitStreamWriter* writer, std::uint32_t value, std::uint32_t n) {
  // A value of 1 with n = 16 sends a one followed by fifteen zeros, the reverse of what a single
  // writeBits call for the number would do.
  for (std::uint32_t i = 0; i < n; ++i)
    if (!writer->writeBits((value >> i) & 1u, 1)) return false;
  return true;
}
}  // namespace

// The body is a flag for the cell form, a digit count, the six header words at that width, then
// the cells row by row. Each loop tests `ok`, so writing stops at the first failure.
bool encodeVCDMotionMap(C_VCDBitStreamWriter* writer, const MotionMapRecord& map) {
  const VCDMapHeader& h = map.header;
  if (writer == nullptr || !h.fitsPlanes()) return false;
  std::uint32_t all = 0;
  for (int i = 0; i < 6; ++i) all |= h.word(i);
  // OR-ing the words gives a value as wide as the widest of them, so one digit count serves all
  // six. Words 44 and 36 give 0x2C, two digits: the 3-bit field holds 1 and each word takes 8
  // bits. An all-zero header still uses one digit, which keeps n - 1 from going below zero.
  const std::uint32_t n = all == 0 ? 1 : hexDigitCount(all);
  bool ok = writer->writeFlag(map.byteCells != 0) && writer->writeBits(n - 1, 3);
  for (int i = 0; i < 6 && ok; ++i) ok = writer->writeBits(h.word(i), 4 * n);
  // Only byte cells start on a byte boundary; one-bit cells follow the header words directly, and
  // a reader must make the same distinction.
  if (ok && map.byteCells) ok = writer->alignToByte(false);
  for (std::uint32_t y = 0; y < h.rows && ok; ++y)
    for (std::uint32_t x = 0; x < h.columns && ok; ++x)
      ok = map.byteCells ? writer->writeBits(map.cell(x, y), 8)
                         : writer->writeFlag(map.cell(x, y) != 0);
  return ok && writer->alignToByte(false);
}

bool encodeVCDBlockTrackingMap(C_VCDBitStreamWriter* writer, const BlockTrackingMap& map) {
  const VCDMapHeader& h = map.header;
  if (writer == nullptr || !h.fitsPlanes() || !writeVCDMapHeader(writer, h)) return false;
  bool ok = writer->alignToByte(false);
  for (std::uint32_t y = 0; y < h.rows && ok; ++y) {
    for (std::uint32_t x = 0; x < h.columns && ok; ++x) {
      const std::uint32_t i = cellIndex(x, y);
      // A cell takes 1 + 9 + 9 + 13 = 32 bits, so after the alignment above each cell starts on a
      // byte boundary and a 10 by 8 map needs 320 bytes of cells.
      ok = writer->writeFlag(map.flags[i] != 0) && writer->writeSignedBits(map.dx[i], 9) &&
           writer->writeSignedBits(map.dy[i], 9) && writer->writeBits(map.value[i], 13);
    }
  }
  return ok && writer->alignToByte(false);
}

bool encodeVCDCrowdDensity(C_VCDBitStreamWriter* writer, const C_VCDCrowdDensity& record) {
  // Every entry takes a whole byte, flag and level, which is the form the reader takes apart.
  if (writer == nullptr || record.count > kVcdMaxCrowdDensityEntries) return false;
  bool ok = writer->writeU8(record.count);
  for (std::uint32_t i = 0; i < record.count && ok; ++i)
    ok = writer->writeFlag(record.flags[i] != 0) && writer->writeBits(record.levels[i], 7);
  return ok && writer->alignToByte(false);
}

// Works on a copy of m_writer, so the real position stays put until putTag. When not even a header
// fits, the empty writer returned has no room for a body.
C_VCDBitStreamWriter C_VCDLayerEncoder::scratch() const {
  C_VCDBitStreamWriter body = m_writer;
  if (!body.skipBytes(kVcdTagHeaderSize)) return C_VCDBitStreamWriter();
  // Makes the body's first byte the start of the writer, so getData and getLength cover the body
  // without the reserved header.
  body.discardWritten();
  return body;
}

bool C_VCDLayerEncoder::putScratch(std::uint16_t tagId, const C_VCDBitStreamWriter& body) {
  return putTag(tagId, body.getData(), body.getLength());
}

// Splits a body into fragments of at most kVcdMaxFragmentLength bytes, each behind its own header.
// An empty body writes no tag and still succeeds, even with null data; an empty alarm change list
// ends this way.
bool C_VCDLayerEncoder::putTag(std::uint16_t tagId, const std::uint8_t* data, std::uint32_t length) {
  if (length == 0) return true;
  if (data == nullptr) return false;
  // The gaps account for the headers between fragments and the added term for the first one. A
  // body of 2 * kVcdMaxFragmentLength + 1 bytes makes three fragments: two gaps plus the leading
  // header.
  const std::uint64_t room = sizeWithGaps(length, kVcdMaxFragmentLength, kVcdTagHeaderSize) +
                             kVcdTagHeaderSize;
  // Checked before anything is moved, so a tag that does not fit leaves the output position
  // unchanged.
  if (m_writer.getRemainingBytes() < room) return false;
  // The bodies must be spread out before any header is written. A scratch body lies in one piece
  // from this same address, so a header written first for the second fragment would overwrite body
  // bytes not yet moved.
  if (copyWithGaps(data, length, m_writer.getCurrentPointer() + kVcdTagHeaderSize,
                   kVcdMaxFragmentLength, kVcdTagHeaderSize) != 0)
    return false;
  // Writes the headers into the gaps and steps over the bodies already in place. A header is
  // marked as a continuation when bytes came before it, and as having more to follow while bytes
  // remain; a body that fits in one fragment has neither mark.
  for (std::uint32_t done = 0; done < length;) {
    const std::uint32_t part =
        length - done < kVcdMaxFragmentLength ? length - done : kVcdMaxFragmentLength;
    const bool more = done + part < length;
    if (!writeVCDTagHeader(&m_writer, tagId, m_layer, part, done != 0, more) ||
        !m_writer.skipBytes(part))
      return false;
    done += part;
  }
  return true;
}

bool C_VCDLayerEncoder::putWords(std::uint16_t tagId, const std::uint32_t* words, std::uint32_t n) {
  C_VCDBitStreamWriter body = scratch();
  for (std::uint32_t i = 0; i < n; ++i)
    if (!body.writeU32(words[i])) return false;
  return putScratch(tagId, body);
}

bool C_VCDLayerEncoder::putObject(const C_VCDObjectEncoderIfc& object) {
  const C_VCDBitStreamWriter record = object.getWriter();
  return putTag(VCD_ObjectPropTag, record.getData(), record.getLength());
}

bool C_VCDLayerEncoder::putFaceObject(const C_VCDObjectEncoderIfc& object) {
  const C_VCDBitStreamWriter record = object.getWriter();
  return putTag(VCD_FaceObjectPropertiesTag, record.getData(), record.getLength());
}

bool C_VCDLayerEncoder::putLayerInfo(std::uint16_t a, std::uint32_t b, std::uint32_t c) {
  C_VCDBitStreamWriter body = scratch();
  return body.writeU16(a) && body.writeU32(b) && body.writeU32(c) &&
         putScratch(VCD_LayerInfoTag, body);
}

// Uses the same tag id as putLayerInfo; only the body length, 18 bytes against 10, separates them.
// Each 64-bit value goes out low word first: 0x0000000100000002 is sent as 2, then 1.
bool C_VCDLayerEncoder::putLayerInfo64(std::uint16_t a, std::uint64_t b, std::uint64_t c) {
  C_VCDBitStreamWriter body = scratch();
  return body.writeU16(a) && body.writeU32(static_cast<std::uint32_t>(b)) &&
         body.writeU32(static_cast<std::uint32_t>(b >> 32)) &&
         body.writeU32(static_cast<std::uint32_t>(c)) &&
         body.writeU32(static_cast<std::uint32_t>(c >> 32)) && putScratch(VCD_LayerInfoTag, body);
}

// A zero `d` is left out, giving 6 bytes instead of 8, so a receiver cannot tell a zero from an
// absent value.
bool C_VCDLayerEncoder::putFrameInfo(std::uint16_t a, std::uint16_t b, std::uint16_t c,
                                     std::uint16_t d) {
  C_VCDBitStreamWriter body = scratch();
  return body.writeU16(a) && body.writeU16(b) && body.writeU16(c) && (d == 0 || body.writeU16(d)) &&
         putScratch(VCD_FrameInfoTag, body);
}

// The 16 bits are sent even when no flag is set, unlike putEventState, which sends nothing for
// zero.
bool C_VCDLayerEncoder::putAlarmFlags(std::uint16_t flags) {
  C_VCDBitStreamWriter body = scratch();
  return writeBitsLsbFirst(&body, flags, 16) && putScratch(VCD_AlarmFlagsTag, body);
}

bool C_VCDLayerEncoder::putEventState(std::uint32_t states) {
  std::uint32_t bytes = 0;
  // Counts the bytes up to the highest set bit: 0x00012000 needs three, so 24 bits are sent. Zero
  // needs none, and the method then succeeds without writing a tag.
  for (std::uint32_t v = states; v != 0; v >>= 8) ++bytes;
  if (bytes == 0) return true;
  C_VCDBitStreamWriter body = scratch();
  return writeBitsLsbFirst(&body, states, 8 * bytes) && putScratch(VCD_EventStateTag, body);
}

bool C_VCDLayerEncoder::putObjectState(std::uint32_t id, std::uint16_t flags) {
  C_VCDBitStreamWriter body = scratch();
  return body.writeU32(id) && writeBitsLsbFirst(&body, flags, 16) &&
         putScratch(VCD_ObjectStateTag, body);
}

bool C_VCDLayerEncoder::putMotionMap(const MotionMapRecord& map) {
  C_VCDBitStreamWriter body = scratch();
  return encodeVCDMotionMap(&body, map) && putScratch(VCD_MotionMapTag, body);
}

bool C_VCDLayerEncoder::putBlockTrackingMap(const BlockTrackingMap& map) {
  C_VCDBitStreamWriter body = scratch();
  return encodeVCDBlockTrackingMap(&body, map) && putScratch(VCD_BlockTrackingMapTag, body);
}

// The plane limits are checked here before encoding; for the other two maps the encoding functions
// above make that check themselves.
bool C_VCDLayerEncoder::putBlockTrackingMapPolar(const BlockTrackingMapPolar& map) {
  C_VCDBitStreamWriter body = scratch();
  return map.header.fitsPlanes() && encodeVCDBlockTrackingMapPolar(&body, map) &&
         putScratch(VCD_BlockTrackingMapPolarTag, body);
}

bool C_VCDLayerEncoder::putCrowdDensity(const C_VCDCrowdDensity& record) {
  C_VCDBitStreamWriter body = scratch();
  return encodeVCDCrowdDensity(&body, record) && putScratch(VCD_CrowdDensityTag, body);
}

// The limit is tested before the arrays are indexed. No count is sent, so the receiver has to
// derive it from the length: three entries make 15 bytes.
bool C_VCDLayerEncoder::putAlarmChanges(const C_VCDAlarmChanges& list) {
  if (list.count > kVcdMaxAlarmChanges) return false;
  C_VCDBitStreamWriter body = scratch();
  for (std::uint32_t i = 0; i < list.count; ++i)
    if (!body.writeU32(list.words[i]) || !body.writeU8(list.codes[i])) return false;
  return putScratch(VCD_AlarmChangesTag, body);
}

// The length test lets a caller pass null data with length 0; the tag then carries just its six
// leading bytes.
bool C_VCDLayerEncoder::putTransparentData(std::uint32_t a, std::uint16_t b,
                                           const std::uint8_t* data, std::uint32_t length) {
  C_VCDBitStreamWriter body = scratch();
  return body.writeU32(a) && body.writeU16(b) && (length == 0 || body.writeBytes(data, length)) &&
         putScratch(VCD_TransparentDataTag, body);
}

bool C_VCDLayerEncoder::putSystemEvent(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const std::uint32_t words[] = {a, b, c};
  return putWords(VCD_SystemEventTag, words, 3);
}

bool C_VCDLayerEncoder::putStdEvent1(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const std::uint32_t words[] = {a, b, c};
  return putWords(VCD_StdEvent1Tag, words, 3);
}

bool C_VCDLayerEncoder::putStdEvent2(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                     std::uint32_t d) {
  const std::uint32_t words[] = {a, b, c, d};
  return putWords(VCD_StdEvent2Tag, words, 4);
}

bool C_VCDLayerEncoder::putSyncInfo(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const std::uint32_t words[] = {a, b, c};
  return putWords(VCD_SyncInfoTag, words, 3);
}

// `values` may be null only when n is 0. The count is not sent but follows from the length: three
// values make 8 + 12 = 20 bytes.
bool C_VCDLayerEncoder::putMergeList(std::uint32_t a, std::uint32_t b, const std::uint32_t* values,
                                     std::uint32_t n) {
  C_VCDBitStreamWriter body = scratch();
  bool ok = body.writeU32(a) && body.writeU32(b) && (n == 0 || values != nullptr);
  for (std::uint32_t i = 0; i < n && ok; ++i) ok = body.writeU32(values[i]);
  return ok && putScratch(VCD_MergeListTag, body);
}

bool C_VCDLayerEncoder::putSplitList(std::uint32_t a, std::uint32_t b, const std::uint32_t* values,
                                     std::uint32_t n) {
  C_VCDBitStreamWriter body = scratch();
  bool ok = body.writeU32(a) && body.writeU32(b) && (n == 0 || values != nullptr);
  for (std::uint32_t i = 0; i < n && ok; ++i) ok = body.writeU32(values[i]);
  return ok && putScratch(VCD_SplitListTag, body);
}

// Writes ten fixed bytes (id, flags, a zero byte and a four-byte class attribute), then lets an
// object encoder append the shape.
bool C_VCDLayerEncoder::putObjectExtension(const C_VCDObjectExtensionRecord& record) {
  C_VCDBitStreamWriter body = scratch();
  const std::uint8_t classAttribute[] = {VCD_ObjectClassTag, 0x02, record.objectClass, 0x02};
  if (!body.writeU32(record.objectId) || !body.writeU8(record.flags) || !body.writeU8(0) ||
      !body.writeBytes(classAttribute, sizeof classAttribute))
    return false;
  // The box is stored as right, left, bottom, top, so the entries change places to form the
  // minimum and maximum corners. The centre uses integer division: left 10 and right 21 give 15.
  const std::int32_t right = record.box[0], left = record.box[1];
  const std::int32_t bottom = record.box[2], top = record.box[3];
  C_VCDObjectShape shape;
  shape.boxMin = {left, top};
  shape.boxMax = {right, bottom};
  shape.centre = {(left + right) / 2, (top + bottom) / 2};
  shape.basePoint = {left, top};
  shape.startPoint = {left, top};
  C_VCDObjectEncoder object(body);
  if (!object.putCurrentShape(shape)) return false;
  // The tag is taken from the object encoder's writer because that one's length includes the
  // shape.
  return putScratch(VCD_ObjectExtensionTag, object.getWriter());
}

// With a null hash the body is the id byte alone; otherwise exactly 16 bytes are read from `hash`,
// making 17.
bool C_VCDLayerEncoder::putConfigInfo(std::uint8_t id, const std::uint8_t* hash) {
  C_VCDBitStreamWriter body = scratch();
  return body.writeU8(id) && (hash == nullptr || body.writeBytes(hash, 16)) &&
         putScratch(VCD_ZAMConfigInfoTag, body);
}

bool C_VCDLayerEncoder::putConfigHash(std::uint8_t id, const std::uint8_t* hash) {
  C_VCDBitStreamWriter body = scratch();
  return body.writeU8(id) && (hash == nullptr || body.writeBytes(hash, 16)) &&
         putScratch(VCD_ConfigHashTag, body);
}

// Stops at the closing zero without sending it, so the body length gives the name's length. An
// empty name therefore produces no tag, and the result is true.
bool C_VCDLayerEncoder::putConfigName(const char16_t* name) {
  if (name == nullptr) return false;
  C_VCDBitStreamWriter body = scratch();
  for (; *name != 0; ++name)
    if (!body.writeU16(static_cast<std::uint16_t>(*name))) return false;
  return putScratch(VCD_ZAMConfigNameTag, body);
}
