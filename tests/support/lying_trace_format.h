// A test seam over the trace formatter: it writes at most the room it is given, but answers as
// vsnprintf does (the length that the whole text would have had) plus `extra` characters, so
// that it reports more than it wrote. Installs itself on construction and restores the previous
// hooks when it goes out of scope.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "common/util/VCDAlloc.h"

class C_LyingTraceFormat {
 public:
  explicit C_LyingTraceFormat(int extra = 0)
      : m_hooks{&enabled, &print, &puts, &format, this}, m_extra(extra) {
    m_previous = setVcdTraceHooks(&m_hooks);
  }
  ~C_LyingTraceFormat() { setVcdTraceHooks(m_previous); }
  C_LyingTraceFormat(const C_LyingTraceFormat&) = delete;
  C_LyingTraceFormat& operator=(const C_LyingTraceFormat&) = delete;

 private:
  static int enabled(void*, int) { return 0; }
  static int print(void*, const char*, va_list) { return 0; }
  static int puts(void*, const char*) { return 0; }
  static int format(void* context, char* buffer, unsigned int room, const char* text, va_list args) {
    const int n = std::vsnprintf(buffer, room, text, args);
    return n < 0 ? n : n + static_cast<C_LyingTraceFormat*>(context)->m_extra;
  }

  VcdTraceHooks m_hooks;
  const VcdTraceHooks* m_previous = nullptr;
  int m_extra;
};
