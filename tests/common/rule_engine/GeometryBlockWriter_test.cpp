// The configuration records that pass 2 writes for geometry, detector and counter definitions,
// read back with the configuration decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "builder_harness.h"
#include "common/rule_engine/GeometryBlockWriter.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/config/ZAMConfigTags.h"

namespace {

using ryl_test::buildScript;
using ryl_test::FakeGeometryComponent;

// Compiles small rule scripts and decodes the configuration blocks they produce. The builder
// parses a script and hands one block for each geometry, detector or counter definition to the
// fake world, which keeps them in script order; Resolution and Event statements add none. The
// tests therefore address blocks by their position among the definitions that write one. block()
// points the shared decoder at a stored block, and a typed decode call or a bit-stream reader then
// reads its payload, so each block is decoded before the next is selected.
class GeometryBlockWriter : public ::testing::Test {
 protected:
  // Compiles the script (which must compile) and places the decoder on block `index`.
  void compile(const std::string& script) {
    const ryl_test::BuildResult result = buildScript(builder, &world, script);
    ASSERT_TRUE(result.compiled()) << result.errors;
  }
  C_ZAMConfigDecoder& block(std::size_t index, std::uint16_t tag) {
    EXPECT_LT(index, world.blocks().size());
    // The expectation above records a failure without stopping, so this second check keeps a bad
    // index from reading past the stored blocks.
    if (index < world.blocks().size()) {
      const std::vector<std::uint8_t>& b = world.blocks()[index];
      EXPECT_TRUE(decoder.setBuffer(b.data(), static_cast<std::uint32_t>(b.size())));
      EXPECT_EQ(decoder.getVersion(), 123u);
      EXPECT_EQ(decoder.getTagId(), tag);
    }
    return decoder;
  }
  // Serves the record types that are decoded by free functions from a reader instead of by a
  // method of the decoder.
  C_VCDBitStreamReader payload(std::size_t index, std::uint16_t tag) {
    C_VCDBitStreamReader reader;
    block(index, tag).getTagStream(reader);
    return reader;
  }

  FakeGeometryComponent world;
  C_ParserActionRE builder;
  C_ZAMConfigDecoder decoder;
};

TEST_F(GeometryBlockWriter, FieldInTheScriptsFrame) {
  compile(
      "Resolution := { Min(0,0) Max(352,288) };\n"
      "Field #3 := { Point(176, 144) Point(0, 0) Point(352, 288) Point(-50, 500) "
      "ObjectSet(BoundingBox) SetRelation(Covering) DebounceTime(0.5) };");
  ImageArea r;
  ASSERT_TRUE(block(0, zamtag::ImageArea).decodeImageArea(r));
  EXPECT_EQ(r.id, 3);
  EXPECT_EQ(r.pointCount, 4);
  // Coordinates are scaled so that the frame spans 0 to 32768: 176 of 352 gives 16384.
  EXPECT_EQ(r.x[0], 16384);
  EXPECT_EQ(r.y[0], 16384);
  EXPECT_EQ(r.x[1], 0);
  EXPECT_EQ(r.x[2], 32768);
  EXPECT_EQ(r.y[2], 32768);
  // Points outside the frame are held at its edges.
  EXPECT_EQ(r.x[3], 0);
  EXPECT_EQ(r.y[3], 32768);
  EXPECT_EQ(r.objectSet, 3);
  // Half a second is 500 ms, and 500 x 90 ticks make 45000.
  EXPECT_EQ(r.debounceTime, 45000u);
}

TEST_F(GeometryBlockWriter, FrameComesFromTheWriterOrTheDefault) {
  // The script has no Resolution statement, so the image size of the world state becomes the
  // frame, and y = 72 of 288 maps to 8192.
  world.setImageSize(352, 288);
  compile("Line #1 := { Point(176, 144) Point(88, 72) DebounceTime(2) Direction(2) };");
  LineSettings r;
  ASSERT_TRUE(block(0, zamtag::LineSettings).decodeLineSettings(r));
  EXPECT_EQ(r.x[0], 16384);
  EXPECT_EQ(r.y[1], 8192);
  EXPECT_EQ(r.debounceTime, 180000u);
  EXPECT_EQ(r.direction, 2);
  // A writer without an image size leaves the 176 x 144 default.
  FakeGeometryComponent noSize;
  noSize.setImageSize(0, 0);
  C_ParserActionRE other;
  ASSERT_TRUE(buildScript(other, &noSize, "Line #1 := { Point(88, 72) Point(1, 1) };").compiled());
  EXPECT_EQ(other.GetFrameMaxX(), 176.0f);
  EXPECT_EQ(other.GetFrameMaxY(), 144.0f);
}

// A frame whose maximum lies below its minimum mirrors the axis; it is not a zero-width frame.
TEST_F(GeometryBlockWriter, MirroredFrameMapsByTheFrame) {
  compile(
      "Resolution := { Min(352, 288) Max(1, 1) };\n"
      "Field #1 := { Point(352, 288) Point(1, 1) Point(176.5, 144.5) Point(400, -20) };");
  ImageArea r;
  ASSERT_TRUE(block(0, zamtag::ImageArea).decodeImageArea(r));
  // The position is measured from Min towards Max: 352 maps to 0 and 1 to 32768. The point 176.5
  // lies halfway, as (352 - 176.5) / 351 = 0.5.
  EXPECT_EQ(r.x[0], 0);
  EXPECT_EQ(r.y[0], 0);
  EXPECT_EQ(r.x[1], 32768);
  EXPECT_EQ(r.y[1], 32768);
  EXPECT_EQ(r.x[2], 16384);
  EXPECT_EQ(r.y[2], 16384);
  EXPECT_EQ(r.x[3], 0);      // beyond the minimum: held at the edge
  EXPECT_EQ(r.y[3], 32768);  // beyond the maximum
}

// The block handed to the world state: version 123 and the one tag entry, no end entry.
TEST_F(GeometryBlockWriter, BlocksByteByByte) {
  compile(
      "Resolution := { Min(0,0) Max(176,144) };\n"
      "Line #5 := { Point(0, 0) Point(176, 144) DebounceTime(1) Direction(2) };\n"
      "Event #3 := Appeared;\n"
      "external Counter #2 := { Event #3 within (5, 100) Mode(Wraparound) Text(\"Hi\") };");
  // The event definition between them writes no block, so the counter is block 1.
  ASSERT_EQ(world.blocks().size(), 2u);
  // The payload length is the sum of id 2, debounce 2, flags 4 and two points of 4 bytes each, 16
  // in all. The block stores the debounce time in 1/256 s, while the decoder returns it in ticks.
  const std::vector<std::uint8_t> line = {
      0x00, 0x00, 0x00, 0x7B,  // version 123
      0x00, 0x14, 0x00, 0x10,  // tag 20, 16 bytes
      0x00, 0x05,              // line 5
      0x01, 0x00,              // debounce 1 s in 1/256 s
      0x02, 0x02, 0x00, 0x00,  // direction, two points, reserved
      0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x80, 0x00};
  EXPECT_EQ(world.blocks()[0], line);
  std::vector<std::uint8_t> counter = {
      0x00, 0x00, 0x00, 0x7B,                          // version 123
      0x00, 0x26, 0x00, 0x56,                          // tag 38, 86 bytes
      0x00, 0x02,                                      // counter 2
      0x00, 0x02, 0x00, 0x03,                          // Event #3
      0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x64,  // limits 5 and 100
      0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,  // external, wrap around
      'H', 'i'};
  // The name field has a fixed size, so a two-letter name still takes 64 bytes: 2 + 4 + 8 + 8 + 64
  // = 86, the length in the tag entry.
  counter.resize(counter.size() + 62, 0);  // the rest of the 64-byte name
  EXPECT_EQ(world.blocks()[1], counter);
}

TEST_F(GeometryBlockWriter, RouteAndLoitering) {
  compile(
      "Resolution := { Min(0,0) Max(352,288) };\n"
      "Route #2 := { Point(0, 0) Distance(5) Point(352, 288) Distance(10.5) MaxGap(20) "
      "MinPercentage(60) Direction(1) };\n"
      "Loitering #4 := { Radius(2.5) Time (10) };");
  TrackSettings route;
  ASSERT_TRUE(block(0, zamtag::TrackSettings).decodeTrackSettings(route));
  EXPECT_EQ(route.id, 2);
  EXPECT_EQ(route.pointCount, 2);
  EXPECT_EQ(route.width[0], 465);  // 32768 x 5 / 352 + 0.5
  // Distances are scaled by the frame width: 32768 x 10.5 / 352 + 0.5 = 977.95, cut to 977.
  EXPECT_EQ(route.width[1], 977);
  EXPECT_EQ(route.maxGap, 20);
  EXPECT_EQ(route.minCoverage, 60);
  EXPECT_EQ(route.directionMode, 1);
  LoiterintSettings loitering;
  ASSERT_TRUE(block(1, zamtag::LoiteringSettings).decodeLoiteringSettings(loitering));
  EXPECT_EQ(loitering.id, 4);
  // The radius is kept in hundredths, 2.5 x 100, and the time below in ticks, 10000 ms x 90.
  EXPECT_EQ(loitering.radius, 250);
  EXPECT_EQ(loitering.time, 900000u);
}

TEST_F(GeometryBlockWriter, FlowDetectors) {
  compile(
      "Field #1 := { Point(1,1) Point(9,1) Point(9,9) };\n"
      "FlowDetector #1 := { Direction(350, 10) Direction(170, 190) Velocity(1, 20) "
      "Activity(5, 50) Field #1 };\n"
      "FlowDetector #2 := { Velocity(*, *) Activity(*, *) };\n"
      "FlowDetector #3 := { CounterFlow(10, 45) Velocity(-5, 500) };\n"
      "FlowDetector #4 := { Direction(10, 350) };");
  FlowDetector wrap;
  // The field is block 0, so the first flow detector is block 1.
  ASSERT_TRUE(block(1, zamtag::FlowDetector).decodeFlowDetector(wrap));
  // 350 to 10 is the 20 degrees around 0: centre 0, half-width 10.
  EXPECT_EQ(wrap.direction1, 0);
  // A turn has 256 steps, so the half-width of 10 degrees is 10 x 256 / 360 = 7.1, stored as 7.
  EXPECT_EQ(wrap.range1, 7);
  // 170 to 190 is centred on 180 degrees, half a turn, which is step 128.
  EXPECT_EQ(wrap.direction2, 128);
  EXPECT_EQ(wrap.range2, 7);
  EXPECT_EQ(wrap.minSpeed, 1);
  EXPECT_EQ(wrap.maxSpeed, 20);
  EXPECT_EQ(wrap.minPercentage, 5);
  EXPECT_EQ(wrap.maxPercentage, 50);
  EXPECT_EQ(wrap.fieldId, 1);
  FlowDetector open;
  ASSERT_TRUE(block(2, zamtag::FlowDetector).decodeFlowDetector(open));
  // Open velocity bounds are written as the ends of the speed range, 0 and 80, but both open
  // activity bounds are written as 0.
  EXPECT_EQ(open.minSpeed, 0);
  EXPECT_EQ(open.maxSpeed, 80);
  EXPECT_EQ(open.minPercentage, 0);
  EXPECT_EQ(open.maxPercentage, 0);
  EXPECT_EQ(open.range1, 128);  // the default half-width of 180 degrees
  FlowDetector counter;
  ASSERT_TRUE(block(3, zamtag::FlowDetector).decodeFlowDetector(counter));
  EXPECT_EQ(counter.counterFlowWindow, 10);
  // The second CounterFlow value is an angle: 45 x 256 / 360 = 32. The first is stored unchanged
  // as the window.
  EXPECT_EQ(counter.range1, 32);
  // Velocity(-5, 500) is held at the limits 0 and 80 instead of being refused.
  EXPECT_EQ(counter.minSpeed, 0);
  EXPECT_EQ(counter.maxSpeed, 80);
  FlowDetector wide;
  ASSERT_TRUE(block(4, zamtag::FlowDetector).decodeFlowDetector(wide));
  EXPECT_EQ(wide.direction1, 128);  // 10 to 350 the long way round: centre 180
  // 170 x 256 / 360 = 120.9, cut to 120. The order of the angles matters: Direction(350, 10)
  // covers 20 degrees and Direction(10, 350) covers 340.
  EXPECT_EQ(wide.range1, 120);      // half-width 170
}

TEST_F(GeometryBlockWriter, AngleBytes) {
  // An angle is reduced to one turn, scaled by 256 / 360 and cut to a whole step. So -10 counts as
  // 350 and gives 248.9, stored as 248, and 359.9 gives 255 rather than rounding up to a full
  // turn. A value that is not a number gives 0.
  const struct {
    double degrees;
    int byte;
  } cases[] = {{0, 0},     {10, 7},   {370, 7},     {-10, 248},       {180, 128},
               {360, 0},   {45, 32},  {359.9, 255}, {std::nan(""), 0},
               // Whole steps of 1/256 turn stay exact beyond the first turn.
               {405, 32},  {-675, 32}, {4.21875, 3}, {724.21875, 3}};
  for (const auto& c : cases)
    EXPECT_EQ(C_GeometryBlockWriter::angleToByte(c.degrees), c.byte) << c.degrees;
}

TEST_F(GeometryBlockWriter, ColourHistogramIsNormalised) {
  compile(
      "ColorHistogram #2 := { HSV(120, 50, 50, 10) Similarity(100) };\n"
      "ColorHistogram #3 := { HSV(0, 100, 100) HSV(120, 50, 50, 3) Outlier(5) };");
  ZamColorSettings one;
  ASSERT_TRUE(block(0, zamtag::ColorSettings).decodeColorSettings(one));
  EXPECT_EQ(one.id, 2);
  // Percentages are stored in hundredths, so 100 becomes 10000, and the Outlier(5) of the second
  // histogram becomes 500.
  EXPECT_EQ(one.similarity, 10000);
  EXPECT_EQ(one.otherShare, 0);
  const std::uint32_t bin = 4 << 4 | 2 << 2 | 2;  // the fake's bin of (120, 50, 50)
  // Weights are relative: a single colour gets the full 255 although its weight is 10.
  for (std::uint32_t i = 0; i < 192; ++i) EXPECT_EQ(one.bins[i], i == bin ? 255 : 0) << i;
  ZamColorSettings two;
  ASSERT_TRUE(block(1, zamtag::ColorSettings).decodeColorSettings(two));
  EXPECT_EQ(two.similarity, 8000);  // back to the default after the first write
  EXPECT_EQ(two.otherShare, 500);
  EXPECT_EQ(two.bins[bin], 191);  // 3 x 255 / 4
  // A colour without a weight counts as 1, so it gets 1 x 255 / 4 = 63.75, cut to 63.
  EXPECT_EQ(two.bins[0 << 4 | 3 << 2 | 3], 63);
}

TEST_F(GeometryBlockWriter, CrowdMotionAndFaceDetectors) {
  compile(
      "Field #1 := { Point(1,1) Point(9,1) Point(9,9) };\n"
      "CrowdDensityEstimator #1 := { Activity(2, 3) CrowdDensityField #2 SmoothingTime(2) };\n"
      "CrowdDensityEstimator #2 := { DebounceTime(1) };\n"
      "CrowdDensityEstimator #3 := { };\n"
      "MotionDetector #1 := { Activity(1, 190) Size(0.5, 50) Field #1 };\n"
      "BestFaceDetector #1 := { MinConfidence(50) MinScore(150) Size(1, 10) Field #1 };");
  CrowdDensityEstimator averaged, immediate, none;
  ASSERT_TRUE(block(1, zamtag::CrowdDensityEstimator).decodeCrowdDensityEstimator(averaged));
  EXPECT_EQ(averaged.crowdField, 2);
  EXPECT_EQ(averaged.minLevel, 2);
  EXPECT_EQ(averaged.maxLevel, 3);
  // SmoothingTime selects mode 1 and DebounceTime mode 0. With neither of them the record has mode
  // 0 and time 0.
  EXPECT_EQ(averaged.mode, 1);
  EXPECT_EQ(averaged.time, 180000u);
  ASSERT_TRUE(block(2, zamtag::CrowdDensityEstimator).decodeCrowdDensityEstimator(immediate));
  EXPECT_EQ(immediate.mode, 0);
  EXPECT_EQ(immediate.time, 90000u);
  ASSERT_TRUE(block(3, zamtag::CrowdDensityEstimator).decodeCrowdDensityEstimator(none));
  EXPECT_EQ(none.mode, 0);
  EXPECT_EQ(none.time, 0u);

  C_VCDBitStreamReader motionPayload = payload(4, zamtag::MotionDetectorSettings);
  ZamMotionDetectorSettings motion;
  ASSERT_TRUE(decodeZAMConfigMotionDetector(motionPayload, motion));
  EXPECT_EQ(motion.fieldId, 1);
  EXPECT_EQ(motion.minPercentage, 1);
  // Activity(1, 190) is a percentage, so its upper bound is held at 100.
  EXPECT_EQ(motion.maxPercentage, 100);
  // Sizes are stored in steps of 1/256: 0.5 gives 128 and 50 gives 12800. The face sizes below use
  // the same scale.
  EXPECT_EQ(motion.minSize, 128);
  EXPECT_EQ(motion.maxSize, 12800);

  C_VCDBitStreamReader facePayload = payload(5, zamtag::BestFaceDetector);
  BestFaceDetector face;
  ASSERT_TRUE(decodeZAMConfigBestFaceDetector(facePayload, face));
  // Here 100 percent is 32768, so a confidence of 50 gives 16384.
  EXPECT_EQ(face.firstThreshold, 16384);
  EXPECT_EQ(face.secondThreshold, 32768);  // held at 100 percent
  EXPECT_EQ(face.minFaceSize, 256);
  EXPECT_EQ(face.maxFaceSize, 2560);
}

TEST_F(GeometryBlockWriter, Counters) {
  compile(
      "Event #6 := Appeared;\n"
      "external Counter #1 := { Event #6 within (5, 100) Mode(Wraparound) Text(\"Visitors\") };\n"
      "Counter #2 := { Event #6 within (1, *) };\n"
      "Counter #3 := { Counter #1 + 1 Mode(KeepMax) };");
  ZAMConfig_CounterSettingsTag first, second, third;
  C_VCDBitStreamReader p0 = payload(0, zamtag::CounterSettings);
  ASSERT_TRUE(decodeZAMConfigCounterSettings(p0, first));
  EXPECT_EQ(first.id, 1);
  // The event that drives the counter is packed into one word, with 2 in the upper half and the
  // event id 6 in the lower.
  EXPECT_EQ(first.values[0], 2u << 16 | 6);
  EXPECT_EQ(first.values[1], 5u);
  EXPECT_EQ(first.values[2], 100u);
  EXPECT_EQ(first.values[3], 1u);
  EXPECT_EQ(first.values[4], 1u);
  EXPECT_STREQ(first.name, "Visitors");
  // Without integer limits the counter runs from 0 to the largest value.
  C_VCDBitStreamReader p1 = payload(1, zamtag::CounterSettings);
  ASSERT_TRUE(decodeZAMConfigCounterSettings(p1, second));
  // The open upper bound in (1, *) makes the lower one drop out as well, so the counter starts at
  // 0 and not at 1.
  EXPECT_EQ(second.values[1], 0u);
  EXPECT_EQ(second.values[2], 0xFFFFFFFFu);
  EXPECT_EQ(second.values[3], 0u);
  EXPECT_STREQ(second.name, "");
  C_VCDBitStreamReader p2 = payload(2, zamtag::CounterSettings);
  ASSERT_TRUE(decodeZAMConfigCounterSettings(p2, third));
  EXPECT_EQ(third.id, 3);
  // Counter #3 is computed from an expression and has no driving event, so this word is 0.
  EXPECT_EQ(third.values[0], 0u);
  EXPECT_EQ(builder.GetCounterStateCount(), 1u);
}

// Times are milliseconds x 90 ticks: a time whose ticks do not fit 32 bits is refused instead
// of wrapping.
TEST_F(GeometryBlockWriter, TicksOutOfRangeAreRefused) {
  // The limit for ticks lies between two whole seconds: 47721 x 90000 = 4294890000 fits 32 bits,
  // while 47722 x 90000 = 4294980000 exceeds 4294967295. The smoothing time of 4294968 s is too
  // large even as milliseconds, before the factor 90 is applied.
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"Line #1 := { Point(1,1) Point(2,2) DebounceTime(50000) };",
       "syntax error: value of DebounceTime is out of range in line 1\n"},
      {"Loitering #1 := { Radius(1) Time(47722) };",
       "syntax error: value of Time is out of range in line 1\n"},
      {"CrowdDensityEstimator #1 := { SmoothingTime(4294968) };",
       "syntax error: value of SmoothingTime is out of range in line 1\n"},
      {"Line #1 := { Point(1,1) Point(2,2) DebounceTime(-1) };",
       "syntax error: value of DebounceTime is out of range in line 1\n"},
      {"Event #1 := { Appeared before (0, 50000) Disappeared };",
       "syntax error: invalid value '50000000' in line 1\n"},
      {"Loitering #1 := { Radius(1000) Time(1) };",
       "syntax error: value of Radius is out of range in line 1\n"},
  };
  for (const auto& c : cases) {
    // Each script gets its own world and builder, so errors or blocks from one case cannot show up
    // in the next.
    FakeGeometryComponent caseWorld;
    C_ParserActionRE caseBuilder;
    EXPECT_EQ(buildScript(caseBuilder, &caseWorld, c.script).errors, c.message) << c.script;
  }
  // The largest times that fit, and an open upper window, compile.
  compile("Loitering #1 := { Radius(1) Time(47721) };\n"
          "Event #1 := { Appeared before (1, *) Disappeared };");
  LoiterintSettings r;
  ASSERT_TRUE(block(0, zamtag::LoiteringSettings).decodeLoiteringSettings(r));
  EXPECT_EQ(r.time, 4294890000u);
}

TEST_F(GeometryBlockWriter, HoldsAtMostThirtyTwoPointsAndRefusesFullBins) {
  C_GeometryBlockWriter writer;
  for (int i = 0; i < 32; ++i) EXPECT_TRUE(writer.AddPoint(static_cast<std::uint16_t>(i), 1));
  // The array is full at 32 points. The refused one must not change the count, which is checked
  // next.
  EXPECT_FALSE(writer.AddPoint(99, 99));
  EXPECT_EQ(writer.Values().pointCount, 32);
  // A distance belongs to the point added last, here index 31.
  EXPECT_TRUE(writer.SetLastDistance(7));
  EXPECT_EQ(writer.Values().distance[31], 7);
  EXPECT_TRUE(writer.AddColour(5, 200));
  EXPECT_FALSE(writer.AddColour(5, 56));
  // Bin 5 holds 200. Adding 56 would make 256, more than a byte can hold, and was refused without
  // changing the bin; 55 brings it exactly to 255.
  EXPECT_TRUE(writer.AddColour(5, 55));
  // There are 192 bins, so 191 is the last valid index.
  EXPECT_FALSE(writer.AddColour(192, 1));
  // Too many points for a line: the encoder refuses and the builder is reset all the same.
  EXPECT_FALSE(writer.WriteLine(&world));
  EXPECT_TRUE(world.blocks().empty());
  EXPECT_EQ(writer.Values().pointCount, 0);
  EXPECT_EQ(writer.Values().bins[5], 0);
  // The reset removed the points, so there is no last point to take a distance.
  EXPECT_FALSE(writer.SetLastDistance(1));
}

}  // namespace
