/*
 * Walks UTF-8 text one sequence at a time; both public functions advance through sequenceAt, so
 * the length counted and the cut made agree on malformed bytes.
 */
#include "common/wizard/task_model/Utf8Text.h"

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length in bytes of the sequence at text[0] (1 for a byte that starts no complete sequence)
// and its UTF-16 units.
std::size_t sequenceAt(const char* text, std::size_t remaining, std::size_t& units) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  units = 1;
  if (length == 1) return 1;
  // A sequence cut off by the end of the text counts as a lone byte, which also keeps the loop
  // below inside the text.
  if (length > remaining) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if (!isContinuation(static_cast<unsigned char>(text[i]))) return 1;
  }
  if (length == 4) units = 2;
  return length;
}

}  // namespace

std::size_t utf16Length(const char* text, std::size_t bytes) {
  std::size_t total = 0;
  for (std::size_t p = 0; p < bytes;) {
    std::size_t units = 0;
    p += sequenceAt(text + p, bytes - p, units);
    total += units;
  }
  return total;
}

std::size_t utf8Prefix(const char* text, std::size_t bytes, std::size_t maxUnits,
                       std::size_t maxBytes) {
  std::size_t p = 0;
  std::size_t total = 0;
  while (p < bytes) {
    std::size_t units = 0;
    const std::size_t length = sequenceAt(text + p, bytes - p, units);
    // Tested before anything is added, so a character is taken whole or not at all: with one unit
    // left, a four-byte character (two units) ends the prefix before it.
    if (total + units > maxUnits || p + length > maxBytes) break;
    p += length;
    total += units;
  }
  return p;
}
