/*
 * Carries Windows-style kernel calls on pthreads, the C library and Linux system calls. Time
 * queries and Sleep go through currentClock, which picks the installed clock or the real one at
 * each call; calendar conversions work on counts of 100 ns units and split them into days and a
 * rest within the day. Affinity calls answer from a process mask read at start-up and a per-thread
 * record, and do not bind a thread to a processor. Locale queries resolve a name from the override
 * or the environment, parse it, derive the answer as 8-bit text and copy it out in the caller's
 * character width.
 */
#include "platform/kernel.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>

#include "platform/calendar.h"

// ---- Critical sections ----

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  // The recursive type lets the owning thread enter again without deadlocking. The attributes are
  // needed only while the mutex is initialised, so they can be destroyed right afterwards. This
  // must run before any other call on the section.
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&section->mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_lock(&section->mutex); }

// Because the mutex is recursive, the thread that already holds the section also gets TRUE. Each
// TRUE counts as one entry and needs its own LeaveCriticalSection.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  return pthread_mutex_trylock(&section->mutex) == 0 ? TRUE : FALSE;
}

// Undoes one entry: after two nested entries the section becomes free for other threads at the
// second call. It must be called by the thread that entered.
void LeaveCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_unlock(&section->mutex); }

// No thread may hold the section or wait for it here, since destroying a locked pthread mutex is
// undefined. The section must be initialised again before further use.
void DeleteCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_destroy(&section->mutex); }

// ---- Clock ----

namespace {

// File time of 1970-01-01 00:00:00 UTC.
constexpr std::uint64_t kUnixEpochFileTime = 116444736000000000ull;
constexpr std::uint64_t kFileTicksPerSecond = 10000000ull;
// The unsigned 64-bit factor keeps the product, 864,000,000,000, from being computed in int.
constexpr std::uint64_t kFileTicksPerDay = 86400ull * kFileTicksPerSecond;
// Days from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kDaysFrom1601To1970 = 134774;
// Counts per second of QueryPerformanceCounter, which divides nanoseconds by 100. The divisor and
// this rate must change together, or measured durations come out scaled.
constexpr std::int64_t kPerformanceFrequency = 10000000;

class RealClock : public platform::Clock {
 public:
  std::uint64_t monotonicNanoseconds() override {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  }
  // Shifts Unix time to the 1601 epoch and adds the fraction in 100 ns units. For 1.5 s after the
  // Unix epoch it adds 10,000,000 for the second and 5,000,000 for the 500,000,000 ns.
  std::uint64_t fileTime() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return kUnixEpochFileTime + static_cast<std::uint64_t>(ts.tv_sec) * kFileTicksPerSecond +
           static_cast<std::uint64_t>(ts.tv_nsec) / 100;
  }
  void sleep(DWORD milliseconds) override {
    // A zero wait is turned into an explicit yield, so that a loop calling Sleep(0) offers its
    // processor to other threads.
    if (milliseconds == 0) {
      std::this_thread::yield();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
  }
};

// A function-local static is built at first use, so the clock also works when the initialiser of
// another global asks for the time.
RealClock& theRealClock() {
  static RealClock clock;
  return clock;
}

// Null means the real clock. The pointer owns nothing; being atomic, it can be exchanged while
// other threads ask for the time, but a thread may still be using the clock it loaded earlier.
std::atomic<platform::Clock*> installedClock{nullptr};

std::uint64_t toFileTime(const FILETIME& ft) {
  return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

void fromFileTime(std::uint64_t value, FILETIME& ft) {
  ft.dwLowDateTime = static_cast<DWORD>(value);
  ft.dwHighDateTime = static_cast<DWORD>(value >> 32);
}

}  // namespace

namespace platform {

Clock& realClock() { return theRealClock(); }

void setClock(Clock* clock) { installedClock.store(clock); }

Clock& currentClock() {
  Clock* clock = installedClock.load();
  return clock != nullptr ? *clock : theRealClock();
}

VirtualClock::VirtualClock(std::uint64_t startFileTime) : m_nanoseconds(0), m_fileTime(startFileTime) {}

// The members are plain integers, so access goes through the atomic builtins; an ordinary read
// during an advance in another thread would be a data race.
std::uint64_t VirtualClock::monotonicNanoseconds() {
  return __atomic_load_n(&m_nanoseconds, __ATOMIC_SEQ_CST);
}

std::uint64_t VirtualClock::fileTime() { return __atomic_load_n(&m_fileTime, __ATOMIC_SEQ_CST); }

void VirtualClock::sleep(DWORD milliseconds) { advanceMilliseconds(milliseconds); }

// Moves both times by the same duration in their own units: 1 ms adds 1,000,000 to the nanoseconds
// and 10,000 to the file time. The two additions are separate atomic steps, so a reader between
// them sees only the monotonic time moved.
void VirtualClock::advanceNanoseconds(std::uint64_t nanoseconds) {
  __atomic_add_fetch(&m_nanoseconds, nanoseconds, __ATOMIC_SEQ_CST);
  __atomic_add_fetch(&m_fileTime, nanoseconds / 100, __ATOMIC_SEQ_CST);
}

// Sets the wall time alone. Tick count and performance counter keep their course, as they do when
// the system date is changed.
void VirtualClock::setFileTime(std::uint64_t fileTime) {
  __atomic_store_n(&m_fileTime, fileTime, __ATOMIC_SEQ_CST);
}

}  // namespace platform

void Sleep(DWORD milliseconds) { platform::currentClock().sleep(milliseconds); }

ULONGLONG GetTickCount64() { return platform::currentClock().monotonicNanoseconds() / 1000000; }

// Keeps the low 32 bits, so the value returns to 0 after about 49.7 days. Unsigned subtraction of
// two readings still gives the right interval across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter) {
  if (counter == nullptr) return FALSE;
  counter->QuadPart = static_cast<LONGLONG>(platform::currentClock().monotonicNanoseconds() / 100);
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) return FALSE;
  frequency->QuadPart = kPerformanceFrequency;
  return TRUE;
}

void GetSystemTimeAsFileTime(LPFILETIME fileTime) {
  if (fileTime != nullptr) fromFileTime(platform::currentClock().fileTime(), *fileTime);
}

// Splits the value into whole days since 1601 and the rest of the day. For 125911584000000000 that
// is day 145731 with rest 0; less 134774 it is day 10957 after 1970-01-01, which is 2000-01-01.
// The weekday is (145731 + 1) % 7 = 6, a Saturday, with 0 standing for Sunday.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  if (fileTime == nullptr || systemTime == nullptr || (fileTime->dwHighDateTime & 0x80000000u)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::uint64_t value = toFileTime(*fileTime);
  const std::int64_t days = static_cast<std::int64_t>(value / kFileTicksPerDay);
  const std::uint64_t inDay = value % kFileTicksPerDay;
  std::int64_t year;
  unsigned month, day;
  platform::civilFromDays(days - kDaysFrom1601To1970, year, month, day);
  systemTime->wYear = static_cast<WORD>(year);
  systemTime->wMonth = static_cast<WORD>(month);
  systemTime->wDay = static_cast<WORD>(day);
  systemTime->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  const std::uint64_t seconds = inDay / kFileTicksPerSecond;
  systemTime->wHour = static_cast<WORD>(seconds / 3600);
  systemTime->wMinute = static_cast<WORD>(seconds / 60 % 60);
  systemTime->wSecond = static_cast<WORD>(seconds % 60);
  // Anything below a millisecond is cut off, not rounded: a rest of 2,345,678 units within the
  // second gives 234.
  systemTime->wMilliseconds = static_cast<WORD>(inDay % kFileTicksPerSecond / 10000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME fileTime) {
  // The order of the tests matters: the month is known to be 1..12 before daysInMonth is asked
  // about it. The upper year keeps the result below 2^63, so FileTimeToSystemTime accepts it back.
  // wDayOfWeek is not looked at.
  if (st == nullptr || fileTime == nullptr || st->wYear < 1601 || st->wYear > 30827 ||
      st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > platform::daysInMonth(st->wYear, st->wMonth) || st->wHour > 23 ||
      st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::int64_t days =
      platform::daysFromCivil(st->wYear, st->wMonth, st->wDay) + kDaysFrom1601To1970;
  const std::uint64_t value =
      static_cast<std::uint64_t>(days) * kFileTicksPerDay +
      (st->wHour * 3600ull + st->wMinute * 60ull + st->wSecond) * kFileTicksPerSecond +
      st->wMilliseconds * 10000ull;
  fromFileTime(value, *fileTime);
  return TRUE;
}

void GetSystemTime(LPSYSTEMTIME systemTime) {
  FILETIME ft;
  // Fills ft completely, as its address is not null. A null systemTime is left to
  // FileTimeToSystemTime, which refuses it and sets the last error.
  GetSystemTimeAsFileTime(&ft);
  FileTimeToSystemTime(&ft, systemTime);
}

void GetLocalTime(LPSYSTEMTIME systemTime) {
  if (systemTime == nullptr) return;
  // Read once, so that the seconds and the milliseconds below belong to the same instant.
  const std::uint64_t now = platform::currentClock().fileTime();
  // A clock set before 1970 counts as 1970-01-01, because the unsigned subtraction would otherwise
  // wrap to a huge value.
  const std::uint64_t sinceUnix = now > kUnixEpochFileTime ? now - kUnixEpochFileTime : 0;
  const time_t seconds = static_cast<time_t>(sinceUnix / kFileTicksPerSecond);
  tm local{};
  // If the time zone conversion fails, the caller gets UTC fields instead of an unfilled
  // structure.
  if (localtime_r(&seconds, &local) == nullptr) {
    GetSystemTime(systemTime);
    return;
  }
  // tm counts years from 1900 and months from 0, while SYSTEMTIME holds the full year and months
  // from 1. Both count weekdays from Sunday as 0.
  systemTime->wYear = static_cast<WORD>(local.tm_year + 1900);
  systemTime->wMonth = static_cast<WORD>(local.tm_mon + 1);
  systemTime->wDay = static_cast<WORD>(local.tm_mday);
  systemTime->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  systemTime->wHour = static_cast<WORD>(local.tm_hour);
  systemTime->wMinute = static_cast<WORD>(local.tm_min);
  systemTime->wSecond = static_cast<WORD>(local.tm_sec);
  systemTime->wMilliseconds = static_cast<WORD>(sinceUnix % kFileTicksPerSecond / 10000);
}

// ---- Threads, processes and processor affinity ----

namespace {
// Marker values that are only compared, never followed as pointers. The affinity calls accept
// exactly these and refuse other handles.
HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

constexpr int kMaskBits = 64;

// Processors 0, 2 and 3 give 1 + 4 + 8 = 13. Processors from 64 up have no bit and are dropped.
// The shifted 1 has the width of the mask, since shifting an int that far would be undefined.
DWORD_PTR maskOf(const cpu_set_t& set) {
  DWORD_PTR mask = 0;
  for (int cpu = 0; cpu < kMaskBits && cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) mask |= DWORD_PTR{1} << cpu;
  }
  return mask;
}

// Linux keeps affinity per thread only, so the process mask is the set the process started with
// (read before main runs, so later binding of the main thread does not narrow it).
DWORD_PTR readStartMask() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  return maskOf(set);
}
const DWORD_PTR startMask = readStartMask();

bool processMask(DWORD_PTR& mask) {
  // A start mask of 0 means that the first reading failed, or that this global is not initialised
  // yet because another global's initialiser is asking; both cases read again.
  mask = startMask != 0 ? startMask : readStartMask();
  return mask != 0;
}

// The mask a thread was given, as the platform records it; 0 until the thread first asks, when
// it is read from the system. The monotonic clock behind the performance counter is the same on
// every processor here, and nothing else the platform serves depends on the processor a thread
// runs on; so no binding is ever needed and the thread is not moved (a binding for one counter
// reading costs no migration and no system call).
thread_local DWORD_PTR t_threadMask = 0;

// Asks the system until a mask other than 0 has been recorded for this thread, then answers from
// the record. SetThreadAffinityMask relies on this for the previous mask it returns.
DWORD_PTR threadMask() {
  if (t_threadMask != 0) return t_threadMask;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (pthread_getaffinity_np(pthread_self(), sizeof set, &set) != 0) return 0;
  t_threadMask = maskOf(set);
  return t_threadMask;
}
}  // namespace

HANDLE GetCurrentThread() { return kCurrentThread; }

HANDLE GetCurrentProcess() { return kCurrentProcess; }

// The kernel's thread id, unique across processes while the thread lives; in the main thread it
// equals the process id.
DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

BOOL GetProcessAffinityMask(HANDLE process, PDWORD_PTR processMaskOut, PDWORD_PTR systemMaskOut) {
  if (process != kCurrentProcess) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (processMaskOut == nullptr || systemMaskOut == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The results are collected in locals and stored after the last check, so a failing call leaves
  // the caller's variables untouched.
  DWORD_PTR mask = 0;
  if (!processMask(mask)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const long online = sysconf(_SC_NPROCESSORS_CONF);
  // The process mask is merged into this one before it is returned, so every processor of the
  // process also appears in the system mask.
  DWORD_PTR system = 0;
  for (long cpu = 0; cpu < online && cpu < kMaskBits; ++cpu) system |= DWORD_PTR{1} << cpu;
  *processMaskOut = mask;
  *systemMaskOut = system | mask;
  return TRUE;
}

DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask) {
  if (thread != kCurrentThread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  DWORD_PTR allowed = 0;
  // Each requested processor must belong to the process. With processors 0 and 1 allowed (3), a
  // mask of 6 is refused because of processor 2, although processor 1 would be allowed.
  if (!processMask(allowed) || mask == 0 || (mask & ~allowed) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Must be read before the record is overwritten. Since 0 reports failure to the caller, an
  // unknown previous mask ends the call without a change.
  const DWORD_PTR previous = threadMask();
  if (previous == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  t_threadMask = mask;
  return previous;
}

// ---- Locale ----

namespace {

// Guards the flag and the name together, so that a reader cannot pair one with the other's older
// value.
std::mutex localeMutex;
bool localeOverridden = false;
std::string localeOverride;

// The first of the environment variables that is set and non-empty.
std::string firstSetVariable(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != 0) return value;
  }
  return {};
}

// Returns a copy made under the lock. The environment is read afresh at each call without an
// override, so nothing here is cached.
std::string localeNameFor(std::initializer_list<const char*> variables) {
  {
    std::lock_guard<std::mutex> lock(localeMutex);
    if (localeOverridden) return localeOverride;
  }
  return firstSetVariable(variables);
}

struct LocaleParts {
  std::string language;  // lower-case ISO 639 code
  std::string region;    // upper-case territory, may be empty
};

// Splits "language[_REGION][.charset][@modifier]"; "C", "POSIX", empty and malformed names give
// English.
LocaleParts parseLocaleName(const std::string& name) {
  LocaleParts parts;
  std::size_t i = 0;
  while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i]))) {
    parts.language += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    ++i;
  }
  const bool endsHere = i == name.size() || name[i] == '_' || name[i] == '-' || name[i] == '.' ||
                        name[i] == '@';
  if (!endsHere || parts.language.size() < 2 || parts.language.size() > 3) return {"en", ""};
  if (i < name.size() && (name[i] == '_' || name[i] == '-')) {
    for (++i; i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])); ++i) {
      parts.region += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    }
  }
  return parts;
}

// The decimal separator of a locale: a fixed table of the languages that write a comma, with the
// territories where those languages write a point.
char decimalSeparatorOf(const LocaleParts& parts) {
  static const char* const kCommaLanguages[] = {
      "af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et", "eu", "fi", "fo",
      "fr", "gl", "hr", "hu", "hy", "id", "is", "it", "ka", "kk", "ky", "lt", "lv", "mk", "mn",
      "nb", "nl", "nn", "no", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "sv", "tr", "uk",
      "uz", "vi"};
  static const char* const kPointRegions[] = {"CH", "LI", "MX", "US", "PR", "DO", "GT",
                                              "HN", "NI", "PA", "PE", "SV"};
  bool comma = false;
  for (const char* language : kCommaLanguages) comma = comma || parts.language == language;
  if (!comma) return '.';
  for (const char* region : kPointRegions) {
    if (parts.region == region) return '.';
  }
  return ',';
}

// The answer to one GetLocaleInfo query as 8-bit text; false for an unknown locale or type.
bool localeInfo(LCID locale, LCTYPE type, std::string& answer) {
  // The flag is dropped before the switch, which compares whole values; with it left in, known
  // types would be refused.
  type &= ~LOCALE_NOUSEROVERRIDE;
  if (locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT &&
      locale != LOCALE_INVARIANT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const bool invariant = locale == LOCALE_INVARIANT;
  switch (type) {
    case LOCALE_SISO639LANGNAME:
      answer = invariant ? "iv" : platform::userLanguage();
      return true;
    case LOCALE_SDECIMAL:
      answer = std::string(1, invariant ? '.' : platform::userDecimalSeparator());
      return true;
    case LOCALE_SLIST:
      // A list of decimal numbers must not be cut at their own separator.
      answer = !invariant && platform::userDecimalSeparator() == ',' ? ";" : ",";
      return true;
    default:
      SetLastError(ERROR_INVALID_FLAGS);
      return false;
  }
}

// Copies the whole answer or nothing. "de" needs 3 characters: size 0 returns 3 even for a null
// buffer, size 2 fails with ERROR_INSUFFICIENT_BUFFER, and a negative size or a null buffer with
// ERROR_INVALID_PARAMETER.
template <typename Ch>
int copyAnswer(const std::string& answer, Ch* data, int size) {
  const int needed = static_cast<int>(answer.size()) + 1;
  if (size == 0) return needed;
  if (size < needed || data == nullptr) {
    SetLastError(size < 0 || data == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  for (std::size_t i = 0; i < answer.size(); ++i) data[i] = static_cast<Ch>(answer[i]);
  data[answer.size()] = 0;
  return needed;
}

}  // namespace

namespace platform {

// The name is copied, so the caller's string may go away afterwards. The flag, not the text,
// decides whether the environment is used.
void setUserLocale(const char* name) {
  std::lock_guard<std::mutex> lock(localeMutex);
  localeOverridden = name != nullptr;
  localeOverride = name != nullptr ? name : "";
}

std::string userLanguage() {
  return parseLocaleName(localeNameFor({"LC_ALL", "LC_MESSAGES", "LANG"})).language;
}

// Uses the variables for numbers, so it can differ from the language: LANG=en_US with
// LC_NUMERIC=de_DE gives "en" there and a comma here.
char userDecimalSeparator() {
  return decimalSeparatorOf(parseLocaleName(localeNameFor({"LC_ALL", "LC_NUMERIC", "LANG"})));
}

}  // namespace platform

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size) {
  std::string answer;
  if (!localeInfo(locale, type, answer)) return 0;
  return copyAnswer(answer, data, size);
}

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size) {
  std::string answer;
  if (!localeInfo(locale, type, answer)) return 0;
  return copyAnswer(answer, data, size);
}
