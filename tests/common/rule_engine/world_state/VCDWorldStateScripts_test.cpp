// The rule engine's whole-script cases over the real world state: the script's geometry is
// compiled into the world state's detectors, objects arrive as metadata packets, and the events
// of the detectors and the states drive the rules as in the live pipeline (events of a frame
// queued until its end, then the state step, then the state-change events).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/RuleEngine.h"
#include "common/rule_engine/rule_fixtures.h"
#include "common/rule_engine/world_state/VCDRegionDetector.h"
#include "support/world_state_stream.h"

namespace {

using namespace wstest;
using ryl_test::RecordingSink;

constexpr std::uint32_t def(std::uint32_t n) { return makeEventId(kEventKindDefinition, n); }
constexpr std::uint32_t kSecond = 90000;

// The geometry of the rule engine's whole-script cases (a 352 x 288 frame over the world state's
// 176 x 144 image: Field #1 covers pixels 0..50, Field #2 is a triangle at 100..150, the line
// runs across at y = 75).
const char* const kGeometry =
    "Resolution := { Min(0,0) Max(352,288) };\n"
    "Field #1 := { Point(0,0) Point(100,0) Point(100,100) Point(0,100) };\n"
    "Field #2 := { Point(200,0) Point(300,0) Point(300,100) };\n"
    "Line #1 := { Point(10,150) Point(340,150) Direction(0) };\n";

// Events of the world state wait here until the frame ends.
class FrameQueue {
 public:
  void take(C_Event* event) {
    if (event != nullptr && event->isKindOf(&C_EventZAM::s_class))
      m_events.push_back(*static_cast<C_EventZAM*>(event));
  }
  std::vector<C_EventZAM> drain() {
    std::vector<C_EventZAM> out;
    out.swap(m_events);
    return out;
  }

 private:
  std::vector<C_EventZAM> m_events;
};

class LiveWorld : public C_SingleEventCallback<C_VCDWorldState, FrameQueue> {
 public:
  LiveWorld() {
    setTarget(&queue, &FrameQueue::take);
    createMaps(true, true);
  }
  FrameQueue queue;
};

class VCDWorldStateScripts : public ::testing::Test {
 protected:
  int compile(const std::string& text) {
    world.resetConfiguration();
    script = text;
    const int result = engine.Create(script.c_str(), 0, errors, sizeof errors, &world);
    if (result == 1) engine.setCallback(&listener);
    return result;
  }
  // One frame at `seconds` with the given objects; its events go to the engine at its end, the
  // events it reports for counting advance the world state's counters.
  void frame(std::uint32_t seconds, std::initializer_list<ObjectSpec> objects = {}) {
    Frame f(seconds * kSecond);
    for (const ObjectSpec& o : objects) f.object(o);
    f.feedTo(world);
    deliver();
    engine.UpdateStates();
    deliver();
  }
  void deliver() {
    for (C_EventZAM& e : world.queue.drain()) {
      const std::size_t before = listener.events.size();
      engine.ProcessEvent(&e);
      for (std::size_t i = before; i < listener.events.size(); ++i)
        if ((listener.events[i].flags & kEventFlagCount) != 0) world.counters().countEvent(listener.events[i].id);
    }
  }
  static ObjectSpec object(std::uint32_t id, std::int32_t x, std::int32_t y, std::uint8_t classIndex = 0) {
    ObjectSpec o;
    o.id = id;
    o.at(x, y, 3, 3);
    o.classIndex = classIndex;
    o.confidence = 200;
    return o;
  }
  std::vector<std::uint32_t> fired() const { return listener.ids(); }

  LiveWorld world;
  C_RuleEngine engine;
  RecordingSink listener;
  char errors[256] = {};
  std::string script;
};

TEST_F(VCDWorldStateScripts, ObjectsEnteringAField) {
  ASSERT_EQ(compile(std::string(kGeometry) + "external Event #1 := EnteredField #1;\n"
                                             "Event #2 := { EnteredField #2 };\n"), 1) << errors;
  EXPECT_EQ(world.primitiveCount(), 3u);  // two fields and a line
  EXPECT_TRUE(world.areaExists(1) && world.areaExists(2));
  EXPECT_TRUE(world.objects());
  EXPECT_STREQ(world.getScriptText(), script.c_str());
  EXPECT_EQ(world.getTaskKind(1), 1u);

  frame(1, {object(5, 70, 20)});
  frame(2, {object(5, 20, 20)});    // into field 1
  frame(3, {object(5, 130, 10)});   // out of 1, into 2
  ASSERT_EQ(fired(), (std::vector<std::uint32_t>{def(1), def(2)}));
  EXPECT_EQ(listener.events[0].flags, kEventFlagReport);
  EXPECT_EQ(listener.events[0].objectId, 5u);
  EXPECT_EQ(listener.events[0].left, 17u);
  EXPECT_EQ(listener.events[0].beginTime, 2 * kSecond);
  EXPECT_EQ(listener.events[1].flags, 0u);
}

TEST_F(VCDWorldStateScripts, CrossingALineByPersonsOnly) {
  ASSERT_EQ(compile(std::string(kGeometry) +
                    "external Event #3 := { CrossedLine #1 where HasClass(Person) and not InsideField #2 };\n"),
            1) << errors;
  EXPECT_TRUE(world.objectClasses());
  frame(1, {object(1, 80, 60, 1), object(2, 90, 60, 3), object(3, 130, 60, 1)});
  frame(2, {object(1, 80, 90, 1), object(2, 90, 90, 3), object(3, 130, 90, 1)});
  ASSERT_EQ(fired(), (std::vector<std::uint32_t>{def(3), def(3)}));
  EXPECT_EQ(listener.events[0].objectId, 1u);
  EXPECT_EQ(listener.events[1].objectId, 3u);  // below the triangle: not inside field 2
}

TEST_F(VCDWorldStateScripts, LeavingWithinTenSecondsOfEntering) {
  ASSERT_EQ(compile(std::string(kGeometry) +
                    "external Event #1 := { EnteredField #1 before (0, 10) LeftField #1 where first.oid == second.oid };\n"),
            1) << errors;
  frame(9, {object(1, 70, 20), object(2, 70, 30)});
  frame(10, {object(1, 20, 20), object(2, 70, 30)});
  frame(12, {object(1, 20, 20), object(2, 20, 30)});
  frame(14, {object(1, 70, 20), object(2, 20, 30)});  // object 1 left 4 s after its entry
  frame(30, {object(1, 70, 20), object(2, 70, 30)});  // object 2 left 18 s after
  ASSERT_EQ(fired(), std::vector<std::uint32_t>{def(1)});
  EXPECT_EQ(listener.events[0].objectId, 1u);
  EXPECT_EQ(listener.events[0].beginTime, 14 * kSecond);
  EXPECT_EQ(listener.events[0].endTime, 10 * kSecond);
}

TEST_F(VCDWorldStateScripts, ObjectStatesAndTheirChangeEvents) {
  ASSERT_EQ(compile(std::string(kGeometry) +
                    "external ObjectState #1 := InsideField #1;\n"
                    "external Event #4 := OnSet ObjectState #1;\n"
                    "external Event #5 := OnClear ObjectState #1;\n"),
            1) << errors;
  EXPECT_EQ(world.getObjectStateMask(), 1u);
  frame(1, {object(7, 70, 20)});
  EXPECT_TRUE(fired().empty());
  frame(2, {object(7, 20, 20)});
  frame(3, {object(7, 20, 20)});
  frame(4, {object(7, 70, 20)});
  ASSERT_EQ(fired(), (std::vector<std::uint32_t>{def(4), def(5)}));
  EXPECT_EQ(listener.events[0].objectId, 7u);
  EXPECT_EQ(listener.events[0].beginTime, 2 * kSecond);
}

TEST_F(VCDWorldStateScripts, SimpleStatesFromCountsOfObjects) {
  ASSERT_EQ(compile(std::string(kGeometry) +
                    "external SimpleState #1 := ObjectsInField #1 within (2, *);\n"
                    "external Event #1 := OnChange SimpleState #1;\n"),
            1) << errors;
  EXPECT_EQ(world.getSimpleStateMask(), 1u);
  frame(1, {object(1, 20, 20), object(2, 70, 20)});
  EXPECT_TRUE(fired().empty());
  frame(2, {object(1, 20, 20), object(2, 30, 30)});
  frame(3, {object(1, 70, 20), object(2, 30, 30)});
  EXPECT_EQ(fired(), (std::vector<std::uint32_t>{def(1), def(1)}));
  EXPECT_FALSE(world.getSimpleState(1));
}

TEST_F(VCDWorldStateScripts, CountersOfEventsAndOfExpressions) {
  const std::string counters =
      "external Event #1 := EnteredField #1;\n"
      "external Counter #1 := { Event #1 };\n"
      "Counter #2 := { Counter #1 + ObjectsInField #1 within (0, 100) };\n";
  // The script writes its counter records into the world state while it is compiled.
  ASSERT_EQ(compile(std::string(kGeometry) + counters), 1) << errors;
  EXPECT_TRUE(world.counters().isConfigured());
  frame(1, {object(1, 70, 20)});
  frame(2, {object(1, 20, 20)});
  ASSERT_EQ(fired(), std::vector<std::uint32_t>{def(1)});
  EXPECT_EQ(listener.events[0].flags, kEventFlagReport | kEventFlagCount);
  EXPECT_EQ(world.getCounterValue(1), 1u);
  engine.UpdateCounters();
  EXPECT_EQ(world.getCounterValue(2), 2u);  // one counted entry and one object inside
}

TEST_F(VCDWorldStateScripts, RefusedGeometryFailsTheCompilationAndKeepsTheWorldStateUsable) {
  // A route whose corridor cannot be built is refused by the world state.
  ASSERT_EQ(compile("Resolution := { Min(0,0) Max(352,288) };\n"
                    "Route #1 := { Point(0,0) Distance(60) Point(200,0) Distance(60) Point(10,20) Distance(60) };\n"
                    "external Event #1 := FollowedRoute #1;\n"),
            0);
  EXPECT_EQ(engine.GetRuleCount(), 0u);
  EXPECT_EQ(world.primitiveCount(), 0u);
  C_RuleEngine second;
  EXPECT_EQ(second.Create(kGeometry, 0, errors, sizeof errors, &world), 1) << errors;
}

// ------------------------------------------------------------------ every kind of task

const char* const kAllKinds = R"(Resolution := { Min(0,0) Max(352,288) };
//@Task T:1 V:0 I:1 "geometry" {
Field #1 := { Point(0,0) Point(100,0) Point(100,100) Point(0,100) ObjectSet(BoundingBox) SetRelation(Covering) DebounceTime(0.5) };
Field #2 := { Point(200,0) Point(300,0) Point(300,100) };
Line #1 := { Point(10,150) Point(340,150) Direction(1) DebounceTime(1) };
Route #1 := { Point(0,0) Distance(10) Point(100,100) Distance(10) Point(200,100) Distance(5) MaxGap(20) MinPercentage(50) Direction(1) };
Loitering #1 := { Radius(2.5) Time(10) };
ColorHistogram #1 := { HSV(0, 100, 100) HSV(120, 50, 50, 3) Similarity(80) Outlier(10) };
FlowDetector #1 := { Velocity(1, *) Activity(5, 100) Field #1 };
FlowDetector #2 := { Direction(350, 10) Direction(170, 190) Velocity(*, *) Activity(*, *) };
FlowDetector #3 := { CounterFlow(2, 20) Velocity(1, 5.5) Activity(1, 50) Field #2 };
FlowDetector #4 := {};
MotionDetector #1 := { Activity(1, 50) Size(1, 20) Field #1 };
CrowdDensityEstimator #1 := { Activity(10, 90) CrowdDensityField #1 SmoothingTime(2) };
BestFaceDetector #1 := { MinConfidence(50) MinScore(*) Size(1, 50) Field #2 };
//@}
//@Task T:2 V:0 I:2 "events" {
external Event #1 := CrossedLine #1;
external Event #2 := EnteredField #1;
external Event #4 := FollowedRoute #1;
external Event #9 := Appeared or Disappeared;
external Event #10 := { Event #2 where InsideField #1 and HasClass(Person) };
//@}
//@Task T:3 V:0 I:3 "states" {
external ObjectState #1 := InsideField #1 and not IsLoitering #1;
external SimpleState #2 := ObjectsInField #2 within (1, *);
SimpleState #3 := DetectedMotion #1 or GlobalChange;
//@}
//@Task T:4 V:0 I:4 "conditions" {
Event #18 := { EnteredField #2 where IsLoitering #1 or SimilarToColor #1 or HasColor or HasFace or HadFace or HadClass(Car Truck) or ObjectState #1 };
Event #19 := { Appeared where DetectedFlow #1 or DetectedMotion #1 or EstimatedCrowdDensity #1 or SignalLoss };
//@}
)";

TEST_F(VCDWorldStateScripts, AScriptOfEveryKindCompilesIntoRealDetectors) {
  ASSERT_EQ(compile(kAllKinds), 1) << errors;
  // Two fields, a line, a route, loitering, a colour, four flow, a motion, a crowd-density and
  // a best-face detector.
  EXPECT_EQ(world.primitiveCount(), 13u);
  EXPECT_TRUE(world.areaExists(1) && world.areaExists(2) && !world.areaExists(3));
  EXPECT_EQ(world.getAreaFlag(1), kFieldBoundingBox | kFieldCovering);
  std::uint32_t debounce = 0;
  EXPECT_TRUE(world.getAreaValue(1, &debounce));
  EXPECT_EQ(debounce, kSecond / 2);
  EXPECT_TRUE(world.colourExists(1));
  EXPECT_EQ(world.firstFlow(), 1u);
  EXPECT_EQ(world.nextFlow(3), 4u);
  EXPECT_TRUE(world.motionExists(1) && world.crowdExists(1));
  EXPECT_EQ(world.objectStateBytes(), 24u * 2 + 24 + 40 + 64 + 8 + 36);
  std::uint32_t stored = 0;
  world.getStoredGeometry(stored);
  EXPECT_GT(stored, 13u * 4);
  EXPECT_STREQ(world.getTaskName(3), "states");
  EXPECT_TRUE(world.flow() && world.motion() && world.colour() && world.crowdDensity() && world.loitering());
  EXPECT_TRUE(world.flag6());           // asked for by the face conditions
  EXPECT_TRUE(world.objectClasses());   // asked for by the class conditions

  // The detectors run: an object appears, crosses the line and raises its events.
  frame(1, {object(4, 90, 70, 1)});
  frame(3, {object(4, 90, 80, 1)});
  frame(5, {object(4, 90, 81, 1)});
  const std::vector<std::uint32_t> ids = fired();
  EXPECT_NE(std::find(ids.begin(), ids.end(), def(9)), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), def(1)), ids.end());
}

}  // namespace
