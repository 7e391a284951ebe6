// Typed tag-body readers of the layer decoder and the detection record's box storage.
#include <gtest/gtest.h>

#include <cstring>

#include "support/VCDFramingTestUtil.h"
#include "support/VCDAllocSpy.h"
#include "common/vcd/stream/VCDLayerTagBodies.h"

namespace {

using namespace vcd_framing_test;

// load() replaces the decoder's current tag, so one test can go through many bodies, and dec()
// gives the readers under test. The ASSERT in load() ends load() alone; the test goes on.
class VCDLayerTagBodies : public ::testing::Test {
 protected:
  // Makes `body` the current tag `id` of the decoder.
  void load(std::uint32_t id, const Bytes& body) { ASSERT_TRUE(d.load(id, body)); }
  C_VCDLayerDecoder_RTP& dec() { return d.decoder; }
  Decoder d;
};

TEST_F(VCDLayerTagBodies, ReadersRefuseOtherTagIds) {
  load(VCD_FrameInfoTag, filled(6));
  std::uint32_t a = 0, b = 0, c = 0;
  std::uint16_t u = 0;
  std::uint64_t t = 0;
  C_VCDDomeInfo dome;
  // Each reader checks the current tag's id before it looks at the body.
  EXPECT_FALSE(dec().getLayerInfo(u, a, b));
  EXPECT_FALSE(dec().getLayerInfo64(u, t, t));
  EXPECT_FALSE(dec().getAlarmFlags(a));
  EXPECT_FALSE(dec().getSystemEvent(a, b, c));
  EXPECT_FALSE(dec().getDomeInfo(dome));
  std::uint16_t skip = 0, w = 0, h = 0;
  // The matching reader still succeeds, so the refusals above came from the id and did not disturb
  // the current tag.
  EXPECT_TRUE(dec().getFrameInfo(skip, w, h));
}

TEST_F(VCDLayerTagBodies, LayerInfoTimes) {
  Bytes body;
  appendU16(body, 3);
  appendU32(body, 100);
  appendU32(body, 10);
  load(VCD_LayerInfoTag, body);
  std::uint16_t counter = 0;
  std::uint32_t first = 0, second = 0;
  ASSERT_TRUE(dec().getLayerInfo(counter, first, second));
  EXPECT_EQ(counter, 3);
  EXPECT_EQ(first, 100u);
  EXPECT_EQ(second, 10u);
  std::uint64_t start = 0, end = 0;
  ASSERT_TRUE(dec().getLayerInfo64(counter, start, end));
  // The short form holds a time and a duration. The time 100 (0x64) becomes the high word of the
  // end, and 100 - 10 = 90 (0x5A) that of the start; both low words are 0xFFC00000.
  EXPECT_EQ(start, 0x0000005AFFC00000ull);
  EXPECT_EQ(end, 0x00000064FFC00000ull);

  // The long form, 2 + 16 bytes, carries both times in full, low word before high word: 0x11 and
  // 0x22 give the start, 0x33 and 0x44 the end.
  Bytes wide;
  appendU16(wide, 1);
  for (std::uint32_t w : {0x11u, 0x22u, 0x33u, 0x44u}) appendU32(wide, w);
  load(VCD_LayerInfoTag, wide);
  ASSERT_TRUE(dec().getLayerInfo64(counter, start, end));
  EXPECT_EQ(start, 0x0000002200000011ull);
  EXPECT_EQ(end, 0x0000004400000033ull);

  // 2 + 12 bytes lie between the short form's 10 and the long form's 18, and the 64-bit reader
  // refuses them.
  Bytes twelve;
  appendU16(twelve, 1);
  for (int i = 0; i < 3; ++i) appendU32(twelve, 1);
  load(VCD_LayerInfoTag, twelve);
  EXPECT_FALSE(dec().getLayerInfo64(counter, start, end));
}

TEST_F(VCDLayerTagBodies, FrameInfoFourthValueIsOptional) {
  Bytes body;
  for (std::uint32_t v : {2u, 176u, 144u}) appendU16(body, v);
  load(VCD_FrameInfoTag, body);
  // The fourth value starts at 9 to show that the reader stores 0 when the body ends after three
  // values.
  std::uint16_t skip = 0, w = 0, h = 0, fourth = 9;
  ASSERT_TRUE(dec().getFrameInfoEx(skip, w, h, fourth));
  EXPECT_EQ(skip, 2);
  EXPECT_EQ(w, 176);
  EXPECT_EQ(h, 144);
  EXPECT_EQ(fourth, 0);
  appendU16(body, 5);
  load(VCD_FrameInfoTag, body);
  ASSERT_TRUE(dec().getFrameInfoEx(skip, w, h, fourth));
  EXPECT_EQ(fourth, 5);
  // Five bytes hold two values and half of the third.
  load(VCD_FrameInfoTag, {0, 1, 0, 2, 0});
  EXPECT_FALSE(dec().getFrameInfo(skip, w, h));
}

TEST_F(VCDLayerTagBodies, BitMasks) {
  std::uint32_t mask = 1;
  load(VCD_AlarmFlagsTag, {0x80, 0x01});
  ASSERT_TRUE(dec().getAlarmFlags(mask));
  EXPECT_EQ(mask, 0x8001u);
  // An empty list is valid and clears the mask, which still holds 0x8001 from the step before.
  load(VCD_EventStateTag, {});
  ASSERT_TRUE(dec().getEventState(mask));
  EXPECT_EQ(mask, 0u);
  load(VCD_EventStateTag, {0, 0, 0, 0, 0x80});  // bit 32 wraps onto bit 0
  ASSERT_TRUE(dec().getEventState(mask));
  EXPECT_EQ(mask, 1u);

  Bytes state;
  appendU32(state, 7);
  // Bits count from the top of the first byte: 0xA0 sets 0 and 2, and the last bit of 0x01 is 15.
  // The third byte lies past the 16 flags and is ignored.
  append(state, {0xA0, 0x01, 0xFF});
  load(VCD_ObjectStateTag, state);
  std::uint32_t id = 0;
  std::uint16_t flags = 0;
  ASSERT_TRUE(dec().getObjectState(id, flags));
  EXPECT_EQ(id, 7u);
  EXPECT_EQ(flags, (1u << 0) | (1u << 2) | (1u << 15));
  // Three bytes are too few for the 32-bit id in front of the flags.
  load(VCD_ObjectStateTag, {0, 0, 7});
  EXPECT_FALSE(dec().getObjectState(id, flags));
}

TEST_F(VCDLayerTagBodies, SyncInfoTakesLowWordFirst) {
  Bytes body;
  // The RTP time comes first, then the low and the high word of the 64-bit time.
  for (std::uint32_t w : {1000u, 0x89ABCDEFu, 0x01234567u}) appendU32(body, w);
  load(VCD_SyncInfoTag, body);
  std::uint32_t rtp = 0;
  Time64 utc = 0;
  ASSERT_TRUE(dec().getSyncInfo(rtp, utc));
  EXPECT_EQ(rtp, 1000u);
  EXPECT_EQ(utc, 0x0123456789ABCDEFull);
  // The body must hold all three words; 11 bytes are one short.
  body.pop_back();
  load(VCD_SyncInfoTag, body);
  EXPECT_FALSE(dec().getSyncInfo(rtp, utc));
}

TEST_F(VCDLayerTagBodies, TransparentDataHandsOutRest) {
  Bytes body;
  appendU32(body, 0xCAFEBABE);
  appendU16(body, 0x1234);
  append(body, {9, 8, 7});
  load(VCD_TransparentDataTag, body);
  std::uint32_t word = 0;
  std::uint16_t half = 0;
  C_VCDBitStreamReader rest;
  ASSERT_TRUE(dec().getTransparentData(word, half, rest));
  EXPECT_EQ(word, 0xCAFEBABEu);
  EXPECT_EQ(half, 0x1234);
  ASSERT_EQ(rest.getSize(), 3u);
  // The reader handed out starts at its own position 0, on the first byte after the 6 bytes
  // already taken.
  EXPECT_EQ(rest.getBytePosition(), 0u);
  EXPECT_EQ(rest.getData()[0], 9);
}

TEST_F(VCDLayerTagBodies, AlarmChangesToggleAndStoreOnlyOnSuccess) {
  Bytes body;
  appendU32(body, 5);
  body.push_back(3);
  appendU32(body, 9);
  // An entry is a 32-bit word and a code byte. The code picks a mask bit modulo 32: 35 - 32 = 3,
  // the bit the first entry has set, so it is cleared again. The stored code stays 35.
  body.push_back(35);
  load(VCD_AlarmChangesTag, body);
  C_VCDAlarmChanges record;
  ASSERT_TRUE(dec().getAlarmChanges(record));
  EXPECT_EQ(record.count, 2u);
  EXPECT_EQ(record.toggleMask, 0u) << "bit 3 toggled twice";
  EXPECT_EQ(record.words[1], 9u);
  EXPECT_EQ(record.codes[1], 35);

  // Nine bytes are not a whole number of 5-byte entries. The count goes to 0, while the words of
  // the last good read stay, so callers must go by the count.
  Bytes cut = body;
  cut.pop_back();
  load(VCD_AlarmChangesTag, cut);
  EXPECT_FALSE(dec().getAlarmChanges(record));
  EXPECT_EQ(record.count, 0u);
  EXPECT_EQ(record.words[1], 9u) << "nothing stored on failure";

  Bytes many;
  // 129 entries are one more than the record holds. Cut to 128 x 5 bytes, the same body is
  // accepted.
  for (int i = 0; i < 129; ++i) {
    appendU32(many, i);
    many.push_back(1);
  }
  load(VCD_AlarmChangesTag, many);
  EXPECT_FALSE(dec().getAlarmChanges(record));
  EXPECT_EQ(record.count, 0u);
  EXPECT_EQ(record.toggleMask, 0u);
  many.resize(128 * 5);
  load(VCD_AlarmChangesTag, many);
  ASSERT_TRUE(dec().getAlarmChanges(record));
  EXPECT_EQ(record.count, 128u);
}

TEST_F(VCDLayerTagBodies, EventWords) {
  Bytes body;
  for (std::uint32_t w : {1u, 2u, 3u, 4u}) appendU32(body, w);
  std::uint32_t a = 0, b = 0, c = 0, e = 0;
  load(VCD_StdEvent2Tag, body);
  ASSERT_TRUE(dec().getStdEvent2(a, b, c, e));
  EXPECT_EQ(e, 4u);
  body.resize(12);
  load(VCD_StdEvent1Tag, body);
  ASSERT_TRUE(dec().getStdEvent1(a, b, c));
  EXPECT_EQ(c, 3u);
  // The 12 bytes that satisfied the three-word event are one word short for this one.
  load(VCD_StdEvent2Tag, body);
  EXPECT_FALSE(dec().getStdEvent2(a, b, c, e));
  // Eleven bytes do not hold three words.
  body.resize(11);
  load(VCD_SystemEventTag, body);
  EXPECT_FALSE(dec().getSystemEvent(a, b, c));
}

TEST_F(VCDLayerTagBodies, ConfigInfoAndHash) {
  std::uint8_t id = 9;
  std::uint8_t hash[16];
  // The buffer is filled with 0xEE so that the zeros expected below must have been written by the
  // reader.
  std::memset(hash, 0xEE, sizeof hash);
  // A body with just the id is valid; the hash is then given out as zeros.
  load(VCD_ConfigHashTag, {0});
  ASSERT_TRUE(dec().getConfigHash(id, hash));
  EXPECT_EQ(id, 0);
  for (std::uint8_t b : hash) EXPECT_EQ(b, 0);
  EXPECT_FALSE(dec().getConfigHash(id, nullptr));

  Bytes full = {1};
  append(full, filled(16, 0x10));
  load(VCD_ConfigHashTag, full);
  ASSERT_TRUE(dec().getConfigHash(id, hash));
  EXPECT_EQ(id, 1);
  // filled() counts up from its start value, so the sixteenth byte is 0x10 + 15 = 0x1F.
  EXPECT_EQ(hash[15], 0x1F);

  // The id and 15 hash bytes: a hash that has begun must be complete.
  load(VCD_ConfigHashTag, Bytes(full.begin(), full.end() - 1));
  EXPECT_FALSE(dec().getConfigHash(id, hash));

  // The same short body under the other tag is refused as long as the caller asks for the hash.
  load(VCD_ZAMConfigInfoTag, Bytes(full.begin(), full.end() - 1));
  EXPECT_FALSE(dec().getConfigInfo(id, hash));
  EXPECT_TRUE(dec().getConfigInfo(id, nullptr)) << "without a hash buffer only the id counts";
}

TEST_F(VCDLayerTagBodies, AlarmEventFieldsAndName) {
  Bytes body;
  appendU32(body, 1234);
  // 0xA005 is 101 in the top three bits and 5 in the rest.
  appendU16(body, 0xA005);                    // kind bits 101, id 5
  body.push_back(0b1011'0110);                // isState, no deleted, stateValue, moreInfo, v = 6
  body.push_back(0x42);                       // extra
  for (char16_t c : std::u16string(u"Zone")) appendU16(body, c);
  load(VCD_AlarmEventTag, body);
  C_VCDAlarmEvent record;
  ASSERT_TRUE(dec().getAlarmEvent(record));
  EXPECT_EQ(record.timestamp, 1234u);
  EXPECT_EQ(record.id, 5);
  EXPECT_EQ(record.isState, 1);
  EXPECT_EQ(record.deleted, 0);
  EXPECT_EQ(record.stateValue, 1);
  EXPECT_EQ(record.moreInfo, 1);
  // The kind is put together from two places: 101 from the 16-bit word forms the high part and the
  // low four bits of the next byte the low part, 5 x 16 + 6 = 86.
  EXPECT_EQ(record.kind, (5 << 4) + 6);
  EXPECT_EQ(record.extra, 0x42);
  EXPECT_EQ(std::u16string(record.name), u"Zone");

  // The first 8 bytes are the fixed part: 4 for the timestamp, 2 for kind and id, 1 for the flags
  // and 1 extra. The name follows as 16-bit characters up to the end of the body.
  Bytes longName(body.begin(), body.begin() + 8);
  for (int i = 0; i < 40; ++i) appendU16(longName, 'a' + i % 26);
  load(VCD_AlarmEventTag, longName);
  ASSERT_TRUE(dec().getAlarmEvent(record));
  // Of the 40 characters 31 are kept, the last being index 30, and the terminator takes index 31.
  // A name that is too long is cut, not refused.
  EXPECT_EQ(record.name[30], u'a' + 30 % 26);
  EXPECT_EQ(record.name[31], 0);

  // Seven bytes lack the extra byte, so the fixed part is incomplete.
  load(VCD_AlarmEventTag, Bytes(body.begin(), body.begin() + 7));
  EXPECT_FALSE(dec().getAlarmEvent(record));
}

TEST_F(VCDLayerTagBodies, ConfigNameAlwaysTerminated) {
  Bytes body;
  for (char16_t c : std::u16string(u"Camera")) appendU16(body, c);
  load(VCD_ZAMConfigNameTag, body);
  // Four places hold three characters and the terminator. Cutting the name still counts as
  // success.
  char16_t text[4];
  ASSERT_TRUE(dec().getConfigName(text, 4));
  EXPECT_EQ(std::u16string(text), u"Cam");
  char16_t wide[16];
  ASSERT_TRUE(dec().getConfigName(wide, 16));
  EXPECT_EQ(std::u16string(wide), u"Camera");
}

TEST_F(VCDLayerTagBodies, CrowdDensity) {
  // After the count, the top bit of a byte is the flag and the other seven are the level: 0x85 is
  // flag 1 with level 5, 0x7F is flag 0 with level 127.
  load(VCD_CrowdDensityTag, {2, 0x85, 0x7F});
  C_VCDCrowdDensity record;
  ASSERT_TRUE(dec().getCrowdDensity(record));
  EXPECT_EQ(record.count, 2);
  EXPECT_EQ(record.flags[0], 1);
  EXPECT_EQ(record.levels[0], 5);
  EXPECT_EQ(record.flags[1], 0);
  EXPECT_EQ(record.levels[1], 127);
  load(VCD_CrowdDensityTag, {4, 1, 2, 3, 4});
  EXPECT_FALSE(dec().getCrowdDensity(record));
  EXPECT_EQ(record.count, 4) << "the count is stored even when too large";
  // Two entries are announced and one is there.
  load(VCD_CrowdDensityTag, {2, 1});
  EXPECT_FALSE(dec().getCrowdDensity(record));
}

TEST_F(VCDLayerTagBodies, DomeInfoKeepsValuesNotSent) {
  C_VCDDomeInfo record;
  record.values[0] = 11;
  // The first byte tells which parts follow. 0x40 announces the fourth value without the first
  // three; the mode comes last. So values[0] keeps the 11 set above.
  load(VCD_DomeInfoTag, {0x40, 0x12, 0x34, 7});
  ASSERT_TRUE(dec().getDomeInfo(record));
  EXPECT_EQ(record.values[0], 11);
  EXPECT_EQ(record.fourth, 0x1234);
  EXPECT_EQ(record.mode, 7);
  // With 0xC0 both parts are sent: three 16-bit values, the fourth, then the mode, 10 bytes in
  // all.
  load(VCD_DomeInfoTag, {0xC0, 0, 1, 0, 2, 0, 3, 0, 4, 9});
  ASSERT_TRUE(dec().getDomeInfo(record));
  EXPECT_EQ(record.values[2], 3);
  EXPECT_EQ(record.fourth, 4);
  EXPECT_EQ(record.mode, 9);
  // 0x80 announces three values, but the body ends after the first.
  load(VCD_DomeInfoTag, {0x80, 0, 1});
  EXPECT_FALSE(dec().getDomeInfo(record));
}

TEST_F(VCDLayerTagBodies, AlarmEventExt) {
  Bytes body;
  // Bit 12 is not part of the id: 4113 is read back as 17.
  appendU16(body, 4096 + 17);
  body.push_back(0x80);
  // The length counts the data bytes that follow it.
  appendU16(body, 3);
  append(body, {5, 6, 7});
  load(VCD_AlarmEventExtTag, body);
  C_VCDAlarmEventExt record;
  ASSERT_TRUE(dec().getAlarmEventExt(record));
  EXPECT_EQ(record.id, 17);
  EXPECT_EQ(record.flag, 1);
  EXPECT_EQ(record.length, 3);
  EXPECT_EQ(record.data[2], 7);
  Bytes huge = {0, 1, 0};
  appendU16(huge, 4001);
  append(huge, filled(4001));
  Decoder big(8192);
  // The body is cut to 4000 bytes. After the 5 bytes of fixed fields 3995 remain, fewer than the
  // 4001 announced.
  ASSERT_TRUE(big.load(VCD_AlarmEventExtTag, Bytes(huge.begin(), huge.begin() + 4000)));
  EXPECT_FALSE(big.decoder.getAlarmEventExt(record));
  body.pop_back();
  load(VCD_AlarmEventExtTag, body);
  EXPECT_FALSE(dec().getAlarmEventExt(record));
}

TEST_F(VCDLayerTagBodies, GridTagsRespectLimitsAndCapacity) {
  // c = 0: six 4-bit header words, header word 1 = 2 -> a 2 x 2 grid.
  // 00 | 0001 0010 0011 0100 0101 0110 | 14-bit value 5 | pad
  C_VCDBitStreamWriter w;
  std::uint8_t raw[32] = {};
  w.attach(raw, sizeof raw);
  // The first two bits choose the width of the header words. 2 + 6 x 4 + 14 makes 40 bits, so this
  // header takes 5 bytes.
  w.writeBits(0, 2);
  for (std::uint32_t v : {1u, 2u, 3u, 4u, 5u, 6u}) w.writeBits(v, 4);
  w.writeBits(5, 14);
  w.alignToByte(false);
  const std::uint32_t headerBytes = w.getLength();
  // A cell takes two bytes, so this call writes cells 0 and 1 and the next one cells 2 and 3. The
  // flag is the top bit of the first byte, which is also stored unchanged.
  w.writeBytes("\x80\x11\x22\x33", 4);  // cell 0: flag 1 (first byte holds it), bytes 0x80 0x11
  w.writeBytes("\x44\x55\x66\x77", 4);
  Bytes body(raw, raw + w.getLength());

  C_VCDTag71Cell cells[4];
  C_VCDTag71Grid grid;
  grid.cells = cells;
  grid.cellCapacity = 4;
  load(VCD_Tag71GridTag, body);
  ASSERT_TRUE(dec().getTag71Grid(grid));
  EXPECT_EQ(grid.header[0], 1);
  EXPECT_EQ(grid.header[5], 6);
  EXPECT_EQ(grid.value, 5);
  EXPECT_EQ(grid.cellCount, 4u);
  EXPECT_EQ(cells[0].flag, 1);
  EXPECT_EQ(cells[0].first, 0x80);
  EXPECT_EQ(cells[0].second, 0x11);
  grid.cellCapacity = 3;
  EXPECT_FALSE(dec().getTag71Grid(grid)) << "the caller's array is too small";
  // Three cell bytes are left of the eight that four cells need.
  load(VCD_Tag71GridTag, Bytes(body.begin(), body.begin() + headerBytes + 3));
  grid.cellCapacity = 4;
  EXPECT_FALSE(dec().getTag71Grid(grid));
  // c = 1: 8-bit header words; a side of 39 is 1521 cells, more than the tag carries, however
  // large the caller's array.
  std::vector<C_VCDTag71Cell> many(2000);
  // Writing over raw is fine here, as body already holds a copy of the earlier bytes.
  C_VCDBitStreamWriter big(raw, sizeof raw);
  big.writeBits(1, 2);
  for (std::uint32_t v : {1u, 39u, 3u, 4u, 5u, 6u}) big.writeBits(v, 8);
  big.writeBits(5, 14);
  big.alignToByte(false);
  Bytes bigBody(raw, raw + big.getLength());
  // 1521 cells of two bytes are 3042, so neither the body nor the array of 2000 cells is too
  // short.
  bigBody.resize(bigBody.size() + 3300);  // room for every cell, so only the limit refuses
  grid.cells = many.data();
  grid.cellCapacity = static_cast<std::uint32_t>(many.size());
  load(VCD_Tag71GridTag, bigBody);
  EXPECT_FALSE(dec().getTag71Grid(grid));
  // The header is stored before the cell limit is checked, so it can be read after the refusal.
  EXPECT_EQ(grid.header[1], 39);
  grid.cells = cells;
  grid.cellCapacity = 4;

  // Tag 72: header (no value), then 4 one-bit cells 1 0 1 1.
  w.attach(raw, sizeof raw);
  w.writeBits(0, 2);
  for (std::uint32_t v : {1u, 2u, 3u, 4u, 5u, 6u}) w.writeBits(v, 4);
  // The header has 26 bits and is padded to 32; the cells start on the next byte, highest bit
  // first.
  w.alignToByte(false);
  w.writeBits(0b1011, 4);
  w.alignToByte(false);
  std::uint8_t bits[4] = {};
  C_VCDTag72Grid grid72;
  grid72.cells = bits;
  grid72.cellCapacity = 4;
  load(VCD_Tag72GridTag, Bytes(raw, raw + w.getLength()));
  ASSERT_TRUE(dec().getTag72Grid(grid72));
  EXPECT_EQ(Bytes(bits, bits + 4), (Bytes{1, 0, 1, 1}));
  // Without an array for the cells the reader refuses, even though the capacity still says 4.
  grid72.cells = nullptr;
  EXPECT_FALSE(dec().getTag72Grid(grid72));
}

TEST_F(VCDLayerTagBodies, GOCStreamId) {
  load(VCD_GOCStreamIdTag, {0, 0, 1, 2});
  std::uint32_t id = 0;
  // The id is a 32-bit word, high byte first: 1 x 256 + 2 = 0x102.
  ASSERT_TRUE(dec().getGOCStreamId(id));
  EXPECT_EQ(id, 0x102u);
}

Bytes boxesBody(std::uint32_t count) {
  Bytes body;
  // A box is sent as x, y, width and height, 8 bytes together. The x value grows with the index,
  // so a test can tell from it which box it has.
  for (std::uint32_t i = 0; i < count; ++i)
    for (std::uint32_t v : {10 + i, 20u, 5u, 6u}) appendU16(body, v);
  return body;
}

TEST_F(VCDLayerTagBodies, DetectionBoxesInlineAndOverflow) {
  // This form starts with a one-byte count. The record holds 16 boxes itself, so 18 boxes put two
  // into the overflow array.
  Bytes body = {18};
  append(body, boxesBody(18));
  load(VCD_FlameDetectionInfo2Tag, body);
  C_VCDDetectionInfo record;
  ASSERT_TRUE(dec().getDetectionInfo2(record));
  ASSERT_EQ(record.getCount(), 18);
  ASSERT_TRUE(record.hasOverflowArray());
  const C_VCDBox* first = record.getBox(0);
  EXPECT_EQ(first->x0, 10);
  EXPECT_EQ(first->y0, 20);
  // The record keeps corners instead of sizes: 10 + 5 = 15 and 20 + 6 = 26.
  EXPECT_EQ(first->x1, 15);
  EXPECT_EQ(first->y1, 26);
  EXPECT_EQ(record.getBox(17)->x0, 27);
  EXPECT_EQ(record.getBox(17), record.getBox(16) + 1) << "beyond the 16th: one array";
  // An index equal to the count gives null.
  EXPECT_EQ(record.getBox(18), nullptr);
  // The flame reader takes both flame tags, this one and the older layout below; the smoke reader
  // refuses them.
  ASSERT_TRUE(dec().getFlameDetectionInfo(record));
  EXPECT_FALSE(dec().getSmokeDetectionInfo(record));

  C_VCDDetectionInfo copy = record;
  EXPECT_EQ(copy.getBox(17)->x0, 27);
  EXPECT_NE(copy.getBox(17), record.getBox(17)) << "the copy has an array of its own";

  // In this layout 20 bytes come before a 16-bit count, and the reader skips them whatever they
  // hold.
  Bytes flame(20, 0xAB);
  appendU16(flame, 1);
  append(flame, boxesBody(1));
  load(VCD_FlameDetectionInfoTag, flame);
  ASSERT_TRUE(dec().getFlameDetectionInfo(record));
  EXPECT_EQ(record.getCount(), 1);
  // The record held 18 boxes before. Going down to one gives up the overflow array as well.
  EXPECT_FALSE(record.hasOverflowArray());
  Bytes tooMany(20, 0);
  appendU16(tooMany, 256);
  load(VCD_FlameDetectionInfoTag, tooMany);
  EXPECT_FALSE(dec().getFlameDetectionInfo(record));

  Bytes smoke = {0b1'0010'000};  // present, two skipped items of 5 bytes
  append(smoke, filled(10));
  append(smoke, boxesBody(1));
  load(VCD_SmokeDetectionInfoTag, smoke);
  ASSERT_TRUE(dec().getSmokeDetectionInfo(record));
  EXPECT_EQ(record.getCount(), 1);
  EXPECT_EQ(record.getBox(0)->x1, 15);
  // With the top bit clear nothing is present: the read succeeds with no boxes, although the other
  // bytes are still there, and the one box from before is gone.
  smoke[0] = 0;
  load(VCD_SmokeDetectionInfoTag, smoke);
  ASSERT_TRUE(dec().getSmokeDetectionInfo(record));
  EXPECT_EQ(record.getCount(), 0);

  // Sixteen bytes hold two boxes, one fewer than announced.
  body[0] = 3;  // announces more boxes than the body holds
  load(VCD_SmokeDetectionInfo2Tag, Bytes(body.begin(), body.begin() + 1 + 16));
  EXPECT_FALSE(dec().getSmokeDetectionInfo(record));
}

TEST_F(VCDLayerTagBodies, DetectionReaderKeepsSixteenBoxesWhenTheOverflowArrayFails) {
  C_VCDDetectionInfo record;
  // The record starts with an overflow array for boxes 16 to 19, so the failing call below has one
  // to give up.
  ASSERT_TRUE(setBoxCount(record, 20));
  ASSERT_TRUE(record.hasOverflowArray());
  {
    C_VCDAllocSpy spy;
    spy.failAll();
    // Growing from 20 to 40 needs a larger array. When that fails the call returns false and the
    // record falls back to its 16 inline boxes instead of keeping 20.
    EXPECT_FALSE(setBoxCount(record, 40));
    EXPECT_EQ(record.getCount(), 16);
    EXPECT_FALSE(record.hasOverflowArray());
    EXPECT_NE(record.getBox(15), nullptr);
    EXPECT_EQ(record.getBox(16), nullptr);

    // The count byte says 17, one more than fits inline, so this read needs the array too.
    Bytes body = {17};
    append(body, boxesBody(17));
    EXPECT_FALSE(decodeVCDDetectionInfo2(C_VCDBitStreamReader(body.data(),
                                         static_cast<std::uint32_t>(body.size())), record))
        << "the boxes beyond the 16th have no storage";
    EXPECT_EQ(record.getCount(), 16);
    EXPECT_EQ(record.getBox(0)->x0, 10) << "the first 16 boxes are read all the same";
    // Box 15 has x = 10 + 15 = 25: the read goes up to the last inline box before it reports the
    // failure.
    EXPECT_EQ(record.getBox(15)->x0, 25);
    EXPECT_EQ(record.getBox(15)->y1, 26);
  }
  // A count that fits inline needs no array, so the record works again after the failure.
  ASSERT_TRUE(setBoxCount(record, 3));
  EXPECT_EQ(record.getCount(), 3);
  EXPECT_FALSE(record.hasOverflowArray());
}

}  // namespace
