/*
 * Converts number records to floats, integers and scaled times, choosing the path by the record's
 * kind. The integer conversions start from a refusal value, the largest of their type, and
 * roundedInRange replaces it only when a float lies in range. The clamp functions share one
 * template, which keeps out-of-range doubles away from the cast.
 */
#include "common/evtmgr/ParserNumber.h"

#include <cmath>
#include <cstring>
#include <limits>

float parserFloatBits(std::uint32_t value) {
  float f;
  // Copying the bytes keeps the bit pattern and avoids the undefined behaviour of reading an
  // integer through a float pointer.
  std::memcpy(&f, &value, sizeof f);
  return f;
}

std::uint32_t parserFloatValue(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

namespace {

template <typename T>
T clampTo(double value) {
  // NaN fails both range tests below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<T>::min()))
    return std::numeric_limits<T>::min();
  if (value >= static_cast<double>(std::numeric_limits<T>::max()))
    return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

// v x scale + 0.5 truncated, for a float v already known to lie in [0, limit].
template <typename T>
bool roundedInRange(float v, double limit, double scale, T& result) {
  const double d = v;
  // The test is written as a negation so that NaN is refused too. On refusal the result is
  // untouched, and the caller's preset value stands.
  if (!(d >= 0.0 && d <= limit)) return false;
  // Adding 0.5 before truncation rounds to the nearest: 2.5 seconds at scale 1000 give 2500.5 and
  // so 2500. At the upper limit the sum can pass the type's maximum, which clampTo catches.
  result = clampTo<T>(d * scale + 0.5);
  return true;
}

}  // namespace

std::int32_t clampToInt32(double value) { return clampTo<std::int32_t>(value); }
std::uint32_t clampToUInt32(double value) { return clampTo<std::uint32_t>(value); }
std::uint16_t clampToUInt16(double value) { return clampTo<std::uint16_t>(value); }
std::uint8_t clampToUInt8(double value) { return clampTo<std::uint8_t>(value); }

float ToFloat(const T_ParserNumber& number) {
  switch (number.kind) {
    case kNumberUnsigned:
      return static_cast<float>(number.value);
    case kNumberNegative:
      // The stored bits are read as signed, so 0xFFFFFFFF gives -1.0.
      return static_cast<float>(static_cast<std::int32_t>(number.value));
    case kNumberFloat:
      return parserFloatBits(number.value);
    case kNumberOpenUpper:
      return kParserFloatMax;
    case kNumberOpenLower:
      return -kParserFloatMax;
    default:
      return 0.0f;
  }
}

std::uint32_t ToUnsigned(const T_ParserNumber& number) {
  std::uint32_t result = 0xFFFFFFFFu;
  if (number.kind == kNumberUnsigned) return number.value;
  if (number.kind == kNumberOpenLower) return 0;
  if (number.kind == kNumberFloat)
    roundedInRange(parserFloatBits(number.value), 4294967295.0, 1.0, result);
  return result;
}

std::uint8_t ToByte(const T_ParserNumber& number) {
  std::uint8_t result = 255;
  if (number.kind == kNumberUnsigned) return static_cast<std::uint8_t>(number.value & 0xFF);
  if (number.kind == kNumberOpenLower) return 0;
  if (number.kind == kNumberFloat)
    roundedInRange(parserFloatBits(number.value), 255.0, 1.0, result);
  return result;
}

std::uint32_t ToMilliseconds(const T_ParserNumber& number) {
  std::uint32_t result = 0xFFFFFFFFu;
  // 4294967 x 1000 = 4294967000 still fits into 32 bits, while 4294968 x 1000 would not.
  if (number.kind == kNumberUnsigned)
    return number.value <= 4294967u ? number.value * 1000u : result;
  if (number.kind == kNumberOpenLower) return 0;
  if (number.kind == kNumberFloat)
    roundedInRange(parserFloatBits(number.value), 4294967.295, 1000.0, result);
  return result;
}

std::uint16_t ToHundredths(const T_ParserNumber& number) {
  std::uint16_t result = 65535;
  // 655 x 100 = 65500 fits into 16 bits; 656 would give 65600 and takes the refusal value.
  if (number.kind == kNumberUnsigned) {
    return number.value <= 655u ? static_cast<std::uint16_t>(number.value * 100u) : result;
  }
  if (number.kind == kNumberOpenLower) return 0;
  if (number.kind == kNumberFloat)
    roundedInRange(parserFloatBits(number.value), 655.35, 100.0, result);
  return result;
}

bool IsInteger(const T_ParserNumber& number) { return number.kind == kNumberUnsigned; }
bool IsFloat(const T_ParserNumber& number) { return number.kind == kNumberFloat; }

bool millisecondsToTicks(std::uint32_t milliseconds, std::uint32_t& ticks) {
  // This one test also stops the refusal value of ToMilliseconds, which lies above the limit.
  // Below it, 1000 ms become 90000 ticks.
  if (milliseconds > kMaxTimeMilliseconds) return false;
  ticks = milliseconds * 90u;
  return true;
}
