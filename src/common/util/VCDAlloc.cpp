/*
 * Routes allocation and tracing through two replaceable hook tables, each held in an atomic
 * pointer and falling back to malloc and free, or to silence, when it is null. A hooked call loads
 * its pointer once, so the null test and the use see the same table even if another thread swaps
 * it in between. The bounded formatters stand apart and use neither table.
 */
#include "common/util/VCDAlloc.h"

#include <atomic>
#include <cstdlib>

#include "platform/crt.h"

namespace {

std::atomic<const VcdAllocHooks*> g_allocHooks{nullptr};
std::atomic<const VcdTraceHooks*> g_traceHooks{nullptr};

}  // namespace

void* vcdMalloc(const char* file, int line, unsigned int size, unsigned int alignment, int kind,
                int flags) {
  const VcdAllocHooks* hooks = g_allocHooks.load(std::memory_order_acquire);
  if (hooks) return hooks->allocate(hooks->context, file, line, size, alignment, kind, flags);
  return std::malloc(size);
}

// The table in use now gets the pointer, not the one that allocated it, so swapping tables while
// blocks are out needs a release that fits both.
void vcdFree(const char* file, int line, void* pointer) {
  const VcdAllocHooks* hooks = g_allocHooks.load(std::memory_order_acquire);
  if (hooks) {
    hooks->release(hooks->context, file, line, pointer);
    return;
  }
  std::free(pointer);
}

int traceEnabled(int level) {
  const VcdTraceHooks* hooks = g_traceHooks.load(std::memory_order_acquire);
  return hooks ? hooks->enabled(hooks->context, level) : 0;
}

int tracePrintf(const char* format, ...) {
  const VcdTraceHooks* hooks = g_traceHooks.load(std::memory_order_acquire);
  if (!hooks) return 0;
  va_list args;
  va_start(args, format);
  int result = hooks->vprint(hooks->context, format, args);
  va_end(args);
  return result;
}

int tracePuts(const char* text) {
  const VcdTraceHooks* hooks = g_traceHooks.load(std::memory_order_acquire);
  return hooks ? hooks->puts(hooks->context, text) : 0;
}

int traceFormat(char* buffer, unsigned int room, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = traceVFormat(buffer, room, format, args);
  va_end(args);
  return result;
}

int traceVFormat(char* buffer, unsigned int room, const char* format, va_list args) {
  const VcdTraceHooks* hooks = g_traceHooks.load(std::memory_order_acquire);
  return hooks ? hooks->vformat(hooks->context, buffer, room, format, args) : 0;
}

int vcdBoundedVFormat(char* buffer, unsigned int room, const char* format, va_list args) {
  if (!buffer || room == 0) return 0;
  // Texts built this way (rule-script lines among them) always write "." as the decimal point.
  int needed = platform::vformatClassic(buffer, room, format, args);
  if (needed < 0) {
    buffer[0] = '\0';
    return 0;
  }
  // A cut text reports what fitted: 12 characters needed with room 8 return 7, so a caller
  // stepping on by the result stays inside the buffer.
  return static_cast<unsigned int>(needed) < room ? needed : static_cast<int>(room - 1);
}

int vcdBoundedFormat(char* buffer, unsigned int room, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = vcdBoundedVFormat(buffer, room, format, args);
  va_end(args);
  return result;
}

// The release half publishes the table's fields to the acquire loads above. Calls already running
// keep using the old table, so it must outlive them.
const VcdAllocHooks* setVcdAllocHooks(const VcdAllocHooks* hooks) {
  return g_allocHooks.exchange(hooks, std::memory_order_acq_rel);
}

const VcdTraceHooks* setVcdTraceHooks(const VcdTraceHooks* hooks) {
  return g_traceHooks.exchange(hooks, std::memory_order_acq_rel);
}
