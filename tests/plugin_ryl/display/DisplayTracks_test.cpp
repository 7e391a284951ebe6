// The trail store: growth, the length limit, still objects, smoothing, expiry after 2 s of
// stream time, the re-projection when a dome camera turns, and what a trail never takes (head
// records, records without a valid shape of their own).
#include <gtest/gtest.h>

#include "common/graphics/HomoTransform.h"
#include "support/display_records.h"

namespace {

using displaytest::DisplayHost;
using displaytest::ObjectSpec;
using displaytest::objectRecord;

constexpr std::uint32_t kTrails = kOptionOutlines | kOptionTrails;
constexpr Time64 kFrameTicks = 7200;

// An object 10 x 10 whose centre is (cx, cy).
displaytest::Bytes objectAt(std::uint32_t id, std::int32_t cx, std::int32_t cy, std::uint8_t classIndex = 0) {
  ObjectSpec o;
  o.id = id;
  o.x0 = cx - 5;
  o.y0 = cy - 5;
  o.x1 = cx + 5;
  o.y1 = cy + 5;
  o.classified = classIndex != 0;
  o.classIndex = classIndex;
  return objectRecord(o);
}

const Track& trackOf(DisplayHost& host, std::uint32_t id) { return host.display.tracks().at(id); }

TEST(DisplayTracks, WithOneObjectATrailHoldsAtMost129Points) {
  DisplayHost host(352, 288, 176, 144, kTrails);
  for (int i = 0; i < 140; ++i) host.frame({objectAt(1, 10 + 5 * i, 50)}, kFrameTicks * static_cast<Time64>(i));
  const Track& t = trackOf(host, 1);
  EXPECT_EQ(t.points.size(), 129u);
  EXPECT_EQ(t.times.size(), 129u);
  EXPECT_FLOAT_EQ(t.points.back().X, static_cast<float>(host.display.currentSlot().recordAt(0)->currentShape.centre.x));
  EXPECT_EQ(t.times.back(), kFrameTicks * 139);
}

TEST(DisplayTracks, ANewObjectAppendsThreePointsAndThenAStillOneOnlyRefreshesItsNewest) {
  DisplayHost host(352, 288, 176, 144, kTrails);
  for (int i = 0; i < 5; ++i) host.frame({objectAt(1, 40, 40)}, 1000 + static_cast<Time64>(i));
  const Track& t = trackOf(host, 1);
  EXPECT_EQ(t.points.size(), 3u);
  EXPECT_EQ(t.times.back(), 1004u);
  // A move of no more than 2 on each axis counts as still.
  host.frame({objectAt(1, 42, 38)}, 2000);
  EXPECT_EQ(trackOf(host, 1).points.size(), 3u);
  host.frame({objectAt(1, 46, 38)}, 3000);
  EXPECT_EQ(trackOf(host, 1).points.size(), 3u);  // the newest point moved: the last two are far apart now
  host.frame({objectAt(1, 46, 38)}, 3500);
  EXPECT_EQ(trackOf(host, 1).points.size(), 4u);
}

TEST(DisplayTracks, TheThirdPointPullsTheSecondToTheMeanOfTheThree) {
  DisplayHost host(352, 288, 176, 144, kTrails);
  host.frame({objectAt(1, 20, 20)}, 1);
  host.frame({objectAt(1, 50, 20)}, 2);
  host.frame({objectAt(1, 50, 80)}, 3);
  const Track& t = trackOf(host, 1);
  ASSERT_EQ(t.points.size(), 3u);
  EXPECT_FLOAT_EQ(t.points[1].X, (50.0f + 20.0f + 50.0f) / 3.0f);
  EXPECT_FLOAT_EQ(t.points[1].Y, (20.0f + 20.0f + 80.0f) / 3.0f);
  EXPECT_FLOAT_EQ(t.points[2].Y, 80.0f);  // the newest point is never moved
}

TEST(DisplayTracks, ATrailOutlivesItsObjectBy2SecondsOfStreamTime) {
  DisplayHost host(352, 288, 176, 144, kTrails);
  const Time64 last = 5000000;
  host.frame({objectAt(1, 20, 20)}, last - 1);
  host.frame({objectAt(1, 30, 20)}, last);
  host.frame({}, last + 180000);
  EXPECT_EQ(host.display.tracks().count(1), 1u);
  // Ticks of the same frame time change nothing.
  host.tick(30);
  EXPECT_EQ(host.display.tracks().count(1), 1u);
  host.frame({}, last + 180001);
  EXPECT_EQ(host.display.tracks().count(1), 0u);
}

TEST(DisplayTracks, TwoRecordsOfOneObjectUpdateOneTrackTwiceAndHeadsGetNone) {
  DisplayHost host(352, 288, 176, 144, kTrails);
  host.frame({objectAt(1, 20, 20), objectAt(1, 60, 20), objectAt(2, 90, 90, kClassHead)}, 10);
  EXPECT_EQ(trackOf(host, 1).points.size(), 2u);
  EXPECT_EQ(host.display.tracks().count(2), 0u);
}

// A record reused for another object must not lend it the shape of the earlier one.
TEST(DisplayTracks, AnObjectWithoutAShapeOfItsOwnGetsNoPointFromAReusedRecord) {
  DisplayHost host(352, 288, 176, 144, kTrails);
  host.frame({objectAt(1, 20, 20)}, 10);
  host.frame({objectAt(1, 22, 20)}, 20);
  ObjectSpec noShape;
  noShape.id = 7;
  noShape.withShape = false;
  host.frame({objectRecord(noShape)}, 30);  // takes the record that held object 1's first frame
  EXPECT_EQ(host.display.tracks().count(7), 0u);
}

TEST(DisplayTracks, TrailsAreOnlyKeptWhileTheOptionIsOn) {
  DisplayHost host(352, 288, 176, 144, kOptionOutlines);
  host.frame({objectAt(1, 20, 20)}, 10);
  EXPECT_TRUE(host.display.tracks().empty());
}

C_VCDDomeInfo domeAt(std::uint16_t pan, std::uint16_t focal) {
  C_VCDDomeInfo d;
  d.flags = kVcdDomeThreeValuesFlag;
  d.values[0] = pan;
  d.values[1] = 1000;
  d.values[2] = focal;
  d.mode = 2;
  return d;
}

// After a pan of half a circle every remembered point lies behind the camera: none is mirrored
// back into the picture (the (400, 300) landed at (400, 276)).
TEST(DisplayTracks, PointsBehindTheCameraAfterATurnAreDropped) {
  DisplayHost host(704, 576, 704, 576, kTrails);
  host.frame({objectAt(1, 400, 300)}, 10);
  host.frame({objectAt(1, 420, 310)}, 11);
  host.frame({objectAt(2, 100, 100)}, 12);
  host.display.setDomeInfo(domeAt(0, 100));
  ASSERT_FALSE(trackOf(host, 1).points.empty());
  host.display.setDomeInfo(domeAt(18000, 100));
  for (std::uint32_t id : {1u, 2u}) {
    const auto it = host.display.tracks().find(id);
    if (it == host.display.tracks().end()) continue;
    EXPECT_TRUE(it->second.points.empty()) << id;
    EXPECT_EQ(it->second.points.size(), it->second.times.size());
  }
  // The next frame starts the trail afresh where the object is now seen.
  host.frame({objectAt(1, 50, 60)}, 13);
  ASSERT_EQ(trackOf(host, 1).points.size(), 1u);
  EXPECT_FLOAT_EQ(trackOf(host, 1).points[0].X, 50.0f);
}

TEST(DisplayTracks, AFirstOrEqualDomePositionLeavesTheTrailsWhereTheyAre) {
  DisplayHost host(352, 288, 176, 144, kTrails);
  host.frame({objectAt(1, 20, 20)}, 10);
  host.display.setDomeInfo(domeAt(0, 50));  // nothing stored before: no re-projection
  EXPECT_FLOAT_EQ(trackOf(host, 1).points[0].X, 20.0f);
  C_VCDDomeInfo same = domeAt(0, 50);
  same.fourth = 9;  // differs only beyond pan, tilt and focal value
  host.display.setDomeInfo(same);
  EXPECT_FLOAT_EQ(trackOf(host, 1).points[0].X, 20.0f);
}

TEST(DisplayTracks, ATurnMovesTheTrailsAndCutsWhatWentRoundTheBackOfTheCamera) {
  DisplayHost host(352, 288, 176, 144, kTrails);
  // Points far right of the image, one in it, then one far right again.
  for (int i = 0; i < 3; ++i) host.frame({objectAt(1, 400 + 40 * i, 72)}, 10 + static_cast<Time64>(i));
  host.frame({objectAt(1, 88, 72)}, 20);
  const C_VCDDomeInfo before = domeAt(0, 50);
  const C_VCDDomeInfo after = domeAt(12000, 50);
  host.display.setDomeInfo(before);
  const std::vector<PointF> old = trackOf(host, 1).points;
  ASSERT_EQ(old.size(), 4u);
  // Where the transform takes each point, and which of them count as cut.
  HomoTransform transform;
  transform.setImageSize(176.0f, 144.0f);
  transform.setDomePositions(&before, &after);
  std::vector<PointF> moved;
  int firstCut = -1;
  int lastCut = -1;
  int behind = 0;
  for (std::size_t i = 0; i < old.size(); ++i) {
    PointF p = old[i];
    // Behind the camera now: dropped.
    if (!transform.toCurrent(p.X, p.Y)) {
      ++behind;
      continue;
    }
    if ((old[i].X > 176.0f && p.X < 0.0f) || (old[i].X < 0.0f && p.X > 176.0f)) {
      lastCut = static_cast<int>(moved.size());
      if (firstCut < 0) firstCut = lastCut;
    }
    moved.push_back(p);
  }
  EXPECT_EQ(behind, 1);  // the point in the middle of the old picture
  EXPECT_GE(firstCut, 0);
  if (firstCut >= 0) moved.erase(moved.begin() + firstCut, moved.begin() + lastCut + 1);
  host.display.setDomeInfo(after);
  const Track& t = trackOf(host, 1);
  ASSERT_EQ(t.points.size(), moved.size());
  for (std::size_t i = 0; i < moved.size(); ++i) EXPECT_FLOAT_EQ(t.points[i].X, moved[i].X) << i;
  EXPECT_EQ(t.points.size(), t.times.size());
}

}  // namespace
