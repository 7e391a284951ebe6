#include "common/rule_engine/world_state/VCDObjectState.h"

#include <cstring>

void clearObjectState(C_VCDObjectState& record) {
  C_VCDObjectState* const next = record.next;
  const std::uint32_t key = record.mapKey;
  const std::uint32_t slot = record.slotIndex;
  std::memset(static_cast<void*>(&record), 0, sizeof record);
  record.next = next;
  record.mapKey = key;
  record.slotIndex = slot;
}

namespace {

// The motion summary walk of pushTrajectoryEntry.
constexpr std::uint32_t kMotionLimitStart = 9215;
constexpr std::uint32_t kMotionLimitStep = 1843;

// Walks the entries from the newest back; entries without motion are passed over. Slot i of
// the walk is computed from the newest slot, so the steps do not wait on each other.
void summariseMotion(C_VCDObjectState& record) {
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  std::uint32_t duration = 0;
  std::uint32_t limit = kMotionLimitStart;
  const std::uint32_t newest = record.trajectoryIndex;
  const std::uint32_t count = record.trajectoryCount;
  for (std::uint32_t i = 0; i < count; ++i) {
    const C_VCDTrajectoryEntry& e = record.trajectory[(newest + kObjectTrajectoryRing - i) % kObjectTrajectoryRing];
    if (e.motionValid == 0) continue;
    dx += e.dx;
    dy += e.dy;
    duration += e.duration;
    const std::uint64_t squared = static_cast<std::uint64_t>(dx * dx + dy * dy);
    if (squared > limit) break;
    limit -= kMotionLimitStep;  // wraps below 0, after which nothing exceeds it
  }
  record.sumDx = static_cast<std::int32_t>(dx);
  record.sumDy = static_cast<std::int32_t>(dy);
  record.sumDuration = duration;
  record.moving = duration != 0 ? 1 : 0;
}

}  // namespace

void pushTrajectoryEntry(C_VCDObjectState& record, const C_VCDTrajectoryEntry& entry) {
  record.trajectoryIndex = (record.trajectoryIndex + 1) % kObjectTrajectoryRing;
  if (record.trajectoryCount < kObjectTrajectoryMaxCount) ++record.trajectoryCount;
  record.trajectory[record.trajectoryIndex] = entry;
  summariseMotion(record);
}

void setObjectClass(C_VCDObjectState& record, std::uint8_t classIndex, std::uint8_t confidence) {
  if (classIndex != 0 && classIndex <= kObjectMaxClassIndex) {
    record.classConfidence = confidence;
    record.classBit = 1u << (classIndex - 1u);
  }
  record.accumulatedClassBits |= record.classBit;
}
