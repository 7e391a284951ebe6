/*
 * Drives the route detector directly, without a world state around it. setRoute writes pixel
 * points into the detector's own settings, buildRoute must then derive the corridor, and only
 * after that may a Walker feed positions and collect the events. The tests cover the corridor
 * geometry, refused routes, dragged widths and the rules on direction, entry and coverage. The
 * last one takes the encoded way through configure instead, which converts and builds in one call.
 */
#include "common/rule_engine/world_state/VCDTrackDetector.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/pipeline/Event.h"
#include "common/pipeline/EventSink.h"
#include "common/rule_engine/world_state/VCDObjectState.h"
#include "support/world_state_stream.h"

namespace {

using namespace wstest;

// Keeps copies, so the tests do not depend on how long an event lives after the call. The downcast
// requires that whatever is sent here really is a C_EventZAM.
class CollectingSink : public C_EventSink {
 public:
  void ProcessEvent(C_Event* event) override {
    if (event != nullptr) events.push_back(*static_cast<C_EventZAM*>(event));
  }
  std::vector<C_EventZAM> events;
};

// A route of pixel points and widths.
void setRoute(C_VCDTrackDetector& d, std::initializer_list<std::array<int, 3>> points,
              std::uint8_t mode = kRouteFirstToLast, std::uint8_t minCoverage = 100,
              std::uint8_t maxGap = 0) {
  // A reference into the detector: resetting it drops the points of an earlier route, and the
  // corridor does not follow until buildRoute is called. The id 9 returns in the event id
  // 0x200009.
  TrackSettings& r = d.route();
  r = TrackSettings{};
  r.id = 9;
  r.directionMode = mode;
  r.minCoverage = minCoverage;
  r.maxGap = maxGap;
  for (const auto& p : points) {
    r.x[r.pointCount] = static_cast<std::uint16_t>(p[0]);
    r.y[r.pointCount] = static_cast<std::uint16_t>(p[1]);
    r.width[r.pointCount] = static_cast<std::uint16_t>(p[2]);
    ++r.pointCount;
  }
}

// An object walking through the given barycentres, one frame each.
class Walker {
 public:
  // The state has to be initialised before the first evaluation. The detector is held by reference
  // and must outlive the walker.
  explicit Walker(C_VCDTrackDetector& d) : m_detector(d) {
    m_record = C_VCDObjectState{};
    m_record.objectId = 21;
    d.initObjectState(m_state);
  }
  void step(std::int16_t x, std::int16_t y) {
    C_VCDTrajectoryEntry e{};
    // Step n has the time 3600 * n, from which the tests work out the expected event times.
    m_time += 3600;
    e.time = m_time;
    e.baryX = x;
    e.baryY = y;
    // The new entry must be in the record before the evaluation, since it carries the position to
    // be judged.
    pushTrajectoryEntry(m_record, e);
    m_record.left = x - 2, m_record.right = x + 2, m_record.top = y - 2, m_record.bottom = y + 2;
    m_detector.evaluateObject(m_record, m_state, m_sink);
  }
  std::size_t events() const { return m_sink.events.size(); }
  const C_EventZAM& event(std::size_t i) const { return m_sink.events[i]; }
  std::uint32_t time() const { return m_time; }

 private:
  C_VCDTrackDetector& m_detector;
  C_VCDObjectState m_record;
  // The detector sees plain bytes; the alignment lets them hold a structure with members of up to
  // 8 bytes.
  alignas(8) std::uint8_t m_state[C_VCDTrackDetector::kStateSize] = {};
  CollectingSink m_sink;
  std::uint32_t m_time = 0;
};

TEST(VCDTrackDetector, CorridorCornersLieAtTheWidthAcrossTheRoute) {
  C_VCDTrackDetector d;
  // The route runs 80 to the right and then 70 down, 150 in all. With a width of 10 the first
  // corners lie at y = 50 + 10 and 50 - 10; at the bend the offset lines y = 60 and x = 90 meet in
  // (90, 60).
  setRoute(d, {{20, 50, 10}, {100, 50, 10}, {100, 120, 8}});
  ASSERT_TRUE(d.buildRoute());
  EXPECT_EQ(d.pointCount(), 3u);
  EXPECT_EQ(d.leftCorner(0).x, 20);
  EXPECT_EQ(d.leftCorner(0).y, 60);
  EXPECT_EQ(d.rightCorner(0).y, 40);
  // The bend: the corner on the bisector at the width's distance from both segments.
  EXPECT_EQ(d.leftCorner(1).x, 90);
  EXPECT_EQ(d.leftCorner(1).y, 60);
  EXPECT_EQ(d.rightCorner(1).x, 110);
  EXPECT_EQ(d.rightCorner(1).y, 40);
  EXPECT_EQ(d.percentage(0), 0u);
  EXPECT_EQ(d.percentage(1), 53u);  // 80 of 150
  EXPECT_EQ(d.percentage(2), 100u);
}

TEST(VCDTrackDetector, RoutesThatCannotBeBuiltAreRefused) {
  const struct {
    std::initializer_list<std::array<int, 3>> points;
    const char* why;
  } cases[] = {
      {{{20, 50, 10}, {100, 50, 0}}, "a width of 0"},
      {{{20, 50, 10}}, "a single point"},
      {{{20, 50, 10}, {20, 50, 10}}, "coincident points"},
      {{{20, 50, 30}, {100, 50, 30}, {30, 60, 30}}, "a bend too sharp for the widths"},
      {{{32760, 0, 100}, {32760, 100, 100}}, "corners beyond 16-bit coordinates"},
  };
  // In the last case the route runs along x = 32760, so a width of 100 puts a corner at 32860,
  // above the 16-bit maximum of 32767.
  for (const auto& c : cases) {
    C_VCDTrackDetector d;
    setRoute(d, c.points);
    EXPECT_FALSE(d.buildRoute()) << c.why;
  }
  C_VCDTrackDetector empty;
  EXPECT_FALSE(empty.buildRoute());
}

TEST(VCDTrackDetector, DraggedWidthsStayAtLeastOneAndWithinTheLimits) {
  C_VCDTrackDetector d;
  setRoute(d, {{40, 50, 10}, {120, 50, 10}});
  ASSERT_TRUE(d.buildRoute());
  // The new width is the distance of the dragged point from the route: 70 - 50 = 20. Dragging onto
  // the route itself would give 0, which is raised to 1 below.
  EXPECT_EQ(d.adjustCorridorWidth(0, 40, 70, 4, 4, 172, 140), 20);
  EXPECT_EQ(d.leftCorner(0).y, 70);
  EXPECT_EQ(d.adjustCorridorWidth(0, 40, 50, 4, 4, 172, 140), 1);
  // Corners beyond the limits keep the width in force.
  EXPECT_EQ(d.adjustCorridorWidth(1, 120, 0, 4, 4, 172, 140), 10);
  EXPECT_EQ(d.route().width[1], 10);
  // Without limits the same drag is taken.
  EXPECT_EQ(d.adjustCorridorWidth(1, 120, 0, 0, 0, 0, 0), 50);
  // The route has two points, so index 5 names none and the answer is 0.
  EXPECT_EQ(d.adjustCorridorWidth(5, 0, 0, 0, 0, 0, 0), 0);
}

TEST(VCDTrackDetector, FollowingAStraightRouteRaisesTheEventOnceAtItsEnd) {
  C_VCDTrackDetector d;
  setRoute(d, {{40, 50, 10}, {120, 50, 10}});
  ASSERT_TRUE(d.buildRoute());
  Walker w(d);
  // Ten steps, the last at x = 110, which is still short of the end at 120.
  for (std::int16_t x = 20; x <= 110; x += 10) w.step(x, 50);
  EXPECT_EQ(w.events(), 0u);
  w.step(130, 50);  // the movement reaches the end line
  ASSERT_EQ(w.events(), 1u);
  EXPECT_EQ(w.event(0).id, 0x200009u);
  // The begin time is that of the completing step, the eleventh (39600), while the end time holds
  // the entry into the corridor. It is therefore the later of the two.
  EXPECT_EQ(w.event(0).beginTime, w.time());
  EXPECT_EQ(w.event(0).endTime, 3600u * 4);  // the first step into the corridor (40 to 50)
  EXPECT_EQ(w.event(0).objectId, 21u);
  w.step(140, 50);
  EXPECT_EQ(w.events(), 1u);
}

TEST(VCDTrackDetector, AnObjectFirstSeenInsideTheCorridorNeverFollowsIt) {
  C_VCDTrackDetector d;
  setRoute(d, {{40, 50, 10}, {120, 50, 10}});
  ASSERT_TRUE(d.buildRoute());
  Walker w(d);
  // The first position is already 20 of 80 pixels along the route, a quarter of it, and the
  // maximal gap is 0. Walking past the end does not make up for the missing start.
  for (std::int16_t x = 60; x <= 140; x += 10) w.step(x, 50);
  EXPECT_EQ(w.events(), 0u);
}

TEST(VCDTrackDetector, TheLastToFirstModeCountsOnlyTheReverseMovement) {
  // The names tell which way the walker goes; both detectors have the same mode.
  C_VCDTrackDetector forwards, backwards;
  setRoute(forwards, {{40, 50, 10}, {120, 50, 10}}, kRouteLastToFirst);
  setRoute(backwards, {{40, 50, 10}, {120, 50, 10}}, kRouteLastToFirst);
  ASSERT_TRUE(forwards.buildRoute());
  ASSERT_TRUE(backwards.buildRoute());
  Walker a(forwards), b(backwards);
  for (std::int16_t x = 20; x <= 140; x += 10) a.step(x, 50);
  for (std::int16_t x = 140; x >= 20; x -= 10) b.step(x, 50);
  EXPECT_EQ(a.events(), 0u);
  EXPECT_EQ(b.events(), 1u);
}

TEST(VCDTrackDetector, PartialCoverageRaisesNothingEvenAtTheEnd) {
  // Entering at about 40 % (within the maximal gap of 50) and walking to the end covers 60 %.
  for (const std::uint8_t minCoverage : {80, 50}) {
    C_VCDTrackDetector d;
    setRoute(d, {{40, 50, 10}, {120, 50, 10}}, kRouteFirstToLast, minCoverage, 50);
    ASSERT_TRUE(d.buildRoute());
    Walker w(d);
    // Starts 32 of 80 pixels along, at 40 %, and so covers the remaining 60 %: too little for a
    // minimum of 80, enough for 50.
    for (std::int16_t x = 72; x <= 132; x += 10) w.step(x, 50);
    EXPECT_EQ(w.events(), minCoverage == 80 ? 0u : 1u) << int{minCoverage};
  }
}

TEST(VCDTrackDetector, AFollowedRouteCanBeFollowedAgain) {
  C_VCDTrackDetector d;
  setRoute(d, {{40, 50, 10}, {120, 50, 10}}, kRouteFirstToLast);
  ASSERT_TRUE(d.buildRoute());
  Walker w(d);
  for (std::int16_t x = 20; x <= 130; x += 10) w.step(x, 50);
  // The jump from 130 back to 20 runs against the mode and adds no event; the second full walk
  // does.
  for (std::int16_t x = 20; x <= 130; x += 10) w.step(x, 50);
  EXPECT_EQ(w.events(), 2u);
}

TEST(VCDTrackDetector, ConfigureConvertsNormalisedPositionsAndBuilds) {
  TrackSettings r;
  r.id = 3;
  r.directionMode = 1;
  r.minCoverage = 50;
  r.maxGap = 10;
  r.pointCount = 2;
  // Widths are normalised by the image width, like x, and not by the height.
  r.x[0] = normalised(40, 176), r.y[0] = normalised(50, 144), r.width[0] = normalised(10, 176);
  r.x[1] = normalised(120, 176), r.y[1] = normalised(50, 144), r.width[1] = normalised(10, 176);
  std::uint8_t payload[128] = {};
  C_VCDBitStreamWriter writer(payload, sizeof payload);
  ASSERT_TRUE(encodeZamTrackSettings(writer, r));
  C_VCDTrackDetector d(176, 144);
  ASSERT_TRUE(d.configure(payload, writer.getLength()));
  EXPECT_EQ(d.route().x[1], 120);
  EXPECT_EQ(d.route().width[0], 10);
  EXPECT_EQ(d.route().minCoverage, 50);
  r.width[1] = 0;
  // Starts the buffer again, so that the length passed below covers the second encoding alone.
  writer.rewind();
  ASSERT_TRUE(encodeZamTrackSettings(writer, r));
  // A fresh detector, so that the refusal cannot depend on the route accepted before.
  C_VCDTrackDetector bad(176, 144);
  EXPECT_FALSE(bad.configure(payload, writer.getLength()));
}

}  // namespace
