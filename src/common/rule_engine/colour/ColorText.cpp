/*
 * Writes and reads single groups of two bytes as four hexadecimal digits, addressed by group
 * number, so that callers can loop up to the group count without tracking character positions.
 */
#include "common/rule_engine/colour/ColorText.h"

#include <cstdio>
#include <cstring>

void writeColorTextGroup(char* out, std::uint8_t first, std::uint8_t second) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out[0] = kDigits[first >> 4];
  out[1] = kDigits[first & 15];
  out[2] = kDigits[second >> 4];
  out[3] = kDigits[second & 15];
}

unsigned int colorTextGroupCount(const char* text) {
  return text != nullptr ? static_cast<unsigned int>(std::strlen(text) / 4) : 0;
}

bool readColorTextGroup(const char* text, unsigned int index, unsigned int& first,
                        unsigned int& second) {
  // Cleared before any check, so a missing group or an unreadable field still leaves defined
  // values for callers that ignore the result.
  first = 0;
  second = 0;
  if (index >= colorTextGroupCount(text)) return false;
  // The group alone, so that a field never reads into the next group.
  char group[5] = {};
  std::memcpy(group, text + static_cast<std::size_t>(index) * 4, 4);
  std::sscanf(group, "%2x%2x", &first, &second);
  return true;
}
