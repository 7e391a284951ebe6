/*
 * Answers table lookups and walks a configuration block without keeping state; the one thing it
 * holds is the locker object, which RuleEngineLocker::create makes once under a mutex.
 */
#include "common/runtime/VCDRuleEngineUtils.h"

#include <mutex>

#include "common/util/VCDAlloc.h"

namespace {

constexpr const char* kGlobalAlarmNames[kGlobalAlarmCount] = {
    "Default Task",      "Global Change", "Signal Too Bright",
    "Signal Too Dark",   "Signal Too Noisy", "Signal Too Blurry",
    "Signal Loss",       "Reference Image Check Failed", "Invalid Configuration",
    "Flame Detected",    "Smoke Detected",
};

struct LockerObject {
  std::uint8_t unused = 0;
};

std::uint32_t readU16(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 8 | p[1];
}

}  // namespace

const char* globalAlarmName(std::uint32_t index) {
  return index < kGlobalAlarmCount ? kGlobalAlarmNames[index] : nullptr;
}

std::uint32_t registryIdOfTaskType(std::uint32_t type) {
  if (type >= 1 && type <= 3) return 31 + type;
  if (type >= 5 && type <= 11) return 30 + type;
  if (type == 13 || type == 14) return 29 + type;
  if (type >= 40 && type <= 42) return 4 + type;
  return kRegistryIdOther;
}

std::uint32_t configurationSize(const std::uint8_t* data, std::uint32_t length) {
  constexpr std::uint32_t kFirstEntryEnd = 8;  // version word and the first entry header
  // Also keeps length - position below from wrapping around.
  if (data == nullptr || length < kFirstEntryEnd) return 0;
  std::uint32_t position = kFirstEntryEnd;
  for (;;) {
    // The position stands just past an entry header, so the two bytes before it are the length.
    // Example: 18 bytes with a first entry of 6: 6 + 4 fits the 10 left, the position becomes 18,
    // and a length of 0 there returns 18.
    const std::uint32_t entry = readU16(data + position - 2);
    if (entry == 0) return position;
    // The next entry header must still lie inside the block.
    if (entry + 4 > length - position) return 0;
    position += entry + 4;
  }
}

bool RuleEngineLocker::create() {
  static std::mutex guard;
  static LockerObject* locker = nullptr;
  // Callers that race here get one object; after a failed allocation the pointer stays null and
  // the next call tries again.
  const std::lock_guard<std::mutex> hold(guard);
  if (locker == nullptr) locker = vcdNew<LockerObject>("VCDRuleEngineUtils", __LINE__);
  return locker != nullptr;
}
