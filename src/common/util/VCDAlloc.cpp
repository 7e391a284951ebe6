#include "common/util/VCDAlloc.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
  return static_cast<unsigned int>(needed) < room ? needed : static_cast<int>(room - 1);
}

int vcdBoundedFormat(char* buffer, unsigned int room, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = vcdBoundedVFormat(buffer, room, format, args);
  va_end(args);
  return result;
}

const VcdAllocHooks* setVcdAllocHooks(const VcdAllocHooks* hooks) {
  return g_allocHooks.exchange(hooks, std::memory_order_acq_rel);
}

const VcdTraceHooks* setVcdTraceHooks(const VcdTraceHooks* hooks) {
  return g_traceHooks.exchange(hooks, std::memory_order_acq_rel);
}

// ---------------------------------------------------------------------------------------------

C_VCDTraceCapture::C_VCDTraceCapture(int maxLevel, bool format)
    : hooks_{&enabledHook, &vprintHook, &putsHook, &vformatHook, this},
      previous_(nullptr),
      maxLevel_(maxLevel),
      format_(format) {
  previous_ = setVcdTraceHooks(&hooks_);
}

C_VCDTraceCapture::~C_VCDTraceCapture() { setVcdTraceHooks(previous_); }

std::string C_VCDTraceCapture::text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}

bool C_VCDTraceCapture::contains(const char* piece) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_.find(piece) != std::string::npos;
}

void C_VCDTraceCapture::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  text_.clear();
}

int C_VCDTraceCapture::enabledHook(void* context, int level) {
  return level <= static_cast<C_VCDTraceCapture*>(context)->maxLevel_ ? 1 : 0;
}

int C_VCDTraceCapture::vprintHook(void* context, const char* format, va_list args) {
  auto* self = static_cast<C_VCDTraceCapture*>(context);
  va_list copy;
  va_copy(copy, args);
  int needed = platform::vformatClassic(nullptr, 0, format, copy);
  va_end(copy);
  if (needed <= 0) return 0;
  std::string piece(static_cast<std::size_t>(needed) + 1, '\0');
  platform::vformatClassic(piece.data(), piece.size(), format, args);
  piece.resize(static_cast<std::size_t>(needed));
  std::lock_guard<std::mutex> lock(self->mutex_);
  self->text_ += piece;
  return needed;
}

int C_VCDTraceCapture::putsHook(void* context, const char* text) {
  auto* self = static_cast<C_VCDTraceCapture*>(context);
  if (!text) return 0;
  std::lock_guard<std::mutex> lock(self->mutex_);
  self->text_ += text;
  return static_cast<int>(std::strlen(text));
}

int C_VCDTraceCapture::vformatHook(void* context, char* buffer, unsigned int room,
                                   const char* format, va_list args) {
  auto* self = static_cast<C_VCDTraceCapture*>(context);
  return self->format_ ? vcdBoundedVFormat(buffer, room, format, args) : 0;
}

// ---------------------------------------------------------------------------------------------

C_VCDAllocSpy::C_VCDAllocSpy() : hooks_{&allocateHook, &releaseHook, this}, previous_(nullptr) {
  previous_ = setVcdAllocHooks(&hooks_);
}

C_VCDAllocSpy::~C_VCDAllocSpy() { setVcdAllocHooks(previous_); }

void C_VCDAllocSpy::failAfter(std::size_t successes) {
  std::lock_guard<std::mutex> lock(mutex_);
  limited_ = true;
  successesLeft_ = successes;
}

void C_VCDAllocSpy::succeed() {
  std::lock_guard<std::mutex> lock(mutex_);
  limited_ = false;
}

std::vector<C_VCDAllocSpy::Call> C_VCDAllocSpy::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::size_t C_VCDAllocSpy::allocations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return allocations_;
}

std::size_t C_VCDAllocSpy::failures() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failures_;
}

std::size_t C_VCDAllocSpy::frees() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frees_;
}

std::size_t C_VCDAllocSpy::live() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return liveBlocks_.size();
}

void C_VCDAllocSpy::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
  allocations_ = failures_ = frees_ = 0;
}

void* C_VCDAllocSpy::allocateHook(void* context, const char* file, int line, unsigned int size,
                                  unsigned int alignment, int kind, int flags) {
  auto* self = static_cast<C_VCDAllocSpy*>(context);
  std::lock_guard<std::mutex> lock(self->mutex_);
  void* result = nullptr;
  if (!self->limited_ || self->successesLeft_ > 0) {
    if (self->limited_) --self->successesLeft_;
    result = std::malloc(size);
  }
  self->calls_.push_back(Call{file ? file : "", line, size, alignment, kind, flags, result});
  if (result) {
    ++self->allocations_;
    self->liveBlocks_.push_back(result);
  } else {
    ++self->failures_;
  }
  return result;
}

void C_VCDAllocSpy::releaseHook(void* context, const char*, int, void* pointer) {
  auto* self = static_cast<C_VCDAllocSpy*>(context);
  if (!pointer) return;
  {
    std::lock_guard<std::mutex> lock(self->mutex_);
    ++self->frees_;
    auto it = std::find(self->liveBlocks_.begin(), self->liveBlocks_.end(), pointer);
    if (it != self->liveBlocks_.end()) self->liveBlocks_.erase(it);
  }
  // Every hook of this system serves blocks from malloc, so blocks from before the spy was
  // installed can be given back here as well.
  std::free(pointer);
}
