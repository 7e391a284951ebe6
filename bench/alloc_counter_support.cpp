/*
 * Replaces malloc, calloc and realloc for the whole executable with versions that bump one shared
 * counter and then forward to glibc's own entry points. A benchmark reads the counter before and
 * after its loop and takes the difference.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);

namespace {
std::atomic<std::uint64_t> g_allocations{0};
}

namespace ryl_bench {
std::uint64_t heapAllocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace ryl_bench

// glibc lets the executable interpose the malloc family; operator new goes through malloc.
extern "C" void* malloc(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t m) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, m);
}
extern "C" void* realloc(void* p, std::size_t n) {
  // A realloc counts as one allocation even when the block is resized in place.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
