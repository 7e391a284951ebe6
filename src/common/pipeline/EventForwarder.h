// A sink that passes every event it receives on through its own source side.
#pragma once

#include "common/pipeline/EventSink.h"
#include "common/pipeline/EventSource.h"

class C_EventForwarder : public C_EventSink, public C_EventSource {
 public:
  void ProcessEvent(C_Event* event) override { fire(event); }

 protected:
  C_EventForwarder() = default;
  ~C_EventForwarder() = default;
};
