// Emitter of analytics events to connected sinks.
#pragma once

class C_Event;
class C_EventSink;

class C_EventSource {
 public:
  // Hands the event to the connected sink(s).
  virtual void fire(C_Event* event) = 0;
  // Connects a sink; false when there is no free place (or the source takes none).
  virtual bool setCallback(C_EventSink* sink) = 0;
  // Disconnects a sink: the index of the place that held it, or the number of places when
  // none did.
  virtual int clearCallback(C_EventSink* sink) = 0;

 protected:
  // Rules and states derive from this and live in bump-allocated blocks that are never
  // destroyed one by one, so the destructor is trivial and not part of the interface.
  C_EventSource() = default;
  C_EventSource(const C_EventSource&) = default;
  C_EventSource& operator=(const C_EventSource&) = default;
  ~C_EventSource() = default;
};
