#include "plugin_ryl/AlarmQueue.h"

#include <cstring>
#include <string>
#include <utility>

#include "plugin_ryl/AlarmText.h"

void AlarmQueue::push(const AlarmInfo& entry) {
  if (!entry) return;
  AlarmInfo own(entry->detachedCopy());
  std::lock_guard<std::mutex> guard(m_lock);
  m_entries.push_back(std::move(own));
}

AlarmInfo AlarmQueue::pop() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_entries.empty()) return AlarmInfo();
  AlarmInfo front = std::move(m_entries.front());
  m_entries.pop_front();
  return front;
}

AlarmQueue::TextResult AlarmQueue::takeText(char* buffer, std::uint32_t capacity) {
  if (buffer != nullptr && capacity > 0) buffer[0] = '\0';
  AlarmInfo taken;
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_entries.empty()) return {0, 0};
  const std::string text = formatAlarmText(*m_entries.front());
  const auto needed = static_cast<std::uint32_t>(text.size() + 1);
  if (buffer == nullptr || needed > capacity) return {0, needed};
  std::memcpy(buffer, text.c_str(), needed);
  // The entry leaves the queue here and is released after the lock, by `taken`.
  taken = std::move(m_entries.front());
  m_entries.pop_front();
  return {needed - 1, needed};
}

void AlarmQueue::clear() {
  std::deque<AlarmInfo> entries;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    entries.swap(m_entries);
  }
}

std::size_t AlarmQueue::size() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_entries.size();
}
