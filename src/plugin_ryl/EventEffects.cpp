/*
 * Builds the coloured time spans an event gives at a given stream time; when there is a lead-in it
 * ends one reach before now, just where the alarm begins, so the two join without a gap.
 */
#include "plugin_ryl/EventEffects.h"

#include <algorithm>

#include "plugin_ryl/EffectFormat.h"

namespace {

constexpr std::uint8_t kLevelLeadIn = 1;
constexpr std::uint8_t kLevelAlarm = 2;

}  // namespace

std::int64_t time64TickDifference(Time64 a, Time64 b) {
  return static_cast<std::int64_t>(time64Ticks(a)) - static_cast<std::int64_t>(time64Ticks(b));
}

std::optional<EffectObjColor> makeLeadInEffect(Time64 eventTime, Time64 now, std::uint32_t objectId,
                                               std::uint32_t eventId) {
  if (time64TickDifference(now, eventTime) <= kEventAlarmReach) return std::nullopt;
  return EffectObjColor(eventTime, time64AddTicks(now, -kEventAlarmReach), objectId, eventId,
                        kLevelLeadIn, kEffectColorLeadIn);
}

EffectObjColor makeAlarmEffect(Time64 now, std::uint32_t objectId, std::uint32_t eventId) {
  // Limited to the ticks that now holds, so the start cannot fall below tick 0: at tick 0 the
  // alarm runs from 0 to one reach.
  const std::int64_t back =
      std::min<std::int64_t>(kEventAlarmReach, static_cast<std::int64_t>(time64Ticks(now)));
  return EffectObjColor(time64AddTicks(now, -back), time64AddTicks(now, kEventAlarmReach), objectId,
                        eventId, kLevelAlarm, kEffectColorAlarm);
}
