/*
 * Keeps alarm entries in a first-in, first-out ring that doubles when full. Both push methods go
 * through pushSlot, which stores the record without its text, and then fill the slot's name; pop
 * and takeText read the slot at the head and advance past it. The public methods take the lock
 * themselves and the mutex is not recursive, so pushSlot and grow must not call them.
 */
#include "plugin_ryl/AlarmQueue.h"

#include <cstring>
#include <utility>

#include "plugin_ryl/AlarmText.h"
#include "platform/codepage.h"

namespace {

constexpr std::size_t kFirstSlots = 16;

}  // namespace

void AlarmQueue::grow() {
  std::vector<Slot> larger(m_slots.empty() ? kFirstSlots : 2 * m_slots.size());
  // Unrolls the ring so that the oldest entry lands in slot 0: with 16 slots and the head at 14,
  // entry 2 moves from slot 0 to slot 2.
  for (std::size_t i = 0; i < m_count; ++i) larger[i] = std::move(m_slots[(m_head + i) % m_slots.size()]);
  m_slots.swap(larger);
  m_head = 0;
}

AlarmQueue::Slot& AlarmQueue::pushSlot(const C_AlarmInfo& record) {
  // Growing first also keeps the modulo below from dividing by zero while there are no slots yet.
  if (m_count == m_slots.size()) grow();
  Slot& slot = m_slots[(m_head + m_count) % m_slots.size()];
  ++m_count;
  slot.record = record;
  slot.record.setText(cwstring());
  return slot;
}

void AlarmQueue::push(const AlarmInfo& entry) {
  if (!entry) return;
  std::lock_guard<std::mutex> guard(m_lock);
  const cwstring& text = entry->text();
  pushSlot(*entry).name.assign(text.c_str(), text.length());
}

void AlarmQueue::push(const C_AlarmInfo& record, const char* utf8Name) {
  std::lock_guard<std::mutex> guard(m_lock);
  std::u16string& name = pushSlot(record).name;
  name.clear();
  if (utf8Name == nullptr || utf8Name[0] == '\0') return;
  // The slot's buffer keeps its capacity, so a name no longer than those before needs no memory.
  const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8Name, -1, nullptr, 0);
  if (needed < 1) return;
  // The count includes the terminator because the length passed is -1: "cam" needs 4 units and
  // ends up 3 long.
  name.resize(static_cast<std::size_t>(needed));
  const int written = MultiByteToWideChar(CP_UTF8, 0, utf8Name, -1, name.data(), needed);
  name.resize(written > 0 ? static_cast<std::size_t>(written) - 1 : 0);  // without the terminator
}

AlarmInfo AlarmQueue::pop() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_count == 0) return AlarmInfo();
  Slot& slot = m_slots[m_head];
  C_AlarmInfo record = slot.record;
  record.setText(cwstring(slot.name.c_str()).copy());
  m_head = (m_head + 1) % m_slots.size();
  --m_count;
  return AlarmInfo(record);
}

AlarmQueue::TextResult AlarmQueue::takeText(char* buffer, std::uint32_t capacity) {
  if (buffer != nullptr && capacity > 0) buffer[0] = '\0';
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_count == 0) return {0, 0};
  const Slot& slot = m_slots[m_head];
  const std::size_t length = writeAlarmText(slot.record, slot.name, buffer, buffer == nullptr ? 0 : capacity);
  // A text of 120 bytes needs 121; with a capacity of 120 the entry stays at the head for another
  // try with more room.
  const auto needed = static_cast<std::uint32_t>(length + 1);
  if (buffer == nullptr || needed > capacity) return {0, needed};
  m_head = (m_head + 1) % m_slots.size();
  --m_count;
  return {needed - 1, needed};
}

void AlarmQueue::clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_head = 0;
  m_count = 0;
}

std::size_t AlarmQueue::size() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_count;
}
