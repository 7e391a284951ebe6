// The memory of all rules of one engine: a block sized exactly by the operator trees, and the
// engine's two sinks that placed rules are connected to (internal: the engine's queue,
// external: the engine's listener).
#pragma once

#include <cstdint>

#include "common/rule_engine/MMgrBase.h"

class C_EventSink;

class C_MMgrRules : public C_MMgrBase {
 public:
  explicit C_MMgrRules(std::uint32_t capacity) : C_MMgrBase(capacity) {}

  // Keeps both sinks and reserves the block; 1, or 0 when the block cannot be reserved.
  int Init(C_EventSink* internalSink, C_EventSink* externalSink) {
    m_internal = internalSink;
    m_external = externalSink;
    return Allocate();
  }
  C_EventSink* GetInternalSink() const { return m_internal; }
  C_EventSink* GetExternalSink() const { return m_external; }

 private:
  C_EventSink* m_internal = nullptr;
  C_EventSink* m_external = nullptr;
};
