/*
 * Computes the truth value of a condition tree by recursion. Logical nodes ask their child
 * conditions, comparisons evaluate number nodes and then read their results, and world-state nodes
 * query the geometry component with their stored number. A number node keeps its result inside
 * itself, so its Evaluate has to run before HasError and GetValue are read. Face and class
 * conditions also tell the component, when they are built, which data they will need.
 */
#include "common/rule_engine/CondNode.h"

#include <cmath>

#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/util/VCDAlloc.h"

bool C_CondNode::Evaluate(const C_Event*, const C_Event*) { return true; }

// The reference's value is used as an object id. A non-null result also proves that m_component is
// set, which is why the callers below use the component without a check of their own.
const C_VCDObjectState* C_ObjectCondition::FindObject(const C_Event* first, const C_Event* second) {
  if (m_reference == nullptr || m_component == nullptr) return nullptr;
  m_reference->Evaluate(first, second);
  if (m_reference->HasError()) return nullptr;
  return m_component->findObject(m_reference->GetValue());
}

bool C_InsideArea::Evaluate(const C_Event* first, const C_Event* second) {
  const C_VCDObjectState* r = FindObject(first, second);
  return r != nullptr && m_component->isObjectInArea(m_number, r);
}

bool C_Loitering::Evaluate(const C_Event* first, const C_Event* second) {
  const C_VCDObjectState* r = FindObject(first, second);
  return r != nullptr && m_component->isLoitering(m_number, r);
}

bool C_SimilarToColor::Evaluate(const C_Event* first, const C_Event* second) {
  const C_VCDObjectState* r = FindObject(first, second);
  return r != nullptr && m_component->isObjectOfColour(m_number, r);
}

bool C_ObjectStateExpr::Evaluate(const C_Event* first, const C_Event* second) {
  const C_VCDObjectState* r = FindObject(first, second);
  return r != nullptr && m_component->getObjectState(r, m_number);
}

C_HasAttributeExpr::C_HasAttributeExpr(std::uint32_t code, C_VCDGeometryComponentIfc* component,
                                       C_NumNode* reference)
    : C_ObjectCondition(code, component, reference) {
  // Asked for once at construction, so that the component knows of the need before the condition
  // is first evaluated. The other attribute codes make no request.
  if ((code == kHasFace || code == kHadFace) && component != nullptr) component->requestFaces();
}

bool C_HasAttributeExpr::Evaluate(const C_Event* first, const C_Event* second) {
  const C_VCDObjectState* r = FindObject(first, second);
  if (r == nullptr) return false;
  C_VCDGeometryComponentIfc& c = *m_component;
  switch (m_number) {
    case kHasDirection: return c.hasDirection(r);
    case kHasVelocity: return c.hasVelocity(r);
    case kHasAspectRatio: return c.hasAspectRatio(r);
    case kHasObjectSize: return true;  // every object has a size
    case kHasColor: return c.hasColor(r);
    case kHasFace: return c.hasFace(r);
    case kHadFace: return c.hadFace(r);
    // An unknown code is false even when the object exists.
    default: return false;
  }
}

C_HasClassExpr::C_HasClassExpr(std::uint32_t mask, C_VCDGeometryComponentIfc* component,
                               C_NumNode* reference)
    : C_ObjectCondition(mask, component, reference) {
  if (component != nullptr) component->requestClasses();
}

// m_number is a class mask here, not an index, so one node can accept several classes.
bool C_HasClassExpr::Evaluate(const C_Event* first, const C_Event* second) {
  const C_VCDObjectState* r = FindObject(first, second);
  return r != nullptr && m_component->hasClass(r, m_number);
}

C_HadClassExpr::C_HadClassExpr(std::uint32_t mask, C_VCDGeometryComponentIfc* component,
                               C_NumNode* reference)
    : C_ObjectCondition(mask, component, reference) {
  if (component != nullptr) component->requestClasses();
}

bool C_HadClassExpr::Evaluate(const C_Event* first, const C_Event* second) {
  const C_VCDObjectState* r = FindObject(first, second);
  return r != nullptr && m_component->hadClass(r, m_number);
}

// This and the next four conditions concern no object and do not pass through FindObject, so each
// has to test the component itself.
bool C_DetectedFlow::Evaluate(const C_Event*, const C_Event*) {
  return m_component != nullptr && m_component->flowState(m_number);
}

bool C_DetectedMotion::Evaluate(const C_Event*, const C_Event*) {
  return m_component != nullptr && m_component->motionState(m_number);
}

bool C_EstimatedCrowdDensity::Evaluate(const C_Event*, const C_Event*) {
  return m_component != nullptr && m_component->crowdState(m_number);
}

bool C_TamperState::Evaluate(const C_Event*, const C_Event*) {
  return m_component != nullptr && m_component->getVideoError(m_number);
}

bool C_SimpleStateExpr::Evaluate(const C_Event*, const C_Event*) {
  return m_component != nullptr && m_component->getSimpleState(m_number);
}

// The constructor passes a null component, so only m_number may be read here.
bool C_ConstantExpr::Evaluate(const C_Event*, const C_Event*) { return m_number != 0; }

namespace {

// Evaluates both sides; false when either is missing or has no value.
bool evaluateOperands(C_NumNode* left, C_NumNode* right, const C_Event* first, const C_Event* second) {
  if (left == nullptr || right == nullptr) return false;
  // Both sides are evaluated before either error is read, so neither test sees a result left from
  // an earlier event. A true return also tells the caller that both pointers can be dereferenced.
  left->Evaluate(first, second);
  right->Evaluate(first, second);
  return !left->HasError() && !right->HasError();
}

bool operandsEqual(const C_NumNode& left, const C_NumNode& right) {
  // Two non-float kinds compare by their raw 32 bits, even if the kinds differ. A mixed pair is
  // compared as doubles, which hold each 32-bit unsigned and each float exactly: unsigned 16777217
  // stays unequal to float 16777216.0, while a comparison in float would round them to the same
  // value.
  if (!isFloatKind(left.GetKind()) && !isFloatKind(right.GetKind()))
    return left.GetValue() == right.GetValue();
  return numericValue(left) == numericValue(right);
}

}  // namespace

bool C_EqualCondNode::Evaluate(const C_Event* first, const C_Event* second) {
  return evaluateOperands(m_left, m_right, first, second) && operandsEqual(*m_left, *m_right);
}

bool C_UnequalCondNode::Evaluate(const C_Event* first, const C_Event* second) {
  // Repeats the operand check instead of negating C_EqualCondNode, which would turn an operand
  // without a value into true.
  return evaluateOperands(m_left, m_right, first, second) && !operandsEqual(*m_left, *m_right);
}

C_WithinNode::C_WithinNode(C_NumNode* operand, const T_ParserRange& range)
    : C_UnaryCondNode(operand), m_range(range) {
  // The bounds are stored as bits of this kind, and Evaluate decodes them by the kind it finds
  // then, so the operand must know its kind now and keep it. Without an operand the bounds are
  // never read, as Evaluate returns first.
  const std::uint32_t kind = operand != nullptr ? operand->GetKind() : 0;
  castNumber(m_range.lower, kind);
  castNumber(m_range.upper, kind);
  if (kind == kNumberAngle) {
    const double lower = std::bit_cast<float>(m_range.lower.value);
    const double upper = std::bit_cast<float>(m_range.upper.value);
    // Rounding down brings negative angles into the turn as well: for -30 to 45 the floor is -1,
    // so lower becomes 330 and upper 330 + 75 = 405. The upper bound may pass 360 so that a range
    // across zero stays one interval.
    const double moved = lower - std::floor(lower / 360.0) * 360.0;
    m_range.lower.value = std::bit_cast<std::uint32_t>(float(moved));
    m_range.upper.value = std::bit_cast<std::uint32_t>(float(moved + (upper - lower)));
  }
}

bool C_WithinNode::Evaluate(const C_Event* first, const C_Event* second) {
  if (m_operand == nullptr) return false;
  m_operand->Evaluate(first, second);
  if (m_operand->HasError()) return false;
  switch (m_operand->GetKind()) {
    case kNumberUnsigned: {
      const std::uint32_t v = m_operand->GetValue();
      // Both ends belong to the range; with lower above upper nothing matches.
      return m_range.lower.value <= v && v <= m_range.upper.value;
    }
    case kNumberFloat: {
      const float v = m_operand->GetFloat();
      return std::bit_cast<float>(m_range.lower.value) <= v &&
             v <= std::bit_cast<float>(m_range.upper.value);
    }
    case kNumberAngle: {
      float v = m_operand->GetFloat();
      const float lower = std::bit_cast<float>(m_range.lower.value);
      const float upper = std::bit_cast<float>(m_range.upper.value);
      // An angle out of range is only traced; the test still goes on with it.
      if ((v < 0.0f || v > 360.0f) && traceEnabled(0))
        tracePrintf("WithinNode\t: GetAngle out\tof\trange! %f\n", double(v));
      // With bounds 330 and 405, an angle of 10 becomes 370 and is within, while 100 becomes 460
      // and is not. One turn is enough for angles from 0 up, because lower is below 360.
      if (v < lower) v += 360.0f;
      return lower <= v && v <= upper;
    }
    default:
      if (traceEnabled(0)) tracePuts("WithinNode\t: unhandled\treturn type!\n");
      return false;
  }
}

bool C_OrCondNode::Evaluate(const C_Event* first, const C_Event* second) {
  // A missing left side counts as false here and leaves the decision to the right; in
  // C_AndCondNode it settles the result.
  if (m_left != nullptr && m_left->Evaluate(first, second)) return true;
  return m_right != nullptr && m_right->Evaluate(first, second);
}

bool C_AndCondNode::Evaluate(const C_Event* first, const C_Event* second) {
  if (m_left == nullptr || !m_left->Evaluate(first, second)) return false;
  return m_right != nullptr && m_right->Evaluate(first, second);
}

bool C_NotCondNode::Evaluate(const C_Event* first, const C_Event* second) {
  // An operand that is false only because its object was not found makes this true: "not inside
  // the area" also holds for an object that does not exist.
  return m_operand != nullptr && !m_operand->Evaluate(first, second);
}

// Any nonzero value counts as true, as in C_ConstantExpr.
bool C_BoolCondNode::Evaluate(const C_Event*, const C_Event*) { return m_value != 0; }
