// The stored camera: what tag 65 and the camera-parameters record of tags 0 and 36 get (against
// an independent reference of their payloads), which record is written, the flags, signed
// heights and lens values, angles read back into (-180, 180], and refused cameras.
#include "plugin_ryl/calibration/CameraRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "common/vcd/config/ZAMConfigPayloadWriters.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "support/python_reference.h"

namespace {

// Each test gets a fresh model with no tag marked as seen, so a test must call present for each
// record that storeCamera or loadStoredCamera is to find.
class CameraRecordsTest : public ::testing::Test {
 protected:
  void present(std::uint16_t tag) { model.setSeen(tag, C_ZamConfigModel::kSeenInAnalysis); }
  ZamModelRecords& records() { return model.records(); }
  // The defaults give a camera that can be stored. The lens values keep their own defaults of
  // zero; tests that need others set them on the result.
  static CameraToStore camera(float focal = 880.0f, float height = 5.5f, float tilt = 32.5f, float roll = -5.0f) {
    CameraToStore c;
    c.focal = focal;
    c.aspect = 1.0909f;
    c.height = height;
    c.tilt = tilt;
    c.roll = roll;
    return c;
  }
  C_ZamConfigModel model;
};

// Runs one payload encoder over a zeroed 256-byte buffer and returns the bytes written as
// lowercase hex, two digits each. A failed encode is reported but does not stop the test, as
// EXPECT is not fatal.
template <typename Encode>
std::string payloadHex(Encode encode) {
  std::uint8_t buffer[256] = {};
  C_VCDBitStreamWriter writer(buffer, sizeof buffer);
  EXPECT_TRUE(encode(writer));
  std::string hex;
  // Two hex digits and the terminating zero that snprintf writes.
  char digits[3];
  for (std::uint32_t i = 0; i < writer.getLength(); ++i) {
    std::snprintf(digits, sizeof digits, "%02x", buffer[i]);
    hex += digits;
  }
  return hex;
}

TEST_F(CameraRecordsTest, PayloadsFollowTheDocumentedLayouts) {
  present(zamtag::Tag65);
  // The two image sizes differ on purpose: tag 65 scales its focal values by 704 x 576 and the
  // other record by its own 352 x 288, so taking the wrong one shows in the payload.
  records().imageSize = {704, 576};
  records().camera.imageWidth = 352;
  records().camera.imageHeight = 288;
  CameraToStore c = camera();
  c.lensA = 0.25f;
  c.lensB = -0.5f;
  ASSERT_EQ(storeCamera(model, c, {}), CameraStoreResult::kTag65);
  // The same camera into an older configuration's record.
  C_ZamConfigModel older;
  older.setSeen(zamtag::CameraParameters, C_ZamConfigModel::kSeenInAnalysis);
  older.records().camera.imageWidth = 352;
  older.records().camera.imageHeight = 288;
  ASSERT_EQ(storeCamera(older, c, {}), CameraStoreResult::kCameraParameters);
  // One name and value per line: first the camera, then both image sizes, then the two payloads
  // that the script checks against its own encoding.
  std::ostringstream input;
  input << "focal 880\naspect 1.0909\nheight 5.5\ntilt 32.5\nroll -5\nlensA 0.25\nlensB -0.5\nlensKind 0\n"
        << "w75 704\nh75 576\nw36 352\nh36 288\n"
        << "tag65 " << payloadHex([&](C_VCDBitStreamWriter& w) { return encodeZamTag65(w, records().tag65); }) << "\n"
        << "tag36 "
        << payloadHex([&](C_VCDBitStreamWriter& w) { return encodeZamCameraParameters36(w, older.records().camera); })
        << "\n";
  const testref::PythonReference ref = testref::runPythonReference(
      testref::sourcePath("tests/plugin_ryl/calibration/camera_record_reference.py"), input.str());
  // Without an interpreter there is nothing to compare with, so the test is skipped rather than
  // failed.
  if (!ref.available) GTEST_SKIP() << "no Python interpreter";
  EXPECT_TRUE(ref.ok) << ref.output;
}

TEST_F(CameraRecordsTest, OnlyTheNewestRecordIsWritten) {
  present(zamtag::Tag65);
  present(zamtag::CameraParameters);
  records().imageSize = {704, 576};
  records().camera.imageWidth = 704;
  records().camera.imageHeight = 576;
  EXPECT_EQ(storeCamera(model, camera(), {}), CameraStoreResult::kTag65);
  // Both records are present, yet the older one keeps its initial height of 0.
  EXPECT_EQ(records().camera.cameraHeight, 0u);
  EXPECT_EQ(records().tag65.pose[2], 360448u);  // 5.5 m in 16.16

  C_ZamConfigModel none;
  EXPECT_EQ(storeCamera(none, camera(), {}), CameraStoreResult::kNoCameraRecord);
}

TEST_F(CameraRecordsTest, Tag65GetsItsFocalAndPoseFlagsWithTheValuesAlsoWithoutDeviceOptics) {
  present(zamtag::Tag65);
  records().imageSize = {704, 576};
  ASSERT_EQ(storeCamera(model, camera(), {}), CameraStoreResult::kTag65);
  const ZamTag65Settings& t = records().tag65;
  EXPECT_EQ(t.switches[0], 1);
  EXPECT_EQ(t.switches[1], 1);  // pose
  EXPECT_EQ(t.switches[2], 1);  // focal values
  EXPECT_EQ(t.switches[4], 0);  // lens values 0 and 0
  const StoredCamera back = loadStoredCamera(model);
  EXPECT_NEAR(back.focalX, 880.0f, 0.01f);
  EXPECT_NEAR(back.aspect(), 1.0909f, 1e-4f);
  EXPECT_NEAR(back.tilt, 32.5f, 1e-4f);
  // A device that calibrates itself keeps its pose; the focal values are still written.
  present(zamtag::LensSettings);
  records().lens.switches[0] = 0;
  // Cleared by hand after the first store set it, so that a second store that wrote the pose would
  // show up here.
  records().tag65.switches[1] = 0;
  storeCamera(model, camera(900.0f, 7.0f), {});
  EXPECT_EQ(records().tag65.switches[1], 0);
  // Still the 5.5 m of the first store; the 7 m passed now would have been 458752.
  EXPECT_EQ(records().tag65.pose[2], 360448u);
  EXPECT_NEAR(loadStoredCamera(model).focalX, 900.0f, 0.01f);
}

TEST_F(CameraRecordsTest, NegativeRollHeightAndLensValuesComeBackAsStored) {
  present(zamtag::Tag65);
  records().imageSize = {704, 576};
  CameraToStore c = camera(880.0f, -2.25f, -30.0f, -5.0f);
  c.lensA = -1.5f;
  c.lensB = 0.125f;
  storeCamera(model, c, {});
  // -2.25 times 65536, kept as two's complement in the unsigned field.
  EXPECT_EQ(records().tag65.pose[2], static_cast<std::uint32_t>(-147456));
  const StoredCamera back = loadStoredCamera(model);
  EXPECT_NEAR(back.roll, -5.0f, 1e-4f);  // not 355
  EXPECT_NEAR(back.tilt, -30.0f, 1e-4f);
  EXPECT_FLOAT_EQ(back.height, -2.25f);
  EXPECT_FLOAT_EQ(back.lensA, -1.5f);
  EXPECT_FLOAT_EQ(back.lensB, 0.125f);
}

TEST_F(CameraRecordsTest, AnglesReadBackIntoOneHalfTurnEitherSide) {
  struct Case {
    std::uint32_t stored;
    float degrees;
  };
  // One step is 360 / 2^32 degrees. Exactly half a turn stays +180 and the next step already
  // counts as -180; 0xC0000000, three quarters of a turn or 270 degrees, reads as -90.
  for (const Case& c : {Case{0, 0.0f}, Case{0x80000000u, 180.0f}, Case{0x80000001u, -180.0f},
                        Case{0xFFFFFFFFu, 0.0f}, Case{0x40000000u, 90.0f}, Case{0xC0000000u, -90.0f}})
    EXPECT_NEAR(camerarecord::degreesOfBinaryAngle(c.stored), c.degrees, 1e-4f) << std::hex << c.stored;
}

TEST_F(CameraRecordsTest, MissingOrZeroFocalValuesLoadTheDefaultCamera) {
  present(zamtag::Tag65);
  records().imageSize = {704, 576};
  records().tag65.switches[2] = 0;
  // Were it read, this field would mean 2^24 * 704 / 1000, about 11.8 million pixels. The 1000
  // expected below is the default focal length and matches the number by chance.
  records().tag65.scales[0] = 1000;
  EXPECT_FLOAT_EQ(loadStoredCamera(model).focalX, 1000.0f);
  EXPECT_FLOAT_EQ(loadStoredCamera(model).aspect(), 1.0f);
  records().tag65.switches[2] = 1;
  records().tag65.scales[0] = 0;
  // The second scale is valid here, so the zero in the first alone is enough to fall back.
  records().tag65.scales[1] = 5000000;
  EXPECT_FLOAT_EQ(loadStoredCamera(model).focalX, 1000.0f);
  records().tag65.scales[0] = 0x80000000u;  // negative as a signed field
  EXPECT_FLOAT_EQ(loadStoredCamera(model).focalX, 1000.0f);
  // The scales are relative to the image size, so even valid ones give no focal length in pixels
  // for an empty image.
  records().imageSize = {0, 0};
  records().tag65.scales[0] = 5000000;
  EXPECT_FLOAT_EQ(loadStoredCamera(model).focalX, 1000.0f);
}

TEST_F(CameraRecordsTest, CamerasWithoutAFocalLengthAreRefusedAndChangeNothing) {
  present(zamtag::Tag65);
  records().imageSize = {704, 576};
  for (float focal : {0.0f, -5.0f, NAN, INFINITY}) {
    // Starts each round from an empty record, so that nothing written for one focal length can be
    // mistaken for a result of the next.
    records().tag65 = ZamTag65Settings{};
    EXPECT_EQ(storeCamera(model, camera(focal), {}), CameraStoreResult::kRefused) << focal;
    EXPECT_EQ(records().tag65.switches[0], 0);
    EXPECT_EQ(records().tag65.pose[2], 0u);
  }
  // A focal value past its signed field leaves the stored values as they were.
  records().tag65.scales[0] = 1234;
  // 2^24 * 704 / 0.001 is about 1.2e13, far past the signed 32-bit limit. The camera is not
  // refused for it: the result is still kTag65, but the focal switch stays off.
  EXPECT_EQ(storeCamera(model, camera(0.001f), {}), CameraStoreResult::kTag65);
  EXPECT_EQ(records().tag65.scales[0], 1234u);
  EXPECT_EQ(records().tag65.switches[2], 0);
}

TEST_F(CameraRecordsTest, FixedPointConversionsSaturateInsteadOfWrapping) {
  EXPECT_EQ(camerarecord::toSigned16_16(5.5), 360448u);
  // 16.16 ends just below 32768, so 1e9 is held at the limit; wrapped, it could come back with the
  // wrong sign.
  EXPECT_EQ(static_cast<std::int32_t>(camerarecord::toSigned16_16(1e9)), INT32_MAX);
  EXPECT_EQ(static_cast<std::int32_t>(camerarecord::toSigned16_16(-1e9)), INT32_MIN);
  EXPECT_EQ(camerarecord::toSigned16_16(NAN), 0u);
  std::uint32_t stored = 0;
  EXPECT_FALSE(camerarecord::normalisedFocal(704, 1.0, 0.0, stored));
  // 2^24 * 65535 / 1 does not fit the signed field, so the function reports failure instead of a
  // value.
  EXPECT_FALSE(camerarecord::normalisedFocal(65535, 1.0, 1.0, stored));
  ASSERT_TRUE(camerarecord::normalisedFocal(704, 1.0, 880.0, stored));
  // 704 / 880 is 0.8, which gives 13421772.8 steps; adding 0.5 before the cast makes it 13421773.
  EXPECT_EQ(stored, static_cast<std::uint32_t>(16777216.0 * 704 / 880 + 0.5));  // to the nearest step
}

}  // namespace

namespace {

TEST(CameraRecordFields, FieldsOfBothRecordsReadAndWriteAsFloats) {
  ZamTag65Settings tag65;
  ZamCameraParameters parameters;
  // The loop works on copies of the accessors, yet the writes reach tag65 and parameters, as the
  // checks after it show: an accessor refers to its record and must not outlive it.
  for (CameraRecordFields fields : {CameraRecordFields(tag65), CameraRecordFields(parameters)}) {
    fields.setHeight(5.5f);
    fields.setLensA(-2.25f);
    fields.setLensB(0.5f);
    fields.setHorizontalFocal(0.8f);
    fields.setVerticalFocal(-0.25f);
    EXPECT_EQ(fields.height(), 5.5f);
    EXPECT_EQ(fields.lensA(), -2.25f);
    EXPECT_EQ(fields.lensB(), 0.5f);
    EXPECT_NEAR(fields.horizontalFocal(), 0.8f, 1e-7f);
    EXPECT_EQ(fields.verticalFocal(), -0.25f);
  }
  // The fields themselves, in 16.16 and 8.24.
  EXPECT_EQ(tag65.pose[2], 360448u);
  EXPECT_EQ(static_cast<std::int32_t>(tag65.lens[0]), -147456);
  // Floats between 0.5 and 1 are 2^-24 apart, so 0.8f times 2^24 is the whole number 13421773 and
  // the cast loses nothing.
  EXPECT_EQ(tag65.scales[0], static_cast<std::uint32_t>(0.8f * 16777216.0));
  EXPECT_EQ(parameters.cameraHeight, 360448u);
  EXPECT_EQ(static_cast<std::int32_t>(parameters.trailingValues[0]), -147456);
  EXPECT_EQ(static_cast<std::int32_t>(parameters.verticalScale), -4194304);
}

}  // namespace
