/*
 * Wraps a Win32 critical section with a depth count and an owner id, both changed only while the
 * section is held, so that isHeldByCaller can answer without entering it.
 */
#include "plugin_ryl/CriticalSection.h"

namespace {

// The calling thread's id, asked of the system once per thread.
DWORD callerId() {
  thread_local const DWORD id = GetCurrentThreadId();
  return id;
}

}  // namespace

CriticalSection::CriticalSection() {
  InitializeCriticalSection(&m_section);
}

CriticalSection::~CriticalSection() {
  DeleteCriticalSection(&m_section);
}

void CriticalSection::enter() {
  EnterCriticalSection(&m_section);
  if (m_depth++ == 0) __atomic_store_n(&m_owner, callerId(), __ATOMIC_RELAXED);
}

bool CriticalSection::tryEnter() {
  if (!TryEnterCriticalSection(&m_section)) return false;
  if (m_depth++ == 0) __atomic_store_n(&m_owner, callerId(), __ATOMIC_RELAXED);
  return true;
}

void CriticalSection::leave() {
  // Decided before the section is left, because afterwards another thread may enter and change
  // m_depth.
  const bool last = --m_depth == 0;
  if (last) __atomic_store_n(&m_owner, DWORD{0}, __ATOMIC_RELAXED);
  LeaveCriticalSection(&m_section);
  if (last && m_hook != nullptr) m_hook->afterLastLeave();
}

bool CriticalSection::isHeldByCaller() const {
  return __atomic_load_n(&m_owner, __ATOMIC_RELAXED) == callerId();
}
