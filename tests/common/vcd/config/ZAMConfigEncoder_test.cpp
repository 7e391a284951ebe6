// Entry framing of the encoder and the failures of its typed writers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigEncoder.h"
#include "zam_test_blocks.h"

namespace {

LineSettings lineWith(std::uint8_t points) {
  LineSettings line;
  line.id = 1;
  line.pointCount = points;
  return line;
}

TEST(ZamConfigEncoderFraming, RefusedEntryLeavesThePositionWhereItWas) {
  std::uint8_t out[64];
  std::memset(out, 0xCC, sizeof out);
  C_ZAMConfigEncoder encoder(out, sizeof out);
  ASSERT_TRUE(encoder.beginConfiguration(0x000A0001));
  EXPECT_FALSE(encoder.encodeLineSettings(lineWith(3)));
  ASSERT_TRUE(encoder.encodeTag35(7));
  ASSERT_TRUE(encoder.endConfiguration());
  const zamtest::Bytes expected = zamtest::block(0x000A0001, {zamtest::entry(35, {7})});
  ASSERT_EQ(encoder.getStream()->getLength(), expected.size());
  EXPECT_EQ(0, std::memcmp(out, expected.data(), expected.size()));
}

TEST(ZamConfigEncoderFraming, EndEntryThatDoesNotFitFails) {
  std::uint8_t out[8];
  C_ZAMConfigEncoder encoder(out, sizeof out);
  ASSERT_TRUE(encoder.beginConfiguration(1));
  ASSERT_TRUE(encoder.writeTag(7, out, 0));
  EXPECT_FALSE(encoder.endConfiguration());
  EXPECT_EQ(encoder.getStream()->getLength(), 8u);
}

TEST(ZamConfigEncoderFraming, DebounceTicksAreWrittenIn256thsOfASecond) {
  std::uint8_t out[64] = {};
  C_ZAMConfigEncoder encoder(out, sizeof out);
  LineSettings line = lineWith(2);
  line.debounceTime = 90000;
  ASSERT_TRUE(encoder.beginConfiguration(1));
  ASSERT_TRUE(encoder.encodeLineSettings(line));
  EXPECT_EQ(out[10], 0x01);  // 256 = one second
  EXPECT_EQ(out[11], 0x00);
  EXPECT_EQ(zamTimeToTicks(256), 90000u);
  EXPECT_EQ(zamTicksToTime(90000), 256u);
}

TEST(ZamConfigEncoderWriters, CountsOutOfRangeWriteNothing) {
  ImageArea field;
  field.pointCount = 2;
  TrackSettings route;
  route.pointCount = 9;
  ZamCrowdDensityEstimatorSettings crowd;
  crowd.count = 4;
  ZamCrowdDensityEstimatorSettings twoPoints;
  twoPoints.count = 1;
  twoPoints.pointCount[0] = 2;
  ZamCameraParameters camera;
  camera.horizontalScale = 0;
  camera.verticalScale = 100;
  HSVHistogramSettings noCount;

  const std::vector<std::pair<std::string, std::function<bool(C_ZAMConfigEncoder&)>>> cases = {
      {"field of 2 points", [&](C_ZAMConfigEncoder& e) { return e.encodeImageArea(field); }},
      {"route of 9 points", [&](C_ZAMConfigEncoder& e) { return e.encodeTrackSettings(route); }},
      {"4 crowd fields",
       [&](C_ZAMConfigEncoder& e) { return e.encodeZAMConfigCrowdDensityEstimatorSettings(crowd); }},
      {"crowd field of 2 points", [&](C_ZAMConfigEncoder& e) { return e.encodeTag74(twoPoints); }},
      {"tag 0 with a zero scale",
       [&](C_ZAMConfigEncoder& e) { return e.encodeCameraParametersV1(camera); }},
      {"tag 23 without count", [&](C_ZAMConfigEncoder& e) { return e.encodeHSVHistogramSettings(noCount); }},
  };
  for (const auto& [name, write] : cases) {
    std::uint8_t out[kZamBlockSize] = {};
    C_ZAMConfigEncoder encoder(out, sizeof out);
    ASSERT_TRUE(encoder.beginConfiguration(1));
    EXPECT_FALSE(write(encoder)) << name;
    EXPECT_EQ(encoder.getStream()->getLength(), 4u) << name;
  }
}

TEST(ZamConfigEncoderWriters, Tag18OmitsTheDefaultGridBytes) {
  ZamTamperSettings tamper;
  tamper.mask.columns = 20;
  tamper.mask.rows = 16;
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
  EXPECT_EQ(lengths[0] + 4, lengths[1]);
}

TEST(ZamConfigEncoderWriters, Tag31WritesIndicesOneToFive) {
  ZamDeviceCapabilities flags;
  flags.set(2, true);
  flags.set(5, true);
  flags.set(6, true);  // not written
  std::uint8_t out[32] = {};
  C_ZAMConfigEncoder encoder(out, sizeof out);
  ASSERT_TRUE(encoder.beginConfiguration(1));
  ASSERT_TRUE(encoder.encodeTag31(flags));
  const std::uint8_t expected[] = {0, 31, 0, 6, 5, 2, 5, 6, 8, 11};
  EXPECT_EQ(0, std::memcmp(out + 4, expected, sizeof expected));
}

// Writers that once returned nothing: each reports an entry that does not fit and leaves the
// block as it was.
TEST(ZamConfigEncoderWriters, WritersReportEntriesThatDoNotFit) {
  ZamTamperSettings tamper;
  tamper.mask.columns = 20;
  tamper.mask.rows = 16;
  ZamCalibrationElementList elements;
  elements.allocate(1);
  ZamCalibrationElement e;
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
    C_ZAMConfigEncoder encoder(out, 8);
    ASSERT_TRUE(encoder.beginConfiguration(1));
    EXPECT_FALSE(write(encoder)) << name;
    EXPECT_EQ(encoder.getStream()->getLength(), 4u) << name;
    for (std::size_t i = 8; i < sizeof out; ++i) ASSERT_EQ(out[i], 0xCC) << name;
    // With room the same writer succeeds.
    std::uint8_t roomy[256];
    C_ZAMConfigEncoder big(roomy, sizeof roomy);
    ASSERT_TRUE(big.beginConfiguration(1));
    EXPECT_TRUE(write(big)) << name;
  }
}

// The reader of tag 81 refuses items that overflow the record's 64-byte area, so the writer
// must not produce them.
TEST(ZamConfigEncoderWriters, Tag81WriterRefusesItemsItsReaderRejects) {
  ZamTag81List list;
  list.count = 1;
  list.records[0].itemCount = 5;
  for (unsigned i = 0; i < 4; ++i) list.records[0].items[16 * i] = 15;  // 64 bytes used by 4
  std::uint8_t out[512] = {};
  C_ZAMConfigEncoder encoder(out, sizeof out);
  ASSERT_TRUE(encoder.beginConfiguration(1));
  EXPECT_FALSE(encoder.encodeTag81(list));
  EXPECT_EQ(encoder.getStream()->getLength(), 4u);
  list.records[0].itemCount = 4;
  EXPECT_TRUE(encoder.encodeTag81(list));
}

TEST(ZamConfigEncoderWriters, NeverWritesPastTheCapacity) {
  SensitivityMask mask;
  mask.columns = 63;
  mask.rows = 65;
  mask.fill(true);
  for (std::uint32_t capacity = 0; capacity < 540; capacity += 7) {
    std::vector<std::uint8_t> out(capacity + 16, 0xCC);
    C_ZAMConfigEncoder encoder(out.data(), capacity);
    encoder.beginConfiguration(1);
    encoder.encodeSensitivityMask(mask);
    encoder.endConfiguration();
    for (std::size_t i = capacity; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCC) << capacity;
  }
}

TEST(ZamConfigEncoderMemory, FactoriesAllocateThroughTheTrackedAllocator) {
  C_VCDAllocSpy spy;
  std::uint8_t out[16];
  C_ZAMConfigEncoder* encoder = make_ZAMConfigEncoder(out, sizeof out);
  ASSERT_NE(encoder, nullptr);
  EXPECT_EQ(spy.calls()[0].file, "ZAMConfigEncoder");
  EXPECT_EQ(spy.calls()[0].line, 59);
  EXPECT_TRUE(encoder->beginConfiguration(1));
  delete encoder;
  EXPECT_EQ(spy.live(), 0u);
  spy.failAll();
  EXPECT_EQ(make_ZAMConfigEncoder(C_VCDBitStreamWriter(out, sizeof out)), nullptr);
}

}  // namespace
