#pragma once
// The plug-in core's lock classes: a recursive critical section that knows when its owning
// thread leaves it for the last time, and a scoped guard for it.
//
// Every enter and leave of a section must go through this class (never through the Win32
// section beneath it), so that the recursion depth stays right.

#include <cstdint>

#include "common/graphics/CanvasLock.h"
#include "platform/kernel.h"

// It is also the canvas's lock, which a context menu leaves while it is open.
class CriticalSection final : public CanvasLock {
 public:
  // Work to run on the leaving thread after it left the section for the last time, that is
  // outside the section: the plug-in object delivers its intercom notifications there.
  class ReleaseHook {
   public:
    virtual void afterLastLeave() = 0;

   protected:
    ~ReleaseHook() = default;
  };

  CriticalSection();
  ~CriticalSection();
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void enter() override;
  // Enters without waiting; false when another thread holds the section.
  bool tryEnter();
  // Leaves once; after the last leave of the owning thread runs the release hook, if any.
  void leave() override;
  // True when the calling thread holds the section (at any depth).
  bool isHeldByCaller() const;

  // Installs (or, with null, removes) the release hook. Set it before other threads use the
  // section.
  void setReleaseHook(ReleaseHook* hook) { m_hook = hook; }

 private:
  CRITICAL_SECTION m_section;
  // Entries of the owning thread; changed only by the owner while it holds the section.
  std::uint32_t m_depth = 0;
  // The owning thread's id while m_depth > 0, else 0 (read by other threads, so atomic).
  DWORD m_owner = 0;
  ReleaseHook* m_hook = nullptr;
};

// Enters a section on construction and leaves it once on release() or destruction, so that an
// early return leaves the lock.
class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CriticalSection& section) : m_section(&section) {
    m_section->enter();
    m_held = true;
  }
  ~CriticalSectionLock() { release(); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

  // Leaves the section when still held; later calls do nothing.
  void release() {
    if (!m_held) return;
    m_held = false;
    m_section->leave();
  }
  bool isHeld() const { return m_held; }

 private:
  bool m_held = false;
  CriticalSection* m_section;
};
