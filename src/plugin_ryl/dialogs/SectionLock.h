#pragma once
// SectionLock: holds a critical section (none: nothing) for the rest of a scope. The information
// window's pages take their window's section through it.

#include "platform/kernel.h"

class SectionLock {
 public:
  explicit SectionLock(CRITICAL_SECTION* section) : m_section(section) {
    if (m_section != nullptr) EnterCriticalSection(m_section);
  }
  ~SectionLock() {
    if (m_section != nullptr) LeaveCriticalSection(m_section);
  }
  SectionLock(const SectionLock&) = delete;
  SectionLock& operator=(const SectionLock&) = delete;

 private:
  CRITICAL_SECTION* m_section;
};
