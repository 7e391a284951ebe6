/*
 * Moves buffers between two linked lists, a free list and a first-in, first-out queue. write fills
 * a free buffer and appends it at the tail; nextPacket returns the head to the free list, so
 * buffers are reused. getPacket reads the head and leaves it queued.
 */
#include "common/vcd/forensic/VCDBufferedTorvexOstream.h"

#include <cstring>

#include "common/util/VCDAlloc.h"

C_BufferedTorvexOstream::~C_BufferedTorvexOstream() {
  while (nextPacket()) {
  }
  while (m_free != nullptr) {
    Buffer* next = m_free->next;
    vcdFree(__FILE__, __LINE__, m_free);
    m_free = next;
  }
}

void C_BufferedTorvexOstream::write(const std::uint8_t* data, std::uint32_t length) {
  if (m_free == nullptr) {
    void* memory = VCD_MALLOC(static_cast<unsigned int>(sizeof(Buffer)));
    if (memory == nullptr) return;
    m_free = static_cast<Buffer*>(memory);
    m_free->next = nullptr;
  }
  if (length > kVcdRtpPacketSize || (data == nullptr && length != 0)) return;
  Buffer* buffer = m_free;
  m_free = buffer->next;
  if (length != 0) std::memcpy(buffer->data, data, length);
  buffer->length = length;
  buffer->next = nullptr;
  if (m_tail != nullptr)
    m_tail->next = buffer;
  else
    m_head = buffer;
  m_tail = buffer;
}

bool C_BufferedTorvexOstream::nextPacket() {
  if (m_head != nullptr) {
    Buffer* done = m_head;
    m_head = done->next;
    // An emptied queue must forget its tail, or the next write would link its packet behind a
    // buffer already on the free list.
    if (m_head == nullptr) m_tail = nullptr;
    done->next = m_free;
    m_free = done;
  }
  return hasPacket();
}

C_VCDBitStreamReader C_BufferedTorvexOstream::getPacket() {
  if (m_head == nullptr) return C_VCDBitStreamReader();
  return C_VCDBitStreamReader(m_head->data, m_head->length);
}
