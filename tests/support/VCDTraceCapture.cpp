/*
 * Gathers trace output in a string by replacing the trace hooks for the lifetime of the object.
 * Printed and fixed texts are appended to one buffer under a mutex, while formatting into a
 * caller's buffer bypasses it. The level limit and format switch are set once, before the hooks go
 * in, and are read without the lock.
 */
#include "support/VCDTraceCapture.h"

#include <cstring>

#include "platform/crt.h"

C_VCDTraceCapture::C_VCDTraceCapture(int maxLevel, bool format)
    : m_hooks{&enabledHook, &vprintHook, &putsHook, &vformatHook, this},
      m_maxLevel(maxLevel),
      m_format(format) {
  m_previous = setVcdTraceHooks(&m_hooks);
}

C_VCDTraceCapture::~C_VCDTraceCapture() { setVcdTraceHooks(m_previous); }

std::string C_VCDTraceCapture::text() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_text;
}

bool C_VCDTraceCapture::contains(const char* piece) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_text.find(piece) != std::string::npos;
}

void C_VCDTraceCapture::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_text.clear();
}

int C_VCDTraceCapture::enabledHook(void* context, int level) {
  return level <= static_cast<C_VCDTraceCapture*>(context)->m_maxLevel ? 1 : 0;
}

int C_VCDTraceCapture::vprintHook(void* context, const char* format, va_list args) {
  auto* self = static_cast<C_VCDTraceCapture*>(context);
  // Measuring consumes a va_list, so the first pass works on a copy and args stays fresh for the
  // second.
  va_list copy;
  va_copy(copy, args);
  const int needed = platform::vformatClassic(nullptr, 0, format, copy);
  va_end(copy);
  // Empty output and a formatting error both end here, with nothing appended.
  if (needed <= 0) return 0;
  // One extra byte holds the terminator, which the resize below drops again.
  std::string piece(static_cast<std::size_t>(needed) + 1, '\0');
  platform::vformatClassic(piece.data(), piece.size(), format, args);
  piece.resize(static_cast<std::size_t>(needed));
  std::lock_guard<std::mutex> lock(self->m_mutex);
  self->m_text += piece;
  return needed;
}

int C_VCDTraceCapture::putsHook(void* context, const char* text) {
  auto* self = static_cast<C_VCDTraceCapture*>(context);
  if (!text) return 0;
  std::lock_guard<std::mutex> lock(self->m_mutex);
  // Appended as it stands, with no newline added.
  self->m_text += text;
  return static_cast<int>(std::strlen(text));
}

int C_VCDTraceCapture::vformatHook(void* context, char* buffer, unsigned int room,
                                   const char* format, va_list args) {
  auto* self = static_cast<C_VCDTraceCapture*>(context);
  return self->m_format ? vcdBoundedVFormat(buffer, room, format, args) : 0;
}
