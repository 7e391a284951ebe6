// C_ZAMConfiguration, the common interface of the in-memory configurations: a single
// container, a split configuration of three containers, a compound block and the chameleon
// that stands for another configuration. Heap instances (clones among them) are allocated
// through the tracked allocator and are deleted with delete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

class C_ZAMConfiguration {
 public:
  virtual ~C_ZAMConfiguration();

  // Empties the configuration.
  virtual void clear() = 0;
  // The version id; 0 for an empty configuration.
  virtual std::uint32_t getVersion() = 0;
  // A new copy owned by the caller; null when it cannot be allocated.
  virtual C_ZAMConfiguration* clone() = 0;

  // Allocation through vcdMalloc with the given place; null on failure.
  static void* operator new(std::size_t size, const char* file, int line) noexcept;
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  // The plain form throws std::bad_alloc on failure.
  static void* operator new(std::size_t size);
  static void operator delete(void* pointer) noexcept;
  static void operator delete(void* pointer, const char* file, int line) noexcept;
  static void operator delete(void* pointer, const std::nothrow_t&) noexcept;
};
