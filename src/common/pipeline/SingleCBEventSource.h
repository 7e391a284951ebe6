// An event source with one callback place (the rule engine's outgoing events, states).
#pragma once

#include "common/pipeline/EventSink.h"
#include "common/pipeline/EventSource.h"

template <class Base = C_EventSource>
class C_SingleCBEventSource : public Base {
 public:
  // Calls the sink's ProcessEvent when one is set.
  void fire(C_Event* event) override {
    if (m_callback != nullptr) m_callback->ProcessEvent(event);
  }
  // Stores the sink; true only when the place was empty.
  bool setCallback(C_EventSink* sink) override {
    if (m_callback != nullptr) return false;
    m_callback = sink;
    return true;
  }
  // Empties the place when it holds the sink: 0 then, 1 when it did not.
  int clearCallback(C_EventSink* sink) override {
    if (m_callback != sink) return 1;
    m_callback = nullptr;
    return 0;
  }
  C_EventSink* getCallback() const { return m_callback; }

 protected:
  C_SingleCBEventSource() = default;
  ~C_SingleCBEventSource() = default;

 private:
  C_EventSink* m_callback = nullptr;
};
