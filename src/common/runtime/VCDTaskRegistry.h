// An optional receiver of the tasks and alarm states of a rule-engine manager: the manager
// registers the global alarms and the tasks of every configuration with it and reports their
// states frame by frame. Handles are the registry's; 0 means "not registered".
#pragma once

#include <cstdint>

class I_VCDTaskRegistry {
 public:
  virtual ~I_VCDTaskRegistry() = default;
  // An event task (name in 16-bit text); returns its handle.
  virtual std::uint32_t registerEvent(const char16_t* name, std::uint32_t registryId,
                                      std::uint32_t value) = 0;
  // A state task; returns its handle.
  virtual std::uint32_t registerState(const char16_t* name, std::uint32_t registryId) = 0;
  // Forgets a task registered before.
  virtual void releaseTask(std::uint32_t handle) = 0;
  // The state of a task in the frame given by `context` (the stream time).
  virtual void updateState(std::uint32_t context, std::uint32_t handle, bool on) = 0;
  // A task raised an alarm at `context`.
  virtual void notifyTask(std::uint32_t context, std::uint32_t handle) = 0;
};
