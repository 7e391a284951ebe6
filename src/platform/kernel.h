#pragma once
// Kernel services of the platform stand-in: critical sections, interlocked operations, the
// clock (sleep, tick count, performance counter, system time), thread and process identity with
// processor-affinity masks, and the user locale.
//
// Every time source reads one process-wide clock. It is the real clock unless a test installs
// another with platform::setClock (see platform::VirtualClock), so time-dependent code can run
// in virtual time.

#include <pthread.h>

#include <cstdint>
#include <string>

#include "platform/base.h"

// ---- Critical sections: recursive mutexes; the owning thread may enter again. ----

struct CRITICAL_SECTION {
  pthread_mutex_t mutex;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
// Enters without waiting; FALSE when another thread holds the section.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

// ---- Interlocked operations: atomic, full barrier. ----

// Both return the new value.
inline LONG InterlockedIncrement(LONG volatile* target) {
  return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(LONG volatile* target) {
  return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
// Stores `value`; returns the old value.
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
// Adds `value`; returns the old value.
inline LONG InterlockedExchangeAdd(LONG volatile* target, LONG value) {
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
// Stores `exchange` when the target equals `comparand`; returns the old value either way.
inline LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                              __ATOMIC_SEQ_CST);
  return comparand;
}
inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* target, PVOID exchange,
                                               PVOID comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                              __ATOMIC_SEQ_CST);
  return comparand;
}

// ---- Clock ----

// Suspends the calling thread for `milliseconds` of the current clock (0 yields).
void Sleep(DWORD milliseconds);
// Milliseconds since the clock's start, wrapping at 2^32.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// A monotonic counter and its fixed rate (10 MHz). Both always succeed (TRUE).
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Current UTC time as a file time (100 ns units since 1601-01-01 UTC).
void GetSystemTimeAsFileTime(LPFILETIME fileTime);
void GetSystemTime(LPSYSTEMTIME systemTime);
// Current time in the process's time zone.
void GetLocalTime(LPSYSTEMTIME systemTime);
// Calendar fields of a file time; FALSE (ERROR_INVALID_PARAMETER) for null arguments or a file
// time at or above 2^63, or beyond year 30827.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
// File time of calendar fields (wDayOfWeek ignored); FALSE (ERROR_INVALID_PARAMETER) when a field
// is out of range (year 1601..30827, valid day of month, hour < 24, ...).
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);

namespace platform {

// A source of time. monotonicNanoseconds never goes back; fileTime is wall-clock UTC.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint64_t monotonicNanoseconds() = 0;
  virtual std::uint64_t fileTime() = 0;
  virtual void sleep(DWORD milliseconds) = 0;
};

// The machine's clock.
Clock& realClock();
// Installs `clock` for all time sources of the process; null restores the real clock. The
// caller keeps ownership and must restore the real clock before destroying its clock.
void setClock(Clock* clock);
Clock& currentClock();

// A clock that moves only when told: advance() moves both the monotonic and the wall time;
// sleep() advances by the time slept and returns at once. Thread-safe.
class VirtualClock : public Clock {
 public:
  // Starts at monotonic time 0 and the given file time (default 2000-01-01 00:00:00 UTC).
  explicit VirtualClock(std::uint64_t startFileTime = 125911584000000000ull);
  std::uint64_t monotonicNanoseconds() override;
  std::uint64_t fileTime() override;
  void sleep(DWORD milliseconds) override;
  void advanceNanoseconds(std::uint64_t nanoseconds);
  void advanceMilliseconds(std::uint64_t milliseconds) { advanceNanoseconds(milliseconds * 1000000); }
  void setFileTime(std::uint64_t fileTime);

 private:
  std::uint64_t m_nanoseconds;  // accessed atomically
  std::uint64_t m_fileTime;     // accessed atomically
};

}  // namespace platform

// ---- Threads, processes and processor affinity ----

// Pseudo-handles that stand for the calling thread and the current process.
HANDLE GetCurrentThread();
HANDLE GetCurrentProcess();
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// Affinity masks: bit n stands for processor n (processors 0..63). The process mask is the set of
// processors the process may run on; the system mask is every online processor. FALSE
// (ERROR_INVALID_HANDLE) for another handle than GetCurrentProcess().
BOOL GetProcessAffinityMask(HANDLE process, PDWORD_PTR processMask, PDWORD_PTR systemMask);
// Restricts the calling thread (GetCurrentThread() only) to `mask`; returns its previous mask, or 0
// on failure: ERROR_INVALID_HANDLE for another handle, ERROR_INVALID_PARAMETER for a mask with no
// processor of the process mask. The mask is the platform's record of the thread: the counter
// and the clocks are consistent on every processor here and nothing else depends on where a
// thread runs, so the thread is not moved and the call makes no system call once the thread's
// first mask is known.
DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask);

// ---- Locale ----

using LCID = DWORD;
using LCTYPE = DWORD;

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_INVARIANT = 0x007F;
constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
constexpr LCTYPE LOCALE_SLIST = 0x0000000C;
constexpr LCTYPE LOCALE_SDECIMAL = 0x0000000E;
constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x00000059;

// Locale data of the user (or system) locale, which is taken from the environment: the language
// from LC_ALL, LC_MESSAGES, then LANG; the number format from LC_ALL, LC_NUMERIC, then LANG; the
// first that is set and non-empty counts. "C", "POSIX" and unset give English. Answers:
//   LOCALE_SISO639LANGNAME  the lower-case ISO 639 language code ("en", "de", ...)
//   LOCALE_SDECIMAL         the decimal separator ("." or ",")
//   LOCALE_SLIST            the list separator: ";" where the decimal separator is ",", else ","
// The invariant locale answers "iv", "." and ",". Returns the characters written including the
// terminator, or with `size` 0 the size needed; 0 on failure (ERROR_INSUFFICIENT_BUFFER,
// ERROR_INVALID_FLAGS for another type, ERROR_INVALID_PARAMETER for another locale id).
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);
inline int GetLocaleInfo(LCID locale, LCTYPE type, LPSTR data, int size) {
  return GetLocaleInfoA(locale, type, data, size);
}
inline int GetLocaleInfo(LCID locale, LCTYPE type, LPWSTR data, int size) {
  return GetLocaleInfoW(locale, type, data, size);
}

namespace platform {

// Sets the user locale by name ("de_DE.UTF-8", "fr", "C", ...) in place of the environment, for
// both the language and the number format; null returns to the environment. For tests and hosts.
void setUserLocale(const char* name);
// The ISO 639 language and the decimal separator of the user locale, as GetLocaleInfo answers.
std::string userLanguage();
char userDecimalSeparator();

}  // namespace platform
