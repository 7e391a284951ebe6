// Whole task scripts compiled by the rule engine's Create and driven through ProcessEvent over a
// scripted world state: field entries, line crossings, before windows, states and counters,
// and one script with every kind of definition, event, condition, state and counter that the
// rule language offers, each firing on its own stimulus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/RuleEngine.h"
#include "support/VCDAllocSpy.h"
#include "support/VCDTraceCapture.h"
#include "fake_geometry_component.h"
#include "rule_fixtures.h"

namespace {

using namespace ryl_test;

constexpr std::uint32_t kDefinition(std::uint32_t n) { return makeEventId(kEventKindDefinition, n); }
constexpr std::uint32_t kSecond = 90000;

const char* const kGeometry =
    "Resolution := { Min(0,0) Max(352,288) };\n"
    "Field #1 := { Point(0,0) Point(100,0) Point(100,100) Point(0,100) };\n"
    "Field #2 := { Point(200,0) Point(300,0) Point(300,100) };\n"
    "Line #1 := { Point(10,150) Point(340,150) Direction(0) };\n";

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

constexpr std::uint32_t def(std::uint32_t n) { return makeEventId(kEventKindDefinition, n); }

// A compiled engine over a fake world state, stepped frame by frame as the live pipeline does:
// detector events during the frame, then the state step, then the world state's queued events.
class RuleEngineCreate : public ::testing::Test {
 protected:
  using Ids = std::vector<std::uint32_t>;

  int compile(const std::string& text) {
    script = text;
    const int result = engine.Create(script.c_str(), std::uint32_t(script.size()), errors, sizeof errors, &world);
    if (result == 1) engine.setCallback(&listener);
    return result;
  }
  void frame(std::uint32_t seconds) { world.beginFrame(seconds * kSecond); }
  void send(std::uint32_t kind, std::uint32_t number, std::uint32_t objectId, std::uint32_t value = 0) {
    C_EventZAM event = world.objectEvent(kind, number, objectId, value);
    engine.ProcessEvent(&event);
  }
  void endFrame() {
    engine.UpdateStates();
    world.deliverEvents(engine);
  }
  std::vector<std::uint32_t> fired() const { return listener.ids(); }
  // Sends one stimulus and returns the sorted ids that the engine reported.
  Ids stimulus(std::uint32_t kind, std::uint32_t number, std::uint32_t object, std::uint32_t value = 0) {
    listener.clear();
    send(kind, number, object, value);
    return sortedIds();
  }
  // One state step, and the sorted ids it reported.
  Ids stateStep() {
    listener.clear();
    endFrame();
    return sortedIds();
  }
  Ids sortedIds() const {
    Ids ids = listener.ids();
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  FakeGeometryComponent world;
  C_RuleEngine engine;
  RecordingSink listener;
  char errors[256] = {};
  std::string script;
};

TEST_F(RuleEngineCreate, ObjectsEnteringAField) {
  ASSERT_EQ(compile(std::string(kGeometry) + "external Event #1 := EnteredField #1;\n"
                                             "Event #2 := { EnteredField #2 };\n"), 1) << errors;
  EXPECT_EQ(world.blocks().size(), 3u);  // two fields and a line
  EXPECT_EQ(engine.GetRuleCount(), 2u);
  EXPECT_TRUE(world.zamTypes().objects());
  EXPECT_STREQ(world.getScriptText(), script.c_str());
  EXPECT_EQ(world.getTaskKind(1), 1u);  // external event 1 announced

  frame(1);
  world.addObject(5)->box(10, 10, 20, 30).inside(1);
  send(kEventKindEnteredField, 1, 5);
  send(kEventKindEnteredField, 2, 5);
  send(kEventKindLeftField, 1, 5);  // nobody listens to it
  ASSERT_EQ(fired(), (std::vector<std::uint32_t>{kDefinition(1), kDefinition(2)}));
  EXPECT_EQ(listener.events[0].flags, kEventFlagReport);
  EXPECT_EQ(listener.events[0].objectId, 5u);
  EXPECT_EQ(listener.events[0].left, 10u);
  EXPECT_EQ(listener.events[0].beginTime, kSecond);
  EXPECT_EQ(listener.events[1].flags, 0u);  // not external: passed on, not reported
}

TEST_F(RuleEngineCreate, CrossingALineByPersonsOnly) {
  ASSERT_EQ(compile(std::string(kGeometry) +
                    "external Event #3 := { CrossedLine #1 where HasClass(Person) and not InsideField #2 };\n"),
            1) << errors;
  frame(1);
  world.addObject(1)->classify(1);       // a person
  world.addObject(2)->classify(4);       // a car
  world.addObject(3)->classify(1).inside(2);
  send(kEventKindCrossedLine, 1, 1);
  send(kEventKindCrossedLine, 1, 2);
  send(kEventKindCrossedLine, 1, 3);
  send(kEventKindCrossedLine, 2, 1);  // another line
  ASSERT_EQ(fired(), std::vector<std::uint32_t>{kDefinition(3)});
  EXPECT_EQ(listener.events[0].objectId, 1u);
  EXPECT_GE(world.classesRequested(), 1);
}

TEST_F(RuleEngineCreate, LeavingWithinTenSecondsOfEntering) {
  ASSERT_EQ(compile(std::string(kGeometry) +
                    "external Event #1 := { EnteredField #1 before (0, 10) LeftField #1 where first.oid == second.oid };\n"
                    "external Event #2 := { EnteredField #1 not before (0, 5) LeftField #1 };\n"),
            1) << errors;
  frame(10);
  world.addObject(1);
  world.addObject(2);
  send(kEventKindEnteredField, 1, 1);
  frame(12);
  send(kEventKindEnteredField, 1, 2);
  frame(14);
  send(kEventKindLeftField, 1, 1);  // 4 s after its entry: both a match and within 5 s
  frame(21);
  send(kEventKindLeftField, 1, 2);  // 9 s: a match for #1, none within 5 s for #2
  frame(40);
  send(kEventKindLeftField, 1, 1);  // 30 s: no entry of object 1 within 10 s
  // At 21 s both fire; the definition listed later is visited first.
  ASSERT_EQ(fired(), (std::vector<std::uint32_t>{kDefinition(1), kDefinition(2), kDefinition(1), kDefinition(2)}));
  EXPECT_EQ(listener.events[0].objectId, 1u);
  EXPECT_EQ(listener.events[0].beginTime, 14 * kSecond);  // the later event's begin
  EXPECT_EQ(listener.events[0].endTime, 10 * kSecond);    // the earlier event's end
  EXPECT_EQ(listener.events[1].objectId, 2u);
  EXPECT_EQ(listener.events[1].beginTime, 21 * kSecond);
  EXPECT_EQ(listener.events[2].objectId, 2u);
  EXPECT_EQ(listener.events[3].objectId, 1u);
  EXPECT_EQ(listener.events[3].beginTime, 40 * kSecond);
  engine.Reset();
  frame(41);
  send(kEventKindLeftField, 1, 2);
  EXPECT_EQ(fired().back(), kDefinition(2));  // after a reset no entry is remembered
}

TEST_F(RuleEngineCreate, ObjectStatesAndTheirChangeEvents) {
  ASSERT_EQ(compile(std::string(kGeometry) +
                    "external ObjectState #1 := InsideField #1;\n"
                    "external Event #4 := OnSet ObjectState #1;\n"
                    "external Event #5 := OnClear ObjectState #1;\n"),
            1) << errors;
  EXPECT_EQ(world.objectStateMask(), 1u);
  EXPECT_EQ(world.getTaskKind(1), 2u);  // state 1 announced as external, after event numbers 4, 5
  frame(1);
  world.addObject(7);
  endFrame();
  EXPECT_TRUE(fired().empty());
  frame(2);
  world.object(7)->inside(1);
  endFrame();
  frame(3);
  endFrame();  // still inside: no change
  frame(4);
  world.object(7)->inside(1, false);
  endFrame();
  ASSERT_EQ(fired(), (std::vector<std::uint32_t>{kDefinition(4), kDefinition(5)}));
  EXPECT_EQ(listener.events[0].objectId, 7u);
  EXPECT_EQ(listener.events[0].beginTime, world.object(7)->lastSeen);
}

TEST_F(RuleEngineCreate, SimpleStatesFromCountsOfObjects) {
  ASSERT_EQ(compile(std::string(kGeometry) +
                    "external SimpleState #1 := ObjectsInField #1 within (2, *);\n"
                    "external Event #1 := OnChange SimpleState #1;\n"),
            1) << errors;
  EXPECT_EQ(world.simpleStateMask(), 1u);
  frame(1);
  world.addObject(1)->inside(1);
  endFrame();
  EXPECT_TRUE(fired().empty());
  frame(2);
  world.addObject(2)->inside(1);
  endFrame();
  frame(3);
  world.object(1)->inside(1, false);
  endFrame();
  EXPECT_EQ(fired(), (std::vector<std::uint32_t>{kDefinition(1), kDefinition(1)}));
  EXPECT_FALSE(world.getSimpleState(1));
}

TEST_F(RuleEngineCreate, CountersOfEventsAndOfExpressions) {
  ASSERT_EQ(compile(std::string(kGeometry) +
                    "external Event #1 := EnteredField #1;\n"
                    "external Counter #1 := { Event #1 };\n"
                    "Counter #2 := { Counter #1 + ObjectsInField #1 within (0, 100) };\n"),
            1) << errors;
  EXPECT_EQ(world.blocks().size(), 5u);  // the geometry and two counter records
  frame(1);
  world.addObject(1)->inside(1);
  send(kEventKindEnteredField, 1, 1);
  ASSERT_EQ(fired(), std::vector<std::uint32_t>{kDefinition(1)});
  EXPECT_EQ(listener.events[0].flags, kEventFlagReport | kEventFlagCount);
  world.setCounterValue(1, 3);  // the world state counts the counted events
  engine.UpdateCounters();
  EXPECT_EQ(world.getCounterValue(2), 4u);
}

TEST_F(RuleEngineCreate, RefusedScriptsAndTheirMessages) {
  EXPECT_EQ(compile("external Event #1 := EnteredField #3;\n"), 0);
  EXPECT_NE(std::strstr(errors, "is not defined"), nullptr) << errors;
  EXPECT_EQ(engine.GetRuleCount(), 0u);
  EXPECT_EQ(engine.GetParser(), nullptr);

  C_RuleEngine broken;
  char messages[256] = {};
  EXPECT_EQ(broken.Create("Line #1 := { Point(0,0) };\nField #1 := ;\n", 0, messages, sizeof messages, &world), 0);
  EXPECT_NE(std::strstr(messages, "syntax error"), nullptr) << messages;
}

// A script that fails its first pass is refused even when no error buffer carries its message.
TEST_F(RuleEngineCreate, FailedFirstPassIsRefusedWithoutAnErrorBuffer) {
  C_RuleEngine engine2;
  EXPECT_EQ(engine2.Create("external Event #1 := EnteredField #3;\n", 0, nullptr, 0, &world), 0);
  EXPECT_EQ(engine2.GetRuleCount(), 0u);
  EXPECT_FALSE(engine2.IsBuilt());
}

// Without the world state's geometry component nothing can be compiled; the error buffer then
// holds a terminated empty text, whatever it held before.
TEST_F(RuleEngineCreate, MissingGeometryComponentIsRefused) {
  C_VCDTraceCapture trace;
  C_RuleEngine engine2;
  std::memset(errors, 'x', sizeof errors);
  EXPECT_EQ(engine2.Create("external Event #1 := Appeared;\n", 0, errors, sizeof errors, nullptr), 0);
  EXPECT_TRUE(trace.contains("geometry component is not defined"));
  EXPECT_STREQ(errors, "rule engine: no geometry component\n");
}

// Every refusal leaves a message: the script's own messages where it has them, otherwise what
// kept the engine from being built.
TEST_F(RuleEngineCreate, EveryRefusalLeavesAMessage) {
  EXPECT_EQ(compile("Event #1 := Appeared\n"), 0);
  EXPECT_STREQ(errors, "syntax error: before EOF\n");
  C_RuleEngine noText;
  EXPECT_EQ(noText.Create(nullptr, 0, errors, sizeof errors, &world), 0);
  EXPECT_STREQ(errors, "rule engine: no script text\n");
  C_RuleEngine built;
  ASSERT_EQ(built.Create("external Event #1 := Appeared;\n", 0, errors, sizeof errors, &world), 1);
  EXPECT_EQ(built.Create("external Event #1 := Appeared;\n", 0, errors, sizeof errors, &world), 0);
  EXPECT_STREQ(errors, "rule engine: a script is compiled into this engine already\n");
  // Memory that runs out at any step of the compilation.
  const std::string text = std::string(kGeometry) +
                           "external ObjectState #1 := InsideField #1;\n"
                           "external Event #2 := { EnteredField #1 where ObjectState #1 };\n";
  for (std::size_t successes = 0; successes < 400; ++successes) {
    FakeGeometryComponent fresh;
    C_RuleEngine engine3;
    std::memset(errors, 'x', sizeof errors);
    int result = 0;
    {
      C_VCDAllocSpy spy;
      spy.failAfter(successes);
      result = engine3.Create(text.c_str(), 0, errors, sizeof errors, &fresh);
    }
    if (result == 1) break;
    EXPECT_NE(errors[0], '\0') << successes;
    EXPECT_LT(std::strlen(errors), sizeof errors) << successes;
  }
}

// An engine compiles one script; a second Create is refused and leaves the first running.
TEST_F(RuleEngineCreate, SecondCreateIsRefused) {
  ASSERT_EQ(compile("external Event #1 := Appeared;\n"), 1) << errors;
  EXPECT_EQ(engine.Create("external Event #2 := Disappeared;\n", 0, errors, sizeof errors, &world), 0);
  frame(1);
  world.addObject(1);
  send(kEventKindAppeared, 0, 1);
  EXPECT_EQ(fired(), std::vector<std::uint32_t>{kDefinition(1)});
}

// A geometry component that refuses the script's geometry makes the compilation fail whole.
TEST_F(RuleEngineCreate, RefusedGeometryFailsTheCompilation) {
  world.refuseBlocks();
  EXPECT_EQ(compile(std::string(kGeometry) + "external Event #1 := EnteredField #1;\n"), 0);
  EXPECT_EQ(engine.GetRuleCount(), 0u);
  EXPECT_FALSE(world.zamTypesSet());
}

// Memory running out at any step of a compilation refuses the script and leaks nothing.
TEST_F(RuleEngineCreate, AllocationFailuresRefuseTheScriptWithoutLeaks) {
  const std::string text = std::string(kGeometry) +
                           "external Event #1 := { EnteredField #1 before (0, 10) LeftField #1 };\n"
                           "external ObjectState #1 := InsideField #1;\n"
                           "Counter #1 := { ObjectsInField #1 };\n";
  ASSERT_EQ(compile(text), 1) << errors;  // creates the process-wide parser allocator first
  bool succeeded = false;
  std::size_t refused = 0;
  for (std::size_t n = 0; n < 400 && !succeeded; ++n) {
    FakeGeometryComponent freshWorld;
    C_VCDAllocSpy spy;
    spy.failAfter(n);
    {
      C_RuleEngine candidate;
      char messages[256] = {};
      const int result = candidate.Create(text.c_str(), 0, messages, sizeof messages, &freshWorld);
      succeeded = result == 1;
      if (!succeeded) {
        ++refused;
        EXPECT_EQ(candidate.GetRuleCount(), 0u);
      }
    }
    EXPECT_EQ(spy.live(), 0u) << "after failing from allocation " << n;
  }
  EXPECT_TRUE(succeeded);
  EXPECT_GT(refused, 5u);
}

// A Create that failed leaves nothing behind that a later Create on the same engine could
// strand: whatever the second attempt does, destroying the engine frees every block.
TEST_F(RuleEngineCreate, RetryAfterAFailedCreateLeaksNothing) {
  const std::string text = std::string(kGeometry) +
                           "external Event #1 := EnteredField #1;\n"
                           "external ObjectState #1 := InsideField #1;\n"
                           "Counter #1 := { ObjectsInField #1 };\n";
  ASSERT_EQ(compile(text), 1) << errors;
  bool succeeded = false;
  for (std::size_t n = 0; n < 400 && !succeeded; ++n) {
    FakeGeometryComponent freshWorld;
    C_VCDAllocSpy spy;
    {
      C_RuleEngine candidate;
      char messages[256] = {};
      spy.failAfter(n);
      succeeded = candidate.Create(text.c_str(), 0, messages, sizeof messages, &freshWorld) == 1;
      spy.succeed();
      if (!succeeded) candidate.Create(text.c_str(), 0, messages, sizeof messages, &freshWorld);
    }
    EXPECT_EQ(spy.live(), 0u) << "after failing from allocation " << n;
  }
  EXPECT_TRUE(succeeded);
}

TEST_F(RuleEngineCreate, EmptyScriptAndScriptWithoutEvents) {
  ASSERT_EQ(compile(""), 1) << errors;
  EXPECT_EQ(engine.GetRuleCount(), 0u);
  C_RuleEngine geometryOnly;
  ASSERT_EQ(geometryOnly.Create(kGeometry, 0, errors, sizeof errors, &world), 1) << errors;
  EXPECT_EQ(geometryOnly.GetRuleCount(), 0u);
  C_EventZAM event = world.objectEvent(kEventKindEnteredField, 1, 1);
  geometryOnly.ProcessEvent(&event);
  geometryOnly.UpdateStates();
  geometryOnly.UpdateCounters();
}

TEST_F(RuleEngineCreate, EventsAreProcessedWithoutAllocation) {
  ASSERT_EQ(compile(std::string(kGeometry) +
                    "external Event #1 := { EnteredField #1 before (0, 10) LeftField #1 where first.oid == second.oid };\n"
                    "external Event #2 := { CrossedLine #1 where HasClass(Person) };\n"
                    "external ObjectState #1 := InsideField #1;\n"),
            1) << errors;
  world.addObject(1)->classify(1).inside(1);
  listener.events.reserve(10000);
  listener.zam.reserve(10000);
  C_VCDAllocSpy spy;
  for (std::uint32_t t = 0; t < 1000; ++t) {
    frame(t);
    send(t % 2 ? kEventKindLeftField : kEventKindEnteredField, 1, 1);
    send(kEventKindCrossedLine, 1, 1);
    endFrame();
  }
  EXPECT_EQ(spy.allocations(), 0u);
  EXPECT_EQ(listener.events.size(), 1500u);
}

TEST_F(RuleEngineCreate, CompilesEveryDefinition) {
  ASSERT_EQ(compile(kAllKinds), 1) << errors;
  // 13 geometry and detector components (two fields, four flow detectors) and 2 counters.
  EXPECT_EQ(world.blocks().size(), 15u);
  // 20 definitions, 7 or rules, 6 where rules, 2 before rules, 3 state-change rules.
  EXPECT_EQ(engine.GetRuleCount(), 38u);
  EXPECT_EQ(engine.GetStateCount(), 4u);
  EXPECT_EQ(engine.GetCounterStateCount(), 1u);
  EXPECT_EQ(world.objectStateMask(), 1u);
  EXPECT_EQ(world.simpleStateMask(), 2u);
  EXPECT_STREQ(world.getTaskName(3), "states");
  EXPECT_EQ(world.getTaskType(5), 5u);
  const C_ZamTypes& types = world.zamTypes();
  EXPECT_TRUE(types.objects() && types.flow() && types.motion() && types.colour() && types.crowdDensity() &&
              types.faces() && types.objectClasses() && types.velocity() && types.loitering());
}

TEST_F(RuleEngineCreate, EveryDefinitionFiresOnItsStimulus) {
  ASSERT_EQ(compile(kAllKinds), 1) << errors;
  world.setTime(90000);
  FakeObject* person = world.addObject(1);
  person->box(10, 10, 30, 50).inside(1).classify(1).move(5, 3);
  person->objectSize = 50;
  EXPECT_EQ(stimulus(kEventKindEnteredField, 1, 1), (Ids{def(2), def(10)}));
  EXPECT_EQ(listener.events[0].flags, kEventFlagReport | kEventFlagCount);  // counted by counter 1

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
  EXPECT_EQ(stimulus(kEventKindBestFace, 0, 1), (Ids{def(8)}));
  EXPECT_EQ(stimulus(kEventKindMerged, 0, 1, 2), (Ids{def(8), def(17)}));
  EXPECT_EQ(stimulus(kEventKindMerged, 0, 1, 1), (Ids{def(8)}));  // oid == oid2
  EXPECT_EQ(stimulus(kEventKindSplit, 0, 1, 2), (Ids{def(8)}));

  world.setTime(10 * 90000);
  world.addObject(3)->loitering(1);
  EXPECT_EQ(stimulus(kEventKindAppeared, 0, 3), (Ids{def(9), def(19)}));
  world.setTime(11 * 90000);
  EXPECT_EQ(stimulus(kEventKindEnteredField, 2, 3), (Ids{def(18)}));  // appeared 1 s before
  world.setTime(20 * 90000);
  world.addObject(4);
  EXPECT_EQ(stimulus(kEventKindEnteredField, 2, 4), (Ids{def(12)}));  // no appearance within 2 s

  world.setObjectsOnScreen(0);
  EXPECT_EQ(stimulus(kEventKindDisappeared, 0, 1), (Ids{def(9), def(20)}));
  world.setObjectsOnScreen(2);
  world.setCounterValue(1, 0);  // Counter #1 + 1 != 2 - 1 is false
  EXPECT_EQ(stimulus(kEventKindDisappeared, 0, 1), (Ids{def(9), def(20)}));  // ObjectResolution has a value
  world.removeObject(1);
  EXPECT_EQ(stimulus(kEventKindDisappeared, 0, 1), (Ids{def(9)}));  // no object: no attributes
}

TEST_F(RuleEngineCreate, StatesRaiseTheirChangeEvents) {
  ASSERT_EQ(compile(kAllKinds), 1) << errors;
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
  world.object(1)->loitering(1);
  world.beginFrame(5 * 90000);
  EXPECT_EQ(stateStep(), Ids{});  // object state 1 cleared: nobody listens on clear
  EXPECT_FALSE(world.getObjectState(world.findObject(1), 1));
}

TEST_F(RuleEngineCreate, CounterExpressionsAreWritten) {
  ASSERT_EQ(compile(kAllKinds), 1) << errors;
  world.addObject(1)->inside(1);
  world.addObject(2)->inside(1);
  world.setCounterValue(1, 4);
  engine.UpdateCounters();
  EXPECT_EQ(world.getCounterValue(2), 6u);
}

}  // namespace
