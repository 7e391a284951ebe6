// Condition trees: the object conditions against a scripted world state, the bound conversions
// of "within" and its angle ranges, comparisons, logical nodes, and the detector, state,
// counter and video-error conditions.
#include <gtest/gtest.h>

#include <bit>

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/CondNode.h"
#include "common/rule_engine/NumNode.h"
#include "common/util/VCDAlloc.h"
#include "fake_geometry_component.h"
#include "rule_fixtures.h"
#include "support/VCDTraceCapture.h"

namespace {

using namespace ryl_test;

// Evaluates condition nodes one at a time against scripted data. Conditions on objects take the
// object from the event and look it up in the fixture's world, while detector, state and counter
// conditions ask a fake geometry component and need no event. Range and comparison nodes work on
// number nodes, which supply a value, its kind and an error flag. Missing worlds, objects or
// values are expected to end in false or in that error flag. Float values travel as their bit
// patterns in 32-bit integers, hence the bit casts.
float asFloat(std::uint32_t bits) { return std::bit_cast<float>(bits); }

class CondNode : public ::testing::Test, public ObjectWorld {};

TEST_F(CondNode, AnswerForTheObjectOfTheEvent) {
  EXPECT_TRUE(C_InsideArea(2, &world, &oid).Evaluate(&event, nullptr));
  EXPECT_FALSE(C_InsideArea(3, &world, &oid).Evaluate(&event, nullptr));
  EXPECT_TRUE(C_Loitering(3, &world, &oid).Evaluate(&event, nullptr));
  EXPECT_TRUE(C_SimilarToColor(4, &world, &oid).Evaluate(&event, nullptr));
  EXPECT_TRUE(C_ObjectStateExpr(5, &world, &oid).Evaluate(&event, nullptr));
  EXPECT_FALSE(C_ObjectStateExpr(4, &world, &oid).Evaluate(&event, nullptr));
  // The first argument is a mask of class bits. The object's bit is 4, so 4 | 1 matches and 1
  // alone does not.
  EXPECT_TRUE(C_HasClassExpr(4 | 1, &world, &oid).Evaluate(&event, nullptr));
  EXPECT_FALSE(C_HasClassExpr(1, &world, &oid).Evaluate(&event, nullptr));
  EXPECT_TRUE(C_HadClassExpr(4, &world, &oid).Evaluate(&event, nullptr));
}

TEST_F(CondNode, FalseWithoutObjectComponentOrObjectEvent) {
  // The event is of a suitable kind, but the world has no object 99, so the lookup finds nothing.
  C_EventZAM unknown = world.objectEvent(kEventKindEnteredField, 2, 99);
  EXPECT_FALSE(C_InsideArea(2, &world, &oid).Evaluate(&unknown, nullptr));
  EXPECT_FALSE(C_InsideArea(2, nullptr, &oid).Evaluate(&event, nullptr));
  // This event has the same id as the one that succeeded but is a plain C_Event that names no
  // object. The id alone must not be enough.
  C_Event plain(event.id, 0, 0);
  EXPECT_FALSE(C_InsideArea(2, &world, &oid).Evaluate(&plain, nullptr));
  EXPECT_FALSE(C_InsideArea(2, &world, &oid).Evaluate(nullptr, nullptr));
  EXPECT_FALSE(C_InsideArea(2, &world, nullptr).Evaluate(&event, nullptr));
}

TEST_F(CondNode, HasAttributeCodes) {
  FakeObject* o = world.object(17);
  const struct {
    std::uint32_t code;
    bool expected;
  } before[] = {{kHasDirection, false}, {kHasVelocity, false}, {kHasAspectRatio, true},
                {kHasObjectSize, true}, {kHasColor, false},    {kHasFace, false},
                {kHadFace, false},      {7, false}};
  for (const auto& c : before) EXPECT_EQ(C_HasAttributeExpr(c.code, &world, &oid).Evaluate(&event, nullptr), c.expected) << c.code;
  // Direction and velocity were false for the resting object and become true only after it has
  // moved, so this must come before the second pass.
  o->move(90, 2);
  o->hasColour = true;
  o->faceWidth = 20;
  o->maxFaceWidth = 24;
  for (std::uint32_t code : {kHasDirection, kHasVelocity, kHasColor, kHasFace, kHadFace})
    EXPECT_TRUE(C_HasAttributeExpr(code, &world, &oid).Evaluate(&event, nullptr)) << code;
}

TEST_F(CondNode, ConstructionAsksForFacesAndClasses) {
  C_HasAttributeExpr direction(kHasDirection, &world, &oid);
  // No Evaluate runs in this test, so the requests come from the constructors. A direction
  // condition asks for nothing, and each of the two face conditions adds one request.
  EXPECT_EQ(world.facesRequested(), 0);
  C_HasAttributeExpr face(kHasFace, &world, &oid);
  C_HasAttributeExpr hadFace(kHadFace, &world, &oid);
  EXPECT_EQ(world.facesRequested(), 2);
  C_HasClassExpr has(1, &world, &oid);
  C_HadClassExpr had(1, &world, &oid);
  EXPECT_EQ(world.classesRequested(), 2);
}

TEST_F(CondNode, UnclassifiedObjectMatchesOnlyTheEmptyClassMask) {
  world.object(17)->classBit = 0;
  // Neither an overlap test nor a subset test gives both answers: 0 & 0 finds no overlap although
  // mask 0 must match, and 0 is a subset of 0xFF although that mask must fail.
  EXPECT_TRUE(C_HasClassExpr(0, &world, &oid).Evaluate(&event, nullptr));
  EXPECT_FALSE(C_HasClassExpr(0xFF, &world, &oid).Evaluate(&event, nullptr));
}

TEST_F(CondNode, AngleRangesAreMovedIntoOneTurn) {
  ScriptedNumber direction(kNumberAngle, 0);
  C_WithinNode within(&direction, T_ParserRange{signedNumber(-10), unsignedNumber(10)});
  // The lower bound -10 moves up one turn to 350, and the upper bound 10 moves with it to 370, so
  // the range stays ascending.
  EXPECT_FLOAT_EQ(asFloat(within.GetRange().lower.value), 350.0f);
  EXPECT_FLOAT_EQ(asFloat(within.GetRange().upper.value), 370.0f);
  // An angle also counts one turn higher: 5 lies in the range as 365, while 20 would be 380 and
  // 349 would be 709, both outside. The bounds themselves belong to the range, 350 directly and 10
  // as 370.
  const struct {
    float angle;
    bool inside;
  } cases[] = {{5, true}, {355, true}, {350, true}, {10, true}, {20, false}, {349, false}, {-5, true}};
  for (const auto& c : cases) {
    // The node holds a pointer to this number, so assigning a new value changes what it tests
    // without building it again.
    direction = ScriptedNumber(kNumberAngle, std::bit_cast<std::uint32_t>(c.angle));
    // A fresh capture for each angle keeps a message from an earlier case from satisfying the
    // check below.
    C_VCDTraceCapture trace;
    EXPECT_EQ(within.Evaluate(nullptr, nullptr), c.inside) << c.angle;
    // An angle outside one turn is traced, and still tested.
    EXPECT_EQ(trace.contains("WithinNode\t: GetAngle out\tof\trange!"), c.angle < 0 || c.angle > 360) << c.angle;
  }
}

TEST_F(CondNode, UnsignedFloatAndOtherKinds) {
  ScriptedNumber count(kNumberUnsigned, 3);
  C_WithinNode range(&count, T_ParserRange{unsignedNumber(2), openUpper()});
  EXPECT_TRUE(range.Evaluate(nullptr, nullptr));
  count = ScriptedNumber(kNumberUnsigned, 1);
  EXPECT_FALSE(range.Evaluate(nullptr, nullptr));

  ScriptedNumber speed = ScriptedNumber::Float(5.5f);
  // The integer bound 2 has to be converted to 2.0 before it is compared with a float operand. The
  // upper bound 5.5 equals the operand and is still inside.
  C_WithinNode speedRange(&speed, T_ParserRange{unsignedNumber(2), floatNumber(5.5f)});
  EXPECT_TRUE(speedRange.Evaluate(nullptr, nullptr));
  C_WithinNode open(&speed, T_ParserRange{openLower(), openUpper()});
  EXPECT_TRUE(open.Evaluate(nullptr, nullptr));

  ScriptedNumber negative(kNumberNegative, static_cast<std::uint32_t>(-2));
  C_WithinNode signedRange(&negative, T_ParserRange{signedNumber(-5), unsignedNumber(5)});
  EXPECT_FALSE(signedRange.Evaluate(nullptr, nullptr));  // signed operands are never within
  // The third argument marks the number as failed. Even a range open at both ends must then answer
  // false.
  ScriptedNumber broken(kNumberUnsigned, 3, true);
  C_WithinNode errorRange(&broken, T_ParserRange{openLower(), openUpper()});
  EXPECT_FALSE(errorRange.Evaluate(nullptr, nullptr));
}

TEST_F(CondNode, EqualAndUnequal) {
  ScriptedNumber three(kNumberUnsigned, 3), threeF = ScriptedNumber::Float(3.0f);
  // -16777216 reads as 4278190080 (0xFF000000), which a float holds exactly.
  ScriptedNumber minusOne(kNumberNegative, 0xFF000000u), big = ScriptedNumber::Float(4278190080.0f);
  ScriptedNumber broken(kNumberUnsigned, 3, true);
  struct Case {
    C_NumNode* left;
    C_NumNode* right;
    bool equal, unequal;
  };
  const Case cases[] = {
      {&three, &three, true, false},
      {&three, &threeF, true, false},  // as doubles
      {&minusOne, &big, true, false},  // a negative value reads as value + 2^32
      {&threeF, &big, false, true},
      {&broken, &three, false, false},  // no value: false both ways
      {&three, &broken, false, false},
  };
  for (const Case& c : cases) {
    C_EqualCondNode eq(c.left, c.right);
    C_UnequalCondNode ne(c.left, c.right);
    EXPECT_EQ(eq.Evaluate(nullptr, nullptr), c.equal);
    EXPECT_EQ(ne.Evaluate(nullptr, nullptr), c.unequal);
  }
}

TEST_F(CondNode, ShortCircuitAndNegation) {
  ScriptedCondition yes(true), no(false);
  C_OrCondNode orNode(&yes, &no);
  EXPECT_TRUE(orNode.Evaluate(nullptr, nullptr));
  // The left operand already decided the result, so the right one was not evaluated.
  EXPECT_EQ(no.calls, 0);
  C_AndCondNode andNode(&no, &yes);
  EXPECT_FALSE(andNode.Evaluate(nullptr, nullptr));
  // This one call comes from the OR above; the AND stopped at its false left operand.
  EXPECT_EQ(yes.calls, 1);
  C_OrCondNode orBoth(&no, &yes);
  EXPECT_TRUE(orBoth.Evaluate(nullptr, nullptr));
  C_NotCondNode notNode(&no);
  EXPECT_TRUE(notNode.Evaluate(nullptr, nullptr));
  // A missing operand must not be treated as a false one, because the negation would then be true.
  C_NotCondNode notMissing(nullptr);
  EXPECT_FALSE(notMissing.Evaluate(nullptr, nullptr));
  EXPECT_TRUE(C_BoolCondNode(1).Evaluate(nullptr, nullptr));
  EXPECT_FALSE(C_ConstantExpr(0).Evaluate(nullptr, nullptr));
}

TEST_F(CondNode, DetectorsStatesCountersAndVideoErrors) {
  FakeGeometryComponent detectors;
  detectors.setFlow(1, true);
  detectors.setMotion(2, true);
  detectors.setCrowd(3, true, 4);
  detectors.setVideoError(7, true);
  detectors.setSimpleState(5, true);
  detectors.setCounterValue(6, 41);
  detectors.defineArea(8);
  // Objects 1 and 2 are inside area 8 and object 3 is not, which gives 2 in the area and 3 on
  // screen.
  detectors.addObject(1)->inside(8);
  detectors.addObject(2)->inside(8);
  detectors.addObject(3);

  EXPECT_TRUE(C_DetectedFlow(1, &detectors).Evaluate(nullptr, nullptr));
  // Id 2 was set for motion only, so the flow condition must not pick it up.
  EXPECT_FALSE(C_DetectedFlow(2, &detectors).Evaluate(nullptr, nullptr));
  EXPECT_TRUE(C_DetectedMotion(2, &detectors).Evaluate(nullptr, nullptr));
  EXPECT_TRUE(C_EstimatedCrowdDensity(3, &detectors).Evaluate(nullptr, nullptr));
  EXPECT_TRUE(C_TamperState(7, &detectors).Evaluate(nullptr, nullptr));
  EXPECT_FALSE(C_TamperState(7, nullptr).Evaluate(nullptr, nullptr));
  EXPECT_TRUE(C_SimpleStateExpr(5, &detectors).Evaluate(nullptr, nullptr));
  EXPECT_FALSE(C_SimpleStateExpr(5, nullptr).Evaluate(nullptr, nullptr));

  C_ObjectsInArea inField(8, &detectors);
  C_CounterExpr counter(6, &detectors);
  C_ObjectsOnScreen onScreen(&detectors);
  // Without a world there is no value to read, and the node shows this through HasError instead of
  // passing off 0 as a count.
  C_CounterExpr noWorld(6, nullptr);
  for (C_NumNode* n : {static_cast<C_NumNode*>(&inField), static_cast<C_NumNode*>(&counter),
                       static_cast<C_NumNode*>(&onScreen), static_cast<C_NumNode*>(&noWorld)})
    n->Evaluate(nullptr, nullptr);
  EXPECT_EQ(inField.GetValue(), 2u);
  EXPECT_EQ(counter.GetValue(), 41u);
  EXPECT_EQ(onScreen.GetValue(), 3u);
  EXPECT_EQ(inField.GetKind(), kNumberUnsigned);
  EXPECT_TRUE(noWorld.HasError());
}

}  // namespace
