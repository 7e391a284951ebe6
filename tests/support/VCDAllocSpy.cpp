/*
 * Stands in for the allocator behind the VCD hooks, serving blocks from malloc and logging what
 * happens to them. The constructor installs a hook table whose context is the spy itself, which is
 * how the static hooks find the object to update. Settings, log and counters share one mutex, so
 * tests can read them while other threads allocate. The destructor puts back the table that was
 * active before.
 */
#include "support/VCDAllocSpy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

C_VCDAllocSpy::C_VCDAllocSpy() : m_hooks{&allocateHook, &releaseHook, this} {
  m_previous = setVcdAllocHooks(&m_hooks);
}

C_VCDAllocSpy::~C_VCDAllocSpy() { setVcdAllocHooks(m_previous); }

void C_VCDAllocSpy::failAfter(std::size_t successes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_limited = true;
  m_successesLeft = successes;
}

void C_VCDAllocSpy::fillBlocks(int byte) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_fill = byte;
}

void C_VCDAllocSpy::succeed() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_limited = false;
}

std::vector<C_VCDAllocSpy::Call> C_VCDAllocSpy::calls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_calls;
}

std::size_t C_VCDAllocSpy::allocations() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_allocations;
}

std::size_t C_VCDAllocSpy::failures() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_failures;
}

std::size_t C_VCDAllocSpy::frees() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_frees;
}

std::size_t C_VCDAllocSpy::live() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_liveBlocks.size();
}

// The failure limit and fill byte also survive, so afterwards live() can exceed allocations().
void C_VCDAllocSpy::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_calls.clear();
  m_allocations = m_failures = m_frees = 0;
}

void* C_VCDAllocSpy::allocateHook(void* context, const char* file, int line, unsigned int size,
                                  unsigned int alignment, int kind, int flags) {
  auto* self = static_cast<C_VCDAllocSpy*>(context);
  std::lock_guard<std::mutex> lock(self->m_mutex);
  void* result = nullptr;
  if (!self->m_limited || self->m_successesLeft > 0) {
    // Counts down only while limited and above zero, so the unsigned counter can't wrap. A malloc
    // that returns null still uses up one success.
    if (self->m_limited) --self->m_successesLeft;
    result = std::malloc(size);
    if (result && self->m_fill >= 0) std::memset(result, self->m_fill, size);
  }
  // A null file becomes "", since std::string can't be built from a null pointer.
  self->m_calls.push_back(Call{file ? file : "", line, size, alignment, kind, flags, result});
  if (result) {
    ++self->m_allocations;
    self->m_liveBlocks.push_back(result);
  } else {
    ++self->m_failures;
  }
  return result;
}

void C_VCDAllocSpy::releaseHook(void* context, const char*, int, void* pointer) {
  auto* self = static_cast<C_VCDAllocSpy*>(context);
  if (!pointer) return;
  {
    std::lock_guard<std::mutex> lock(self->m_mutex);
    ++self->m_frees;
    auto it = std::find(self->m_liveBlocks.begin(), self->m_liveBlocks.end(), pointer);
    // A block the spy never served counts in frees() but leaves live() unchanged.
    if (it != self->m_liveBlocks.end()) self->m_liveBlocks.erase(it);
  }
  // Every hook of this system serves blocks from malloc, so blocks from before the spy was
  // installed can be given back here as well.
  std::free(pointer);
}
