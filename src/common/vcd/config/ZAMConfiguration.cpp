/*
 * Routes heap creation and deletion of configuration objects through vcdMalloc and vcdFree.
 */
#include "common/vcd/config/ZAMConfiguration.h"

#include "common/util/VCDAlloc.h"

namespace {
constexpr const char* kSource = "ZAMConfigManager";
}  // namespace

C_ZAMConfiguration::~C_ZAMConfiguration() = default;

void* C_ZAMConfiguration::operator new(std::size_t size, const char* file, int line) noexcept {
  // The operator is noexcept, so on a null result the new expression skips the constructor and
  // yields null.
  return vcdMalloc(file, line, static_cast<unsigned int>(size), kVcdAllocDefaultAlignment,
                   kVcdAllocKindCore, kVcdAllocFlagsCore);
}

void* C_ZAMConfiguration::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, kSource, 0);
}

void* C_ZAMConfiguration::operator new(std::size_t size) {
  void* memory = operator new(size, kSource, 0);
  // A throwing operator new must not return null, as the constructor would then run on it.
  if (!memory) throw std::bad_alloc();
  return memory;
}

void C_ZAMConfiguration::operator delete(void* pointer) noexcept {
  vcdFree(kSource, 0, pointer);
}

// The language calls this form when a constructor throws after the matching operator new.
void C_ZAMConfiguration::operator delete(void* pointer, const char* file, int line) noexcept {
  vcdFree(file, line, pointer);
}

void C_ZAMConfiguration::operator delete(void* pointer, const std::nothrow_t&) noexcept {
  vcdFree(kSource, 0, pointer);
}
