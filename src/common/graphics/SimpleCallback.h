#pragma once
// SimpleCallback: the two-operation notification interface through which a notifier tells a
// receiver about a change. Editors pass themselves as the source; the intercom channel passes
// itself. Both operations do nothing unless a receiver overrides them.

class SimpleCallback {
 public:
  // The source (an editor, the intercom channel) reports a change.
  virtual void notify(void* source) { (void)source; }
  // The notifier will report no more; the receiver forgets its reference to it.
  virtual void detach() {}

 protected:
  ~SimpleCallback() = default;
};
