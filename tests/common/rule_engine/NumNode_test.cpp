// Number trees: conversions of bounds to an operand's kind, sums and differences by operand
// kind, event attributes and the attribute values of an event's object.
#include <gtest/gtest.h>

#include <iterator>

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/NumNode.h"
#include "common/util/VCDAlloc.h"
#include "fake_geometry_component.h"
#include "rule_fixtures.h"
#include "support/VCDTraceCapture.h"

namespace {

using namespace ryl_test;

// GoogleTest builds a new fixture object for each test, so changes one test makes to the
// ObjectWorld base do not reach the next.
class NumNode : public ::testing::Test, public ObjectWorld {};

TEST_F(NumNode, ConvertsBoundsToTheOperandKind) {
  struct Case {
    T_ParserNumber from;
    std::uint32_t target;
    std::uint32_t expected;
  };
  // Fractions are cut towards zero, not rounded down: -7.9 becomes -7, stored as 0xFFFFFFF9. An
  // open bound becomes the extreme of the target kind, such as 0x7FFFFFFF for an open upper bound
  // as kNumberNegative. A float too large for the signed kind, 3e9, gives 0x80000000. Float and
  // angle share one representation, so 2.5 keeps its bits between them.
  const Case cases[] = {
      {floatNumber(7.9f), kNumberUnsigned, 7},
      {floatNumber(-1.5f), kNumberUnsigned, 0xFFFFFFFFu},  // -1 in 64 bits, low word
      {openUpper(), kNumberUnsigned, 0xFFFFFFFFu},
      {openLower(), kNumberUnsigned, 0},
      {unsignedNumber(12), kNumberUnsigned, 12},
      {signedNumber(-3), kNumberUnsigned, 0xFFFFFFFDu},
      {floatNumber(-7.9f), kNumberNegative, 0xFFFFFFF9u},
      {floatNumber(3e9f), kNumberNegative, 0x80000000u},
      {openUpper(), kNumberNegative, 0x7FFFFFFFu},
      {openLower(), kNumberNegative, 0x80000000u},
      {unsignedNumber(5), kNumberFloat, std::bit_cast<std::uint32_t>(5.0f)},
      {signedNumber(-10), kNumberAngle, std::bit_cast<std::uint32_t>(-10.0f)},
      {openUpper(), kNumberFloat, std::bit_cast<std::uint32_t>(3.4028235e38f)},
      {openLower(), kNumberFloat, std::bit_cast<std::uint32_t>(-3.4028235e38f)},
      {floatNumber(2.5f), kNumberAngle, std::bit_cast<std::uint32_t>(2.5f)},
  };
  for (const Case& c : cases) {
    // castNumber changes its argument in place, so a copy is converted and c.from still holds the
    // source kind for the failure message.
    T_ParserNumber n = c.from;
    castNumber(n, c.target);
    EXPECT_EQ(n.kind, c.target);
    EXPECT_EQ(n.value, c.expected) << "from kind " << c.from.kind << " to " << c.target;
  }
  T_ParserNumber odd = unsignedNumber(9);
  castNumber(odd, 7);  // unknown target: only the kind changes
  EXPECT_EQ(odd.kind, 7u);
  EXPECT_EQ(odd.value, 9u);
}

// Two float-like operands give a float result, even when one is an angle. If either operand is
// unsigned, the result is unsigned and the float is cut before the arithmetic: 9 - 2.9 is 9 - 2 =
// 7, where cutting afterwards would give 6. Unsigned differences stop at zero, so 2 - 3 gives 0.
TEST_F(NumNode, AddAndSubtractByOperandKinds) {
  struct Case {
    ScriptedNumber left, right;
    bool subtract;
    std::uint32_t kind;
    float result;
  };
  const Case cases[] = {
      {ScriptedNumber(kNumberUnsigned, 2), ScriptedNumber(kNumberUnsigned, 3), false, kNumberUnsigned, 5},
      {ScriptedNumber(kNumberUnsigned, 2), ScriptedNumber(kNumberUnsigned, 3), true, kNumberUnsigned, 0},
      {ScriptedNumber(kNumberUnsigned, 7), ScriptedNumber(kNumberUnsigned, 3), true, kNumberUnsigned, 4},
      {ScriptedNumber::Float(1.5f), ScriptedNumber::Float(4.0f), true, kNumberFloat, -2.5f},
      {ScriptedNumber::Float(1.5f), ScriptedNumber(kNumberAngle, std::bit_cast<std::uint32_t>(2.0f)), false,
       kNumberFloat, 3.5f},
      {ScriptedNumber::Float(7.9f), ScriptedNumber(kNumberUnsigned, 2), false, kNumberUnsigned, 9},
      {ScriptedNumber::Float(7.9f), ScriptedNumber(kNumberUnsigned, 2), true, kNumberUnsigned, 5},
      {ScriptedNumber(kNumberUnsigned, 2), ScriptedNumber::Float(7.9f), true, kNumberUnsigned, 0},
      {ScriptedNumber(kNumberUnsigned, 9), ScriptedNumber::Float(2.9f), true, kNumberUnsigned, 7},
  };
  for (const Case& c : cases) {
    // The table is const, while the nodes take plain pointers to their operands. These copies are
    // declared before the nodes and so outlive them.
    ScriptedNumber l = c.left, r = c.right;
    C_AddNumExprNode add(&l, &r);
    C_SubtractNumExprNode sub(&l, &r);
    C_NumNode& node = c.subtract ? static_cast<C_NumNode&>(sub) : static_cast<C_NumNode&>(add);
    EXPECT_EQ(node.GetKind(), c.kind);  // known from the operands' kinds at construction
    node.Evaluate(nullptr, nullptr);
    EXPECT_FALSE(node.HasError());
    ASSERT_EQ(node.GetKind(), c.kind);
    // GetFloat and GetValue read different representations, so the kind decides which one is
    // compared. The expected value is stored as a float in both cases, which holds these small
    // integers exactly.
    if (c.kind == kNumberFloat) {
      EXPECT_FLOAT_EQ(node.GetFloat(), c.result);
    } else {
      EXPECT_EQ(node.GetValue(), static_cast<std::uint32_t>(c.result));
    }
  }
  // Integer sums wrap in 32 bits.
  ScriptedNumber big(kNumberUnsigned, 0xFFFFFFFFu), one(kNumberUnsigned, 1);
  // 0xFFFFFFFF + 1 gives 0 without setting the error, unlike a difference, which is held at zero
  // instead of wrapping.
  C_AddNumExprNode wrap(&big, &one);
  wrap.Evaluate(nullptr, nullptr);
  EXPECT_FALSE(wrap.HasError());
  EXPECT_EQ(wrap.GetValue(), 0u);
}

TEST_F(NumNode, SumsAndDifferencesCarryTheirOperandsErrors) {
  // Round 0 fails the left operand, round 1 the right and round 2 both. The values 7 and 3 are
  // harmless for either operation, so an error can only come from an operand.
  for (int failing = 0; failing < 3; ++failing) {
    ScriptedNumber l(kNumberUnsigned, 7, failing == 0 || failing == 2);
    ScriptedNumber r(kNumberUnsigned, 3, failing == 1 || failing == 2);
    C_AddNumExprNode add(&l, &r);
    C_SubtractNumExprNode sub(&l, &r);
    add.Evaluate(nullptr, nullptr);
    sub.Evaluate(nullptr, nullptr);
    EXPECT_TRUE(add.HasError()) << failing;
    EXPECT_TRUE(sub.HasError()) << failing;
  }
}

// Object id and value are set to different numbers on each event, so reading the wrong event or
// the wrong attribute shows up as a wrong result.
TEST_F(NumNode, ReadsOidOrOid2OfTheSelectedEvent) {
  C_EventZAM a(1, 0, 0), b(2, 0, 0);
  a.setObjectId(10);
  a.setValue(11);
  b.setObjectId(20);
  C_EventAttributeNode first(kEventSelectFirst, kEventAttributeOid);
  C_EventAttributeNode second(kEventSelectSecond, kEventAttributeOid);
  C_EventAttributeNode firstOid2(kEventSelectFirst, kEventAttributeOid2);
  EXPECT_EQ(first.GetKind(), kNumberObjectId);
  first.Evaluate(&a, &b);
  second.Evaluate(&a, &b);
  firstOid2.Evaluate(&a, &b);
  EXPECT_EQ(first.GetValue(), 10u);
  EXPECT_EQ(second.GetValue(), 20u);
  EXPECT_EQ(firstOid2.GetValue(), 11u);
  // The same node succeeded just before, so the error state must follow the latest evaluation and
  // not the first one.
  second.Evaluate(&a, nullptr);
  EXPECT_TRUE(second.HasError());
  // A plain C_Event has no object id to read, so the node must report an error instead of treating
  // it as a C_EventZAM.
  C_Event plain(1, 0, 0);
  first.Evaluate(&plain, nullptr);
  EXPECT_TRUE(first.HasError());

  C_VCDTraceCapture trace;
  // The constructor reports both bad arguments, so the first message does not end its checks. The
  // trace capture has to exist before this line because the messages are written during
  // construction.
  C_EventAttributeNode bad(3, 2);
  EXPECT_TRUE(trace.contains("Error C_EventAttribute: reference is not defined\n"));
  EXPECT_TRUE(trace.contains("Error C_EventAttribute: attribute is not defined\n"));
}

// Each attribute code reads its own world-state value, gated by its own test: direction and
// velocity need motion, aspect ratio a trajectory, face widths a (past) face, certainty a class;
// object size and resolution always have a value for an existing object.
TEST_F(NumNode, AttributeValuesAndTheirAbsence) {
  // The nodes read the world while they evaluate, so changes made through this pointer, here and
  // further down, are visible to them without any further call.
  FakeObject* o = world.object(17);
  o->move(123.0f, 4.5f);
  o->aspectRatio = 2.0f;
  o->objectSize = 0.0f;  // no metric size, yet the size is a value
  o->faceWidth = 20;
  o->maxFaceWidth = 24;
  o->certainty = 80.0f;
  // alwaysThere marks the two codes that must keep a value after the tests' conditions are taken
  // away. The size of 0.0 in the first round shows that zero alone does not mean a value is
  // absent.
  const struct {
    std::uint32_t code;
    std::uint32_t kind;
    float value;
    bool alwaysThere;
  } cases[] = {
      {kAttributeDirection, kNumberAngle, 123.0f, false},    {kAttributeVelocity, kNumberFloat, 4.5f, false},
      {kAttributeAspectRatio, kNumberFloat, 2.0f, false},    {kAttributeObjectSize, kNumberFloat, 0.0f, true},
      {kAttributeFaceWidth, kNumberFloat, 20.0f, false},     {kAttributeMaxFaceWidth, kNumberFloat, 24.0f, false},
      {kAttributeObjectResolution, kNumberFloat, 41.0f * 21.0f, true},
      {kAttributeCertainty, kNumberFloat, 80.0f, false},
  };
  for (const auto& c : cases) {
    C_AttributeNode node(c.code, &world, &oid);
    EXPECT_EQ(node.GetKind(), c.kind) << c.code;
    node.Evaluate(&event, nullptr);
    ASSERT_FALSE(node.HasError()) << c.code;
    EXPECT_FLOAT_EQ(node.GetFloat(), c.value) << c.code;
  }
  // Take away what each test needs.
  o->moving = false;
  // Six of the eight codes lose their value here. Certainty goes because classBit is cleared,
  // although the object's certainty field still holds 80.
  o->hasAspect = false;
  o->faceWidth = 0;
  o->maxFaceWidth = 0;
  o->classBit = 0;
  for (const auto& c : cases) {
    C_AttributeNode node(c.code, &world, &oid);
    node.Evaluate(&event, nullptr);
    EXPECT_EQ(node.HasError(), !c.alwaysThere) << c.code;
  }
  // An unknown code never has a value; nor has any attribute of a missing object.
  C_AttributeNode unknown(4, &world, &oid);
  EXPECT_EQ(unknown.GetKind(), 0u);
  unknown.Evaluate(&event, nullptr);
  EXPECT_TRUE(unknown.HasError());
  C_AttributeNode size(kAttributeObjectSize, &world, &oid);
  // Object 5 was never set up in this world. Size is used because it does not depend on the
  // object's state, so the error can only come from the missing object.
  C_EventZAM other = world.objectEvent(kEventKindEnteredField, 2, 5);
  size.Evaluate(&other, nullptr);
  EXPECT_TRUE(size.HasError());
}

}  // namespace
