// The condition memory of a compiled script: one block, sized by the builder's declaring pass,
// into which the building pass places every state, counter state, condition node, number node
// and attribute reference. Nodes are never freed one by one; the block goes with the manager.
#pragma once

#include <cstdint>
#include <utility>

#include "common/rule_engine/MMgrBase.h"

class C_MMgrConditions : public C_MMgrBase {
 public:
  using C_MMgrBase::C_MMgrBase;
  ~C_MMgrConditions() override;
};

class C_MMgrConditionsRE : public C_MMgrConditions {
 public:
  using C_MMgrConditions::C_MMgrConditions;
  ~C_MMgrConditionsRE() override;
};

class C_MMgrRuleStates : public C_MMgrConditionsRE {
 public:
  using C_MMgrConditionsRE::C_MMgrConditionsRE;
  ~C_MMgrRuleStates() override;

  // Bytes that a node of type T takes in the block (what the declaring pass adds up).
  template <class T>
  static constexpr std::uint32_t Bytes() {
    return PlacementSize<T>();
  }
  // Constructs a node in the block; null (traced) when the block is missing or full.
  template <class T, class... Args>
  T* Create(Args&&... args) {
    return Place<T>(std::forward<Args>(args)...);
  }
};
