// Class-specific operator new and delete through the tracked allocation hooks, labelled with the
// class's source name: a class derives from C_VCDTrackedObject<kName>, kName being a string with
// static storage. new gives null when the allocation fails.
#pragma once

#include <cstddef>

#include "common/util/VCDAlloc.h"

template <const char* kSource>
class C_VCDTrackedObject {
 public:
  static void* operator new(std::size_t size) noexcept {
    return vcdMalloc(kSource, 0, static_cast<unsigned int>(size), kVcdAllocDefaultAlignment,
                     kVcdAllocKindCore, kVcdAllocFlagsCore);
  }
  static void operator delete(void* pointer) noexcept { vcdFree(kSource, 0, pointer); }
};
