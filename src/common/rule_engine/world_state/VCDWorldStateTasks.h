// The task records of the compiled rule script: name, type and kind of tasks 1..16, written by
// the rule-language actions while a script is compiled and read by the wrappers and the plug-in.
#pragma once

#include <cstdint>

#include "common/rule_engine/world_state/VCDReadWorldState.h"

class C_VCDWorldStateTasks {
 public:
  C_VCDWorldStateTasks() { clear(); }

  // Every record zeroed.
  void clear();
  // Numbers outside 1..16 are ignored (setters) or give 0, an empty text or null (getters).
  // The name is copied with a limit of 64 bytes and always zero-terminated; null clears it.
  void setTaskName(std::uint32_t n, const char* text);
  const char* getTaskName(std::uint32_t n) const;
  void setTaskType(std::uint32_t n, std::uint32_t value);
  std::uint32_t getTaskType(std::uint32_t n) const;
  void setTaskKind(std::uint32_t n, std::uint32_t value);
  std::uint32_t getTaskKind(std::uint32_t n) const;
  const C_VCDTaskRecord* getTaskRecord(std::uint32_t n) const;
  // n when 1 <= n <= 16 and the task has a name, else 0.
  std::uint32_t taskExists(std::uint32_t n) const;
  // The lowest task number with a name / the next one above n; 0 when none.
  std::uint32_t firstTask() const { return nextTask(0); }
  std::uint32_t nextTask(std::uint32_t n) const;
  // n when n <= 16, else 0.
  static std::uint32_t validTask(std::uint32_t n) { return n <= kWorldStateTaskCount ? n : 0; }

 private:
  static bool inRange(std::uint32_t n) { return n >= 1 && n <= kWorldStateTaskCount; }

  C_VCDTaskRecord m_tasks[kWorldStateTaskCount];
};
