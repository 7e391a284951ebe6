/*
 * Tests single effects and their byte records: a four-byte header with type and body length, then
 * a body that repeats the type and holds the fields, high byte first. Effects are written and
 * compared with bytes set by hand, read back and written again, and damaged records are offered to
 * the reader. The reader reports through its size argument how far it got, even when it returns no
 * effect, which lets a caller step over a bad record. The remaining tests cover the span and
 * identity rules, cloning and printing.
 */
#include "plugin_ryl/Effect.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <vector>

#include "plugin_ryl/EffectFormat.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The 64 bytes hold the largest record used here, 39 bytes. They are prefilled with 0xEE so that a
// byte the writer counts but does not set shows up in a comparison.
Bytes recordOf(const Effect& effect) {
  Bytes bytes(64, 0xEE);
  const std::uint32_t n =
      writeEffectRecord(effect, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  bytes.resize(n);
  return bytes;
}

TEST(Effect, ColourRecordIsLaidOutFieldByField) {
  // Bits 51 and up of the begin are stream flags: they are not written.
  const Time64 begin = (Time64{0x2000} << 48) | (Time64{0x12345} << 32) | 0x6789ABCDu;
  // The id keeps just the low 16 bits of the object: 0x0A0B0C0D shifted up by 16 loses 0x0A0B and,
  // with event 7, becomes 0x0C0D0007. The body therefore carries object and event again in full.
  const EffectObjColor effect(begin, makeTime64(0x1, 0x2), 0x0A0B0C0D, 7, 2, 0xFFFF0000);
  const Bytes expected = {
      0x00, 0x20,              // record type 32
      0x00, 0x23,              // body length 35
      0x00, 0x20,              // type again
      0x00, 0x01, 0x23, 0x45,  // begin bits 32..50 (0x2000 << 16 masked off)
      0x67, 0x89, 0xAB, 0xCD,  // begin bits 0..31
      0x00, 0x00, 0x00, 0x01,  // end high
      0x00, 0x00, 0x00, 0x02,  // end low
      0x0C, 0x0D, 0x00, 0x07,  // id = (objectId << 16) | eventId
      0x02,                    // level
      0x0A, 0x0B, 0x0C, 0x0D,  // objectId
      0x00, 0x00, 0x00, 0x07,  // eventId
      0xFF, 0xFF, 0x00, 0x00,  // colour
  };
  EXPECT_EQ(recordOf(effect), expected);
}

TEST(Effect, RecordsOfEveryTypeReadBackAsTheyWereWritten) {
  const EffectObjColor color(makeTime64(3, 100), makeTime64(3, 200), 42, 5, 1, 0xFFFF6400);
  const EffectCounter counter(makeTime64(0, 10), makeTime64(0, 20), 9, 1234);
  for (const Effect* written : std::array<const Effect*, 2>{&color, &counter}) {
    Bytes bytes = recordOf(*written);
    ASSERT_EQ(bytes.size(), kEffectRecordHeaderSize + written->bodyLength());
    std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
    const std::unique_ptr<Effect> read = readEffectRecord(bytes.data(), &size);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(size, bytes.size());
    // Writing the effect that was read must give the same bytes, which also covers fields that
    // have no check of their own here.
    EXPECT_EQ(recordOf(*read), bytes);
    EXPECT_TRUE(read->isSame(*written));
    EXPECT_EQ(read->begin(), written->begin());
    EXPECT_EQ(read->end(), written->end());
  }
  std::uint32_t size = 64;
  Bytes bytes = recordOf(counter);
  // The data now goes on behind the record, so the reader has to find the record's end by its
  // length and not by the size passed in.
  bytes.resize(64, 0);
  const auto read = readEffectRecord(bytes.data(), &size);
  ASSERT_NE(read->asCounter(), nullptr);
  EXPECT_EQ(read->asCounter()->getCounterId(), 9u);
  EXPECT_EQ(read->asCounter()->counterValue(), 1234u);
  EXPECT_EQ(read->level(), 0);
}

TEST(Effect, PlainRecordNeedsTwentySevenBytes) {
  const Effect plain;
  std::array<std::uint8_t, 27> buffer{};
  // One byte too few gives 0 and no partial record.
  EXPECT_EQ(writeEffectRecord(plain, buffer.data(), 26), 0u);
  EXPECT_EQ(writeEffectRecord(plain, buffer.data(), 27), 27u);
  EXPECT_EQ(buffer[0], 0xFF);
  EXPECT_EQ(buffer[1], 0xFF);
  // The length counts the body alone: 27 bytes less the header of 4.
  EXPECT_EQ(buffer[3], 23);
}

TEST(Effect, PlainRecordIsReadWithoutItsBody) {
  Bytes bytes = {0xFF, 0xFF, 0x00, 23};
  bytes.resize(4 + 23, 0x5A);  // a body of nonsense
  std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
  const auto effect = readEffectRecord(bytes.data(), &size);
  ASSERT_NE(effect, nullptr);
  // The whole record counts as consumed although its body is ignored: the times below stay 0 and
  // do not become the filler bytes.
  EXPECT_EQ(size, 27u);
  EXPECT_EQ(effect->type(), kEffectTypePlain);
  EXPECT_EQ(effect->begin(), 0u);
  EXPECT_EQ(effect->end(), 0u);
  EXPECT_EQ(effect->asObjColor(), nullptr);
}

TEST(Effect, BadRecordsAreRefusedAndSkippedByTheirLength) {
  const Bytes color = recordOf(EffectObjColor(makeTime64(0, 1), makeTime64(0, 2), 1, 1, 2, 0));
  Bytes innerTypeCounter = color;
  // Bytes 4 and 5 are the type repeated at the start of the body; the header's type in bytes 0 and
  // 1 stays 32.
  innerTypeCounter[5] = 0x80;  // the body says 128 under a record of type 32
  Bytes shortBody = color;
  shortBody[3] = 23;  // type 32 with the body length of a plain effect
  // Cut to 4 + 23 bytes so that the data matches the changed length, and the refusal comes from
  // the type needing 35. The long body is extended to 4 + 40 for the same reason.
  shortBody.resize(27);
  Bytes longBody = color;
  longBody[3] = 40;  // longer than the class reads
  longBody.resize(44, 0);
  struct Case {
    const char* what;
    Bytes bytes;
    std::uint32_t consumed;
  };
  // A header cut short consumes what could be read of it, in whole two-byte fields: three bytes
  // give 2. A body that runs past the data leaves just the header consumed. A refused record that
  // is complete is consumed whole: the unknown type takes 4 + 2 bytes and leaves the 0xCC.
  const std::vector<Case> cases = {
      {"one byte", {0x00}, 0},
      {"three bytes", {0x00, 0x20, 0x00}, 2},
      {"end record", {0x00, 0x00, 0x00, 0x00, 0x11}, 4},
      {"body longer than the data", {0x00, 0x20, 0x00, 0x23, 0x00, 0x20}, 4},
      {"unknown type", {0x00, 0x07, 0x00, 0x02, 0xAA, 0xBB, 0xCC}, 6},
      {"inner type differs", innerTypeCounter, 39},
      {"body too short for the type", shortBody, 27},
      {"body too long for the type", longBody, 44},
  };
  for (const Case& c : cases) {
    std::uint32_t size = static_cast<std::uint32_t>(c.bytes.size());
    EXPECT_EQ(readEffectRecord(c.bytes.data(), &size), nullptr) << c.what;
    EXPECT_EQ(size, c.consumed) << c.what;
  }
  std::uint32_t size = 10;
  EXPECT_EQ(readEffectRecord(nullptr, &size), nullptr);
  // Null data sets the size to 0, so a caller that advances by it does not move.
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(readEffectRecord(color.data(), nullptr), nullptr);
}

TEST(Effect, SpansAndKeysCompareTheTickParts) {
  const Time64 flag = Time64{1} << 60;
  const EffectObjColor color(flag | 100, flag | 200, 3, 4, 2, kEffectColorAlarm);
  EXPECT_TRUE(color.contains(100));
  // The end tick itself belongs to the span, and the flag in bit 60 of both times does not disturb
  // the comparison.
  EXPECT_TRUE(color.contains(200));
  EXPECT_FALSE(color.contains(201));
  EXPECT_TRUE(color.matches(150, 3));
  // A colour effect is matched by its object, 3, and not by its event, 4; the counter below is
  // matched by its counter id.
  EXPECT_FALSE(color.matches(150, 4));
  EXPECT_EQ(color.getKey(), (3u << 16) | 4u);
  EXPECT_EQ(color.id(), color.getKey());

  const EffectCounter counter(makeTime64(0, 10), makeTime64(0, 20), 6, 99);
  EXPECT_TRUE(counter.matches(15, 6));
  EXPECT_FALSE(counter.matches(15, 7));
  EXPECT_EQ(counter.id(), 6u);

  EffectObjColor other(100, 0, 300, 0, 3, 4, 2, 0xFF00FF00);
  EXPECT_TRUE(other.isSame(color)) << "type, level and id decide, not the times or colour";
  // Type and id stay as they were and just the level changes, from 2 to 1, which is enough to make
  // the effects differ.
  other.set(kEffectTypeObjColor, 100, 0, 300, 0, color.id(), 1);
  EXPECT_FALSE(other.isSame(color));
}

TEST(Effect, ClonesKeepTheirClassAndFields) {
  const EffectObjColor color(makeTime64(0, 5), makeTime64(0, 9), 8, 2, 1, 0xFFFF6400);
  const std::unique_ptr<Effect> copy = color.clone();
  ASSERT_NE(copy->asObjColor(), nullptr);
  EXPECT_EQ(copy->asObjColor()->color(), 0xFFFF6400u);
  // The size is asked through the base pointer, so a clone sliced down to the base class would
  // give a smaller one.
  EXPECT_EQ(copy->objectSize(), sizeof(EffectObjColor));
  EXPECT_EQ(recordOf(*copy), recordOf(color));
  const EffectObj obj;
  // A default object effect carries the plain type but the body length of its own class, so the
  // type alone does not tell which class an effect has.
  EXPECT_EQ(obj.type(), kEffectTypePlain);
  EXPECT_EQ(obj.bodyLength(), kEffectBodyObj);
  EXPECT_NE(obj.clone()->asObj(), nullptr);
}

TEST(Effect, PrintsItsFields) {
  const EffectObjColor color(makeTime64(0, 0), makeTime64(0, 90), 12, 3, 2, 0xFFFF0000);
  std::ostringstream out;
  color.print(out);
  const std::string text = out.str();
  EXPECT_EQ(text.rfind("type: 0x20 beginTime: ", 0), 0u) << text;
  // The end time of 90 ticks shows as .001, one millisecond. The id is 12 shifted up by 16 plus 3,
  // which is 0xc0003.
  EXPECT_NE(text.find(".001 ID: 0xc0003 level: 2 objID: 12 eventID: 3 color: 0xffff0000"),
            std::string::npos)
      << text;
  std::ostringstream counter;
  EffectCounter(makeTime64(0, 0), makeTime64(0, 1), 4, 17).print(counter);
  EXPECT_NE(counter.str().find(" counterID: 4 counterValue: 17"), std::string::npos);
}

}  // namespace
