// States of a task script, re-evaluated once per frame from their condition trees and written
// into the world state (which raises the state-change events). Counter states evaluate a
// number expression and write the counter value. All live in the builder's condition memory
// and are never destroyed one by one.
#pragma once

#include <cstdint>

#include "common/pipeline/ClassRecord.h"
#include "common/pipeline/EventSource.h"
#include "common/pipeline/SingleCBEventSource.h"

class C_CondNode;
class C_NumNode;
class C_VCDGeometryComponentIfc;

class C_State : public C_SingleCBEventSource<C_EventSource> {
 public:
  virtual const C_ClassRecord* className() const { return &s_class; }
  virtual std::uint32_t size() const { return sizeof(C_State); }
  bool isKindOf(const C_ClassRecord* record) const { return classIsKindOf(className(), record); }
  // Evaluates the condition and writes the state into the world state.
  virtual void Update(C_VCDGeometryComponentIfc* component) = 0;

  // type << 16 | number.
  std::uint32_t GetKey() const { return m_key; }
  std::uint32_t GetNumber() const { return m_key & 0xFFFFu; }
  // The last value written (simple states).
  std::uint32_t GetValue() const { return m_value; }
  C_CondNode* GetCondition() const { return m_condition; }

  static const C_ClassRecord s_class;

 protected:
  C_State(std::uint32_t key, C_CondNode* condition) : m_key(key), m_condition(condition) {}
  ~C_State() = default;

  std::uint32_t m_key;
  std::uint32_t m_value = 0;
  C_CondNode* m_condition;
};

// A simple state: the condition evaluated without events.
class C_StateSimple : public C_State {
 public:
  C_StateSimple(std::uint32_t key, C_CondNode* condition) : C_State(key, condition) {}
  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t size() const override { return sizeof(C_StateSimple); }
  void Update(C_VCDGeometryComponentIfc* component) override;

  static const C_ClassRecord s_class;
};

// A simple state that the script declares external.
class C_StateSimpleExternal : public C_StateSimple {
 public:
  using C_StateSimple::C_StateSimple;
  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t size() const override { return sizeof(C_StateSimpleExternal); }

  static const C_ClassRecord s_class;
};

// An object state: the condition evaluated for every object of the current frame, with an
// event that carries only the object's id.
class C_StateObject : public C_State {
 public:
  C_StateObject(std::uint32_t key, C_CondNode* condition) : C_State(key, condition) {}
  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t size() const override { return sizeof(C_StateObject); }
  void Update(C_VCDGeometryComponentIfc* component) override;

  static const C_ClassRecord s_class;
};

// An object state that the script declares external.
class C_StateObjectExternal : public C_StateObject {
 public:
  using C_StateObject::C_StateObject;
  const C_ClassRecord* className() const override { return &s_class; }
  std::uint32_t size() const override { return sizeof(C_StateObjectExternal); }

  static const C_ClassRecord s_class;
};

// A counter driven by a number expression ("Counter #n := { expression }").
class C_CounterState : public C_SingleCBEventSource<C_EventSource> {
 public:
  C_CounterState(std::uint32_t counter, C_NumNode* expression) : m_key(counter), m_expression(expression) {}

  // Evaluates the expression; an unsigned result without error is the value, anything else
  // gives 0 (traced). Stores it and writes it as the counter's value.
  void ProcessCounter(C_VCDGeometryComponentIfc* component);

  // The counter number (1..32) and the last value.
  std::uint32_t GetKey() const { return m_key; }
  std::uint32_t GetValue() const { return m_value; }

 private:
  std::uint32_t m_key;
  std::uint32_t m_value = 0;
  C_NumNode* m_expression;
};

inline const C_ClassRecord C_State::s_class{"C_State", nullptr, sizeof(C_State)};
inline const C_ClassRecord C_StateSimple::s_class{"C_StateSimple", &C_State::s_class,
                                                  sizeof(C_StateSimple)};
inline const C_ClassRecord C_StateSimpleExternal::s_class{"C_StateSimpleExternal",
                                                          &C_StateSimple::s_class,
                                                          sizeof(C_StateSimpleExternal)};
inline const C_ClassRecord C_StateObject::s_class{"C_StateObject", &C_State::s_class,
                                                  sizeof(C_StateObject)};
inline const C_ClassRecord C_StateObjectExternal::s_class{"C_StateObjectExternal",
                                                          &C_StateObject::s_class,
                                                          sizeof(C_StateObjectExternal)};
