/*
 * Exercises the platform layer's Windows-style kernel calls from the outside: locking, interlocked
 * operations, clocks, calendar conversion, processor affinity and locale queries. Expected values
 * are either worked out by hand or taken from an independent system call such as gmtime_r or
 * pthread_getaffinity_np. Several tests change state shared by the whole process, namely the
 * installed clock, the environment variables and the user locale override. They put it back before
 * they end, since later tests in the same process would otherwise read it.
 */
#include "platform/kernel.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

// The probes run on a second thread because the owner's own TryEnterCriticalSection would succeed
// through recursion and prove nothing. Each probe is joined before its result is read, so
// otherGotIt needs no lock of its own.
TEST(Kernel, CriticalSectionIsRecursiveAndExcludesOtherThreads) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);  // the owner may enter again
  // Starts as TRUE so that the first EXPECT_FALSE can pass only if the probe really wrote a
  // refusal.
  BOOL otherGotIt = TRUE;
  std::thread([&] { otherGotIt = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(otherGotIt);
  LeaveCriticalSection(&cs);
  std::thread([&] { otherGotIt = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(otherGotIt);  // still held once
  LeaveCriticalSection(&cs);
  std::thread([&] {
    otherGotIt = TryEnterCriticalSection(&cs);
    // A section belongs to the thread that entered it, so the probe has to leave it itself before
    // it ends and before the section is deleted.
    if (otherGotIt) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_TRUE(otherGotIt);
  DeleteCriticalSection(&cs);
}

// Increment and decrement answer the new value, while the exchange family answers the old one.
// Traced through v: 5, 6, 5, then 9 (answers 5), then 12 (answers 9).
TEST(Kernel, InterlockedReturnValuesAndAtomicityMatchWindows) {
  LONG v = 5;
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&v, 3), 9);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 7), 12);  // no match: unchanged
  EXPECT_EQ(v, 12);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 12), 12);
  EXPECT_EQ(v, 1);
  int a = 0, b = 0;
  PVOID p = &a;
  // The pointer forms follow the same rule: the first call swaps &a for &b and answers &a, the
  // second finds &b as expected and puts &a back.
  EXPECT_EQ(InterlockedExchangePointer(&p, &b), &a);
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, &a, &b), &b);
  EXPECT_EQ(p, &a);

  // Four threads add 10000 each. An increment that was not atomic could lose updates and leave the
  // total below 40000.
  LONG counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) InterlockedIncrement(&counter);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 40000);
}

TEST(Kernel, VirtualClockDrivesEveryTimeSource) {
  platform::VirtualClock clock;
  // The clock is a local object installed by address, so it has to be detached with
  // setClock(nullptr) before the test returns.
  platform::setClock(&clock);
  LARGE_INTEGER f, c0, c1;
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  EXPECT_EQ(f.QuadPart, 10000000);
  QueryPerformanceCounter(&c0);
  const DWORD t0 = GetTickCount();
  Sleep(250);  // returns at once, time moves on
  QueryPerformanceCounter(&c1);
  // 250 ms at 10,000,000 counts per second is 2,500,000 counts. FILETIME also counts in 100 ns
  // units, which is why the same number is added to the start date below.
  EXPECT_EQ(c1.QuadPart - c0.QuadPart, 2500000);
  EXPECT_EQ(GetTickCount() - t0, 250u);
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  EXPECT_EQ((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime,
            125911584000000000ull + 2500000ull);
  platform::setClock(nullptr);
  GetSystemTimeAsFileTime(&ft);
  const std::uint64_t now = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  const std::uint64_t unixNow = static_cast<std::uint64_t>(std::time(nullptr));
  // Subtracting the 100 ns units between 1601 and 1970 and dividing by 10,000,000 gives Unix
  // seconds. The tolerance of 2 covers the truncating division and the moment that passes between
  // the two clock readings.
  EXPECT_NEAR(static_cast<double>((now - 116444736000000000ull) / 10000000ull),
              static_cast<double>(unixNow), 2.0);
}

TEST(Kernel, RealCounterMovesForward) {
  LARGE_INTEGER a, b;
  QueryPerformanceCounter(&a);
  Sleep(5);
  QueryPerformanceCounter(&b);
  // Only a lower bound is checked, because a real sleep may last longer than asked.
  EXPECT_GE(b.QuadPart - a.QuadPart, 50000);  // at least 5 ms at 10 MHz
}

namespace {
// The offset is added while the value is still signed, so dates before 1970 work. The earliest
// second used, -11644473600, gives exactly 0; a smaller one would wrap to a huge value in the
// cast.
std::uint64_t fileTimeOfUnix(std::int64_t seconds, unsigned ms) {
  return static_cast<std::uint64_t>(seconds * 10000000ll + 116444736000000000ll) + ms * 10000ull;
}
// The first cast keeps the lower 32 bits, and the low half comes first in FILETIME.
FILETIME split(std::uint64_t v) {
  return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}
}  // namespace

TEST(Kernel, SystemTimeFileTimeConversionsAgreeWithGmtime) {
  // A fixed seed repeats the same sequence on each run, so a failing date can be reproduced.
  std::mt19937_64 rng(42);
  // From 1601 to 9999: gmtime_r is the independent reference for every calendar field.
  std::uniform_int_distribution<std::int64_t> pick(-11644473600ll, 253402300799ll);
  for (int i = 0; i < 2000; ++i) {
    const std::int64_t seconds = pick(rng);
    // With 2000 rounds, each millisecond value from 0 to 999 is used twice.
    const unsigned ms = static_cast<unsigned>(i % 1000);
    const FILETIME ft = split(fileTimeOfUnix(seconds, ms));
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    const time_t t = static_cast<time_t>(seconds);
    tm ref{};
    ASSERT_NE(gmtime_r(&t, &ref), nullptr);
    // The reference counts years from 1900 and months from 0, hence the two offsets. Weekdays need
    // none, since both sides start with Sunday as 0.
    ASSERT_EQ(st.wYear, ref.tm_year + 1900) << seconds;
    ASSERT_EQ(st.wMonth, ref.tm_mon + 1);
    ASSERT_EQ(st.wDay, ref.tm_mday);
    ASSERT_EQ(st.wDayOfWeek, ref.tm_wday);
    ASSERT_EQ(st.wHour, ref.tm_hour);
    ASSERT_EQ(st.wMinute, ref.tm_min);
    ASSERT_EQ(st.wSecond, ref.tm_sec);
    ASSERT_EQ(st.wMilliseconds, ms);
    FILETIME back;
    // The input holds whole milliseconds, the finest unit of SYSTEMTIME, so the way back must
    // reproduce both halves exactly.
    ASSERT_TRUE(SystemTimeToFileTime(&st, &back));
    ASSERT_EQ(back.dwLowDateTime, ft.dwLowDateTime);
    ASSERT_EQ(back.dwHighDateTime, ft.dwHighDateTime);
  }
}

TEST(Kernel, SystemTimeKnownInstantsAndRefusedValues) {
  // 2000-01-01 00:00:00 UTC, a Saturday.
  FILETIME ft = split(125911584000000000ull);
  SYSTEMTIME st;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
  EXPECT_EQ(st.wYear, 2000);
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDay, 1);
  EXPECT_EQ(st.wDayOfWeek, 6);
  ft = split(0);
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
  EXPECT_EQ(st.wYear, 1601);
  EXPECT_EQ(st.wDayOfWeek, 1);  // a Monday
  // With the top bit set the value would be negative as a signed 64-bit number, and the conversion
  // refuses it.
  ft = split(0x8000000000000000ull);
  EXPECT_FALSE(FileTimeToSystemTime(&ft, &st));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The third field is the weekday and the fourth the day, so this reads as 29 February with
  // weekday 0.
  SYSTEMTIME bad{2001, 2, 0, 29, 0, 0, 0, 0};  // no 29 February in 2001
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
  // 2000 is a leap year because it is divisible by 400. That day was a Tuesday, yet weekday 0 is
  // accepted, so the conversion does not check the weekday.
  SYSTEMTIME leap{2000, 2, 0, 29, 23, 59, 59, 999};
  EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));
}

TEST(Kernel, SystemTimeLocalTimeFollowsTheTimeZone) {
  const char* old = std::getenv("TZ");
  // Copied because the pointer from getenv may no longer be valid once setenv changes the
  // variable.
  const std::string saved = old != nullptr ? old : "";
  // POSIX gives the offset to add to local time to reach UTC, so the minus sign means a zone ahead
  // of it: 00:00 UTC reads as 01:00 here.
  setenv("TZ", "UTC-1", 1);  // one hour east of UTC
  tzset();
  platform::VirtualClock clock;  // 2000-01-01 00:00:00 UTC
  platform::setClock(&clock);
  SYSTEMTIME st;
  GetLocalTime(&st);
  EXPECT_EQ(st.wHour, 1);
  EXPECT_EQ(st.wDay, 1);
  GetSystemTime(&st);
  EXPECT_EQ(st.wHour, 0);
  platform::setClock(nullptr);
  // An unset TZ and an empty one can mean different zones, so the variable is removed again if it
  // was not there before. The tzset that follows makes the C library take up the restored value.
  if (old != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(Kernel, AffinityThreadMaskIsSetAndRestoredWithinTheProcessMask) {
  DWORD_PTR processMask = 0, systemMask = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
  ASSERT_NE(processMask, 0u);
  EXPECT_EQ(processMask & ~systemMask, 0u);
  // Isolates the lowest set bit: for 1100 the complement plus one ends in 0100, and the AND leaves
  // 0100.
  const DWORD_PTR lowest = processMask & (~processMask + 1);
  // The call answers the mask that was in force before, and 0 stands for failure. That is why the
  // next two calls answer first lowest and then previous.
  const DWORD_PTR previous = SetThreadAffinityMask(GetCurrentThread(), lowest);
  ASSERT_NE(previous, 0u);
  EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), previous), lowest);
  EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), previous), previous);

  EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Process and thread handles are not interchangeable: each call refuses the other kind.
  EXPECT_EQ(SetThreadAffinityMask(GetCurrentProcess(), lowest), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(GetProcessAffinityMask(GetCurrentThread(), &processMask, &systemMask));
}

TEST(Kernel, AffinityMaskLeavesTheThreadWhereTheSystemRunsIt) {
  // The counter is the same on every processor, so a binding (as for one counter reading) is
  // recorded without moving the thread: the system's mask of the thread stays as it was.
  cpu_set_t before;
  ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof before, &before), 0);
  DWORD_PTR processMask = 0, systemMask = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
  // The loop clears the lowest set bit until one is left, for example 1011, 1010, 1000.
  DWORD_PTR highest = processMask;
  while ((highest & (highest - 1)) != 0) highest &= highest - 1;
  const DWORD_PTR previous = SetThreadAffinityMask(GetCurrentThread(), highest);
  ASSERT_NE(previous, 0u);
  cpu_set_t during;
  ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof during, &during), 0);
  EXPECT_TRUE(CPU_EQUAL(&before, &during));
  EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), previous), highest);
  // Each thread has its own record, read from the system when it first asks.
  DWORD_PTR other = 0;
  // The calling thread has just recorded two other masks. The new thread must still answer the
  // system's mask, which it inherits from its creator, and not one of those records.
  std::thread([&] { other = SetThreadAffinityMask(GetCurrentThread(), highest); }).join();
  DWORD_PTR systemView = 0;
  // Rebuilds the 64-bit mask from the system's CPU set. The bound of 64 keeps the shift within the
  // width of the mask.
  for (int cpu = 0; cpu < 64 && cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &before)) systemView |= DWORD_PTR{1} << cpu;
  EXPECT_EQ(other, systemView);
}

TEST(Kernel, LocaleLanguageAndSeparatorsComeFromTheLocaleName) {
  struct Case {
    const char* name;
    const char* language;
    char decimal;
  };
  // The region can override the language's separator: de_DE uses a comma, de_CH a point. Encoding
  // and modifier suffixes do not disturb the language, and names without a usable language code
  // fall back to English with a point.
  const Case cases[] = {
      {"de_DE.UTF-8", "de", ','}, {"de_CH.UTF-8", "de", '.'}, {"fr", "fr", ','},
      {"en_US.UTF-8", "en", '.'}, {"C", "en", '.'},           {"POSIX", "en", '.'},
      {"C.UTF-8", "en", '.'},     {"", "en", '.'},            {"ja_JP.eucJP", "ja", '.'},
      {"pt_BR", "pt", ','},       {"es_MX", "es", '.'},       {"sr_RS@latin", "sr", ','},
      {"x", "en", '.'},           {"toolong_XX", "en", '.'},  {"../../etc", "en", '.'},
  };
  for (const Case& c : cases) {
    platform::setUserLocale(c.name);
    char buffer[16];
    ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, c.language) << c.name;
    WCHAR wide[4];
    // The answer counts the terminating null: one separator character plus the null makes 2.
    ASSERT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, wide, 4), 2);
    EXPECT_EQ(wide[0], static_cast<WCHAR>(c.decimal)) << c.name;
    ASSERT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLIST, wide, 4), 2);
    // Where the comma already marks decimals the list separator becomes a semicolon, so that the
    // two stay distinct.
    EXPECT_EQ(wide[0], static_cast<WCHAR>(c.decimal == ',' ? ';' : ',')) << c.name;
  }
  platform::setUserLocale(nullptr);
}

TEST(Kernel, LocaleEnvironmentOrderIsLcAllThenLcMessagesThenLang) {
  // An override left in place would hide the environment variables this test is about.
  platform::setUserLocale(nullptr);
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANG"};
  std::string saved[4];
  bool had[4];
  for (int i = 0; i < 4; ++i) {
    const char* v = std::getenv(names[i]);
    // Remembers whether the variable existed, because an empty saved string alone could mean
    // either unset or set to nothing.
    had[i] = v != nullptr;
    saved[i] = v != nullptr ? v : "";
    unsetenv(names[i]);
  }
  EXPECT_EQ(platform::userLanguage(), "en");
  setenv("LANG", "it_IT.UTF-8", 1);
  EXPECT_EQ(platform::userLanguage(), "it");
  EXPECT_EQ(platform::userDecimalSeparator(), ',');
  setenv("LC_MESSAGES", "sv_SE", 1);
  EXPECT_EQ(platform::userLanguage(), "sv");
  // LC_NUMERIC affects the separator but not the language, just as LC_MESSAGES steers only the
  // language; each ranks above LANG for its own question.
  setenv("LC_NUMERIC", "en_GB", 1);
  EXPECT_EQ(platform::userDecimalSeparator(), '.');
  setenv("LC_ALL", "", 1);  // empty counts as unset
  EXPECT_EQ(platform::userLanguage(), "sv");
  setenv("LC_ALL", "POSIX", 1);
  EXPECT_EQ(platform::userLanguage(), "en");
  for (int i = 0; i < 4; ++i) {
    if (had[i]) {
      setenv(names[i], saved[i].c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

TEST(Kernel, LocaleSizeQueriesAndErrors) {
  platform::setUserLocale("nl_NL");
  // A size of 0 asks for the length needed: two letters plus the null. The two-byte buffer below
  // is therefore one too small.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, nullptr, 0), 3);
  char small[2];
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, small, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  char buffer[8];
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x1234, buffer, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  // A locale id other than the two accepted in this test is refused, which is a different error
  // from an unknown information type.
  EXPECT_EQ(GetLocaleInfoA(0x0407, LOCALE_SDECIMAL, buffer, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The invariant locale answers a point and a comma even while the nl_NL override is in force.
  ASSERT_EQ(GetLocaleInfoA(LOCALE_INVARIANT, LOCALE_SDECIMAL, buffer, 8), 2);
  EXPECT_STREQ(buffer, ".");
  ASSERT_EQ(GetLocaleInfoA(LOCALE_INVARIANT, LOCALE_SLIST, buffer, 8), 2);
  EXPECT_STREQ(buffer, ",");
  platform::setUserLocale(nullptr);
}
