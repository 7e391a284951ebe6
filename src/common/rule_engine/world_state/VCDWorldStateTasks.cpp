/*
 * Keeps the records in a fixed array at index n - 1, so callers count from 1 and 0 is free to mean
 * no task. A record counts as a task only through its name: setTaskName alone decides what
 * taskExists and nextTask report, while type and kind play no part.
 */
#include "common/rule_engine/world_state/VCDWorldStateTasks.h"

#include <cstring>

void C_VCDWorldStateTasks::clear() { std::memset(m_tasks, 0, sizeof m_tasks); }

void C_VCDWorldStateTasks::setTaskName(std::uint32_t n, const char* text) {
  if (!inRange(n)) return;
  char* name = m_tasks[n - 1].name;
  std::memset(name, 0, kTaskNameSize);
  if (text == nullptr) return;
  // The last byte stays zero from the memset, so with 64 bytes at most 63 are copied.
  for (std::uint32_t i = 0; i + 1 < kTaskNameSize && text[i] != '\0'; ++i) name[i] = text[i];
}

const char* C_VCDWorldStateTasks::getTaskName(std::uint32_t n) const {
  return inRange(n) ? m_tasks[n - 1].name : "";
}

void C_VCDWorldStateTasks::setTaskType(std::uint32_t n, std::uint32_t value) {
  if (inRange(n)) m_tasks[n - 1].type = value;
}

std::uint32_t C_VCDWorldStateTasks::getTaskType(std::uint32_t n) const {
  return inRange(n) ? m_tasks[n - 1].type : 0;
}

void C_VCDWorldStateTasks::setTaskKind(std::uint32_t n, std::uint32_t value) {
  if (inRange(n)) m_tasks[n - 1].kind = value;
}

std::uint32_t C_VCDWorldStateTasks::getTaskKind(std::uint32_t n) const {
  return inRange(n) ? m_tasks[n - 1].kind : 0;
}

const C_VCDTaskRecord* C_VCDWorldStateTasks::getTaskRecord(std::uint32_t n) const {
  return inRange(n) ? &m_tasks[n - 1] : nullptr;
}

std::uint32_t C_VCDWorldStateTasks::taskExists(std::uint32_t n) const {
  return inRange(n) && m_tasks[n - 1].name[0] != '\0' ? n : 0;
}

std::uint32_t C_VCDWorldStateTasks::nextTask(std::uint32_t n) const {
  // Also keeps n + 1 from wrapping. With names at 3 and 7, nextTask(3) gives 7 and nextTask(7)
  // gives 0.
  if (n >= kWorldStateTaskCount) return 0;
  for (std::uint32_t i = n + 1; i <= kWorldStateTaskCount; ++i)
    if (m_tasks[i - 1].name[0] != '\0') return i;
  return 0;
}
