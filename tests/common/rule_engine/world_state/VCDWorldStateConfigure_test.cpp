// Configuration of the world state by geometry tags, and its geometry-component answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/rule_engine/image_geometry/PlaneHomography.h"
#include "common/rule_engine/world_state/VCDRegionDetector.h"
#include "common/rule_engine/world_state/VCDWorldState.h"
#include "support/world_state_stream.h"

namespace {

using namespace wstest;

LoiteringSettings loitering(std::uint16_t id) {
  LoiteringSettings l;
  l.id = id;
  l.time = 90000;
  l.radius = 100;
  return l;
}

ZamColorSettings colour(std::uint16_t id) {
  ZamColorSettings c;
  c.id = id;
  c.similarity = 5000;
  c.bins[15] = 100;
  return c;
}

// The length comes back through the reference argument; the pointer to the bytes is not needed
// here.
std::uint32_t storedLength(const C_VCDWorldState& w) {
  std::uint32_t length = 0;
  w.getStoredGeometry(length);
  return length;
}

// Tags are applied in order up to the first refusal. The field before it stays, the refused one
// leaves no trace, and the loitering settings after it are not reached.
TEST(VCDWorldStateConfigure, AnAreaIdAboveThirtyTwoStopsTheBlockAndLeavesNothing) {
  TestWorldState w;
  ConfigBlock block;
  block.add(zamtag::ImageArea, encodeZamImageArea, field(1, {{0, 0}, {50, 0}, {50, 50}}))
      .add(zamtag::ImageArea, encodeZamImageArea, field(33, {{0, 0}, {50, 0}, {50, 50}}))
      .add(zamtag::LoiteringSettings, encodeZamLoiteringSettings, loitering(1));
  EXPECT_FALSE(block.applyTo(w));
  EXPECT_EQ(w.primitiveCount(), 1u);  // the field before it stays
  EXPECT_TRUE(w.areaExists(1));
  EXPECT_FALSE(w.areaExists(33));
  // The state of one field; the loitering settings would have added 64 bytes.
  EXPECT_EQ(w.objectStateBytes(), 24u);
  EXPECT_EQ(storedLength(w), 4u + 20u);  // header and payload of the first field (3 points)
  EXPECT_EQ(w.firstArea(), 1u);
  // 0 ends the walk over the areas, which works because 0 is not an area id.
  EXPECT_EQ(w.nextArea(1), 0u);
}

// 7 * 64 + 2 * 24 + 2 * 8 = 512 bytes, exactly the limit. One more colour would need 520 and must
// be refused without leaving anything in the store.
TEST(VCDWorldStateConfigure, StateSlicesUpToFiveHundredTwelveBytesAreAccepted) {
  TestWorldState w;
  ConfigBlock block;
  for (std::uint16_t id = 1; id <= 7; ++id)
    block.add(zamtag::LoiteringSettings, encodeZamLoiteringSettings, loitering(id));  // 7 x 64
  block.add(zamtag::ImageArea, encodeZamImageArea, field(1, {{0, 0}, {50, 0}, {50, 50}}))  // 24
      .add(zamtag::ImageArea, encodeZamImageArea, field(2, {{0, 0}, {50, 0}, {50, 50}}))   // 24
      .add(zamtag::ColorSettings, encodeZamColorSettings, colour(1))                        // 8
      .add(zamtag::ColorSettings, encodeZamColorSettings, colour(2));                       // 8
  ASSERT_TRUE(block.applyTo(w));
  EXPECT_EQ(w.objectStateBytes(), 512u);
  ConfigBlock more;
  more.add(zamtag::ColorSettings, encodeZamColorSettings, colour(3));
  const std::uint32_t before = storedLength(w);
  EXPECT_FALSE(more.applyTo(w));
  EXPECT_FALSE(w.colourExists(3));
  EXPECT_EQ(storedLength(w), before);
  // A primitive without state still fits.
  CrowdDensityEstimator crowd;
  crowd.id = 1;
  crowd.crowdField = 1;
  ConfigBlock stateless;
  stateless.add(zamtag::CrowdDensityEstimator, encodeZamCrowdDensityEstimator, crowd);
  EXPECT_TRUE(stateless.applyTo(w));
}

TEST(VCDWorldStateConfigure, UnknownTagsAreSkippedAndTheRestIsRead) {
  TestWorldState w;
  ConfigBlock block;
  // The field comes after the unknown tag, so it is found only if the three bytes are stepped over
  // correctly.
  block.raw(200, Bytes{1, 2, 3}).add(zamtag::ImageArea, encodeZamImageArea, field(3, {{0, 0}, {50, 0}, {50, 50}}));
  EXPECT_TRUE(block.applyTo(w));
  EXPECT_TRUE(w.areaExists(3));
  EXPECT_TRUE(w.isGeometryConfigured());
}

TEST(VCDWorldStateConfigure, RefusedTagsChangeNothing) {
  const Bytes shortPayload = {0, 1, 0};
  const std::uint16_t tags[] = {zamtag::ImageArea, zamtag::LineSettings, zamtag::TrackSettings,
                                zamtag::LoiteringSettings, zamtag::FlowDetector,
                                zamtag::CrowdDensityEstimator, zamtag::BestFaceDetector,
                                zamtag::CounterSettings, zamtag::CameraParameters,
                                zamtag::SettingsObjectBasedZAM, zamtag::HSVHistogramSettings,
                                zamtag::CrowdDensityEstimatorSettings};
  for (std::uint16_t tag : tags) {
    TestWorldState w;
    ConfigBlock good;
    // A valid field first, so that there is something a refused tag could damage.
    good.add(zamtag::ImageArea, encodeZamImageArea, field(1, {{0, 0}, {50, 0}, {50, 50}}));
    ASSERT_TRUE(good.applyTo(w));
    // Taken after the valid block; the refused tag must leave these three values as they are.
    const std::uint32_t stored = storedLength(w), count = w.primitiveCount(), bytes = w.objectStateBytes();
    ConfigBlock bad;
    // A crowd-settings payload announcing more than three fields; every other one cut short.
    bad.raw(tag, tag == zamtag::CrowdDensityEstimatorSettings ? Bytes{0xFF} : shortPayload);
    EXPECT_FALSE(bad.applyTo(w)) << tag;
    EXPECT_EQ(storedLength(w), stored) << tag;
    EXPECT_EQ(w.primitiveCount(), count) << tag;
    EXPECT_EQ(w.objectStateBytes(), bytes) << tag;
    // The camera tag is among those tried, so the image size must keep its initial value. The
    // counter tag is covered likewise by the next check.
    EXPECT_EQ(w.getImageWidth(), 176u) << tag;
    EXPECT_FALSE(w.counters().isConfigured()) << tag;
  }
}

TEST(VCDWorldStateConfigure, StoredGeometryThatWouldOverflowIsRefusedLoudly) {
  // Crowd-density estimators take no per-object state and little store room, so they fill the
  // 4000 bytes of stored geometry first: the first tag that does not fit is refused.
  TestWorldState w;
  CrowdDensityEstimator crowd;
  crowd.id = 1;
  crowd.crowdField = 1;
  ConfigBlock block;
  block.add(zamtag::CrowdDensityEstimator, encodeZamCrowdDensityEstimator, crowd);
  ASSERT_TRUE(block.applyTo(w));
  // One block with one estimator, so this is the room that a single tag takes, header included.
  const std::uint32_t entry = storedLength(w);
  // Starts at 1 for the block applied above. The same block with the same id is accepted
  // repeatedly, and the bound of 1000 ends the loop should no refusal come.
  std::uint32_t accepted = 1;
  while (accepted < 1000 && block.applyTo(w)) ++accepted;
  // The integer division gives the number of whole entries that fit; a remainder smaller than one
  // entry stays unused.
  EXPECT_EQ(accepted, kWorldStateStoredBytes / entry);
  EXPECT_EQ(storedLength(w), accepted * entry);
  EXPECT_EQ(w.primitiveCount(), accepted);
  // The configuration reset rewinds it.
  w.resetConfiguration();
  EXPECT_EQ(storedLength(w), 0u);
  EXPECT_EQ(w.primitiveCount(), 0u);
}

// A scale of 0 must not replace the focal length in force. The other values of the tag still take
// effect, as the image size shows, and the scale read from the homography stays different from 0.
TEST(VCDWorldStateConfigure, CameraParametersSizeTheImageAndAZeroScaleKeepsTheFocalLength) {
  TestWorldState w;
  ZamCameraParameters camera;
  camera.imageWidth = 352;
  camera.imageHeight = 288;
  // An eighth of the 32-bit range stands for an eighth of a turn.
  camera.tilt = 0x20000000;  // 45 degrees
  camera.cameraHeight = 5 << 16;
  camera.horizontalScale = 0;  // no focal length
  camera.verticalScale = 0;
  ConfigBlock block;
  block.add(zamtag::CameraParameters, encodeZamCameraParameters36, camera);
  ASSERT_TRUE(block.applyTo(w));
  EXPECT_EQ(w.getImageWidth(), 352u);
  EXPECT_EQ(w.getImageHeight(), 288u);
  EXPECT_NE(w.homography().horizontalScale(176, 200), 0);
}

TEST(VCDWorldStateConfigure, DuplicateCountersFailTheBlock) {
  TestWorldState w;
  ZAMConfig_CounterSettingsTag c;
  c.id = 4;
  c.values[2] = 10;
  ConfigBlock block;
  block.add(zamtag::CounterSettings, encodeZamCounterSettings, c)
      .add(zamtag::CounterSettings, encodeZamCounterSettings, c);
  // The second counter has the id of the first. The block fails at that point, but the first
  // counter has been accepted and remains.
  EXPECT_FALSE(block.applyTo(w));
  EXPECT_TRUE(w.counters().isConfigured());
}

// Sets one value of each sort before the reset. The analysis kind and the script text survive; the
// task name, the object-state mask and the profile return to their initial values.
TEST(VCDWorldStateConfigure, TheResetKeepsAnalysisKindsAndScriptText) {
  TestWorldState w;
  w.setFlag(kZamFlow);
  w.setScriptText("Event #1 := Appeared;");
  w.setTaskName(3, "three");
  w.setObjectStateMask(5);
  w.resetConfiguration();
  EXPECT_TRUE(w.flow());
  EXPECT_STREQ(w.getScriptText(), "Event #1 := Appeared;");
  EXPECT_STREQ(w.getTaskName(3), "");
  // All 32 bits set is the initial mask, in place of the 5 set above.
  EXPECT_EQ(w.getObjectStateMask(), 0xFFFFFFFFu);
  EXPECT_EQ(w.getProfileId(), kWorldStateNoProfile);
}

TEST(VCDWorldStateConfigure, ScriptTextsThatDoNotFitAreRefusedNotCut) {
  TestWorldState w;
  w.setScriptText("short");
  EXPECT_STREQ(w.getScriptText(), "short");
  EXPECT_FALSE(w.isScriptTextRefused());
  // With its terminating zero this text takes 4000 bytes, the largest that fits. One character
  // more is refused.
  const std::string fits(3999, 'a');
  w.setScriptText(fits.c_str());
  EXPECT_EQ(std::strlen(w.getScriptText()), 3999u);
  const std::string tooLong(4000, 'b');
  w.setScriptText(tooLong.c_str());
  EXPECT_TRUE(w.isScriptTextRefused());
  EXPECT_STREQ(w.getScriptText(), "");  // neither the old text nor a cut new one
  // A null text clears both the script and the mark of the refusal.
  w.setScriptText(nullptr);
  EXPECT_FALSE(w.isScriptTextRefused());
  EXPECT_STREQ(w.getScriptText(), "");
}

TEST(VCDWorldStateConfigure, FaceAndClassRequestsSetTheKindsTheirReadersNeed) {
  TestWorldState w;
  w.requestFaces();
  w.requestClasses();
  EXPECT_TRUE(w.flag6());  // face-property records: the face widths
  EXPECT_TRUE(w.objectClasses());
  // A request for faces sets flag6 and leaves the faces kind itself alone.
  EXPECT_FALSE(w.faces());
  // The kinds of the compiled script keep what was asked for while it was built.
  C_ZamTypes parsed;
  // Holds motion alone, so flag6 and the object classes can only come from the requests made
  // earlier.
  parsed.setFlag(kZamMotion);
  w.setZamTypes(parsed);
  EXPECT_TRUE(w.motion());
  EXPECT_TRUE(w.flag6());
  EXPECT_TRUE(w.objectClasses());
  // A new configuration forgets the requests.
  w.resetConfiguration();
  // The same kinds again after the reset; now nothing is added to them.
  w.setZamTypes(parsed);
  EXPECT_FALSE(w.flag6());
  EXPECT_FALSE(w.objectClasses());
}

// ------------------------------------------------------------------ geometry-component answers

TEST(VCDWorldStateGeometry, ClassesDirectionAndBoxAttributes) {
  TestWorldState w;
  C_VCDObjectState* r = w.createObject(1);
  ASSERT_NE(r, nullptr);
  // A new record answers to class 0 until a class is set.
  EXPECT_TRUE(w.hasClass(r, 0));
  EXPECT_FALSE(w.hasClass(r, 1));
  setObjectClass(*r, 2, 255);
  EXPECT_FALSE(w.hasClass(r, 0));
  EXPECT_TRUE(w.hasClass(r, 3));
  EXPECT_TRUE(w.hadClass(r, 2));
  // The stored certainty 255 is the top of its 8-bit range and reads as 100 percent.
  EXPECT_FLOAT_EQ(w.getCertainty(r), 100.0f);

  // The sign matters: a negative sumDx alone reads as 0 degrees, a positive one as 180, and a
  // positive sumDy alone as 90.
  r->sumDx = -10, r->sumDy = 0;
  EXPECT_NEAR(w.getDirection(r), 0.0f, 1e-4);
  r->sumDx = 10;
  EXPECT_NEAR(w.getDirection(r), 180.0f, 0.02);
  r->sumDx = 0, r->sumDy = 10;
  EXPECT_NEAR(w.getDirection(r), 90.0f, 0.01);

  // Both edges belong to the box: the width is 19 - 10 + 1 = 10 and the height 29 - 0 + 1 = 30,
  // hence the ratio 3 and the resolution 300.
  r->left = 10, r->right = 19, r->top = 0, r->bottom = 29;
  EXPECT_FLOAT_EQ(w.getAspectRatio(r), 3.0f);
  EXPECT_EQ(w.getResolution(r), 300u);
  // 19 - 20 + 1 = 0, so the ratio would need a division by 0 and is answered with 0 instead.
  r->left = 20, r->right = 19;  // a box of width 0 has no aspect ratio
  EXPECT_FLOAT_EQ(w.getAspectRatio(r), 0.0f);

  // The metric values are scaled integers: 128 reads as 2.0, that is 64 to the unit, and 250 as
  // 2.5, that is 100 to the unit. They count only with their present flags set.
  r->metricVelocity = 128, r->metricVelocityPresent = 1;
  r->metricArea = 250, r->metricAreaPresent = 1;
  EXPECT_FLOAT_EQ(w.getVelocity(r), 2.0f);
  EXPECT_FLOAT_EQ(w.getObjectSize(r), 2.5f);
  EXPECT_TRUE(w.hasVelocity(r) && w.hasObjectSize(r));
  // Without the metric value the speed depends on the summed movement and its duration.
  r->metricVelocityPresent = 0;
  r->sumDuration = 0;
  EXPECT_FLOAT_EQ(w.getVelocity(r), 0.0f);  // no time span: no speed
  // A missing record is a valid question and gets the neutral answer.
  EXPECT_EQ(w.getDirection(nullptr), 0.0f);
  EXPECT_FALSE(w.hasClass(nullptr, 0));
}

TEST(VCDWorldStateGeometry, StateChangesRaiseTheirEvents) {
  TestWorldState w;
  *w.frameTimeBuffer() = 500;
  C_VCDObjectState* r = w.createObject(2);
  C_VCDTrajectoryEntry e{};
  e.time = 450;
  pushTrajectoryEntry(*r, e);
  // Drops whatever was logged so far, so that the count below covers the state changes alone.
  w.log().clear();
  // Of the three calls one raises an event: the second changes nothing, and 33 lies beyond the 32
  // state bits.
  w.setObjectState(r, 3, true);
  w.setObjectState(r, 3, true);
  w.setObjectState(r, 33, true);
  ASSERT_EQ(w.log().events().size(), 1u);
  EXPECT_EQ(w.log().events()[0].id, 0x800003u);
  // The time of the object's latest entry, not the frame time of 500. The simple state below has
  // no object and takes the frame time.
  EXPECT_EQ(w.log().events()[0].beginTime, 450u);
  EXPECT_TRUE(w.getObjectState(r, 3));
  EXPECT_TRUE(w.getPreviousObjectState(r, 3));  // one entry: the current bits
  pushTrajectoryEntry(*r, e);
  // With a second entry the answer no longer comes from the current bits, and state 3 reads as not
  // set before.
  EXPECT_FALSE(w.getPreviousObjectState(r, 3));
  w.setSimpleState(4, true);
  // State 0 does not exist, so the event of state 4 is still the last one in the log.
  w.setSimpleState(0, true);
  EXPECT_EQ(w.log().events().back().id, 0x810004u);
  EXPECT_EQ(w.log().events().back().beginTime, 500u);
  EXPECT_TRUE(w.getSimpleState(4));
  C_VCDObjectState foreign{};
  w.setObjectState(&foreign, 1, true);  // not a record of this world state
  EXPECT_EQ(foreign.objectStateBits, 0u);
}

TEST(VCDWorldStateGeometry, QueriesOfPrimitivesThatDoNotExistAnswerNothing) {
  TestWorldState w;
  C_VCDObjectState* r = w.createObject(1);
  // A value that no answer would produce by chance; a failed query must leave it untouched.
  std::uint32_t value = 7;
  EXPECT_FALSE(w.isObjectInArea(1, r));
  EXPECT_FALSE(w.isLoitering(1, r));
  EXPECT_FALSE(w.isObjectOfColour(1, r));
  EXPECT_FALSE(w.getAreaValue(40, &value));
  EXPECT_EQ(value, 7u);
  EXPECT_FALSE(w.motionState(1));
  EXPECT_FALSE(w.flowState(0));
  EXPECT_EQ(w.crowdLevel(17), 0);
  // The largest id has no successor; adding 1 to it would wrap to 0.
  EXPECT_EQ(w.nextArea(0xFFFFFFFFu), 0u);
  EXPECT_EQ(w.nextCrowd(16), 0u);
  EXPECT_FALSE(w.isPointInArea(0, 0, 0));
  std::uint32_t bin = 0, h = 0, s = 0, v = 0;
  EXPECT_TRUE(w.hsvToBin(0, 0, 100, bin));
  EXPECT_EQ(bin, 3u);
  EXPECT_TRUE(w.binToHsv(5, h, s, v));
  EXPECT_EQ(s, 19u);
  // Bin 192 is already out of range, so the call fails instead of giving a colour.
  EXPECT_FALSE(w.binToHsv(192, h, s, v));
}

}  // namespace
