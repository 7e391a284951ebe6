// A test seam over the allocation hooks: records every vcdMalloc/vcdFree (served by malloc and
// free) and can make allocations fail. It installs itself on construction and restores the
// previous hooks when it goes out of scope (don't nest two spies out of order).
//
// failAfter(n) lets the next n allocations succeed and fails every one after them; failAll()
// fails from now on; succeed() ends failing.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "common/util/VCDAlloc.h"

class C_VCDAllocSpy {
 public:
  // One allocation as the core asked for it.
  struct Call {
    std::string file;
    int line;
    unsigned int size;
    unsigned int alignment;
    int kind;
    int flags;
    void* result;  // null for a failed allocation
  };

  C_VCDAllocSpy();
  ~C_VCDAllocSpy();
  C_VCDAllocSpy(const C_VCDAllocSpy&) = delete;
  C_VCDAllocSpy& operator=(const C_VCDAllocSpy&) = delete;

  void failAfter(std::size_t successes);
  void failAll() { failAfter(0); }
  void succeed();
  // Serves every later block filled with `byte` (as memory that held something else would be);
  // a negative value serves blocks as malloc leaves them.
  void fillBlocks(int byte);

  std::vector<Call> calls() const;  // allocations in order, failed ones included
  std::size_t allocations() const;  // successful allocations
  std::size_t failures() const;
  std::size_t frees() const;        // vcdFree calls with a non-null pointer
  std::size_t live() const;         // blocks allocated through the spy and not yet freed
  void clear();                     // forgets the calls and counts (live blocks stay tracked)

 private:
  static void* allocateHook(void* context, const char* file, int line, unsigned int size,
                            unsigned int alignment, int kind, int flags);
  static void releaseHook(void* context, const char* file, int line, void* pointer);

  VcdAllocHooks m_hooks;
  const VcdAllocHooks* m_previous = nullptr;
  mutable std::mutex m_mutex;
  std::vector<Call> m_calls;
  std::vector<void*> m_liveBlocks;
  bool m_limited = false;
  int m_fill = -1;
  std::size_t m_successesLeft = 0;
  std::size_t m_allocations = 0;
  std::size_t m_failures = 0;
  std::size_t m_frees = 0;
};
