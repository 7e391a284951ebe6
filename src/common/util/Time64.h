// Time64: ticks of the 90 kHz media clock since 2000-01-01 00:00:00 UTC in the low 51 bits of
// an unsigned 64-bit value; the upper 13 bits are not part of the time and are masked off
// whenever the time is turned into calendar time. Conversions to and from RTP timestamps and the
// system clock, and the text forms for logs (UTC) and the user interface (local time).
#pragma once

#include <cstdint>

using Time64 = std::uint64_t;

constexpr Time64 kTime64TickMask = (Time64{1} << 51) - 1;
constexpr std::uint32_t kTime64TicksPerSecond = 90000;
constexpr std::uint32_t kTime64TicksPerMillisecond = 90;
// Seconds from 1970-01-01 to 2000-01-01, UTC.
constexpr std::int64_t kTime64EpochUnixSeconds = 946684800;
// The platform file time (100 ns units since 1601-01-01 UTC) of 2000-01-01 00:00:00 UTC.
constexpr std::uint64_t kTime64EpochFileTime = 125911584000000000ULL;
// Room that formatTime64 needs, terminator included ("dd.mm.yyyy hh:mm:ss.mmm").
constexpr unsigned int kTime64LocalTextSize = 24;

// The tick count of a time (upper 13 bits cleared).
constexpr Time64 time64Ticks(Time64 time) { return time & kTime64TickMask; }
// Whole seconds since the epoch.
constexpr std::uint64_t time64Seconds(Time64 time) { return time64Ticks(time) / kTime64TicksPerSecond; }
// "Earlier or the same", comparing the tick counts only.
constexpr bool time64LessEqual(Time64 a, Time64 b) { return time64Ticks(a) <= time64Ticks(b); }
// Sum with a (signed) tick count; the top bit of the tick field (bit 51) of the result is cleared.
constexpr Time64 time64AddTicks(Time64 time, std::int64_t ticks) {
  return (time + static_cast<Time64>(ticks)) & ~(Time64{1} << 51);
}
// A time from its high and low 32-bit words, and back.
constexpr Time64 makeTime64(std::uint32_t high, std::uint32_t low) {
  return (Time64{high} << 32) | low;
}
constexpr std::uint32_t time64High(Time64 time) { return static_cast<std::uint32_t>(time >> 32); }
constexpr std::uint32_t time64Low(Time64 time) { return static_cast<std::uint32_t>(time); }

// Local date and time as "%d.%m.%Y %H:%M:%S" and ".%03d" milliseconds (truncated), or "invalid"
// when the local-time conversion fails. The text needs 24 bytes; a smaller buffer holds its first
// size - 1 characters. The last byte is always 0. Returns buffer (null for a null buffer).
char* formatTime64(const Time64& time, char* buffer, unsigned int size);

// The Time64 of an RTP timestamp: base = {high word, low word} is the Time64 at RTP time
// `reference`; the result adds (timestamp - reference) as a signed 32-bit tick difference.
Time64 streamTimeToTime64(std::uint32_t timestamp, std::uint32_t reference,
                          const std::uint32_t base[2]);
// The inverse on 32 bits: low word of time - low word of base + reference, modulo 2^32.
std::uint32_t time64ToStreamTime(Time64 time, std::uint32_t reference,
                                 const std::uint32_t base[2]);

// The current UTC time at a resolution of 100 us; 0 when the system time is before the epoch.
Time64 getCurrentTime64();

// The UTC calendar time printed with `format`, which receives seven ints: year, month, day,
// hour, minute, second, milliseconds (at the 100 us resolution of the file time). A longer text
// is cut to size - 1 characters; the last byte is always 0. Returns buffer.
char* formatTime64Utc(const Time64& time, char* buffer, unsigned int size, const char* format);
// formatTime64Utc with "%04d.%02d.%02dT%02d:%02d:%02d.%03d".
char* formatTime64Stamp(const Time64& time, char* buffer, unsigned int size);
