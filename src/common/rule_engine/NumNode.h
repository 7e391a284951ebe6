// Number nodes of compiled conditions: each evaluates to a kind (the number kinds of the rule
// language, E_ParserNumberKind), 32 bits of value and an error flag (1: no value). They are
// evaluated against the event being processed (first) and, in a before condition, the later
// event (second); either may be null. Nodes live in condition memory (C_MMgrBase) and are
// never destroyed one by one.
#pragma once

#include <bit>
#include <cstdint>

#include "common/evtmgr/ParserTypes.h"

class C_Event;
class C_VCDGeometryComponentIfc;

// Attribute codes of C_AttributeNode (the script's attribute words).
enum E_AttributeCode : std::uint32_t {
  kAttributeDirection = 0,
  kAttributeVelocity = 1,
  kAttributeAspectRatio = 2,
  kAttributeObjectSize = 3,
  kAttributeFaceWidth = 5,
  kAttributeMaxFaceWidth = 6,
  kAttributeObjectResolution = 7,
  kAttributeCertainty = 8,
};

// Attribute indices and event selectors of C_EventAttributeNode.
constexpr std::uint32_t kEventAttributeOid = 0;
constexpr std::uint32_t kEventAttributeOid2 = 1;
constexpr std::uint32_t kEventSelectFirst = 1;
constexpr std::uint32_t kEventSelectSecond = 2;

// Float kinds (float and angle).
constexpr bool isFloatKind(std::uint32_t kind) {
  return kind == kNumberFloat || kind == kNumberAngle;
}
// Float to integer: truncated toward zero to 64 bits, the low 32 bits kept (NaN gives 0,
// values beyond the 64-bit range saturate first).
std::uint32_t truncateToLow32(double value);
// The value of an evaluated node as a double: float kinds by their float, every other kind
// as an unsigned 32-bit number.
class C_NumNode;
double numericValue(const C_NumNode& node);
// Converts a number record to the target kind in place (bound conversions of "within").
void castNumber(T_ParserNumber& number, std::uint32_t targetKind);

class C_NumNode {
 public:
  // Refreshes kind, value and error flag.
  virtual void Evaluate(const C_Event* first, const C_Event* second) = 0;

  std::uint32_t GetKind() const { return m_kind; }
  std::uint32_t GetValue() const { return m_value; }
  float GetFloat() const { return std::bit_cast<float>(m_value); }
  bool HasError() const { return m_error != 0; }

 protected:
  explicit C_NumNode(std::uint32_t kind, std::uint32_t value = 0) : m_kind(kind), m_value(value) {}
  ~C_NumNode() = default;

  void SetFloat(float v) {
    m_value = std::bit_cast<std::uint32_t>(v);
    m_error = 0;
  }
  void SetInteger(std::uint32_t v) {
    m_value = v;
    m_error = 0;
  }

  std::uint32_t m_kind;
  std::uint32_t m_value;
  std::uint32_t m_error = 0;
};

// A literal number; nothing to evaluate.
class C_ConstantNode : public C_NumNode {
 public:
  explicit C_ConstantNode(const T_ParserNumber& number) : C_NumNode(number.kind, number.value) {}
  void Evaluate(const C_Event*, const C_Event*) override {}
};

// An object attribute read from the world state for the object that `reference` names.
// Kind by code: Direction an angle, the others floats, unknown codes 0 (never a value).
class C_AttributeNode : public C_NumNode {
 public:
  C_AttributeNode(std::uint32_t code, C_VCDGeometryComponentIfc* component, C_NumNode* reference);
  void Evaluate(const C_Event* first, const C_Event* second) override;

 private:
  C_VCDGeometryComponentIfc* m_component;
  std::uint32_t m_code;
  C_NumNode* m_reference;
};

// "oid" (object id) or "oid2" (the value field) of the first or second event, which must be a
// C_EventZAM; kind 5 (object identifier).
class C_EventAttributeNode : public C_NumNode {
 public:
  C_EventAttributeNode(std::uint32_t selector, std::uint32_t attribute);
  void Evaluate(const C_Event* first, const C_Event* second) override;

 private:
  std::uint32_t m_attribute;
  std::uint32_t m_selector;
};

// Base of the number expressions over the world state: a number and the component.
template <class Base>
class C_StateExpr;

template <>
class C_StateExpr<C_NumNode> : public C_NumNode {
 public:
  C_StateExpr(std::uint32_t kind, std::uint32_t number, C_VCDGeometryComponentIfc* component)
      : C_NumNode(kind), m_number(number), m_component(component) {}

 protected:
  ~C_StateExpr() = default;

  std::uint32_t m_number;
  C_VCDGeometryComponentIfc* m_component;
};

// Objects inside field `number` in the current frame (unsigned).
class C_ObjectsInArea : public C_StateExpr<C_NumNode> {
 public:
  C_ObjectsInArea(std::uint32_t field, C_VCDGeometryComponentIfc* component)
      : C_StateExpr(kNumberUnsigned, field, component) {}
  void Evaluate(const C_Event* first, const C_Event* second) override;
};

// The value of counter `number` (unsigned).
class C_CounterExpr : public C_StateExpr<C_NumNode> {
 public:
  C_CounterExpr(std::uint32_t counter, C_VCDGeometryComponentIfc* component)
      : C_StateExpr(kNumberUnsigned, counter, component) {}
  void Evaluate(const C_Event* first, const C_Event* second) override;
};

// Objects seen in the current frame (unsigned).
class C_ObjectsOnScreen : public C_StateExpr<C_NumNode> {
 public:
  explicit C_ObjectsOnScreen(C_VCDGeometryComponentIfc* component)
      : C_StateExpr(kNumberUnsigned, 0, component) {}
  void Evaluate(const C_Event* first, const C_Event* second) override;
};

// left + right: a float sum when both operands are floats (or angles), otherwise 32-bit
// integers (a float operand truncated). The operands' error flags are not looked at.
class C_AddNumExprNode : public C_StateExpr<C_NumNode> {
 public:
  C_AddNumExprNode(C_NumNode* left, C_NumNode* right);
  void Evaluate(const C_Event* first, const C_Event* second) override;

 protected:
  C_NumNode* m_left;
  C_NumNode* m_right;
};

// left - right: a float difference when both are floats, otherwise an integer difference
// that never goes below 0.
class C_SubtractNumExprNode : public C_StateExpr<C_NumNode> {
 public:
  C_SubtractNumExprNode(C_NumNode* left, C_NumNode* right);
  void Evaluate(const C_Event* first, const C_Event* second) override;

 private:
  C_NumNode* m_left;
  C_NumNode* m_right;
};
