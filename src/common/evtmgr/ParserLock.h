// The one process-wide lock of the rule-language parser. The scanner keeps its parse position
// and the fields of the last task header in process-wide variables, so no two parses may
// overlap: every parse holds this lock from the creation to the destruction of its scanner,
// and reads the globals it needs (for example the line of an error) before releasing it.
#pragma once

#include <mutex>

// The lock itself (recursive, like a critical section); it exists from first use to the end
// of the process.
std::recursive_mutex& ParserLock();

// Holds the parser lock for its lifetime.
class C_ParserLockGuard {
 public:
  C_ParserLockGuard() : m_lock(ParserLock()) {}
  C_ParserLockGuard(const C_ParserLockGuard&) = delete;
  C_ParserLockGuard& operator=(const C_ParserLockGuard&) = delete;

 private:
  std::lock_guard<std::recursive_mutex> m_lock;
};

// Releases the parser's process-wide state; there is none to release, so it does nothing.
void ParserReleaseGlobals();
