#include "common/util/Time64.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/calendar.h"

namespace {

// File time (100 ns since 1601-01-01) of 1970-01-01 00:00:00 UTC.
constexpr std::uint64_t kUnixEpochFileTime = 116444736000000000ULL;
constexpr std::uint64_t kFileTimePerSecond = 10000000ULL;

struct CalendarTime {
  int year, month, day, hour, minute, second, millisecond;
};

// UTC calendar fields of a file time at millisecond resolution.
CalendarTime utcFromFileTime(std::uint64_t fileTime) {
  const std::uint64_t unixUnits = fileTime - kUnixEpochFileTime;  // file time is past 2000 here
  const std::uint64_t seconds = unixUnits / kFileTimePerSecond;
  CalendarTime t{};
  t.millisecond = static_cast<int>((unixUnits % kFileTimePerSecond) / 10000);
  const std::uint64_t secondOfDay = seconds % 86400;
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  platform::civilFromDays(static_cast<std::int64_t>(seconds / 86400), year, month, day);
  t.year = static_cast<int>(year);
  t.month = static_cast<int>(month);
  t.day = static_cast<int>(day);
  t.hour = static_cast<int>(secondOfDay / 3600);
  t.minute = static_cast<int>(secondOfDay / 60 % 60);
  t.second = static_cast<int>(secondOfDay % 60);
  return t;
}

// Writes text into buffer, cut to size - 1 characters and always terminated.
void putText(char* buffer, unsigned int size, const char* text) {
  unsigned int i = 0;
  for (; i + 1 < size && text[i]; ++i) buffer[i] = text[i];
  buffer[i] = '\0';
}

// Appends value with at least `digits` digits (zero-padded) at p; returns the new end.
char* putNumber(char* p, unsigned int value, int digits) {
  char scratch[12];
  int n = 0;
  do {
    scratch[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  while (n < digits) scratch[n++] = '0';
  while (n) *p++ = scratch[--n];
  return p;
}

}  // namespace

char* formatTime64(const Time64& time, char* buffer, unsigned int size) {
  if (!buffer || size == 0) return buffer;
  buffer[size - 1] = '\0';
  const Time64 ticks = time64Ticks(time);
  const std::time_t seconds =
      static_cast<std::time_t>(ticks / kTime64TicksPerSecond) + kTime64EpochUnixSeconds;
  std::tm local{};
  if (!localtime_r(&seconds, &local)) {
    putText(buffer, size, "invalid");
    return buffer;
  }
  // Digits are written here rather than through strftime/printf so that the text never
  // depends on the process locale.
  char text[48];
  char* p = text;
  p = putNumber(p, static_cast<unsigned int>(local.tm_mday), 2);
  *p++ = '.';
  p = putNumber(p, static_cast<unsigned int>(local.tm_mon + 1), 2);
  *p++ = '.';
  p = putNumber(p, static_cast<unsigned int>(local.tm_year + 1900), 4);
  *p++ = ' ';
  p = putNumber(p, static_cast<unsigned int>(local.tm_hour), 2);
  *p++ = ':';
  p = putNumber(p, static_cast<unsigned int>(local.tm_min), 2);
  *p++ = ':';
  p = putNumber(p, static_cast<unsigned int>(local.tm_sec), 2);
  *p++ = '.';
  p = putNumber(p, static_cast<unsigned int>(ticks / kTime64TicksPerMillisecond % 1000), 3);
  *p = '\0';
  putText(buffer, size, text);
  return buffer;
}

Time64 streamTimeToTime64(std::uint32_t timestamp, std::uint32_t reference,
                          const std::uint32_t base[2]) {
  const auto difference = static_cast<std::int32_t>(timestamp - reference);
  return makeTime64(base[0], base[1]) + static_cast<Time64>(static_cast<std::int64_t>(difference));
}

std::uint32_t time64ToStreamTime(Time64 time, std::uint32_t reference,
                                 const std::uint32_t base[2]) {
  return time64Low(time) - base[1] + reference;
}

Time64 getCurrentTime64() {
  using namespace std::chrono;
  const auto sinceUnix =
      duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(
          system_clock::now().time_since_epoch())
          .count();
  if (sinceUnix < 0) return 0;
  const std::uint64_t fileTime = static_cast<std::uint64_t>(sinceUnix) + kUnixEpochFileTime;
  if (fileTime < kTime64EpochFileTime) return 0;
  return (fileTime - kTime64EpochFileTime) / 1000 * 9;
}

char* formatTime64Utc(const Time64& time, char* buffer, unsigned int size, const char* format) {
  if (!buffer || size == 0) return buffer;
  buffer[size - 1] = '\0';
  if (!format) return buffer;
  // The 51-bit tick count keeps the file time far below the range where the conversion could
  // fail, so every time has a calendar form.
  const std::uint64_t fileTime = (time64Ticks(time) / 9 + kTime64EpochFileTime / 1000) * 1000;
  const CalendarTime t = utcFromFileTime(fileTime);
  // Only integers are printed, which the locale does not affect.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(buffer, size, format, t.year, t.month, t.day, t.hour, t.minute, t.second,
                t.millisecond);
#pragma GCC diagnostic pop
  buffer[size - 1] = '\0';
  return buffer;
}

char* formatTime64Stamp(const Time64& time, char* buffer, unsigned int size) {
  return formatTime64Utc(time, buffer, size, "%04d.%02d.%02dT%02d:%02d:%02d.%03d");
}
