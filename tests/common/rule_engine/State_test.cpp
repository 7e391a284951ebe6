// States and counter states: per-frame evaluation into the world state.
#include <gtest/gtest.h>

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/CondNode.h"
#include "common/rule_engine/NumNode.h"
#include "common/rule_engine/State.h"
#include "support/VCDTraceCapture.h"
#include "fake_geometry_component.h"
#include "rule_fixtures.h"

namespace {

using namespace ryl_test;

// Runs states and counter states against a fake world, one frame per call, and checks what they
// leave there. Each test builds its expression tree by hand and passes plain pointers, so the
// nodes must outlive the state that uses them. Update evaluates the condition and writes the
// result to the world, which queues an event only when the stored value changes; ProcessCounter
// does the same for numbers, without events being checked.
TEST(State, SimpleStateWritesItsValueAndTheWorldRaisesChangesOnce) {
  FakeGeometryComponent world;
  ScriptedCondition condition(true);
  C_StateSimple state(makeEventId(129, 3), &condition);
  state.Update(&world);
  state.Update(&world);
  EXPECT_TRUE(world.getSimpleState(3));
  EXPECT_EQ(state.GetValue(), 1u);
  EXPECT_EQ(condition.lastFirst, nullptr);
  condition.answer = false;
  state.Update(&world);
  // The first Update sets the state, the second changes nothing and the third clears it, so three
  // calls leave two events.
  ASSERT_EQ(world.pendingEvents().size(), 2u);  // set, then cleared
  // The id carries the type above bit 16 and the number below: 129 is 0x81, so type 129 with
  // number 3 gives 0x810003.
  EXPECT_EQ(world.pendingEvents()[0].id, 0x810003u);
  EXPECT_FALSE(world.getSimpleState(3));
  // A state without a condition can still be updated and reads as false.
  C_StateSimple missing(makeEventId(129, 4), nullptr);
  missing.Update(&world);
  EXPECT_FALSE(world.getSimpleState(4));
  missing.Update(nullptr);  // no world state: nothing to write
}

TEST(State, ObjectStateIsEvaluatedPerObjectWithItsId) {
  FakeGeometryComponent world;
  world.defineArea(1);
  world.addObject(10)->inside(1);
  world.addObject(11);
  world.addObject(12)->inside(1);
  // This node supplies the id of the object under evaluation, which tells the area test whose
  // position to look up.
  C_EventAttributeNode oid(kEventSelectFirst, kEventAttributeOid);
  C_InsideArea inside(1, &world, &oid);
  C_StateObject state(makeEventId(128, 2), &inside);
  state.Update(&world);
  EXPECT_TRUE(world.getObjectState(world.findObject(10), 2));
  EXPECT_FALSE(world.getObjectState(world.findObject(11), 2));
  EXPECT_TRUE(world.getObjectState(world.findObject(12), 2));
  // Object 11 was clear and stays clear, so it queues nothing.
  ASSERT_EQ(world.pendingEvents().size(), 2u);
  EXPECT_EQ(world.pendingEvents()[0].id, 0x800002u);
  EXPECT_EQ(world.pendingEvents()[0].objectId, 10u);
  EXPECT_EQ(world.pendingEvents()[1].objectId, 12u);
  world.object(10)->inside(1, false);
  state.Update(&world);
  EXPECT_FALSE(world.getObjectState(world.findObject(10), 2));
  // The third event is the clearing of object 10; object 12 is still inside and adds none.
  EXPECT_EQ(world.pendingEvents().size(), 3u);
}

TEST(State, ClassRecordsOfTheStateFamily) {
  C_StateObjectExternal objectExternal(1, nullptr);
  C_StateSimpleExternal simpleExternal(2, nullptr);
  C_StateSimple simple(3, nullptr);
  EXPECT_TRUE(objectExternal.isKindOf(&C_StateObjectExternal::s_class));
  EXPECT_TRUE(objectExternal.isKindOf(&C_StateObject::s_class));
  EXPECT_TRUE(objectExternal.isKindOf(&C_State::s_class));
  // Kinship runs only from a class up to its bases: neither a sibling family nor, below, a derived
  // class matches.
  EXPECT_FALSE(objectExternal.isKindOf(&C_StateSimple::s_class));
  EXPECT_TRUE(simpleExternal.isKindOf(&C_StateSimple::s_class));
  EXPECT_FALSE(simple.isKindOf(&C_StateSimpleExternal::s_class));
  EXPECT_STREQ(simpleExternal.className()->name, "C_StateSimpleExternal");
  EXPECT_EQ(simple.GetNumber(), 3u);
}

TEST(State, WritesUnsignedResultsAndZeroOtherwise) {
  FakeGeometryComponent world;
  C_VCDTraceCapture trace;
  ScriptedNumber number(kNumberUnsigned, 17);
  C_CounterState counter(5, &number);
  counter.ProcessCounter(&world);
  EXPECT_EQ(world.getCounterValue(5), 17u);
  EXPECT_EQ(counter.GetValue(), 17u);
  // The counter holds a pointer to this object, so assigning in place changes what the next call
  // evaluates.
  number = ScriptedNumber::Float(3.0f);
  counter.ProcessCounter(&world);
  // The float 3.0 is not converted to 3: the counter gets 0 and the trace names its number.
  EXPECT_EQ(world.getCounterValue(5), 0u);
  EXPECT_TRUE(trace.contains("ERROR C_CounterExpr::ProcessCounter 5\n"));
  number = ScriptedNumber(kNumberUnsigned, 9, true);
  // The counter already holds 0 from the step before; setting it to 4 makes the 0 below proof of a
  // write.
  world.setCounterValue(5, 4);
  counter.ProcessCounter(&world);
  EXPECT_EQ(world.getCounterValue(5), 0u);
}

TEST(State, SumOfTwoCounters) {
  FakeGeometryComponent world;
  world.setCounterValue(1, 3);
  world.setCounterValue(2, 4);
  C_CounterExpr first(1, &world), second(2, &world);
  C_AddNumExprNode sum(&first, &second);
  C_CounterState counter(3, &sum);
  counter.ProcessCounter(&world);
  EXPECT_EQ(world.getCounterValue(3), 7u);
}

}  // namespace
