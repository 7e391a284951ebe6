#pragma once
// The colour effects that a standard event of an object gives, and the time arithmetic they use.
// A standard event carries the stream time at which it happened; the plug-in shows the object in
// alarm around the current time and, when the event lies further back, its way into the alarm.

#include <cstdint>
#include <optional>

#include "common/util/Time64.h"
#include "plugin_ryl/Effect.h"

// One second of stream time: how far the alarm of an event reaches around the current time.
constexpr std::int64_t kEventAlarmReach = kTime64TicksPerSecond;

// a - b over the 51-bit tick parts, as a signed number.
std::int64_t time64TickDifference(Time64 a, Time64 b);

// The lead-in of an event that happened at `eventTime`, seen at `now`: from the event time to
// one second before now, colour 0xFFFF6400, level 1. None unless now lies more than one second
// after the event time; so an event time after now (a stream that jumped) gives none.
std::optional<EffectObjColor> makeLeadInEffect(Time64 eventTime, Time64 now, std::uint32_t objectId,
                                               std::uint32_t eventId);

// The alarm of an event seen at `now`: from one second before now (not below time 0) to one
// second after it, colour 0xFFFF0000, level 2.
EffectObjColor makeAlarmEffect(Time64 now, std::uint32_t objectId, std::uint32_t eventId);
