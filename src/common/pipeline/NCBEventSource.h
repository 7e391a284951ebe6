// An event source with N callback places, fired in place order (N = 2 for rules: the internal
// sink in place 0, the external one in place 1).
#pragma once

#include "common/pipeline/EventSink.h"
#include "common/pipeline/EventSource.h"

template <int N>
class C_NCBEventSource : public C_EventSource {
 public:
  // Calls ProcessEvent of every set place, from place 0 on.
  void fire(C_Event* event) override {
    for (C_EventSink* sink : m_callbacks) {
      if (sink != nullptr) sink->ProcessEvent(event);
    }
  }
  // Stores the sink in the first empty place; false when all are used.
  bool setCallback(C_EventSink* sink) override {
    for (C_EventSink*& place : m_callbacks) {
      if (place == nullptr) {
        place = sink;
        return true;
      }
    }
    return false;
  }
  // Empties the first place that holds the sink and returns its index; N when none does.
  int clearCallback(C_EventSink* sink) override {
    for (int i = 0; i < N; ++i) {
      if (m_callbacks[i] == sink) {
        m_callbacks[i] = nullptr;
        return i;
      }
    }
    return N;
  }
  C_EventSink* getCallback(int index) const {
    return index >= 0 && index < N ? m_callbacks[index] : nullptr;
  }

 protected:
  C_NCBEventSource() = default;
  ~C_NCBEventSource() = default;

 private:
  C_EventSink* m_callbacks[N] = {};
};
