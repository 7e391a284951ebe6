// Condition and number trees: evaluation against events and a scripted world state, the
// bound conversions of "within", the bump allocator that holds the nodes, tuple information.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <cstring>

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/CondNode.h"
#include "common/rule_engine/EventTupleInfo.h"
#include "common/rule_engine/MMgrBase.h"
#include "common/rule_engine/NumNode.h"
#include "support/VCDAllocSpy.h"
#include "support/VCDTraceCapture.h"
#include "fake_geometry_component.h"
#include "rule_fixtures.h"

namespace {

using namespace ryl_test;

// Number nodes and range bounds keep their value as a raw 32-bit word whatever the kind, so a
// float or angle bound has to be read back from its bits.
float asFloat(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// The memory takes one block up front and hands out pieces of it until it is full. Place answers
// null both before the block exists and once no room is left, so callers have to test its result.
TEST(MMgrBase, PlacesNodesUntilTheBlockIsFull) {
  // The spy stands outside the inner scope, so that the memory is destroyed before the spy is
  // asked whether a block is still live.
  C_VCDAllocSpy spy;
  {
    // Room for exactly two nodes, so the third Place must fail and any extra padding between nodes
    // would make the second one fail.
    const std::uint32_t two = 2 * C_MMgrBase::PlacementSize<C_ConstantExpr>();
    C_MMgrBase memory(two);
    EXPECT_EQ(memory.Place<C_ConstantExpr>(1u), nullptr);  // no block before Allocate
    ASSERT_EQ(memory.Allocate(), 1);
    // One block of exactly the capacity, tracked under the condition memory's own name.
    ASSERT_EQ(spy.calls().size(), 1u);
    EXPECT_EQ(spy.calls()[0].file, "evtmgr_MMgrBase");
    EXPECT_EQ(spy.calls()[0].size, two);
    C_ConstantExpr* a = memory.Place<C_ConstantExpr>(1u);
    C_ConstantExpr* b = memory.Place<C_ConstantExpr>(0u);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(static_cast<void*>(a), static_cast<void*>(b));
    EXPECT_EQ(memory.GetUsed(), two);
    EXPECT_EQ(memory.Place<C_ConstantExpr>(1u), nullptr);
    // Evaluating both nodes after the refused third Place shows that each kept its own value: 1
    // answers true and 0 answers false.
    EXPECT_TRUE(a->Evaluate(nullptr, nullptr));
    EXPECT_FALSE(b->Evaluate(nullptr, nullptr));
    // The second node is the telling one, since its address depends on the size reserved for the
    // first.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % C_MMgrBase::kPlacementAlignment, 0u);
  }
  // One allocation served both nodes, and destroying the memory released it.
  EXPECT_EQ(spy.live(), 0u);
  EXPECT_EQ(spy.allocations(), 1u);
}

// Both ways of ending up without a block make Allocate return 0, and each leaves its own trace
// message: a capacity of 0, and an allocator that refuses 64 bytes.
TEST(MMgrBase, ZeroCapacityOrFailedAllocationGivesNoBlock) {
  C_VCDTraceCapture trace;
  C_MMgrBase empty(0);
  EXPECT_EQ(empty.Allocate(), 0);
  EXPECT_TRUE(trace.contains("WARNING: memory size is null!\n"));
  C_VCDAllocSpy spy;
  spy.failAll();
  C_MMgrBase failing(64);
  EXPECT_EQ(failing.Allocate(), 0);
  EXPECT_FALSE(failing.HasBlock());
  EXPECT_TRUE(trace.contains("memory allocation error"));
}

// Casting rewrites kind and value in place. A float loses its fraction toward zero, so 7.9 becomes
// 7 and -7.9 becomes -7 (0xFFFFFFF9). An open bound becomes the extreme of the target kind, such
// as 0xFFFFFFFF for an unsigned upper bound or 0x80000000 for a signed lower one. A signed -3 cast
// to unsigned keeps its bits, 0xFFFFFFFD, and 3e9, too large for 32 signed bits, gives 0x80000000.
TEST(CastNumber, ConvertsBoundsToTheOperandKind) {
  struct Case {
    T_ParserNumber from;
    std::uint32_t target;
    std::uint32_t expected;
  };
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
    // castNumber changes its argument, so each case works on a copy and the original kind is still
    // there for the failure message.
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

// The range -10..10 is stored as 350..370, both bounds moved up by one turn. An angle of 5
// therefore has to count as 365 to be inside, while 20 counts as 380 and 349 lies just below the
// lower bound. The bounds themselves, 350 and 10, are inside.
TEST(WithinNode, AngleRangesAreMovedIntoOneTurn) {
  ScriptedNumber direction(kNumberAngle, 0);
  C_WithinNode within(&direction, T_ParserRange{signedNumber(-10), unsignedNumber(10)});
  EXPECT_FLOAT_EQ(asFloat(within.GetRange().lower.value), 350.0f);
  EXPECT_FLOAT_EQ(asFloat(within.GetRange().upper.value), 370.0f);
  const struct {
    float angle;
    bool inside;
  } cases[] = {{5, true}, {355, true}, {350, true}, {10, true}, {20, false}, {349, false}, {-5, true}};
  for (const auto& c : cases) {
    // The node holds a pointer to this number, so assigning a new value is enough for the next
    // evaluation to see it.
    direction = ScriptedNumber(kNumberAngle, std::bit_cast<std::uint32_t>(c.angle));
    // A new capture for each angle, so that a message from one case cannot be found in the next.
    C_VCDTraceCapture trace;
    EXPECT_EQ(within.Evaluate(nullptr, nullptr), c.inside) << c.angle;
    // An angle outside one turn is traced, and still tested.
    EXPECT_EQ(trace.contains("WithinNode\t: GetAngle out\tof\trange!"), c.angle < 0 || c.angle > 360) << c.angle;
  }
}

TEST(WithinNode, UnsignedFloatAndOtherKinds) {
  ScriptedNumber count(kNumberUnsigned, 3);
  // The bounds are converted to the kind of the operand, so the open upper end becomes the largest
  // unsigned value: 3 is inside and 1 falls below the lower bound of 2.
  C_WithinNode range(&count, T_ParserRange{unsignedNumber(2), openUpper()});
  EXPECT_TRUE(range.Evaluate(nullptr, nullptr));
  count = ScriptedNumber(kNumberUnsigned, 1);
  EXPECT_FALSE(range.Evaluate(nullptr, nullptr));

  ScriptedNumber speed = ScriptedNumber::Float(5.5f);
  // An unsigned and a float bound may be mixed, as both are converted to float for a float
  // operand. The upper bound belongs to the range: 5.5 is within (2, 5.5).
  C_WithinNode speedRange(&speed, T_ParserRange{unsignedNumber(2), floatNumber(5.5f)});
  EXPECT_TRUE(speedRange.Evaluate(nullptr, nullptr));
  C_WithinNode open(&speed, T_ParserRange{openLower(), openUpper()});
  EXPECT_TRUE(open.Evaluate(nullptr, nullptr));

  ScriptedNumber negative(kNumberNegative, static_cast<std::uint32_t>(-2));
  C_WithinNode signedRange(&negative, T_ParserRange{signedNumber(-5), unsignedNumber(5)});
  EXPECT_FALSE(signedRange.Evaluate(nullptr, nullptr));  // signed operands are never within
  // The value 3 would fit a range open at both ends, so only the error flag can make this false.
  ScriptedNumber broken(kNumberUnsigned, 3, true);
  C_WithinNode errorRange(&broken, T_ParserRange{openLower(), openUpper()});
  EXPECT_FALSE(errorRange.Evaluate(nullptr, nullptr));
}

// The kinds of the operands decide the arithmetic. Two floats, or a float and an angle, give a
// float that may go negative: 1.5 - 4 = -2.5. As soon as one operand is unsigned, the float is cut
// to a whole number first and the result is unsigned: 9 - 2.9 is 9 - 2 = 7, not 6.1 cut to 6. An
// unsigned difference stops at 0, so 2 - 3 gives 0.
TEST(NumberExpressions, AddAndSubtractByOperandKinds) {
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
    // The nodes take pointers to numbers they can evaluate, so the constant cases are copied into
    // locals that outlive both nodes.
    ScriptedNumber l = c.left, r = c.right;
    C_AddNumExprNode add(&l, &r);
    C_SubtractNumExprNode sub(&l, &r);
    C_NumNode& node = c.subtract ? static_cast<C_NumNode&>(sub) : static_cast<C_NumNode&>(add);
    EXPECT_EQ(node.GetKind(), c.kind);  // known from the operands' kinds at construction
    node.Evaluate(nullptr, nullptr);
    EXPECT_FALSE(node.HasError());
    // Asserted again after Evaluate, because the kind decides which of the two readings below is
    // meaningful.
    ASSERT_EQ(node.GetKind(), c.kind);
    if (c.kind == kNumberFloat) {
      EXPECT_FLOAT_EQ(node.GetFloat(), c.result);
    } else {
      EXPECT_EQ(node.GetValue(), static_cast<std::uint32_t>(c.result));
    }
  }
  // Integer sums wrap in 32 bits.
  ScriptedNumber big(kNumberUnsigned, 0xFFFFFFFFu), one(kNumberUnsigned, 1);
  // Unlike the difference, which stops at 0, the sum is not limited: 0xFFFFFFFF + 1 gives 0 and
  // raises no error.
  C_AddNumExprNode wrap(&big, &one);
  wrap.Evaluate(nullptr, nullptr);
  EXPECT_FALSE(wrap.HasError());
  EXPECT_EQ(wrap.GetValue(), 0u);
}

// The three rounds fail the left operand, the right one, then both. The values 7 and 3 would give
// a good sum and difference, so the error can come from the operands alone.
TEST(NumberExpressions, SumsAndDifferencesCarryTheirOperandsErrors) {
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

TEST(Comparisons, EqualAndUnequal) {
  ScriptedNumber three(kNumberUnsigned, 3), threeF = ScriptedNumber::Float(3.0f);
  // -16777216 reads as 4278190080 (0xFF000000), which a float holds exactly.
  ScriptedNumber minusOne(kNumberNegative, 0xFF000000u), big = ScriptedNumber::Float(4278190080.0f);
  // Carries the same value as `three`, so a comparison that ignored the error flag would call them
  // equal.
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
  // Both nodes are checked in each case because one is not simply the opposite of the other: with
  // an operand in error, equal and unequal are both false.
  for (const Case& c : cases) {
    C_EqualCondNode eq(c.left, c.right);
    C_UnequalCondNode ne(c.left, c.right);
    EXPECT_EQ(eq.Evaluate(nullptr, nullptr), c.equal);
    EXPECT_EQ(ne.Evaluate(nullptr, nullptr), c.unequal);
  }
}

// The call counters show which operands were evaluated. "Or" leaves its right side alone once the
// left is true, and "and" does so once the left is false.
TEST(LogicalNodes, ShortCircuitAndNegation) {
  ScriptedCondition yes(true), no(false);
  C_OrCondNode orNode(&yes, &no);
  EXPECT_TRUE(orNode.Evaluate(nullptr, nullptr));
  EXPECT_EQ(no.calls, 0);
  C_AndCondNode andNode(&no, &yes);
  EXPECT_FALSE(andNode.Evaluate(nullptr, nullptr));
  // This one call comes from the first "or". The "and" node stopped at its false left side and
  // added none.
  EXPECT_EQ(yes.calls, 1);
  C_OrCondNode orBoth(&no, &yes);
  EXPECT_TRUE(orBoth.Evaluate(nullptr, nullptr));
  C_NotCondNode notNode(&no);
  EXPECT_TRUE(notNode.Evaluate(nullptr, nullptr));
  // A missing operand gives false instead of being negated to true.
  C_NotCondNode notMissing(nullptr);
  EXPECT_FALSE(notMissing.Evaluate(nullptr, nullptr));
  EXPECT_TRUE(C_BoolCondNode(1).Evaluate(nullptr, nullptr));
  EXPECT_FALSE(C_ConstantExpr(0).Evaluate(nullptr, nullptr));
}

// One object with known properties, shared by the condition and attribute tests. The conditions
// find it through `oid`, which takes the object number 17 from the first event they are given, and
// then ask `world` about it.
class ObjectConditions : public ::testing::Test {
 protected:
  ObjectConditions() {
    world.defineArea(2);
    world.defineColour(4);
    FakeObject* o = world.addObject(17);
    o->box(10, 20, 30, 60).inside(2).loitering(3).colour(4).classify(4);
    // Object states are numbered from 1 but stored from bit 0, so state 5 is bit 4.
    o->objectStates = 1u << 4;  // object state 5
    event = world.objectEvent(kEventKindEnteredField, 2, 17);
  }
  FakeGeometryComponent world;
  C_EventAttributeNode oid{kEventSelectFirst, kEventAttributeOid};
  C_EventZAM event;
};

TEST_F(ObjectConditions, AnswerForTheObjectOfTheEvent) {
  // Each true answer has the object's own number, and most are paired with a neighbouring number
  // that must be false, so a condition that ignored its number would be caught.
  EXPECT_TRUE(C_InsideArea(2, &world, &oid).Evaluate(&event, nullptr));
  EXPECT_FALSE(C_InsideArea(3, &world, &oid).Evaluate(&event, nullptr));
  EXPECT_TRUE(C_Loitering(3, &world, &oid).Evaluate(&event, nullptr));
  EXPECT_TRUE(C_SimilarToColor(4, &world, &oid).Evaluate(&event, nullptr));
  EXPECT_TRUE(C_ObjectStateExpr(5, &world, &oid).Evaluate(&event, nullptr));
  // State 4 would be bit 3. A node that used the number as the bit position would find the set bit
  // 4 here and wrongly answer true.
  EXPECT_FALSE(C_ObjectStateExpr(4, &world, &oid).Evaluate(&event, nullptr));
  // The class argument is a mask: 4 | 1 = 5 contains the object's class bit 4 and matches, while
  // mask 1 does not.
  EXPECT_TRUE(C_HasClassExpr(4 | 1, &world, &oid).Evaluate(&event, nullptr));
  EXPECT_FALSE(C_HasClassExpr(1, &world, &oid).Evaluate(&event, nullptr));
  EXPECT_TRUE(C_HadClassExpr(4, &world, &oid).Evaluate(&event, nullptr));
}

// Every broken link on the way to the object gives false: object 99 is not in the world, there is
// no world, the event is not an object event, there is no event, or there is no reference to read
// the object number from.
TEST_F(ObjectConditions, FalseWithoutObjectComponentOrObjectEvent) {
  C_EventZAM unknown = world.objectEvent(kEventKindEnteredField, 2, 99);
  EXPECT_FALSE(C_InsideArea(2, &world, &oid).Evaluate(&unknown, nullptr));
  EXPECT_FALSE(C_InsideArea(2, nullptr, &oid).Evaluate(&event, nullptr));
  // Has the same id as the good event, so only its type sets it apart: without being a C_EventZAM
  // it has no object number to read.
  C_Event plain(event.id, 0, 0);
  EXPECT_FALSE(C_InsideArea(2, &world, &oid).Evaluate(&plain, nullptr));
  EXPECT_FALSE(C_InsideArea(2, &world, &oid).Evaluate(nullptr, nullptr));
  EXPECT_FALSE(C_InsideArea(2, &world, nullptr).Evaluate(&event, nullptr));
}

TEST_F(ObjectConditions, HasAttributeCodes) {
  // The fixture's object has a box but has not moved and has no colour or face data, so only
  // aspect ratio and size are present at first. Code 7 is no known attribute and answers false.
  FakeObject* o = world.object(17);
  const struct {
    std::uint32_t code;
    bool expected;
  } before[] = {{kHasDirection, false}, {kHasVelocity, false}, {kHasAspectRatio, true},
                {kHasObjectSize, true}, {kHasColor, false},    {kHasFace, false},
                {kHadFace, false},      {7, false}};
  for (const auto& c : before) EXPECT_EQ(C_HasAttributeExpr(c.code, &world, &oid).Evaluate(&event, nullptr), c.expected) << c.code;
  o->move(90, 2);
  o->hasColour = true;
  o->faceWidth = 20;
  o->maxFaceWidth = 24;
  for (std::uint32_t code : {kHasDirection, kHasVelocity, kHasColor, kHasFace, kHadFace})
    EXPECT_TRUE(C_HasAttributeExpr(code, &world, &oid).Evaluate(&event, nullptr)) << code;
}

// The request for faces or classes is made in the constructor, before any evaluation, so merely
// compiling such a condition asks the world for the data. Each node asks for itself: two face
// nodes give a count of 2, and a direction node gives none.
TEST_F(ObjectConditions, ConstructionAsksForFacesAndClasses) {
  C_HasAttributeExpr direction(kHasDirection, &world, &oid);
  EXPECT_EQ(world.facesRequested(), 0);
  C_HasAttributeExpr face(kHasFace, &world, &oid);
  C_HasAttributeExpr hadFace(kHadFace, &world, &oid);
  EXPECT_EQ(world.facesRequested(), 2);
  C_HasClassExpr has(1, &world, &oid);
  C_HadClassExpr had(1, &world, &oid);
  EXPECT_EQ(world.classesRequested(), 2);
}

TEST_F(ObjectConditions, UnclassifiedObjectMatchesOnlyTheEmptyClassMask) {
  // A class bit of 0 means the object has no class. Even the mask 0xFF then fails to match, and
  // mask 0 is the one that does.
  world.object(17)->classBit = 0;
  EXPECT_TRUE(C_HasClassExpr(0, &world, &oid).Evaluate(&event, nullptr));
  EXPECT_FALSE(C_HasClassExpr(0xFF, &world, &oid).Evaluate(&event, nullptr));
}

// Each attribute code reads its own world-state value, gated by its own test: direction and
// velocity need motion, aspect ratio a trajectory, face widths a (past) face, certainty a class;
// object size and resolution always have a value for an existing object.
TEST_F(ObjectConditions, AttributeValuesAndTheirAbsence) {
  // The first loop gives the object everything and expects each value. The second repeats the same
  // nodes after the preconditions are taken away and expects an error except where `alwaysThere`
  // is set. The resolution counts both edges of the box 10, 20, 30, 60: (30 - 10 + 1) * (60 - 20 +
  // 1) = 21 * 41 = 861.
  FakeObject* o = world.object(17);
  o->move(123.0f, 4.5f);
  o->aspectRatio = 2.0f;
  o->objectSize = 0.0f;  // no metric size, yet the size is a value
  o->faceWidth = 20;
  o->maxFaceWidth = 24;
  o->certainty = 80.0f;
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
    // The kind is fixed by the attribute code at construction, so it is known before the node is
    // evaluated.
    EXPECT_EQ(node.GetKind(), c.kind) << c.code;
    node.Evaluate(&event, nullptr);
    ASSERT_FALSE(node.HasError()) << c.code;
    EXPECT_FLOAT_EQ(node.GetFloat(), c.value) << c.code;
  }
  // Take away what each test needs.
  o->moving = false;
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
  // Kind 0 marks a node whose code names no attribute.
  EXPECT_EQ(unknown.GetKind(), 0u);
  unknown.Evaluate(&event, nullptr);
  EXPECT_TRUE(unknown.HasError());
  // Size always has a value for an existing object, so the error below can only come from object 5
  // not being in the world.
  C_AttributeNode size(kAttributeObjectSize, &world, &oid);
  C_EventZAM other = world.objectEvent(kEventKindEnteredField, 2, 5);
  size.Evaluate(&other, nullptr);
  EXPECT_TRUE(size.HasError());
}

// The oid comes from an event's object id and oid2 from its value, so event `a` offers 10 and 11.
// The selector picks the first or second event passed to Evaluate. A null event or one that is not
// an object event sets the error flag, even on a node that had a value before.
TEST(EventAttributeNode, ReadsOidOrOid2OfTheSelectedEvent) {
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
  second.Evaluate(&a, nullptr);
  EXPECT_TRUE(second.HasError());
  C_Event plain(1, 0, 0);
  first.Evaluate(&plain, nullptr);
  EXPECT_TRUE(first.HasError());

  // The capture has to exist before the node below, since a bad selector and a bad attribute are
  // reported by the constructor.
  C_VCDTraceCapture trace;
  C_EventAttributeNode bad(3, 2);
  EXPECT_TRUE(trace.contains("Error C_EventAttribute: reference is not defined\n"));
  EXPECT_TRUE(trace.contains("Error C_EventAttribute: attribute is not defined\n"));
}

TEST(WorldStateConditions, DetectorsStatesCountersAndVideoErrors) {
  // Each kind of source gets its own number, so a node that asked the world for the wrong kind
  // would find nothing set under its number.
  FakeGeometryComponent world;
  world.setFlow(1, true);
  world.setMotion(2, true);
  world.setCrowd(3, true, 4);
  world.setVideoError(7, true);
  world.setSimpleState(5, true);
  world.setCounterValue(6, 41);
  world.defineArea(8);
  world.addObject(1)->inside(8);
  world.addObject(2)->inside(8);
  world.addObject(3);

  EXPECT_TRUE(C_DetectedFlow(1, &world).Evaluate(nullptr, nullptr));
  // Only flow detector 1 is set. Number 2 belongs to the motion detector, which must not answer
  // for it.
  EXPECT_FALSE(C_DetectedFlow(2, &world).Evaluate(nullptr, nullptr));
  EXPECT_TRUE(C_DetectedMotion(2, &world).Evaluate(nullptr, nullptr));
  EXPECT_TRUE(C_EstimatedCrowdDensity(3, &world).Evaluate(nullptr, nullptr));
  EXPECT_TRUE(C_TamperState(7, &world).Evaluate(nullptr, nullptr));
  EXPECT_FALSE(C_TamperState(7, nullptr).Evaluate(nullptr, nullptr));
  EXPECT_TRUE(C_SimpleStateExpr(5, &world).Evaluate(nullptr, nullptr));
  EXPECT_FALSE(C_SimpleStateExpr(5, nullptr).Evaluate(nullptr, nullptr));

  // Objects 1 and 2 are inside area 8 and object 3 is outside, so the area counts 2 and the screen
  // counts 3. A counter without a world has no value and reports an error instead of 0.
  C_ObjectsInArea inField(8, &world);
  C_CounterExpr counter(6, &world);
  C_ObjectsOnScreen onScreen(&world);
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

// Tuples are shared: kinds with the same attributes return the same pointer, which is why the
// checks compare addresses. An unknown event kind gives null and leaves a trace message.
TEST(EventTupleInfo, TuplesOfEventsAndStates) {
  C_VCDTraceCapture trace;
  C_EventTupleInfo info;
  const C_EventTuple* single = info.GetEventTuple(kEventKindEnteredField);
  const C_EventTuple* pair = info.GetEventTuple(kEventKindMerged);
  ASSERT_NE(single, nullptr);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(info.GetEventTuple(kEventKindDefinition), single);
  EXPECT_EQ(info.GetEventTuple(kEventKindSplit), pair);
  EXPECT_EQ(info.GetEventTuple(3), nullptr);
  EXPECT_TRUE(trace.contains("Error C_EventTuplePredefined: event is not defined\n"));
  EXPECT_EQ(info.GetStateTuple(128), single);
  // State 129 has a tuple with no attributes, which is different from the null answer for the
  // unknown state 130.
  const C_EventTuple* simple = info.GetStateTuple(129);
  ASSERT_NE(simple, nullptr);
  EXPECT_EQ(simple->count, 0u);
  EXPECT_EQ(info.GetStateTuple(130), nullptr);

  // FindAttribute gives the index of the name or -1, and compares case: "OID" is not "oid". Index
  // 0 is a hit, so the result must not be tested as a truth value.
  EXPECT_EQ(C_EventTupleInfo::FindAttribute(single, "oid"), 0);
  EXPECT_EQ(C_EventTupleInfo::FindAttribute(single, "oid2"), -1);
  EXPECT_EQ(C_EventTupleInfo::FindAttribute(pair, "oid2"), 1);
  EXPECT_EQ(C_EventTupleInfo::FindAttribute(pair, "OID"), -1);
  EXPECT_FALSE(C_EventTupleInfo::HasAttribute(simple, "oid"));
  EXPECT_FALSE(C_EventTupleInfo::HasAttribute(nullptr, "oid"));
  EXPECT_EQ(C_EventTupleInfo::GetAttributeType(pair, 1), kNumberObjectId);
  EXPECT_STREQ(C_EventTupleInfo::GetAttributeName(pair, 1), "oid2");
  // The pair has indexes 0 and 1. Index 2 is traced as out of range and gives type 0.
  EXPECT_EQ(C_EventTupleInfo::GetAttributeType(pair, 2), 0u);
  EXPECT_TRUE(trace.contains("Error out of range"));
  // The predefined tuples used above are not part of this count or list, which start out empty.
  EXPECT_EQ(info.GetTupleCount(), 0u);
  EXPECT_EQ(info.GetFirstTuple(), nullptr);
}

// Which event kinds offer one object ("oid") or two ("oid", "oid2"); every other kind none.
TEST(EventTupleInfo, EveryEventKindHasItsTuple) {
  C_EventTupleInfo info;
  const C_EventTuple* single = info.GetTuple(0);
  const C_EventTuple* pair = info.GetTuple(1);
  // A kind that gains or loses a tuple has to be changed here too, since the loop checks all
  // values from 0 to 255, including those that must give null.
  const std::uint32_t singleKinds[] = {2, 4, 5, 8, 9, 10, 11, 16, 17, 18, 19, 20, 21, 32};
  for (std::uint32_t kind = 0; kind < 256; ++kind) {
    const bool isSingle = std::find(std::begin(singleKinds), std::end(singleKinds), kind) != std::end(singleKinds);
    const C_EventTuple* expected = isSingle ? single : (kind == 6 || kind == 7) ? pair : nullptr;
    EXPECT_EQ(info.GetEventTuple(kind), expected) << kind;
  }
}

// Setting an index that already has a name reports success but changes nothing: the second call
// leaves "oid", type 5 and the count of 1 as they were.
TEST(EventTupleInfo, SetAttributeKeepsAnExistingName) {
  C_EventTuple tuple;
  EXPECT_EQ(C_EventTupleInfo::SetAttribute(&tuple, 0, 5, "oid"), 1);
  EXPECT_EQ(C_EventTupleInfo::SetAttribute(&tuple, 0, 1, "other"), 1);
  EXPECT_STREQ(tuple.names[0], "oid");
  EXPECT_EQ(tuple.types[0], 5u);
  EXPECT_EQ(tuple.count, 1u);
  // The refused calls return 0 and must not raise the count, which the final check of 2 confirms.
  EXPECT_EQ(C_EventTupleInfo::SetAttribute(&tuple, 2, 5, "x"), 0);
  EXPECT_EQ(C_EventTupleInfo::SetAttribute(&tuple, 1, 5, nullptr), 0);
  // A name of 32 characters is refused and one of 31 is accepted, so the longest name takes 32
  // bytes with its terminator.
  const std::string longName(32, 'a');
  EXPECT_EQ(C_EventTupleInfo::SetAttribute(&tuple, 1, 5, longName.c_str()), 0);
  EXPECT_EQ(C_EventTupleInfo::SetAttribute(&tuple, 1, 5, std::string(31, 'b').c_str()), 1);
  EXPECT_EQ(tuple.count, 2u);
}

}  // namespace
