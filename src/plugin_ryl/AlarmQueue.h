#pragma once
// AlarmQueue: the plug-in object's alarm entries waiting for the host. Entries are pushed on the
// threads that hold the plug-in object's main lock and taken out by the option handler, which
// runs without it; the queue's own lock guards every operation.
//
// The queue keeps a record of its own for every entry (its text in a buffer of its own), and
// hands a popped entry over whole, so that no record or text is ever shared between the threads
// that push and the thread that pops. Its slots and their text buffers are reused: once the
// queue has held as many entries as it holds now, pushing and taking the text allocate nothing.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "plugin_ryl/AlarmInfo.h"

class AlarmQueue {
 public:
  // What takeText did: the length of the text written (0 when none), and the bytes the oldest
  // entry's text needs with its terminator (0 when the queue is empty).
  struct TextResult {
    std::uint32_t length;
    std::uint32_t needed;
  };

  AlarmQueue() = default;
  AlarmQueue(const AlarmQueue&) = delete;
  AlarmQueue& operator=(const AlarmQueue&) = delete;

  // Appends a copy of the entry; an empty holder is ignored.
  void push(const AlarmInfo& entry);
  // Appends a copy of the record with the task name given in UTF-8 (the record's own text is
  // not read).
  void push(const C_AlarmInfo& record, const char* utf8Name);
  // The oldest entry, removed from the queue; an empty holder when there is none.
  AlarmInfo pop();
  // Writes the oldest entry's text (AlarmText.h) into the buffer and removes the entry when the
  // text fits with its terminator; otherwise the buffer is left empty and the entry stays queued,
  // and `needed` tells the room it wants. An empty queue leaves the buffer empty.
  TextResult takeText(char* buffer, std::uint32_t capacity);
  void clear();
  std::size_t size() const;

 private:
  struct Slot {
    C_AlarmInfo record;  // its text stays empty; the name is in `name`
    std::u16string name;
  };

  // The slot for a new entry at the back (the lock held), growing the ring when it is full.
  Slot& pushSlot(const C_AlarmInfo& record);
  void grow();

  mutable std::mutex m_lock;
  std::vector<Slot> m_slots;  // a ring: m_count entries from m_head on
  std::size_t m_head = 0;
  std::size_t m_count = 0;
};
