// Stand-in until the shared text helpers land: UTF-8 to 16-bit units as counter names need it.
#pragma once

#include <cstdint>

// At most capacity - 1 units and a terminating 0; stray continuation bytes are skipped.
inline void worldStateUtf8ToUtf16(const char* source, std::uint16_t* destination,
                                  std::uint32_t capacity) {
  if (capacity == 0) return;
  std::uint32_t n = 0;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
  while (*s != 0 && n + 1 < capacity) {
    unsigned c = *s++;
    if ((c & 0xC0) == 0x80) continue;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    unsigned v = more == 0 ? c : c & (0x3Fu >> more);
    while (more-- > 0 && (*s & 0xC0) == 0x80) v = (v << 6) | (*s++ & 0x3Fu);
    destination[n++] = static_cast<std::uint16_t>(v);
  }
  destination[n] = 0;
}
