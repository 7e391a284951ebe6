// One script with every kind of definition, event, condition, state and counter that the rule
// language offers: it compiles, and each definition fires on its own stimulus.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/RuleEngine.h"
#include "fake_geometry_component.h"
#include "rule_fixtures.h"

namespace {

using namespace ryl_test;

// The numbers in this script are what the tests below check, so renumbering a definition, adding
// an "or", or adding or dropping "external" changes their expected ids, rule counts and state
// masks. Some conditions are built to have a known answer: Event #19 ends in "true and not false",
// so it holds for an appearance whatever the detectors say, while Event #20 can be made true or
// false through the screen count, Counter #1 and the object's own attributes.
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
external Event #3 := LeftField #1;
external Event #4 := FollowedRoute #1;
external Event #5 := BestFace #1;
external Event #6 := Idled or Placed or Stopped;
external Event #7 := Started or Taken or Removed;
external Event #8 := BestFace or Merged or Split;
external Event #9 := Appeared or Disappeared;
external Event #10 := { Event #2 where InsideField #1 and HasClass(Person) };
external Event #11 := { EnteredField #1 before (1, 10) LeftField #1 where first.oid == second.oid };
external Event #12 := { Appeared not before (0, 2) EnteredField #2 };
//@}
//@Task T:3 V:0 I:3 "states" {
external ObjectState #1 := InsideField #1 and not IsLoitering #1;
external SimpleState #2 := ObjectsInField #2 within (1, *);
SimpleState #3 := DetectedMotion #1 or GlobalChange;
ObjectState #4 := HasClass(Person);
external Event #13 := OnSet ObjectState #1;
external Event #14 := OnClear SimpleState #2;
external Event #15 := OnChange SimpleState #3;
//@}
//@Task T:5 V:0 I:5 "counters" {
external Counter #1 := { Event #2 Mode(Wraparound) within (0, 10) Text("entries") TopLeft(10, 10) RGB(255, 0, 0) TimeInterval(60) };
Counter #2 := { Counter #1 + ObjectsInField #1 };
//@}
//@Task T:4 V:0 I:4 "conditions" {
external Event #16 := { CrossedLine #1 where Velocity within (1, *) and Direction within (-10, 10) and AspectRatio within (0.5, 3) and ObjectSize within (*, 100) and HasDirection and HasVelocity };
Event #17 := { Merged where oid != oid2 };
Event #18 := { EnteredField #2 where IsLoitering #1 or SimilarToColor #1 or HasColor or HasFace or HadFace or HadClass(Car Truck) or ObjectState #1 };
Event #19 := { Appeared where DetectedFlow #1 or DetectedMotion #1 or EstimatedCrowdDensity #1 or SignalLoss or true and not false };
Event #20 := { Disappeared where ObjectsOnScreen == 0 or Counter #1 + 1 != 2 - 1 or FaceWidth within (1, *) or MaxFaceWidth within (1, *) or ObjectResolution within (1, *) or Certainty within (50, *) };
//@}
)";

// Builds the id under which the engine reports Event #n of the script, so def(2) stands for Event
// #2.
constexpr std::uint32_t def(std::uint32_t n) { return makeEventId(kEventKindDefinition, n); }

// Each test gets its own freshly compiled engine and empty world, so remembered events, states and
// counter values do not carry over from one test to the next.
class AllKinds : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test drives an engine that did
  // not compile. The length is passed as 0 with a terminated text, and the whole script is still
  // expected to compile.
  void SetUp() override {
    ASSERT_EQ(engine.Create(kAllKinds, 0, errors, sizeof errors, &world), 1) << errors;
    engine.setCallback(&listener);
  }
  // Sends one stimulus and returns the sorted ids that the engine reported.
  std::vector<std::uint32_t> stimulus(std::uint32_t kind, std::uint32_t number, std::uint32_t object,
                                      std::uint32_t value = 0) {
    // Clearing first limits the result to this one stimulus. The engine's own memory of earlier
    // events stays, which the "before" rules depend on.
    listener.clear();
    C_EventZAM event = world.objectEvent(kind, number, object, value);
    engine.ProcessEvent(&event);
    return sortedIds();
  }
  // Runs the end of a frame: UpdateStates finds the changed states, then the events queued in the
  // world are delivered to the engine, which fires the OnSet, OnClear and OnChange definitions.
  // Swapping the two calls would deliver the changes one step late.
  std::vector<std::uint32_t> stateStep() {
    listener.clear();
    engine.UpdateStates();
    world.deliverEvents(engine);
    return sortedIds();
  }
  // Sorts a copy, so expected lists can be written in ascending order while listener.events keeps
  // the order of arrival. Duplicates are kept, so a definition that fires twice fails the
  // comparison.
  std::vector<std::uint32_t> sortedIds() const {
    std::vector<std::uint32_t> ids = listener.ids();
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  using Ids = std::vector<std::uint32_t>;

  // Declared before the engine that is given its address, so it is destroyed after the engine.
  FakeGeometryComponent world;
  C_RuleEngine engine;
  RecordingSink listener;
  char errors[256] = {};
};

TEST_F(AllKinds, CompilesEveryDefinition) {
  // 13 geometry and detector components (two fields, four flow detectors) and 2 counters.
  EXPECT_EQ(world.blocks().size(), 15u);
  // 20 definitions, 7 or rules, 6 where rules, 2 before rules, 3 state-change rules.
  EXPECT_EQ(engine.GetRuleCount(), 38u);
  // The four object and simple states count here whether external or not. Counter #2 is the one
  // counter state, since Counter #1 counts events instead of evaluating an expression.
  EXPECT_EQ(engine.GetStateCount(), 4u);
  EXPECT_EQ(engine.GetCounterStateCount(), 1u);
  // The masks hold external states only, with state n at bit n - 1: object state 1 gives 1 and
  // simple state 2 gives 2. States 4 and 3 are not external and leave no bit.
  EXPECT_EQ(world.objectStateMask(), 1u);
  EXPECT_EQ(world.simpleStateMask(), 2u);
  EXPECT_STREQ(world.getTaskName(3), "states");
  EXPECT_EQ(world.getTaskType(5), 5u);
  // Each of these flags is needed by something in the script, so removing the last user of a kind
  // of data makes this check fail.
  const C_ZamTypes& types = world.zamTypes();
  EXPECT_TRUE(types.objects() && types.flow() && types.motion() && types.colour() && types.crowdDensity() &&
              types.faces() && types.objectClasses() && types.velocity() && types.loitering());
}

// The steps build on each other: the clock only moves forward, at 90000 ticks a second, and the
// engine remembers the entries and appearances sent earlier. Moving or inserting a stimulus can
// change what the "before" definitions #11 and #12 answer later.
TEST_F(AllKinds, EveryDefinitionFiresOnItsStimulus) {
  world.setTime(90000);
  FakeObject* person = world.addObject(1);
  person->box(10, 10, 30, 50).inside(1).classify(1).move(5, 3);
  person->objectSize = 50;
  EXPECT_EQ(stimulus(kEventKindEnteredField, 1, 1), (Ids{def(2), def(10)}));
  EXPECT_EQ(listener.events[0].flags, kEventFlagReport | kEventFlagCount);  // counted by counter 1

  // The entry was at 1 s and the exit is at 3 s. That distance of 2 s lies within (1, 10) and both
  // events carry object 1, so Event #11 fires along with Event #3.
  world.setTime(3 * 90000);
  EXPECT_EQ(stimulus(kEventKindLeftField, 1, 1), (Ids{def(3), def(11)}));
  EXPECT_EQ(stimulus(kEventKindCrossedLine, 1, 1), (Ids{def(1), def(16)}));
  person->move(20, 3);  // outside the direction range -10..10
  EXPECT_EQ(stimulus(kEventKindCrossedLine, 1, 1), (Ids{def(1)}));
  EXPECT_EQ(stimulus(kEventKindFollowedRoute, 1, 1), (Ids{def(4)}));
  EXPECT_EQ(stimulus(kEventKindBestFace, 1, 1), (Ids{def(5)}));
  for (std::uint32_t kind : {kEventKindIdled, kEventKindPlaced, kEventKindStopped})
    EXPECT_EQ(stimulus(kind, 0, 1), (Ids{def(6)})) << kind;
  for (std::uint32_t kind : {kEventKindStarted, kEventKindTaken, kEventKindRemoved})
    EXPECT_EQ(stimulus(kind, 0, 1), (Ids{def(7)})) << kind;
  // Number 0 is the plain BestFace of Event #8, while number 1 above belongs to BestFace #1 of
  // Event #5. Neither fires the other's definition.
  EXPECT_EQ(stimulus(kEventKindBestFace, 0, 1), (Ids{def(8)}));
  // The last argument is the event's value, which the script reads as oid2: 1 and 2 differ, so
  // Event #17 fires too.
  EXPECT_EQ(stimulus(kEventKindMerged, 0, 1, 2), (Ids{def(8), def(17)}));
  EXPECT_EQ(stimulus(kEventKindMerged, 0, 1, 1), (Ids{def(8)}));  // oid == oid2
  EXPECT_EQ(stimulus(kEventKindSplit, 0, 1, 2), (Ids{def(8)}));

  world.setTime(10 * 90000);
  // Object 3 loiters so that its later entry into field 2 satisfies Event #18.
  world.addObject(3)->loitering(1);
  EXPECT_EQ(stimulus(kEventKindAppeared, 0, 3), (Ids{def(9), def(19)}));
  world.setTime(11 * 90000);
  EXPECT_EQ(stimulus(kEventKindEnteredField, 2, 3), (Ids{def(18)}));  // appeared 1 s before
  world.setTime(20 * 90000);
  // Object 4 has none of the properties Event #18 asks for, so Event #12 fires alone. The
  // appearance sent at 10 s is now 10 s old, outside the 2 s window.
  world.addObject(4);
  EXPECT_EQ(stimulus(kEventKindEnteredField, 2, 4), (Ids{def(12)}));  // no appearance within 2 s

  world.setObjectsOnScreen(0);
  EXPECT_EQ(stimulus(kEventKindDisappeared, 0, 1), (Ids{def(9), def(20)}));
  world.setObjectsOnScreen(2);
  world.setCounterValue(1, 0);  // Counter #1 + 1 != 2 - 1 is false
  EXPECT_EQ(stimulus(kEventKindDisappeared, 0, 1), (Ids{def(9), def(20)}));  // ObjectResolution has a value
  // The screen count of 2 and the counter value of 0 must still stand here, as either of the first
  // two terms of Event #20 would otherwise hold without an object.
  world.removeObject(1);
  EXPECT_EQ(stimulus(kEventKindDisappeared, 0, 1), (Ids{def(9)}));  // no object: no attributes
}

// Change events come from the difference between two state steps, so each frame changes only the
// inputs whose effect it checks and leaves the others as they were.
TEST_F(AllKinds, StatesRaiseTheirChangeEvents) {
  world.beginFrame(90000);
  world.addObject(1)->inside(1).classify(1);
  EXPECT_EQ(stateStep(), (Ids{def(13)}));
  EXPECT_TRUE(world.getObjectState(world.findObject(1), 4));  // HasClass(Person), not external
  world.beginFrame(2 * 90000);
  world.addObject(5)->inside(2);
  world.setMotion(1, true);
  EXPECT_EQ(stateStep(), (Ids{def(15)}));  // simple state 2 set (no on-clear), 3 set (on change)
  world.beginFrame(3 * 90000);
  world.object(5)->inside(2, false);
  world.setMotion(1, false);
  EXPECT_EQ(stateStep(), (Ids{def(14), def(15)}));
  world.beginFrame(4 * 90000);
  world.setVideoError(2, true);  // GlobalChange
  EXPECT_EQ(stateStep(), (Ids{def(15)}));
  // Set after the step of frame 4, so the step of frame 5 is the first to see it. The video error
  // still stands, so simple state 3 does not change and Event #15 stays silent.
  world.object(1)->loitering(1);
  world.beginFrame(5 * 90000);
  EXPECT_EQ(stateStep(), Ids{});  // object state 1 cleared: nobody listens on clear
  EXPECT_FALSE(world.getObjectState(world.findObject(1), 1));
}

// Counter #2 is Counter #1 + ObjectsInField #1, here 4 + 2 = 6. Its result is written back to the
// world by UpdateCounters, with no event involved.
TEST_F(AllKinds, CounterExpressionsAreWritten) {
  world.addObject(1)->inside(1);
  world.addObject(2)->inside(1);
  world.setCounterValue(1, 4);
  engine.UpdateCounters();
  EXPECT_EQ(world.getCounterValue(2), 6u);
}

}  // namespace
