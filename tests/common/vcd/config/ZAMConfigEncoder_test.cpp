// Entry framing of the encoder and the failures of its typed writers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/VCDAllocSpy.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigEncoder.h"
#include "common/vcd/config/ZAMConfigPayloadWriters.h"
#include "support/zam_test_blocks.h"

namespace {

// The coordinates are left as they are, since the callers care only about the point count: 2 is
// accepted and 3 is refused.
LineSettings lineWith(std::uint8_t points) {
  LineSettings line;
  line.id = 1;
  line.pointCount = points;
  return line;
}

TEST(ZAMConfigEncoder, RefusedEntryLeavesThePositionWhereItWas) {
  std::uint8_t out[64];
  // A fill value that is neither zero nor part of the expected block makes stray writes visible in
  // the comparison.
  std::memset(out, 0xCC, sizeof out);
  C_ZAMConfigEncoder encoder(out, sizeof out);
  ASSERT_TRUE(encoder.beginConfiguration(0x000A0001));
  // Tag 20 takes no more than two points. The refusal must also take back anything already written
  // of the entry, because tag 35 is expected directly after the version.
  EXPECT_FALSE(encoder.encodeLineSettings(lineWith(3)));
  ASSERT_TRUE(encoder.encodeTag35(7));
  ASSERT_TRUE(encoder.endConfiguration());
  const zamtest::Bytes expected = zamtest::block(0x000A0001, {zamtest::entry(35, {7})});
  ASSERT_EQ(encoder.getStream()->getLength(), expected.size());
  // The whole block is compared: a header left over from the refused line would shift every byte
  // after the version.
  EXPECT_EQ(0, std::memcmp(out, expected.data(), expected.size()));
}

TEST(ZAMConfigEncoder, EndEntryThatDoesNotFitFails) {
  // Four bytes for the version and four for the header of an empty entry use up the buffer, so
  // nothing remains for the end entry.
  std::uint8_t out[8];
  C_ZAMConfigEncoder encoder(out, sizeof out);
  ASSERT_TRUE(encoder.beginConfiguration(1));
  // Even an entry without data needs a non-null pointer, as a null one is refused; out merely
  // serves as one here, with no bytes taken from it.
  ASSERT_TRUE(encoder.writeTag(7, out, 0));
  EXPECT_FALSE(encoder.endConfiguration());
  EXPECT_EQ(encoder.getStream()->getLength(), 8u);
}

// An entry's length field has 16 bits: longer data are refused, never written with a cut
// length.
TEST(ZAMConfigEncoder, EntriesLongerThanTheirLengthFieldAreRefused) {
  // The buffer has room for every entry tried here, so the refusals come from the 16-bit length
  // and not from lack of space.
  std::vector<std::uint8_t> out(70000, 0);
  const std::vector<std::uint8_t> data(65536, 0x5A);
  C_ZAMConfigEncoder encoder(out.data(), static_cast<std::uint32_t>(out.size()));
  ASSERT_TRUE(encoder.beginConfiguration(1));
  EXPECT_FALSE(encoder.writeTag(7, data.data(), 65536));
  EXPECT_FALSE(encoder.writeNestedBlock(data.data(), 65535, 0));  // 65536 with the sub-type
  // Null data are refused even with length 0.
  EXPECT_FALSE(encoder.writeTag(7, nullptr, 0));
  EXPECT_EQ(encoder.getStream()->getLength(), 4u);
  // The longest nested block that fits: 65534 bytes and the sub-type byte make 65535, which is
  // 0xFFFF in the length field at bytes 6 and 7.
  ASSERT_TRUE(encoder.writeNestedBlock(data.data(), 65534, 0));
  EXPECT_EQ(out[6], 0xFF);
  EXPECT_EQ(out[7], 0xFF);
  // Version, then 4 header bytes and 1 sub-type byte, then the data.
  EXPECT_EQ(encoder.getStream()->getLength(), 4u + 5 + 65534);
}

TEST(ZAMConfigEncoder, DebounceTicksAreWrittenIn256thsOfASecond) {
  std::uint8_t out[64] = {};
  C_ZAMConfigEncoder encoder(out, sizeof out);
  LineSettings line = lineWith(2);
  line.debounceTime = 90000;
  ASSERT_TRUE(encoder.beginConfiguration(1));
  ASSERT_TRUE(encoder.encodeLineSettings(line));
  // The debounce time starts at byte 10: 4 bytes of version, 4 of entry header and 2 of line id
  // come before it.
  EXPECT_EQ(out[10], 0x01);  // 256 = one second
  EXPECT_EQ(out[11], 0x00);
  EXPECT_EQ(zamTimeToTicks(256), 90000u);
  EXPECT_EQ(zamTicksToTime(90000), 256u);
}

TEST(ZAMConfigEncoder, CountsOutOfRangeWriteNothing) {
  // An area needs at least three points, so 2 is just below the limit; a route takes at most
  // eight, so 9 is just above it.
  ImageArea field;
  field.pointCount = 2;
  TrackSettings route;
  route.pointCount = 9;
  ZamCrowdDensityEstimatorSettings crowd;
  crowd.count = 4;
  // Here the number of fields is in range and the fault is inside the field, whose 2 points make
  // no area. The writer has to check the inner counts as well as the outer one.
  ZamCrowdDensityEstimatorSettings twoPoints;
  twoPoints.count = 1;
  twoPoints.pointCount[0] = 2;
  HSVHistogramSettings noCount;

  // Each case is a name and a call on an encoder passed in, so the loop can give each a fresh
  // block. The records are captured by reference and must outlive the table.
  const std::vector<std::pair<std::string, std::function<bool(C_ZAMConfigEncoder&)>>> cases = {
      {"field of 2 points", [&](C_ZAMConfigEncoder& e) { return e.encodeImageArea(field); }},
      {"route of 9 points", [&](C_ZAMConfigEncoder& e) { return e.encodeTrackSettings(route); }},
      {"4 crowd fields",
       [&](C_ZAMConfigEncoder& e) { return e.encodeZAMConfigCrowdDensityEstimatorSettings(crowd); }},
      {"crowd field of 2 points", [&](C_ZAMConfigEncoder& e) { return e.encodeTag74(twoPoints); }},
      {"tag 23 without count", [&](C_ZAMConfigEncoder& e) { return e.encodeHSVHistogramSettings(noCount); }},
  };
  for (const auto& [name, write] : cases) {
    std::uint8_t out[kZamBlockSize] = {};
    C_ZAMConfigEncoder encoder(out, sizeof out);
    ASSERT_TRUE(encoder.beginConfiguration(1));
    EXPECT_FALSE(write(encoder)) << name;
    // Length 4 is the version alone: no header and no part of a payload may stay behind.
    EXPECT_EQ(encoder.getStream()->getLength(), 4u) << name;
  }
}

// The tag 0 reader takes its focal values only as a pair of non-zero values, and a focal value
// that gives a scale of 0 reads back as no scale: a record without scales writes both focal
// values as 0 and reads back the same, whatever its image size.
TEST(ZAMConfigEncoder, ACameraRecordWithoutScalesWritesZeroFocalValues) {
  for (const std::uint16_t width : {176, 0}) {
    ZamCameraParameters camera;
    camera.imageWidth = width;
    camera.imageHeight = 144;
    // A tilt that is not zero shows further down that the rest of the record survives although it
    // has no scales.
    camera.tilt = 0x40000000;
    std::uint8_t out[128] = {};
    C_ZAMConfigEncoder encoder(out, sizeof out);
    ASSERT_TRUE(encoder.beginConfiguration(1));
    ASSERT_TRUE(encoder.encodeCameraParametersV1(camera)) << width;
    ASSERT_TRUE(encoder.endConfiguration());
    const std::uint8_t* focal = out + 4 + 4 + 20;  // version, entry header, sizes, angles, height
    EXPECT_EQ(std::vector<std::uint8_t>(focal, focal + 8), std::vector<std::uint8_t>(8, 0));
    C_ZAMConfigDecoder decoder;
    // The whole 128-byte buffer is passed, not just the written length; the end entry is what
    // closes the walk.
    ASSERT_TRUE(decoder.setBuffer(out, sizeof out));
    ZamCameraParameters read;
    ASSERT_TRUE(decoder.decodeCameraParameters(read));
    EXPECT_EQ(read.horizontalScale, 0u);
    EXPECT_EQ(read.verticalScale, 0u);
    EXPECT_EQ(read.tilt, 0x40000000u);
  }
}

// A record whose scales the focal values cannot carry back (one scale of 0, or both scales over
// an image side of 0) is refused rather than written with focal values that drop its scales.
TEST(ZAMConfigEncoder, ACameraRecordWhoseScalesCannotBeReadBackIsRefused) {
  struct Case {
    std::uint16_t width, height;
    std::uint32_t horizontal, vertical;
  };
  // The focal value is the image side divided by the scale, so a side of 0 gives a focal value of
  // 0, and the reader takes that as no scales. The first two cases have one scale of 0, the other
  // three have both scales over at least one side of 0.
  const Case cases[] = {{176, 144, 0, 1000}, {176, 144, 2952790, 0}, {176, 0, 2952790, 2415919},
                        {0, 144, 1, 2415919}, {0, 0, 1, 1}};
  for (const auto& [width, height, horizontal, vertical] : cases) {
    ZamCameraParameters camera;
    camera.imageWidth = width;
    camera.imageHeight = height;
    camera.horizontalScale = horizontal;
    camera.verticalScale = vertical;
    std::uint8_t out[128] = {};
    C_ZAMConfigEncoder encoder(out, sizeof out);
    ASSERT_TRUE(encoder.beginConfiguration(1));
    EXPECT_FALSE(encoder.encodeCameraParametersV1(camera)) << width << "x" << height << " " << horizontal
                                                           << "/" << vertical;
    EXPECT_EQ(encoder.getStream()->getLength(), 4u);  // no entry
  }
}

// Any scale pair that tag 0 takes goes through focal values to the scales that the written entry
// reads back as: the same or the nearest above, and those go through unchanged. A pair that the
// writer refuses is left as it was.
TEST(ZAMConfigEncoder, ScalesThroughFocalValuesAreWhatTheWrittenTag0ReadsBack) {
  // The fixed seed gives the same records in every run, so an index printed by a failure can be
  // looked up again.
  std::mt19937_64 random(5);
  int carried = 0;
  for (int i = 0; i < 20000; ++i) {
    ZamCameraParameters camera;
    // The width may come out as 0, a side that cannot carry a scale, while the height is at least
    // 1.
    camera.imageWidth = static_cast<std::uint16_t>(random() % 4096);
    camera.imageHeight = static_cast<std::uint16_t>(1 + random() % 4096);
    // Shifting by 0 to 15 bits spreads the scales over many magnitudes; unshifted 32-bit values
    // would nearly all be large.
    camera.horizontalScale = static_cast<std::uint32_t>(random()) >> (random() % 16);
    // Every sixteenth record has no vertical scale, which exercises the refusal of half a pair.
    camera.verticalScale = i % 16 == 0 ? 0 : static_cast<std::uint32_t>(random()) >> (random() % 16);
    // The conversion works in place, so it gets a copy and camera keeps the scales that were asked
    // for.
    ZamCameraParameters through = camera;
    std::uint8_t out[128] = {};
    C_ZAMConfigEncoder encoder(out, sizeof out);
    ASSERT_TRUE(encoder.beginConfiguration(1));
    const bool written = encoder.encodeCameraParametersV1(camera);
    // The conversion must accept exactly the records that the writer accepts, so a caller can use
    // it to learn beforehand whether an entry can be written and what it will read back as.
    ASSERT_EQ(zamScalesThroughFocalValues(through), written) << i;
    if (!written) {
      EXPECT_EQ(through.horizontalScale, camera.horizontalScale);
      EXPECT_EQ(through.verticalScale, camera.verticalScale);
      continue;
    }
    ++carried;
    C_ZAMConfigDecoder decoder;
    ASSERT_TRUE(decoder.setBuffer(out, sizeof out));
    ZamCameraParameters read;
    ASSERT_TRUE(decoder.decodeCameraParameters(read));
    ASSERT_EQ(read.horizontalScale, through.horizontalScale) << i;
    ASSERT_EQ(read.verticalScale, through.verticalScale) << i;
    // Passing through a focal value can move a scale up but not down.
    ASSERT_GE(through.horizontalScale, camera.horizontalScale) << i;
    ASSERT_GE(through.verticalScale, camera.verticalScale) << i;
    // A second pass changes nothing, so a record that is written, read and written again does not
    // drift.
    ZamCameraParameters again = through;
    ASSERT_TRUE(zamScalesThroughFocalValues(again)) << i;
    ASSERT_EQ(again.horizontalScale, through.horizontalScale) << i;
    ASSERT_EQ(again.verticalScale, through.verticalScale) << i;
  }
  // Guards the test itself: if nearly all random records were refused, the checks after the
  // continue would hardly run and the test would still pass.
  EXPECT_GT(carried, 5000);
}

// Tag 9 holds one to three optional bytes after its flags and value: a record is written back
// with exactly the bytes it was read with.
TEST(ZAMConfigEncoder, Tag9IsWrittenBackAsLongAsItWasRead) {
  using zamtest::Bytes;
  for (const Bytes& payload : {Bytes{0xC0, 0, 20}, Bytes{0xD0, 0, 20, 7}, Bytes{0xD0, 0, 20, 7, 0xF0},
                               Bytes{0xD0, 0, 20, 7, 0xF0, 0x80}}) {
    const Bytes in = zamtest::block(1, {zamtest::entry(9, payload)});
    // A missing optional byte reads as 0, so its value cannot tell absent from zero. The record
    // has to bring the presence of each byte from the reader to the writer for the lengths to
    // match.
    C_ZAMConfigDecoder decoder;
    ASSERT_TRUE(decoder.setBuffer(in.data(), static_cast<std::uint32_t>(in.size())));
    ZamAnalysisFlags flags;
    ASSERT_TRUE(decoder.decodeTag9(flags));
    std::uint8_t out[64] = {};
    C_ZAMConfigEncoder encoder(out, sizeof out);
    ASSERT_TRUE(encoder.beginConfiguration(1));
    ASSERT_TRUE(encoder.encodeTag9(flags));
    ASSERT_TRUE(encoder.endConfiguration());
    // The comparison covers the length field of the entry too, so a surplus zero byte fails as
    // surely as a lost one.
    EXPECT_EQ(Bytes(out, out + encoder.getStream()->getLength()), in) << payload.size() << " bytes";
  }
}

// Tag 0 always had a mask on the wire, but its reader takes one only when it can be read, and
// a record holds one only with bit 7 of its flags: a record without a mask writes an entry that
// ends after the focal values, and reads back without one; a record with one keeps it.
TEST(ZAMConfigEncoder, ACameraRecordWritesItsMaskOnlyWhenItHasOne) {
  for (bool hasMask : {false, true}) {
    ZamCameraParameters camera;
    camera.imageWidth = 176;
    camera.imageHeight = 144;
    camera.horizontalScale = 2952790;
    camera.verticalScale = 2415919;
    // The mask is filled in both rounds and only the flag differs, so the writer has to decide by
    // the flag and not by whether the grid is empty.
    camera.mask.columns = 4;
    camera.mask.rows = 2;
    camera.mask.setCell(1, 1, true);
    camera.flags = hasMask ? kZamCameraHasMask : 0;
    std::uint8_t out[128] = {};
    C_ZAMConfigEncoder encoder(out, sizeof out);
    ASSERT_TRUE(encoder.beginConfiguration(1));
    ASSERT_TRUE(encoder.encodeCameraParametersV1(camera));
    ASSERT_TRUE(encoder.endConfiguration());
    // Without a mask the payload is 8 bytes of sizes and extra values, 12 of tilt, roll and
    // height, and 8 of focal values. The 4 x 2 cells of the mask fit into one byte.
    EXPECT_EQ(out[6] << 8 | out[7], hasMask ? 28 + 7 : 28);  // the mask: 6 header bytes, 1 cell byte
    C_ZAMConfigDecoder decoder;
    ASSERT_TRUE(decoder.setBuffer(out, sizeof out));
    ZamCameraParameters read;
    ASSERT_TRUE(decoder.decodeCameraParameters(read));
    EXPECT_EQ(read.flags & kZamCameraHasMask, camera.flags);
    EXPECT_EQ(read.horizontalScale, 2952790u);
    EXPECT_EQ(read.mask.getCell(1, 1), hasMask);
  }
}

// A value that its wire field cannot carry is refused by the writer, never wrapped.
TEST(ZAMConfigEncoder, ValuesBeyondTheirFieldWriteNothing) {
  // The wire counts in 1/256 s: 256 seconds are 65536 units, one more than 16 bits hold.
  constexpr std::uint32_t k256Seconds = 256 * kZamTicksPerSecond;
  LineSettings line = lineWith(2);
  line.debounceTime = k256Seconds;
  ImageArea field;
  field.pointCount = 3;
  field.debounceTime = 300 * kZamTicksPerSecond;
  TrackSettings route;
  route.pointCount = 2;
  // One tick past the limit, the closest value that must be refused; the limit itself is tried at
  // the end.
  route.debounceTime = kZamMaxDebounceTicks + 1;
  ZamFlowSettings flow;
  flow.firstValue = 0x8000;  // 15 bits
  ZamTag65Settings lensKind;
  lensKind.value = 8;  // 3 bits
  ZamLensSettings lens;
  lens.switches[2] = 1;
  lens.value = 9;
  ZamTag79Settings t79;
  t79.value = 4;  // 2 bits
  ZamTag81List t81;
  t81.count = 1;
  t81.records[0].itemCount = 16;  // 4 bits
  ZamPolygonList polygons;
  polygons.count = 1;
  polygons.polygons[0].value = 128;  // 7 bits
  ZamCameraParameters camera;  // a scale so small that the focal value passes 32 bits
  camera.imageWidth = 65535;
  camera.imageHeight = 100;
  // With scale 1 the horizontal focal value would be 65535 * 2^40 in 16.16 units, far beyond 32
  // bits. The vertical scale 2^24 is 1.0 and gives a focal value of 100.0, which fits, so the
  // horizontal one alone causes the refusal.
  camera.horizontalScale = 1;
  camera.verticalScale = 1u << 24;

  const std::vector<std::pair<std::string, std::function<bool(C_ZAMConfigEncoder&)>>> cases = {
      {"line debounce of 256 s", [&](C_ZAMConfigEncoder& e) { return e.encodeLineSettings(line); }},
      {"field debounce of 300 s", [&](C_ZAMConfigEncoder& e) { return e.encodeImageArea(field); }},
      {"route debounce past 16 bits", [&](C_ZAMConfigEncoder& e) { return e.encodeTrackSettings(route); }},
      {"tag 27 value past 15 bits", [&](C_ZAMConfigEncoder& e) { return e.encodeTag27(flow); }},
      {"tag 65 value past 3 bits", [&](C_ZAMConfigEncoder& e) { return e.encodeTag65(lensKind); }},
      {"tag 76 value past 3 bits", [&](C_ZAMConfigEncoder& e) { return e.encodeTag76(lens); }},
      {"tag 79 value past 2 bits", [&](C_ZAMConfigEncoder& e) { return e.encodeTag79(t79); }},
      {"tag 81 item count past 4 bits", [&](C_ZAMConfigEncoder& e) { return e.encodeTag81(t81); }},
      {"polygon value past 7 bits", [&](C_ZAMConfigEncoder& e) { return e.encodeTag68(polygons); }},
      {"tag 0 focal value past 32 bits",
       [&](C_ZAMConfigEncoder& e) { return e.encodeCameraParametersV1(camera); }},
  };
  // A value cut to its field would still produce a well-formed entry, so the result and the
  // unchanged length are the two things to check.
  for (const auto& [name, write] : cases) {
    std::uint8_t out[kZamBlockSize] = {};
    C_ZAMConfigEncoder encoder(out, sizeof out);
    ASSERT_TRUE(encoder.beginConfiguration(1));
    EXPECT_FALSE(write(encoder)) << name;
    EXPECT_EQ(encoder.getStream()->getLength(), 4u) << name;
  }
  // The longest debounce time that fits is written as 65535.
  route.debounceTime = kZamMaxDebounceTicks;
  std::uint8_t out[64] = {};
  C_ZAMConfigEncoder encoder(out, sizeof out);
  ASSERT_TRUE(encoder.beginConfiguration(1));
  ASSERT_TRUE(encoder.encodeTrackSettings(route));
  // All 16 bits are in use at the limit, so any larger unit count would wrap to a short time.
  EXPECT_EQ(out[10], 0xFF);
  EXPECT_EQ(out[11], 0xFF);
}

TEST(ZAMConfigEncoder, Tag18OmitsTheDefaultGridBytes) {
  ZamTamperSettings tamper;
  tamper.mask.columns = 20;
  tamper.mask.rows = 16;
  // The first set is the default of tag 18. The second differs from it in the last byte alone,
  // which must be enough to have all four bytes written.
  const std::uint8_t grids[2][4] = {{5, 5, 5, 6}, {5, 5, 5, 7}};
  std::uint32_t lengths[2] = {};
  for (int i = 0; i < 2; ++i) {
    tamper.mask.cellWidth = grids[i][0];
    tamper.mask.cellHeight = grids[i][1];
    tamper.mask.offsetX = grids[i][2];
    tamper.mask.offsetY = grids[i][3];
    std::uint8_t out[256] = {};
    C_ZAMConfigEncoder encoder(out, sizeof out);
    ASSERT_TRUE(encoder.beginConfiguration(1));
    ASSERT_TRUE(encoder.encodeTag18(tamper));
    lengths[i] = encoder.getStream()->getLength();
  }
  // The two records are otherwise equal, so the difference in length is just the four grid bytes.
  // The reader fills in the defaults when they are absent.
  EXPECT_EQ(lengths[0] + 4, lengths[1]);
}

TEST(ZAMConfigEncoder, Tag31WritesIndicesOneToFive) {
  ZamDeviceCapabilities flags;
  flags.set(2, true);
  flags.set(5, true);
  flags.set(6, true);  // not written
  std::uint8_t out[32] = {};
  C_ZAMConfigEncoder encoder(out, sizeof out);
  ASSERT_TRUE(encoder.beginConfiguration(1));
  ASSERT_TRUE(encoder.encodeTag31(flags));
  // Tag 31, length 6, count 5, then one byte per flag as index * 2 + state: 2 is flag 1 off, 5 is
  // flag 2 on, 11 is flag 5 on. Cleared flags are written too, because the reader leaves flags
  // that are not listed unchanged.
  const std::uint8_t expected[] = {0, 31, 0, 6, 5, 2, 5, 6, 8, 11};
  EXPECT_EQ(0, std::memcmp(out + 4, expected, sizeof expected));
}

// Writers that once returned nothing: each reports an entry that does not fit and leaves the
// block as it was.
TEST(ZAMConfigEncoder, WritersReportEntriesThatDoNotFit) {
  ZamTamperSettings tamper;
  tamper.mask.columns = 20;
  tamper.mask.rows = 16;
  ZamCalibrationElementList elements;
  // The list needs its room before setElement can fill position 0.
  elements.allocate(1);
  ZamCalibrationElement e;
  // Kind 0 is refused by the reader, so the element gets a valid kind and lack of space stays the
  // only reason to fail.
  e.kind = 1;
  elements.setElement(0, e);
  ZamMasks masks;
  masks.mask.columns = 20;
  masks.mask.rows = 16;
  const std::vector<std::pair<std::string, std::function<bool(C_ZAMConfigEncoder&)>>> cases = {
      {"tag 1", [&](C_ZAMConfigEncoder& x) { return x.encodeTag1(tamper); }},
      {"tag 32", [&](C_ZAMConfigEncoder& x) { return x.encodeCalibrationElements(elements); }},
      {"tag 35", [&](C_ZAMConfigEncoder& x) { return x.encodeTag35(1); }},
      {"tag 37", [&](C_ZAMConfigEncoder& x) { return x.encodeTag37(1); }},
      {"tag 39", [&](C_ZAMConfigEncoder& x) { return x.encodeTag39(1); }},
      {"tag 75", [&](C_ZAMConfigEncoder& x) {
         return x.encodeSettingsObjectBasedZAM(SettingsObjectBasedZAM{1, 2});
       }},
      {"tag 77", [&](C_ZAMConfigEncoder& x) { return x.encodeTag77(masks); }},
  };
  for (const auto& [name, write] : cases) {
    // Room for the version and the header, not for the payload.
    std::uint8_t out[16];
    std::memset(out, 0xCC, sizeof out);
    // The encoder is told of 8 bytes although the array has 16; the other 8 show whether it writes
    // beyond its capacity.
    C_ZAMConfigEncoder encoder(out, 8);
    ASSERT_TRUE(encoder.beginConfiguration(1));
    EXPECT_FALSE(write(encoder)) << name;
    // The header would have fitted, so length 4 shows that it is taken back when the payload does
    // not.
    EXPECT_EQ(encoder.getStream()->getLength(), 4u) << name;
    for (std::size_t i = 8; i < sizeof out; ++i) ASSERT_EQ(out[i], 0xCC) << name;
    // With room the same writer succeeds.
    std::uint8_t roomy[256];
    // The second run proves that the record itself is valid and that the refusal above was due to
    // the space.
    C_ZAMConfigEncoder big(roomy, sizeof roomy);
    ASSERT_TRUE(big.beginConfiguration(1));
    EXPECT_TRUE(write(big)) << name;
  }
}

// The reader of tag 81 refuses items that overflow the record's 64-byte area, so the writer
// must not produce them.
TEST(ZAMConfigEncoder, Tag81WriterRefusesItemsItsReaderRejects) {
  ZamTag81List list;
  list.count = 1;
  list.records[0].itemCount = 5;
  // Sets the first byte of each item, at 0, 16, 32 and 48. The 15 stands for as many bytes after
  // it, so each item takes 16 and the fifth would begin at byte 64, outside the area.
  for (unsigned i = 0; i < 4; ++i) list.records[0].items[16 * i] = 15;  // 64 bytes used by 4
  std::uint8_t out[512] = {};
  C_ZAMConfigEncoder encoder(out, sizeof out);
  ASSERT_TRUE(encoder.beginConfiguration(1));
  EXPECT_FALSE(encoder.encodeTag81(list));
  EXPECT_EQ(encoder.getStream()->getLength(), 4u);
  list.records[0].itemCount = 4;
  // With four items the same list fits exactly, and the same encoder still works after the
  // refusal.
  EXPECT_TRUE(encoder.encodeTag81(list));
}

TEST(ZAMConfigEncoder, NeverWritesPastTheCapacity) {
  SensitivityMask mask;
  mask.columns = 63;
  mask.rows = 65;
  mask.fill(true);
  // The whole block takes 4 + 4 + 6 + 512 + 4 = 530 bytes. Steps of 7 cut it inside the version,
  // the entry header and the mask, and the last two capacities, 532 and 539, hold it in full.
  for (std::uint32_t capacity = 0; capacity < 540; capacity += 7) {
    std::vector<std::uint8_t> out(capacity + 16, 0xCC);
    C_ZAMConfigEncoder encoder(out.data(), capacity);
    // The three results are ignored on purpose: at most capacities some of the calls must fail,
    // and what counts here is that the 16 bytes after the capacity keep their fill.
    encoder.beginConfiguration(1);
    encoder.encodeSensitivityMask(mask);
    encoder.endConfiguration();
    for (std::size_t i = capacity; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCC) << capacity;
  }
}

// A 3 x 2 mask with grid bytes 1, 2, 3, 4 and cells (0, 0) and (2, 1) set: bits 100001.
SensitivityMask smallMask() {
  SensitivityMask m;
  m.columns = 3;
  m.rows = 2;
  m.cellWidth = 1;
  m.cellHeight = 2;
  m.offsetX = 3;
  m.offsetY = 4;
  m.setCell(0, 0, true);
  // The cell at column 2, row 1 is bit 1 * 3 + 2 = 5 counted from the top, so with bit 7 for the
  // first cell the byte is 0x84.
  m.setCell(2, 1, true);
  return m;
}

ZamPolygonList onePolygon() {
  ZamPolygonList list;
  list.count = 1;
  ZamPolygon& p = list.polygons[0];
  p.firstFlag = 1;
  p.thirdFlag = 1;
  // Stored as the count less three, so 1 stands for four points: (1, 2), (3, 4), (5, 6) and (7,
  // 8).
  p.countMinus3 = 1;
  // Shares its byte with the third flag, which is the top bit: 0x80 | 0x55 = 0xD5 in the expected
  // payloads.
  p.value = 0x55;
  for (unsigned i = 0; i < 4; ++i) {
    p.points[i] = {static_cast<std::uint16_t>(2 * i + 1), static_cast<std::uint16_t>(2 * i + 2)};
  }
  return list;
}

ZamTamperHead smallHead() {
  ZamTamperHead h;
  h.checkCount = 1;
  // The number of checks sets the length of the head, since only the checks in use are written:
  // one check makes it 1, 9, 2, 3, 4, 5.
  h.checks[0] = 9;
  h.firstSetting = 2;
  h.secondSetting = 0x0304;
  h.thirdSetting = 5;
  return h;
}

// The payload bytes of every bit-packed or reordered tag, written from the documented layout;
// the round-trip tests then hold the readers to the same bytes.
TEST(ZAMConfigEncoder, PayloadsFollowTheDocumentedLayout) {
  using zamtest::Bytes;
  // These three byte strings are the wire form of smallMask, smallHead and onePolygon. Several
  // tags embed them unchanged, so a change to one of the helpers has to be made here as well.
  const Bytes mask = {3, 2, 1, 2, 3, 4, 0x84};
  const Bytes head = {1, 9, 2, 3, 4, 5};
  const Bytes polygons = {1, 0x81, 0xD5, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8};
  const auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // write produces one entry and payload is what must stand after its header. Fields that are set
  // to consecutive numbers make a swapped pair visible.
  struct Case {
    const char* name;
    std::uint16_t tag;
    std::function<bool(C_ZAMConfigEncoder&)> write;
    Bytes payload;
  };
  std::vector<Case> cases;

  ZamCameraParameters v1;
  v1.imageWidth = 176;
  v1.imageHeight = 128;
  v1.secondExtra = 50000;
  v1.tilt = 0x40000000;
  v1.cameraHeight = 0x00640000;
  v1.horizontalScale = 2952790;  // focal 1000.0
  v1.verticalScale = 2097152;    // focal 1024.0
  v1.flags = kZamCameraHasMask;
  v1.mask = smallMask();
  // Tag 0 holds focal values where the record holds scales: 176 / 1000.0 and 128 / 1024.0 become
  // 0x03E80000 and 0x04000000 on the wire, in 16.16.
  cases.push_back({"tag0", 0, [=](C_ZAMConfigEncoder& e) { return e.encodeCameraParametersV1(v1); },
                   cat({{0, 176, 0, 128, 0, 0, 0xC3, 0x50, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0x64, 0, 0,
                         0x03, 0xE8, 0, 0, 0x04, 0, 0, 0},
                        mask})});

  ZamTamperSettings old;
  old.head = smallHead();
  old.mask = smallMask();
  // Tag 1 writes neither the third setting nor the grid, just the cell byte after the second
  // setting. Its reader therefore depends on a grid already set in the record.
  cases.push_back({"tag1", 1, [=](C_ZAMConfigEncoder& e) { return e.encodeTag1(old); },
                   {1, 9, 2, 3, 4, 0x84}});
  // Tag 18 adds the third setting and the grid. The four grid bytes follow the cells and are
  // written here because 1, 2, 3, 4 is not the default.
  cases.push_back({"tag18", 18, [=](C_ZAMConfigEncoder& e) { return e.encodeTag18(old); },
                   cat({head, {3, 2, 0x84, 1, 2, 3, 4}})});

  ImageArea field;
  field.id = 0x0102;
  // 1.5 s * 256 = 384, which is 0x0180 on the wire.
  field.debounceTime = 135000;  // 1.5 s
  field.objectSet = 5;
  field.secondOption = 6;
  field.pointCount = 3;
  field.reserved = 9;  // written as 0
  for (unsigned i = 0; i < 3; ++i) {
    field.x[i] = static_cast<std::uint16_t>(2 * i + 1);
    field.y[i] = static_cast<std::uint16_t>(2 * i + 2);
  }
  cases.push_back({"tag2", 2, [=](C_ZAMConfigEncoder& e) { return e.encodeImageArea(field); },
                   {1, 2, 1, 0x80, 5, 6, 3, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6}});

  SettingsBlockBasedVMD vmd;
  vmd.imageWidth = 0x0100;
  vmd.imageHeight = 0x0200;
  vmd.firstSetting = 5;
  vmd.secondSetting = 0x0607;
  vmd.thirdSetting = 0x0809;
  vmd.mask = smallMask();
  cases.push_back({"tag8", 8, [=](C_ZAMConfigEncoder& e) { return e.encodeSettingsBlockBasedVMD(vmd); },
                   cat({{1, 0, 2, 0, 5, 6, 7, 8, 9}, mask})});

  ZamAnalysisFlags flags{0xD0, 0x0102, 1, 2, 3, 1, 1, 1};
  cases.push_back({"tag9", 9, [=](C_ZAMConfigEncoder& e) { return e.encodeTag9(flags); },
                   {0xD0, 1, 2, 1, 2, 3}});

  // Written in the eight-byte form with the time in ticks. 0x12345 is 74565 ticks, less than one
  // second, which the six-byte form could not express.
  const LoiterintSettings loiter{3, 0x00012345, 0x0102};
  cases.push_back({"tag10", 10, [=](C_ZAMConfigEncoder& e) { return e.encodeLoiteringSettings(loiter); },
                   {0, 3, 0, 1, 0x23, 0x45, 1, 2}});

  LineSettings line;
  line.id = 7;
  line.debounceTime = 90000;
  line.direction = 2;
  line.pointCount = 2;
  line.reserved = 0x1234;  // written as 0
  line.x[0] = 10;
  line.y[0] = 20;
  line.x[1] = 30;
  line.y[1] = 40;
  cases.push_back({"tag20", 20, [=](C_ZAMConfigEncoder& e) { return e.encodeLineSettings(line); },
                   {0, 7, 1, 0, 2, 2, 0, 0, 0, 10, 0, 20, 0, 30, 0, 40}});

  TrackSettings route;
  route.id = 9;
  route.directionMode = 1;
  route.minCoverage = 80;
  route.maxGap = 15;
  route.pointCount = 2;
  route.x[0] = 1;
  route.y[0] = 2;
  route.width[0] = 3;
  route.x[1] = 4;
  route.y[1] = 5;
  route.width[1] = 6;
  // The wire order is direction mode, largest gap, smallest coverage, point count: 15 stands
  // before 80 although the coverage is set first above. The width follows x and y within each
  // point.
  cases.push_back({"tag21", 21, [=](C_ZAMConfigEncoder& e) { return e.encodeTrackSettings(route); },
                   {0, 9, 0, 0, 1, 15, 80, 2, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6}});

  SettingsCrowdAnalysis crowd;
  crowd.imageWidth = 0x0100;
  crowd.imageHeight = 0x0200;
  crowd.mask = smallMask();
  cases.push_back({"tag26", 26, [=](C_ZAMConfigEncoder& e) { return e.encodeSettingsCrowdAnalysis(crowd); },
                   cat({{1, 0, 2, 0, 0, 0, 0, 0}, mask})});

  const ZamFlowSettings tracking{0x11, 1, 0x1234, 0, 0x7FFF};
  // The flag takes the top bit above a 15-bit value: 0x8000 | 0x1234 = 0x9234. The second pair has
  // its flag clear, so its largest value stays 0x7FFF.
  cases.push_back({"tag27", 27, [=](C_ZAMConfigEncoder& e) { return e.encodeTag27(tracking); },
                   {0x11, 0x92, 0x34, 0x7F, 0xFF}});

  // In memory: direction 1, direction 2, range 1, range 2.
  const FlowDetector flow{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  // On the wire each direction is followed by its own range, so the members 3, 4, 5, 6 come out as
  // 3, 5, 4, 6. Copying the struct in memory order would mix them up.
  cases.push_back({"tag29", 29, [=](C_ZAMConfigEncoder& e) { return e.encodeFlowDetector(flow); },
                   {0, 1, 0, 2, 3, 5, 4, 6, 0, 7, 0, 8, 9, 10, 0, 11}});

  ZamCalibrationElementList elements;
  elements.fixedParameters = 3;
  elements.sensorFormat = 7;
  elements.allocate(2);
  ZamCalibrationElement two;
  two.kind = 2;
  two.points[0] = {1, 2};
  two.points[1] = {3, 4};
  two.value = 0x01020304;
  elements.setElement(0, two);
  ZamCalibrationElement angle;
  angle.kind = 4;
  angle.points[0] = {5, 6};
  angle.points[1] = {7, 8};
  angle.points[2] = {9, 10};
  angle.value = kZamRightAngleBinary;  // not on the wire
  elements.setElement(1, angle);
  // The first element has two points and its u32 value; the second has three points and goes
  // straight on to the sensor format 7. The list is captured by reference, so it must stay alive
  // until the loop below has run.
  cases.push_back({"tag32", 32,
                   [&elements](C_ZAMConfigEncoder& e) { return e.encodeCalibrationElements(elements); },
                   {3, 2, 2, 0, 1, 0, 2, 0, 3, 0, 4, 1, 2, 3, 4, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10,
                    7}});

  // 400000 is 0x00061A80, a value that would be cut if the last field had 16 bits.
  const CrowdDensityEstimator estimator{0x0102, 3, 4, 5, 1, 400000};
  cases.push_back({"tag33", 33,
                   [=](C_ZAMConfigEncoder& e) { return e.encodeCrowdDensityEstimator(estimator); },
                   {1, 2, 3, 4, 5, 1, 0, 0x06, 0x1A, 0x80}});

  ZamCrowdDensityEstimatorSettings fields;
  fields.count = 2;
  fields.enabled[0] = 0;
  fields.pointCount[0] = 3;
  fields.enabled[1] = 1;
  fields.pointCount[1] = 4;
  // Four points are filled for both fields, but the first uses only three. Its unused fourth point
  // must not appear in the payload.
  for (unsigned i = 0; i < 4; ++i) {
    fields.x[0][i] = fields.x[1][i] = static_cast<std::uint16_t>(2 * i + 1);
    fields.y[0][i] = fields.y[1][i] = static_cast<std::uint16_t>(2 * i + 2);
  }
  cases.push_back({"tag34", 34,
                   [=](C_ZAMConfigEncoder& e) {
                     return e.encodeZAMConfigCrowdDensityEstimatorSettings(fields);
                   },
                   {2, 0x80, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6,
                    0x01, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}});

  ZamCameraParameters c36;
  c36.imageWidth = 0x0100;
  c36.imageHeight = 0x0200;
  c36.firstExtra = 3;
  c36.secondExtra = 4;
  c36.tilt = 5;
  c36.roll = 6;
  c36.cameraHeight = 7;
  c36.horizontalScale = 8;
  c36.verticalScale = 9;
  for (unsigned i = 0; i < 4; ++i) {
    // The optional values are set even for the plain case, where the clear flag has to keep them
    // out of the payload.
    c36.optionalValues[i] = 0x21 + i;
    c36.trailingValues[i] = 10 + i;
  }
  // Tilt, roll, camera height and the two scales. Tag 36 writes the scales as they are, not as the
  // focal values of tag 0.
  const Bytes section = {0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 9};
  const Bytes trailing = {0, 0, 0, 10, 0, 0, 0, 11, 0, 0, 0, 12, 0, 0, 0, 13};
  // The u16 39 counts itself and all that follows: 2 + 20 for the section, 1 flag byte and 16
  // trailing bytes.
  cases.push_back({"tag36_plain", 36, [=](C_ZAMConfigEncoder& e) { return e.encodeCameraParameters(c36); },
                   cat({{1, 0, 2, 0, 0, 3, 0, 4, 0, 0, 39}, section, {0}, trailing})});
  ZamCameraParameters c36full = c36;
  c36full.flags = kZamCameraHasMask;
  c36full.mask = smallMask();
  c36full.cameraFlags = kZamCameraHasOptional;
  // The mask stands between its flag byte 0x80 and the section length, and so is not counted in
  // it. The length grows from 39 to 55 by the 16 optional bytes, which come before the trailing
  // ones.
  cases.push_back({"tag36_full", 36,
                   [=](C_ZAMConfigEncoder& e) { return e.encodeCameraParameters(c36full); },
                   cat({{1, 0, 2, 0, 0, 3, 0, 4, 0x80}, mask, {0, 55}, section, {0x80},
                        {0, 0, 0, 0x21, 0, 0, 0, 0x22, 0, 0, 0, 0x23, 0, 0, 0, 0x24}, trailing})});

  const ZamMotionDetectorSettings motion{1, 2, 3, 4, 0x0506, 0x0708};
  cases.push_back({"tag55", 55, [=](C_ZAMConfigEncoder& e) { return e.encodeMotionDetector(motion); },
                   {0, 1, 0, 2, 3, 4, 5, 6, 7, 8}});

  ZamTag65Settings t65;
  const std::uint8_t switches65[6] = {1, 1, 0, 0, 1, 0};
  std::memcpy(t65.switches, switches65, 6);
  t65.value = 5;
  t65.pose[0] = 1;
  t65.pose[1] = 2;
  t65.pose[2] = 3;
  t65.lens[0] = 4;
  t65.lens[1] = 5;
  // Switches 0, 1 and 4 are bits 7, 6 and 3, giving 0xC8, and value 5 is 101 at the top of the
  // second byte. Three pose values and two lens values follow; the fourth group is left out
  // altogether and not written as zeros.
  cases.push_back({"tag65", 65, [=](C_ZAMConfigEncoder& e) { return e.encodeTag65(t65); },
                   {0xC8, 0xA0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5}});

  ZamTag66Settings t66;
  t66.switchB = 1;
  t66.firstB = 1;
  t66.secondB = 0x0102030405060708ull;
  t66.thirdB = 0x0A0B0C0D0E0F1011ull;
  t66.fourthB = 2;
  // switchB is bit 6 of the first byte, and its four values follow: one of 32 bits, two of 64 and
  // one of 32. Nothing is written for a group that is switched off.
  cases.push_back({"tag66", 66, [=](C_ZAMConfigEncoder& e) { return e.encodeTag66(t66); },
                   {0x40, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
                    0x10, 0x11, 0, 0, 0, 2}});

  cases.push_back({"tag68", 68, [=](C_ZAMConfigEncoder& e) { return e.encodeTag68(onePolygon()); },
                   polygons});

  ZamTag69Settings t69;
  t69.switches[0] = 1;
  t69.switches[2] = 1;
  t69.value = 0x0102;
  t69.hasOptional = 1;
  for (unsigned i = 0; i < 5; ++i) t69.optional[i] = static_cast<std::uint16_t>(i + 1);
  // 0xA0 holds just switches 0 and 2. The five optional values follow the value without a bit of
  // their own there.
  cases.push_back({"tag69", 69, [=](C_ZAMConfigEncoder& e) { return e.encodeTag69(t69); },
                   {0xA0, 1, 2, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5}});

  cases.push_back({"tag71", 71, [](C_ZAMConfigEncoder& e) { return e.encodeTag71(1); }, {0x80}});

  ZamTamperPolygonSettings t73;
  t73.head = smallHead();
  t73.polygons = onePolygon();
  cases.push_back({"tag73", 73, [=](C_ZAMConfigEncoder& e) { return e.encodeTag73(t73); },
                   cat({head, polygons})});

  ZamLensSettings lens;
  const std::uint8_t switches76[7] = {1, 0, 1, 0, 0, 0, 1};
  std::memcpy(lens.switches, switches76, 7);
  lens.value = 6;
  lens.lens[0] = 0x11;
  lens.lens[1] = 0x22;
  // Seven switches fill bits 7 to 1 of the first byte and bit 0 stays clear: 1010001 gives 0xA2.
  // The value 6 is 110 at the top of the second byte, 0xC0.
  cases.push_back({"tag76", 76, [=](C_ZAMConfigEncoder& e) { return e.encodeTag76(lens); },
                   {0xA2, 0xC0, 0, 0, 0, 0x11, 0, 0, 0, 0x22}});

  ZamMasks cells;
  cells.hasExtra = 1;
  cells.mask = smallMask();
  cells.extraValues[0] = 0x0102;
  cells.extraValues[1] = 0x0304;
  // Bit 6 of the first byte announces the two extra values, which come after the mask.
  cases.push_back({"tag77_cells", 77, [=](C_ZAMConfigEncoder& e) { return e.encodeTag77(cells); },
                   cat({{0x40}, mask, {1, 2, 3, 4}})});
  ZamMasks polygonMasks;
  polygonMasks.kind = 1;
  polygonMasks.polygons = onePolygon();
  // Kind 1 sets bit 7 and puts the polygon list where the cell mask would be. A reader has to look
  // at this bit before it can interpret the next byte.
  cases.push_back({"tag77_polygons", 77,
                   [=](C_ZAMConfigEncoder& e) { return e.encodeTag77(polygonMasks); },
                   cat({{0x80}, polygons})});

  ZamTamperCombinedSettings t78;
  t78.head = smallHead();
  t78.masks = cells;
  // Tag 78 is the head followed by exactly the bytes of tag 77.
  cases.push_back({"tag78", 78, [=](C_ZAMConfigEncoder& e) { return e.encodeTag78(t78); },
                   cat({head, {0x40}, mask, {1, 2, 3, 4}})});

  const ZamTag79Settings t79{1, 2, 0xBEEF, 9};
  // The switch is bit 7 and the two-bit value lies in bits 6 and 5: 0x80 | (2 << 5) = 0xC0.
  cases.push_back({"tag79", 79, [=](C_ZAMConfigEncoder& e) { return e.encodeTag79(t79); },
                   {0xC0, 0xBE, 0xEF, 9}});

  ZamTag81List t81;
  t81.count = 1;
  t81.records[0].value = 7;
  t81.records[0].itemCount = 2;
  for (unsigned i = 0; i < 3; ++i) {
    t81.records[0].points[i] = {static_cast<std::uint16_t>(2 * i + 1),
                                static_cast<std::uint16_t>(2 * i + 2)};
  }
  const std::uint8_t items[] = {0x12, 0xAA, 0xBB, 0x00};
  std::memcpy(t81.records[0].items, items, sizeof items);
  // The item count 2 is the low half of 0x72 and the value 7 the high half. Item 0x12 has two
  // bytes after it, by its low four bits, and item 0x00 has none but still counts as an item.
  cases.push_back({"tag81", 81, [=](C_ZAMConfigEncoder& e) { return e.encodeTag81(t81); },
                   {1, 0, 0x72, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0x12, 0xAA, 0xBB, 0}});

  for (const Case& c : cases) {
    std::uint8_t out[256];
    std::memset(out, 0xEE, sizeof out);
    C_ZAMConfigEncoder encoder(out, sizeof out);
    ASSERT_TRUE(encoder.beginConfiguration(1)) << c.name;
    ASSERT_TRUE(c.write(encoder)) << c.name;
    // 8 is the version and the entry header. A wrong length ends the test here, so the comparison
    // below cannot take fill bytes for payload.
    ASSERT_EQ(encoder.getStream()->getLength(), 8 + c.payload.size()) << c.name;
    EXPECT_EQ(out[4] << 8 | out[5], c.tag) << c.name;
    EXPECT_EQ(static_cast<std::size_t>(out[6] << 8 | out[7]), c.payload.size()) << c.name;
    EXPECT_EQ(Bytes(out + 8, out + 8 + c.payload.size()), c.payload) << c.name;
  }
}

TEST(ZAMConfigEncoder, FactoriesAllocateThroughTheTrackedAllocator) {
  C_VCDAllocSpy spy;
  std::uint8_t out[16];
  C_ZAMConfigEncoder* encoder = make_ZAMConfigEncoder(out, sizeof out);
  ASSERT_NE(encoder, nullptr);
  EXPECT_EQ(spy.calls()[0].file, "ZAMConfigEncoder");
  EXPECT_EQ(spy.calls()[0].line, 59);
  // A write through the new object shows that the factory passed the buffer and its size on.
  EXPECT_TRUE(encoder->beginConfiguration(1));
  delete encoder;
  EXPECT_EQ(spy.live(), 0u);
  spy.failAll();
  // The overload that takes a bit stream writer also reports a failed allocation with a null
  // pointer.
  EXPECT_EQ(make_ZAMConfigEncoder(C_VCDBitStreamWriter(out, sizeof out)), nullptr);
}

}  // namespace
