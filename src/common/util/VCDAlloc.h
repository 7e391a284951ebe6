// Allocation and trace hooks of the analytics core.
//
// The core never calls the heap or a logger directly: it allocates through vcdMalloc/vcdFree
// (passing its own file and line) and reports diagnostics through the trace hooks. By default
// the allocation hooks go straight to malloc/free and the trace hooks discard everything and
// return 0. A host build (or a test) may replace both sets of hooks; the system's behaviour
// must not depend on it.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <new>
#include <utility>

// Tags that callers pass as (kind, flags).
constexpr int kVcdAllocKindCore = 1;   // the core's own objects (flags 0)
constexpr int kVcdAllocFlagsCore = 0;
constexpr int kVcdAllocKindZlib = 4;   // memory zlib asks for through the gzip wrapper
constexpr int kVcdAllocFlagsZlib = 2;
constexpr unsigned int kVcdAllocDefaultAlignment = 8;

// Allocates `size` bytes; null on failure. The default ignores every other argument.
void* vcdMalloc(const char* file, int line, unsigned int size, unsigned int alignment, int kind,
                int flags);
// Gives back a block from vcdMalloc; null is ignored.
void vcdFree(const char* file, int line, void* pointer);

// Non-zero when traces of `level` are wanted; the default 0 suppresses them all.
int traceEnabled(int level);
// One formatted diagnostic line; returns what the hook returns (0 by default).
int tracePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One fixed diagnostic text; returns 0 by default.
int tracePuts(const char* text);
// Formats into buffer (at most `room` bytes, terminator included) and returns the characters
// written, so that callers can step on: n = traceFormat(p, left, ...); p += n; left -= n.
// The default writes nothing and returns 0: assembled diagnostic texts stay empty.
int traceFormat(char* buffer, unsigned int room, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// traceFormat with an argument list.
int traceVFormat(char* buffer, unsigned int room, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

// Bounded formatting as a trace-format replacement must behave: never writes more than `room`
// bytes (terminator included; nothing at all when room is 0) and returns the characters actually
// written (never more than room - 1), not the length the full text would have had. Numbers are
// written with "." as the decimal point whatever the process locale.
int vcdBoundedVFormat(char* buffer, unsigned int room, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
int vcdBoundedFormat(char* buffer, unsigned int room, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Allocation with the caller's place: VCD_MALLOC(size), VCD_FREE(pointer).
#define VCD_MALLOC(size) \
  vcdMalloc(__FILE__, __LINE__, (size), kVcdAllocDefaultAlignment, kVcdAllocKindCore, kVcdAllocFlagsCore)
#define VCD_FREE(pointer) vcdFree(__FILE__, __LINE__, (pointer))

// Constructs a T in memory from vcdMalloc; null when the allocation fails.
template <typename T, typename... Args>
T* vcdNew(const char* file, int line, Args&&... args) {
  static_assert(alignof(T) <= alignof(std::max_align_t), "vcdMalloc serves malloc alignment");
  void* memory = vcdMalloc(file, line, static_cast<unsigned int>(sizeof(T)),
                           kVcdAllocDefaultAlignment, kVcdAllocKindCore, kVcdAllocFlagsCore);
  return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}
// Destroys an object made by vcdNew and gives its memory back; null is ignored.
template <typename T>
void vcdDelete(const char* file, int line, T* object) {
  if (!object) return;
  object->~T();
  vcdFree(file, line, object);
}

// ---------------------------------------------------------------------------------------------
// Hook replacement. A table stays in use until it is replaced again, so it must outlive that;
// null restores the defaults. Each setter returns the table that was in use (null: defaults).

struct VcdAllocHooks {
  void* (*allocate)(void* context, const char* file, int line, unsigned int size,
                    unsigned int alignment, int kind, int flags);
  void (*release)(void* context, const char* file, int line, void* pointer);
  void* context;
};
const VcdAllocHooks* setVcdAllocHooks(const VcdAllocHooks* hooks);

struct VcdTraceHooks {
  int (*enabled)(void* context, int level);
  int (*vprint)(void* context, const char* format, va_list args);
  int (*puts)(void* context, const char* text);
  int (*vformat)(void* context, char* buffer, unsigned int room, const char* format, va_list args);
  void* context;
};
const VcdTraceHooks* setVcdTraceHooks(const VcdTraceHooks* hooks);
