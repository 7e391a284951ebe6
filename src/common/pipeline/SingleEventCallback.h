// A fixed event callback: `Owner` (C_EventForwarder or a class derived from it) whose source side
// delivers every event to one member function of a target object. The callback is set once by
// the object's owner; connecting further sinks is refused.
#pragma once

#include <utility>

#include "common/pipeline/EventForwarder.h"

template <class Owner, class Target>
class C_SingleEventCallback : public Owner {
 public:
  using Function = void (Target::*)(C_Event*);

  template <class... Args>
  explicit C_SingleEventCallback(Args&&... args) : Owner(std::forward<Args>(args)...) {}

  // Sets target and function (done once by whoever builds the object).
  void setTarget(Target* target, Function function) {
    m_target = target;
    m_function = function;
  }
  Target* getTarget() const { return m_target; }

  // Calls the target's function with the event; nothing without a target.
  void fire(C_Event* event) override {
    if (m_target != nullptr && m_function != nullptr) (m_target->*m_function)(event);
  }
  // Always refused: the callback is fixed.
  bool setCallback(C_EventSink*) override { return false; }
  // Does nothing.
  int clearCallback(C_EventSink*) override { return 0; }

 private:
  Target* m_target = nullptr;
  Function m_function = nullptr;
};
