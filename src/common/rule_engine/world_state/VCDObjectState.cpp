#include "common/rule_engine/world_state/VCDObjectState.h"

#include <algorithm>
#include <bit>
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

// The motion summary walk.
constexpr std::uint32_t kMotionLimitStart = 9215;
constexpr std::uint32_t kMotionLimitStep = 1843;

}  // namespace

// The steps of the walk whose entries carry motion are gathered first, as bits, so the walk
// visits only those. Step i is slot newest - i (modulo 16): the slots' bits are gathered in
// reverse order, slot s at bit 15 - s, and one rotation by 15 - newest turns them into steps.
void summariseTrajectoryMotion(C_VCDObjectState& record) {
  static_assert(kObjectTrajectoryRing == 16, "the steps are gathered as 16 bits");
  const std::uint32_t newest = record.trajectoryIndex % kObjectTrajectoryRing;
  std::uint32_t reversed = 0;
  for (std::uint32_t s = 0; s < kObjectTrajectoryRing; ++s)
    reversed |= static_cast<std::uint32_t>(record.trajectory[s].motionValid != 0) << (15u - s);
  summariseTrajectoryMotion(record, std::rotr(static_cast<std::uint16_t>(reversed), static_cast<int>(15u - newest)));
}

void summariseTrajectoryMotion(C_VCDObjectState& record, std::uint32_t motionSteps) {
  const std::uint32_t newest = record.trajectoryIndex % kObjectTrajectoryRing;
  const std::uint32_t count = std::min(record.trajectoryCount, kObjectTrajectoryMaxCount);
  const auto slot = [&](std::uint32_t step) {
    return (newest + kObjectTrajectoryRing - step) % kObjectTrajectoryRing;
  };
  std::uint32_t steps = motionSteps & ((1u << count) - 1u);
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  std::uint32_t duration = 0;
  std::uint32_t limit = kMotionLimitStart;
  for (; steps != 0; steps &= steps - 1u) {
    const C_VCDTrajectoryEntry& e = record.trajectory[slot(static_cast<std::uint32_t>(std::countr_zero(steps)))];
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

void setObjectClass(C_VCDObjectState& record, std::uint8_t classIndex, std::uint8_t confidence) {
  if (classIndex != 0 && classIndex <= kObjectMaxClassIndex) {
    record.classConfidence = confidence;
    record.classBit = 1u << (classIndex - 1u);
  }
  record.accumulatedClassBits |= record.classBit;
}
