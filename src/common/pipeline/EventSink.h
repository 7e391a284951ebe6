// Receiver of analytics events. The event is the caller's: a sink that keeps it copies it by
// its size before it returns.
#pragma once

class C_Event;

class C_EventSink {
 public:
  // Takes one event; a null event is the sink's to ignore.
  virtual void ProcessEvent(C_Event* event) = 0;

 protected:
  // Sinks are never deleted through this interface; objects that derive from it may be placed
  // in bump-allocated blocks, which needs a trivial destructor.
  C_EventSink() = default;
  C_EventSink(const C_EventSink&) = default;
  C_EventSink& operator=(const C_EventSink&) = default;
  ~C_EventSink() = default;
};
