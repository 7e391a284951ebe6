// Conversions of the script's number records into the values that the actions store.
// Out-of-range and negative values never wrap: each conversion has a fixed result for them.
#pragma once

#include <cstdint>

#include "common/evtmgr/ParserTypes.h"

// Largest finite float, given for open bounds.
constexpr float kParserFloatMax = 3.4028235e38f;
// The longest time a script may give, in milliseconds: its ticks of the 90 kHz clock (ms x 90)
// fit 32 bits.
constexpr std::uint32_t kMaxTimeMilliseconds = 0xFFFFFFFFu / 90u;

// The float of a number record: kind 1 the value as unsigned, kind 2 as signed, kind 3 the
// stored float, kind 19 the largest float, kind 20 its negation, any other kind 0.
float ToFloat(const T_ParserNumber& number);
// 32-bit unsigned: kind 1 the value; kind 3 with 0 <= v <= 4294967295 rounded; kind 20 0;
// otherwise 0xFFFFFFFF.
std::uint32_t ToUnsigned(const T_ParserNumber& number);
// 8 bits: kind 1 the low 8 bits; kind 3 with 0 <= v <= 255 rounded; kind 20 0; otherwise 255.
std::uint8_t ToByte(const T_ParserNumber& number);
// Seconds to milliseconds: kind 1 value x 1000 when the value is at most 4294967, kind 3 with
// 0 <= v <= 4294967.295 v x 1000 rounded; kind 20 0; otherwise 0xFFFFFFFF.
std::uint32_t ToMilliseconds(const T_ParserNumber& number);
// Hundredths in 16 bits: kind 1 value x 100 when at most 655, kind 3 with 0 <= v <= 655.35
// v x 100 rounded; kind 20 0; otherwise 65535.
std::uint16_t ToHundredths(const T_ParserNumber& number);
// Kind 1 / kind 3.
bool IsInteger(const T_ParserNumber& number);
bool IsFloat(const T_ParserNumber& number);

// The float that a kind-3 record holds.
float parserFloatBits(std::uint32_t value);
// The bits of a float, as a kind-3 record stores them.
std::uint32_t parserFloatValue(float value);

// Float to integer conversions that never leave the target's range: NaN gives 0, values
// below the range its minimum, values above it its maximum; others truncate toward zero.
std::int32_t clampToInt32(double value);
std::uint32_t clampToUInt32(double value);
std::uint16_t clampToUInt16(double value);
std::uint8_t clampToUInt8(double value);

// Milliseconds to ticks of the 90 kHz clock (ms x 90). False, with ticks untouched, when the
// result does not fit into 32 bits (ms above kMaxTimeMilliseconds, 47721858) or ms is the
// refusal value 0xFFFFFFFF.
bool millisecondsToTicks(std::uint32_t milliseconds, std::uint32_t& ticks);
