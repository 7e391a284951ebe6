#pragma once
// WindowLockScope: holds the plug-in object's main lock (its CanvasLock; none: nothing) for the
// rest of a scope. The plug-in's own windows handle each of their messages inside it, so that
// what their handlers read and write of the configuration model, the rule-script document and
// the editors never meets a host entry that runs on another thread. The lock is recursive: a
// handler may call entries that take it again.

#include "common/graphics/CanvasLock.h"

class WindowLockScope {
 public:
  explicit WindowLockScope(CanvasLock* lock) : m_lock(lock) {
    if (m_lock != nullptr) m_lock->enter();
  }
  ~WindowLockScope() {
    if (m_lock != nullptr) m_lock->leave();
  }
  WindowLockScope(const WindowLockScope&) = delete;
  WindowLockScope& operator=(const WindowLockScope&) = delete;

 private:
  CanvasLock* m_lock;
};
