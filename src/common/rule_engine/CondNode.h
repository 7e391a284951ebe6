// Condition nodes of compiled conditions: each evaluates to a truth value against the event
// being processed (first) and, in a before condition, the later event (second). A missing
// part (component, object, operand) makes a condition false. Nodes live in condition memory
// (C_MMgrBase) and are never destroyed one by one.
#pragma once

#include <cstdint>

#include "common/evtmgr/ParserTypes.h"
#include "common/rule_engine/NumNode.h"

class C_Event;
class C_VCDGeometryComponentIfc;
class C_VCDObjectState;

// Codes of C_HasAttributeExpr ("HasDirection" ... "HadFace").
enum E_HasAttributeCode : std::uint32_t {
  kHasDirection = 0,
  kHasVelocity = 1,
  kHasAspectRatio = 2,
  kHasObjectSize = 3,
  kHasColor = 4,
  kHasFace = 5,
  kHadFace = 6,
};

class C_CondNode {
 public:
  // The base is true.
  virtual bool Evaluate(const C_Event* first, const C_Event* second);

 protected:
  C_CondNode() = default;
  ~C_CondNode() = default;
};

// Base of the conditions over the world state: a number (of a field, detector, state ...)
// and the component.
template <>
class C_StateExpr<C_CondNode> : public C_CondNode {
 public:
  C_StateExpr(std::uint32_t number, C_VCDGeometryComponentIfc* component)
      : m_number(number), m_component(component) {}

 protected:
  ~C_StateExpr() = default;

  std::uint32_t m_number;
  C_VCDGeometryComponentIfc* m_component;
};

// A world-state condition about the object that `reference` names (an object id).
class C_ObjectCondition : public C_StateExpr<C_CondNode> {
 public:
  C_ObjectCondition(std::uint32_t number, C_VCDGeometryComponentIfc* component, C_NumNode* reference)
      : C_StateExpr(number, component), m_reference(reference) {}

 protected:
  ~C_ObjectCondition() = default;

  // Evaluates the reference and finds its object record; null on a reference error, without
  // a component or when the object does not exist.
  const C_VCDObjectState* FindObject(const C_Event* first, const C_Event* second);

  C_NumNode* m_reference;
};

// The object lies inside field `number` (as its region detector reported).
class C_InsideArea : public C_ObjectCondition {
 public:
  using C_ObjectCondition::C_ObjectCondition;
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// The object loiters in the zone of loitering detector `number`.
class C_Loitering : public C_ObjectCondition {
 public:
  using C_ObjectCondition::C_ObjectCondition;
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// The object matches colour histogram `number`.
class C_SimilarToColor : public C_ObjectCondition {
 public:
  using C_ObjectCondition::C_ObjectCondition;
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// Object state `number` of the object is set.
class C_ObjectStateExpr : public C_ObjectCondition {
 public:
  using C_ObjectCondition::C_ObjectCondition;
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// The object has attribute `code` (E_HasAttributeCode); codes 5 and 6 ask the world state to
// keep face attributes.
class C_HasAttributeExpr : public C_ObjectCondition {
 public:
  C_HasAttributeExpr(std::uint32_t code, C_VCDGeometryComponentIfc* component, C_NumNode* reference);
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// The object's class is in the mask (asks the world state to keep classes).
class C_HasClassExpr : public C_ObjectCondition {
 public:
  C_HasClassExpr(std::uint32_t mask, C_VCDGeometryComponentIfc* component, C_NumNode* reference);
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// One of the object's classes so far is in the mask.
class C_HadClassExpr : public C_ObjectCondition {
 public:
  C_HadClassExpr(std::uint32_t mask, C_VCDGeometryComponentIfc* component, C_NumNode* reference);
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// Flow detector `number` detects flow.
class C_DetectedFlow : public C_StateExpr<C_CondNode> {
 public:
  using C_StateExpr::C_StateExpr;
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// Motion detector `number` detects motion.
class C_DetectedMotion : public C_StateExpr<C_CondNode> {
 public:
  using C_StateExpr::C_StateExpr;
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// Crowd-density estimator `number` raises its alarm.
class C_EstimatedCrowdDensity : public C_StateExpr<C_CondNode> {
 public:
  using C_StateExpr::C_StateExpr;
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// Video error `number` (a camera error flag) is set.
class C_TamperState : public C_StateExpr<C_CondNode> {
 public:
  using C_StateExpr::C_StateExpr;
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// Simple state `number` is set.
class C_SimpleStateExpr : public C_StateExpr<C_CondNode> {
 public:
  using C_StateExpr::C_StateExpr;
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// "true" or "false".
class C_ConstantExpr : public C_StateExpr<C_CondNode> {
 public:
  explicit C_ConstantExpr(std::uint32_t value) : C_StateExpr(value, nullptr) {}
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

template <class Operand>
class C_BinaryCondNode : public C_CondNode {
 public:
  C_BinaryCondNode(Operand* left, Operand* right) : m_left(left), m_right(right) {}

 protected:
  ~C_BinaryCondNode() = default;

  Operand* m_left;
  Operand* m_right;
};

template <class Operand>
class C_UnaryCondNode : public C_CondNode {
 public:
  explicit C_UnaryCondNode(Operand* operand) : m_operand(operand) {}

 protected:
  ~C_UnaryCondNode() = default;

  Operand* m_operand;
};

// left == right: bit for bit when neither side is a float, otherwise as doubles (a non-float
// side read as unsigned). False when either side has no value.
class C_EqualCondNode : public C_BinaryCondNode<C_NumNode> {
 public:
  using C_BinaryCondNode::C_BinaryCondNode;
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// left != right, compared as C_EqualCondNode does; also false when either side has no value.
class C_UnequalCondNode : public C_BinaryCondNode<C_NumNode> {
 public:
  using C_BinaryCondNode::C_BinaryCondNode;
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// lower <= operand <= upper. The bounds are converted to the operand's kind at construction;
// an angle range is moved into one turn (lower in [0, 360), upper = lower + width) and an
// angle below the lower bound is tested one turn up. Operands that are neither unsigned,
// float nor angle are never within.
class C_WithinNode : public C_UnaryCondNode<C_NumNode> {
 public:
  C_WithinNode(C_NumNode* operand, const T_ParserRange& range);
  bool Evaluate(const C_Event* first, const C_Event* second) override;

  const T_ParserRange& GetRange() const { return m_range; }

 private:
  T_ParserRange m_range;
};

// left or right; right is not evaluated when left is true.
class C_OrCondNode : public C_BinaryCondNode<C_CondNode> {
 public:
  using C_BinaryCondNode::C_BinaryCondNode;
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// left and right; right is not evaluated when left is false.
class C_AndCondNode : public C_BinaryCondNode<C_CondNode> {
 public:
  using C_BinaryCondNode::C_BinaryCondNode;
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// not operand; false when the operand is missing.
class C_NotCondNode : public C_UnaryCondNode<C_CondNode> {
 public:
  using C_UnaryCondNode::C_UnaryCondNode;
  bool Evaluate(const C_Event* first, const C_Event* second) override;
};

// A fixed truth value.
class C_BoolCondNode : public C_CondNode {
 public:
  explicit C_BoolCondNode(std::uint32_t value) : m_value(value) {}
  bool Evaluate(const C_Event* first, const C_Event* second) override;

 private:
  std::uint32_t m_value;
};
