// A first-in first-out queue of record copies in one circular byte buffer that the derived
// class supplies (inline or on the heap). Each item is a 12-byte header {u32 record size,
// u32 next item, u32 previous item} followed by a byte copy of the record (`size()` bytes),
// which starts at the next 8-byte boundary. Links are byte offsets into the buffer, so a
// queue holds no pointer into itself. Records must be trivially copyable.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

struct C_RingQueueLayout {
  static constexpr std::uint32_t kHeaderSize = 12;
  static constexpr std::uint32_t kAlignment = 8;
  static constexpr std::uint32_t kRecordOffset = 16;  // header rounded up to the alignment
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  static constexpr std::uint32_t kMaxRecordSize = 0x7FFFFFF0u;

  // Bytes of the buffer that one item with a record of `recordSize` bytes takes; 0 when the
  // record is too large for any buffer.
  static constexpr std::uint32_t itemBytes(std::uint32_t recordSize) {
    if (recordSize > kMaxRecordSize) return 0;
    return (kRecordOffset + recordSize + kAlignment - 1) & ~(kAlignment - 1);
  }
};

template <class T>
class C_RingQueue {
 public:
  // Start of the byte buffer (8-byte aligned) and its size; null or 0 when there is none.
  virtual std::uint8_t* getBuffer() = 0;
  virtual std::uint32_t getBufferSize() const = 0;

  // Copies record.size() bytes of the record into a new item at the end; the copy, or null
  // when it does not fit (the record is then dropped).
  T* push(const T& record) {
    const std::uint32_t size = record.size();
    const std::uint32_t need = C_RingQueueLayout::itemBytes(size);
    std::uint8_t* buffer = getBuffer();
    const std::uint32_t room = getBufferSize();
    if (buffer == nullptr || need == 0 || need > room) return nullptr;

    std::uint32_t position;
    if (m_count == 0) {
      position = 0;
    } else {
      const std::uint32_t tailEnd = m_tail + C_RingQueueLayout::itemBytes(header(m_tail).size);
      if (m_tail < m_head) {
        // Wrapped: the free room lies between the tail and the head.
        if (tailEnd + need > m_head) return nullptr;
        position = tailEnd;
      } else if (tailEnd + need <= room) {
        position = tailEnd;
      } else if (need <= m_head) {
        position = 0;
      } else {
        return nullptr;
      }
    }

    writeHeader(position, Header{size, C_RingQueueLayout::kNone, m_tail});
    std::memcpy(buffer + position + C_RingQueueLayout::kRecordOffset, &record, size);
    if (m_count == 0) {
      m_head = position;
    } else {
      Header old = header(m_tail);
      old.next = position;
      writeHeader(m_tail, old);
    }
    m_tail = position;
    ++m_count;
    return recordAt(position);
  }

  // The oldest record, or null when the queue is empty.
  T* front() { return m_count == 0 ? nullptr : recordAt(m_head); }
  // The newest record, or null when the queue is empty.
  T* back() { return m_count == 0 ? nullptr : recordAt(m_tail); }
  // The record queued after / before `record` (a record of this queue), or null.
  T* next(const T* record) { return linked(record, true); }
  T* previous(const T* record) { return linked(record, false); }

  // Removes the oldest record; nothing when the queue is empty.
  void pop() {
    if (m_count == 0) return;
    const std::uint32_t removed = m_head;
    m_head = header(removed).next;
    if (m_head != C_RingQueueLayout::kNone) {
      Header h = header(m_head);
      h.previous = C_RingQueueLayout::kNone;
      writeHeader(m_head, h);
    }
    --m_count;
    if (m_tail == removed) {
      m_tail = C_RingQueueLayout::kNone;
      m_head = C_RingQueueLayout::kNone;
    }
  }
  // Empties the queue.
  void clear() {
    m_head = m_tail = C_RingQueueLayout::kNone;
    m_count = 0;
  }

  std::uint32_t count() const { return m_count; }
  bool empty() const { return m_count == 0; }

 protected:
  C_RingQueue() = default;
  C_RingQueue(const C_RingQueue&) = default;
  C_RingQueue& operator=(const C_RingQueue&) = default;
  ~C_RingQueue() = default;

 private:
  struct Header {
    std::uint32_t size;
    std::uint32_t next;
    std::uint32_t previous;
  };

  Header header(std::uint32_t position) {
    Header h;
    std::memcpy(&h, getBuffer() + position, sizeof h);
    return h;
  }
  void writeHeader(std::uint32_t position, const Header& h) {
    std::memcpy(getBuffer() + position, &h, sizeof h);
  }
  T* recordAt(std::uint32_t position) {
    return std::launder(
        reinterpret_cast<T*>(getBuffer() + position + C_RingQueueLayout::kRecordOffset));
  }
  T* linked(const T* record, bool forward) {
    if (record == nullptr || m_count == 0) return nullptr;
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(record);
    const std::uint32_t position =
        static_cast<std::uint32_t>(bytes - getBuffer()) - C_RingQueueLayout::kRecordOffset;
    const Header h = header(position);
    const std::uint32_t other = forward ? h.next : h.previous;
    return other == C_RingQueueLayout::kNone ? nullptr : recordAt(other);
  }

  std::uint32_t m_head = C_RingQueueLayout::kNone;
  std::uint32_t m_tail = C_RingQueueLayout::kNone;
  std::uint32_t m_count = 0;
};

static_assert(sizeof(std::uint32_t) * 3 == C_RingQueueLayout::kHeaderSize);
