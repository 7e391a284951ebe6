// A test seam over the trace hooks: installs itself on construction and restores the previous
// hooks when it goes out of scope (don't nest two captures out of order).
//
// traceEnabled(level) is true for level <= maxLevel, tracePrintf and tracePuts append to text(),
// and traceFormat formats into the caller's buffer (bounded) unless formatting is switched off,
// in which case it behaves like the default hook (writes nothing, returns 0).
#pragma once

#include <mutex>
#include <string>

#include "common/util/VCDAlloc.h"

class C_VCDTraceCapture {
 public:
  explicit C_VCDTraceCapture(int maxLevel = 1 << 30, bool format = true);
  ~C_VCDTraceCapture();
  C_VCDTraceCapture(const C_VCDTraceCapture&) = delete;
  C_VCDTraceCapture& operator=(const C_VCDTraceCapture&) = delete;

  // Everything printed so far.
  std::string text() const;
  bool contains(const char* piece) const;
  void clear();

 private:
  static int enabledHook(void* context, int level);
  static int vprintHook(void* context, const char* format, va_list args);
  static int putsHook(void* context, const char* text);
  static int vformatHook(void* context, char* buffer, unsigned int room, const char* format,
                         va_list args);

  VcdTraceHooks m_hooks;
  const VcdTraceHooks* m_previous = nullptr;
  int m_maxLevel;
  bool m_format;
  mutable std::mutex m_mutex;
  std::string m_text;
};
