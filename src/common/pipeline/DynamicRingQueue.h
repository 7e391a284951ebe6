// The ring queue with a buffer of its own on the heap (vcdMalloc), allocated once.
#pragma once

#include <cstdint>

#include "common/pipeline/RingQueue.h"
#include "common/util/VCDAlloc.h"

template <class T>
class C_DynamicRingQueue : public C_RingQueue<T> {
 public:
  C_DynamicRingQueue() = default;
  C_DynamicRingQueue(const C_DynamicRingQueue&) = delete;
  C_DynamicRingQueue& operator=(const C_DynamicRingQueue&) = delete;
  ~C_DynamicRingQueue() { VCD_FREE(m_buffer); }

  std::uint8_t* getBuffer() override { return m_buffer; }
  std::uint32_t getBufferSize() const override { return m_bufferSize; }

  // Allocates a buffer of `bytes` when none exists yet; true when a buffer now exists. With a
  // buffer already present: false and nothing changes.
  bool allocateBytes(std::uint32_t bytes) {
    if (m_buffer != nullptr) return false;
    m_buffer = static_cast<std::uint8_t*>(VCD_MALLOC(bytes));
    m_bufferSize = m_buffer != nullptr ? bytes : 0;
    return m_buffer != nullptr;
  }
  // Allocates room for `count` items of records of `recordSize` bytes in the same way; false
  // also when that many bytes cannot be counted in 32 bits.
  bool allocateItems(std::uint32_t count, std::uint32_t recordSize) {
    const std::uint32_t item = C_RingQueueLayout::itemBytes(recordSize);
    if (m_buffer != nullptr || item == 0 || count > 0xFFFFFFFFu / item) return false;
    return allocateBytes(count * item);
  }

 private:
  std::uint8_t* m_buffer = nullptr;
  std::uint32_t m_bufferSize = 0;
};
