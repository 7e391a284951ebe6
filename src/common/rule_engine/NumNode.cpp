/*
 * Evaluates the numeric part of script conditions as trees of nodes. Leaves take their value from
 * one of the two events or from the geometry component, and the sum and difference nodes evaluate
 * their children first and then combine them. A value is 32 bits plus a kind that says how to read
 * them, with floats kept as bit patterns. A missing value is reported through m_error, which
 * passes up the tree, so a reader has to check HasError before using a result. castNumber converts
 * plain numbers between the kinds.
 */
#include "common/rule_engine/NumNode.h"

#include <cmath>

#include "common/pipeline/Event.h"
#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/util/VCDAlloc.h"

namespace {

constexpr float kFloatMax = 3.4028235e38f;

// Truncates toward zero to a signed 32-bit value; out of range (and NaN) gives 0x80000000.
std::uint32_t truncateToInt32Bits(double value) {
  // The limits are exclusive and lie one below the smallest integer, as -2147483648.9 still
  // truncates to a valid value. Writing the test in negated form also catches NaN, which fails
  // every comparison.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return 0x80000000u;
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

std::uint32_t asInteger(const C_NumNode& node) {
  return isFloatKind(node.GetKind()) ? truncateToLow32(node.GetFloat()) : node.GetValue();
}

// The result is a float only if both operands are; a missing operand counts as an integer. Both
// Evaluate methods below apply the same rule again.
std::uint32_t addKind(const C_NumNode* left, const C_NumNode* right) {
  return left != nullptr && right != nullptr && isFloatKind(left->GetKind()) &&
                 isFloatKind(right->GetKind())
             ? kNumberFloat
             : kNumberUnsigned;
}

}  // namespace

std::uint32_t truncateToLow32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= -9223372036854775808.0) return 0;  // low 32 bits of INT64_MIN
  if (value >= 9223372036854775807.0) return 0xFFFFFFFFu;  // low 32 bits of INT64_MAX
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
}

// The old kind and value are saved first because the kind is overwritten before the switch. Pairs
// without a branch keep their bits: a negative -1 cast to unsigned reads 0xFFFFFFFF, and float and
// angle share one format. Open limits become the extreme value of the target kind. Unsigned 7 cast
// to float stores the bits of 7.0f, 0x40E00000. An unknown target is traced, but the number still
// takes that kind.
void castNumber(T_ParserNumber& number, std::uint32_t targetKind) {
  const std::uint32_t from = number.kind;
  const std::uint32_t v = number.value;
  number.kind = targetKind;
  switch (targetKind) {
    case kNumberUnsigned:
      if (isFloatKind(from)) number.value = truncateToLow32(std::bit_cast<float>(v));
      else if (from == kNumberOpenUpper) number.value = 0xFFFFFFFFu;
      else if (from == kNumberOpenLower) number.value = 0;
      break;
    case kNumberNegative:
      if (isFloatKind(from)) number.value = truncateToInt32Bits(std::bit_cast<float>(v));
      else if (from == kNumberOpenUpper) number.value = 0x7FFFFFFFu;
      else if (from == kNumberOpenLower) number.value = 0x80000000u;
      break;
    case kNumberFloat:
    case kNumberAngle:
      if (from == kNumberOpenUpper) number.value = std::bit_cast<std::uint32_t>(kFloatMax);
      else if (from == kNumberOpenLower) number.value = std::bit_cast<std::uint32_t>(-kFloatMax);
      else if (from == kNumberUnsigned) number.value = std::bit_cast<std::uint32_t>(float(v));
      else if (from == kNumberNegative)
        number.value = std::bit_cast<std::uint32_t>(float(static_cast<std::int32_t>(v)));
      break;
    default:
      if (traceEnabled(0)) tracePrintf("unknown\tbasic\ttype %u in function castNumber!\n", targetKind);
      break;
  }
}

// The kind is fixed here, before any evaluation, so that a parent node can choose its own kind
// while the tree is built. An unknown code keeps kind 0.
C_AttributeNode::C_AttributeNode(std::uint32_t code, C_VCDGeometryComponentIfc* component,
                                 C_NumNode* reference)
    : C_NumNode(0), m_component(component), m_code(code), m_reference(reference) {
  switch (code) {
    case kAttributeDirection:
      m_kind = kNumberAngle;
      break;
    case kAttributeVelocity:
    case kAttributeAspectRatio:
    case kAttributeObjectSize:
    case kAttributeFaceWidth:
    case kAttributeMaxFaceWidth:
    case kAttributeObjectResolution:
    case kAttributeCertainty:
      m_kind = kNumberFloat;
      break;
    default:
      if (traceEnabled(0)) tracePuts("AttributeNode\t: unknown attribute type\n");
      break;
  }
}

void C_AttributeNode::Evaluate(const C_Event* first, const C_Event* second) {
  // Starts as an error, and each path that does not reach SetFloat leaves it so: no reference, no
  // component, a failed reference, an object the component does not find, or an attribute the
  // object does not have.
  m_error = 1;
  if (m_reference == nullptr) return;
  // The reference node supplies the object id, so it has to be evaluated with the same events
  // before its value is used for the lookup.
  m_reference->Evaluate(first, second);
  if (m_component == nullptr || m_reference->HasError()) return;
  C_VCDGeometryComponentIfc& c = *m_component;
  const C_VCDObjectState* r = c.findObject(m_reference->GetValue());
  if (r == nullptr) return;
  switch (m_code) {
    case kAttributeDirection:
      if (c.hasDirection(r)) SetFloat(c.getDirection(r));
      break;
    case kAttributeVelocity:
      if (c.hasVelocity(r)) SetFloat(c.getVelocity(r));
      break;
    case kAttributeAspectRatio:
      if (c.hasAspectRatio(r)) SetFloat(c.getAspectRatio(r));
      break;
    case kAttributeObjectSize:
      SetFloat(c.getObjectSize(r));
      break;
    case kAttributeFaceWidth:
      if (c.hasFace(r)) SetFloat(float(c.getFaceWidth(r)));
      break;
    case kAttributeMaxFaceWidth:
      if (c.hadFace(r)) SetFloat(float(c.getMaxFaceWidth(r)));
      break;
    case kAttributeObjectResolution:
      SetFloat(float(c.getResolution(r)));
      break;
    case kAttributeCertainty:
      if (c.hasClass(r, 0xFFFFFFFFu)) SetFloat(c.getCertainty(r));
      break;
    default:
      break;
  }
}

// Bad codes are only traced. Evaluate then treats an unknown selector as the first event and an
// unknown attribute as the first object id.
C_EventAttributeNode::C_EventAttributeNode(std::uint32_t selector, std::uint32_t attribute)
    : C_NumNode(kNumberObjectId), m_attribute(attribute), m_selector(selector) {
  if (selector != kEventSelectFirst && selector != kEventSelectSecond && traceEnabled(0))
    tracePuts("Error C_EventAttribute: reference is not defined\n");
  if (attribute != kEventAttributeOid && attribute != kEventAttributeOid2 && traceEnabled(0))
    tracePuts("Error C_EventAttribute: attribute is not defined\n");
}

void C_EventAttributeNode::Evaluate(const C_Event* first, const C_Event* second) {
  m_error = 1;
  const C_Event* event = m_selector == kEventSelectSecond ? second : first;
  // The class test has to precede the cast, since other event classes do not have the fields read
  // below.
  if (event == nullptr || !event->isKindOf(&C_EventZAM::s_class)) return;
  const auto* zam = static_cast<const C_EventZAM*>(event);
  SetInteger(m_attribute == kEventAttributeOid2 ? zam->value : zam->objectId);
}

// This node and the next two ignore the events and ask the component on each evaluation, so the
// result follows its current state.
void C_ObjectsInArea::Evaluate(const C_Event*, const C_Event*) {
  m_error = 1;
  if (m_component != nullptr) SetInteger(m_component->getAreaParameter(m_number));
}

void C_CounterExpr::Evaluate(const C_Event*, const C_Event*) {
  m_error = 1;
  if (m_component != nullptr) SetInteger(m_component->getCounterValue(m_number));
}

void C_ObjectsOnScreen::Evaluate(const C_Event*, const C_Event*) {
  m_error = 1;
  if (m_component != nullptr) SetInteger(m_component->getObjectsOnScreen());
}

C_AddNumExprNode::C_AddNumExprNode(C_NumNode* left, C_NumNode* right)
    : C_StateExpr(addKind(left, right), 0, nullptr), m_left(left), m_right(right) {}

void C_AddNumExprNode::Evaluate(const C_Event* first, const C_Event* second) {
  if (m_left == nullptr || m_right == nullptr) {
    m_error = 1;
    return;
  }
  m_left->Evaluate(first, second);
  m_right->Evaluate(first, second);
  m_error = 0;
  // The kinds are read after the children have run, because a nested sum or difference sets its
  // kind while evaluating. With mixed kinds the float is truncated first: 2.9 + 3 gives 5. Integer
  // sums wrap at 32 bits.
  const bool leftF = isFloatKind(m_left->GetKind());
  const bool rightF = isFloatKind(m_right->GetKind());
  if (leftF && rightF) {
    m_kind = kNumberFloat;
    SetFloat(m_left->GetFloat() + m_right->GetFloat());
  } else {
    m_kind = kNumberUnsigned;
    SetInteger(asInteger(*m_left) + asInteger(*m_right));
  }
  // A sum of an unknown operand is unknown.
  m_error = (m_left->HasError() || m_right->HasError()) ? 1 : 0;
}

C_SubtractNumExprNode::C_SubtractNumExprNode(C_NumNode* left, C_NumNode* right)
    : C_StateExpr(addKind(left, right), 0, nullptr), m_left(left), m_right(right) {}

void C_SubtractNumExprNode::Evaluate(const C_Event* first, const C_Event* second) {
  if (m_left == nullptr || m_right == nullptr) {
    m_error = 1;
    return;
  }
  m_left->Evaluate(first, second);
  m_right->Evaluate(first, second);
  m_error = 0;
  if (isFloatKind(m_left->GetKind()) && isFloatKind(m_right->GetKind())) {
    m_kind = kNumberFloat;
    SetFloat(m_left->GetFloat() - m_right->GetFloat());
  } else {
    m_kind = kNumberUnsigned;
    const std::uint32_t l = asInteger(*m_left);
    const std::uint32_t r = asInteger(*m_right);
    // An integer difference stops at 0: 3 - 5 gives 0, not 4294967294. The float branch can go
    // negative, so 3.0 - 5.0 gives -2.0.
    SetInteger(r < l ? l - r : 0);
  }
  // Assigned last so that an error in either operand decides the outcome, whatever was computed
  // above.
  m_error = (m_left->HasError() || m_right->HasError()) ? 1 : 0;
}

// A double holds every float and every 32-bit integer exactly, so values of different kinds can be
// compared without loss. The error flag is not looked at here; the caller has to check it.
double numericValue(const C_NumNode& node) {
  return isFloatKind(node.GetKind()) ? double(node.GetFloat()) : double(node.GetValue());
}
