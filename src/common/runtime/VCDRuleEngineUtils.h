// What the rule-engine manager and its owners share: the alarm-state bits of a frame with the
// names of the global alarms, the registry ids of task types, the size walk of a configuration
// block, and the process-wide rule-engine lock.
#pragma once

#include <cstdint>

// The alarm-state word of a frame: task k (1..16) in bit k - 1, the global alarms in bits 31 down
// to 21 (table index i in bit 31 - i).
constexpr std::uint32_t kRuleEngineTaskCount = 16;
constexpr std::uint32_t kRuleEngineHandleCount = 32;
constexpr std::uint32_t kGlobalAlarmCount = 11;
constexpr std::uint32_t kGlobalAlarmFirstRegistryId = 16;
constexpr std::uint32_t kGlobalAlarmUnregistered = 4;  // "Signal Too Noisy" is never registered
constexpr std::uint32_t kRegistryIdOther = 1;
constexpr std::uint32_t kRegistryNameUnits = 64;

// The name of global alarm i (0..10), or null.
const char* globalAlarmName(std::uint32_t index);
// The alarm-state bit of global alarm i: 31 - i.
constexpr std::uint32_t globalAlarmBit(std::uint32_t index) { return 31 - index; }

// The registry id of a task by its type: 1, 2, 3 -> 32..34; 5..11 -> 35..41; 13, 14 -> 42, 43;
// 40, 41, 42 -> 44..46; any other type 1.
std::uint32_t registryIdOfTaskType(std::uint32_t type);

// The size of a configuration block (u32 version, then u16 tag, u16 length, payload entries)
// found by walking its entries up to the first entry of length 0; 0 (invalid) for a length
// below 8 or a walk that leaves the given length.
std::uint32_t configurationSize(const std::uint8_t* data, std::uint32_t length);

// The process-wide lock around rule-engine configuration. Every owner runs under the plug-in's
// main lock, so locking does nothing; the object exists once per process.
class RuleEngineLocker {
 public:
  // Makes the process-wide locker on the first call; false when it cannot be allocated.
  static bool create();
  static void lock() {}
  static void unlock() {}
};

// Holds the rule-engine lock for a scope.
class RuleEngineLockGuard {
 public:
  RuleEngineLockGuard() { RuleEngineLocker::lock(); }
  ~RuleEngineLockGuard() { RuleEngineLocker::unlock(); }
  RuleEngineLockGuard(const RuleEngineLockGuard&) = delete;
  RuleEngineLockGuard& operator=(const RuleEngineLockGuard&) = delete;
};
