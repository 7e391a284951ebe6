// The event ring queue with an inline buffer: room for kEventQueueZamCapacity copies of a
// C_EventZAM (the 2048-byte ring of the original record sizes held 36 of them).
#pragma once

#include <cstdint>

#include "common/pipeline/Event.h"
#include "common/pipeline/RingQueue.h"

constexpr std::uint32_t kEventQueueZamCapacity = 36;

class C_EventQueue : public C_RingQueue<C_Event> {
 public:
  static constexpr std::uint32_t kBufferSize =
      kEventQueueZamCapacity * C_RingQueueLayout::itemBytes(sizeof(C_EventZAM));

  C_EventQueue() = default;
  // Copying a queue copies its items (links are offsets, so the copy is independent).
  C_EventQueue(const C_EventQueue&) = default;
  C_EventQueue& operator=(const C_EventQueue&) = default;

  std::uint8_t* getBuffer() override { return m_buffer; }
  std::uint32_t getBufferSize() const override { return kBufferSize; }

 private:
  alignas(C_RingQueueLayout::kAlignment) std::uint8_t m_buffer[kBufferSize];
};
