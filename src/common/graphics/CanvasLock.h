#pragma once
// CanvasLock: the lock that the canvas's owner holds around every call into the canvas and its
// layers (the plug-in object's main lock). A layer's context menu leaves it once while the menu
// is open and enters it once again afterwards, so that other threads may run meanwhile.

class CanvasLock {
 public:
  virtual void enter() = 0;
  virtual void leave() = 0;

 protected:
  ~CanvasLock() = default;
};
