// Whole task scripts compiled by the rule engine and driven through ProcessEvent over a scripted
// world state: field entries, line crossings, before windows, states and counters.
#include <gtest/gtest.h>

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

// A compiled engine over a fake world state, stepped frame by frame as the live pipeline does:
// detector events during the frame, then the state step, then the world state's queued events.
class Script : public ::testing::Test {
 protected:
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

  FakeGeometryComponent world;
  C_RuleEngine engine;
  RecordingSink listener;
  char errors[256] = {};
  std::string script;
};

TEST_F(Script, ObjectsEnteringAField) {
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

TEST_F(Script, CrossingALineByPersonsOnly) {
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

TEST_F(Script, LeavingWithinTenSecondsOfEntering) {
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

TEST_F(Script, ObjectStatesAndTheirChangeEvents) {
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

TEST_F(Script, SimpleStatesFromCountsOfObjects) {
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

TEST_F(Script, CountersOfEventsAndOfExpressions) {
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

TEST_F(Script, RefusedScriptsAndTheirMessages) {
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
TEST_F(Script, FailedFirstPassIsRefusedWithoutAnErrorBuffer) {
  C_RuleEngine engine2;
  EXPECT_EQ(engine2.Create("external Event #1 := EnteredField #3;\n", 0, nullptr, 0, &world), 0);
  EXPECT_EQ(engine2.GetRuleCount(), 0u);
  EXPECT_FALSE(engine2.IsBuilt());
}

// Without the world state's geometry component nothing can be compiled; the error buffer then
// holds a terminated empty text, whatever it held before.
TEST_F(Script, MissingGeometryComponentIsRefused) {
  C_VCDTraceCapture trace;
  C_RuleEngine engine2;
  std::memset(errors, 'x', sizeof errors);
  EXPECT_EQ(engine2.Create("external Event #1 := Appeared;\n", 0, errors, sizeof errors, nullptr), 0);
  EXPECT_TRUE(trace.contains("geometry component is not defined"));
  EXPECT_STREQ(errors, "");
}

// An engine compiles one script; a second Create is refused and leaves the first running.
TEST_F(Script, SecondCreateIsRefused) {
  ASSERT_EQ(compile("external Event #1 := Appeared;\n"), 1) << errors;
  EXPECT_EQ(engine.Create("external Event #2 := Disappeared;\n", 0, errors, sizeof errors, &world), 0);
  frame(1);
  world.addObject(1);
  send(kEventKindAppeared, 0, 1);
  EXPECT_EQ(fired(), std::vector<std::uint32_t>{kDefinition(1)});
}

// A geometry component that refuses the script's geometry makes the compilation fail whole.
TEST_F(Script, RefusedGeometryFailsTheCompilation) {
  world.refuseBlocks();
  EXPECT_EQ(compile(std::string(kGeometry) + "external Event #1 := EnteredField #1;\n"), 0);
  EXPECT_EQ(engine.GetRuleCount(), 0u);
  EXPECT_FALSE(world.zamTypesSet());
}

// Memory running out at any step of a compilation refuses the script and leaks nothing.
TEST_F(Script, AllocationFailuresRefuseTheScriptWithoutLeaks) {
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
TEST_F(Script, RetryAfterAFailedCreateLeaksNothing) {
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

TEST_F(Script, EmptyScriptAndScriptWithoutEvents) {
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

TEST_F(Script, EventsAreProcessedWithoutAllocation) {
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

}  // namespace
