// Event ids and flags of the analytics events: the kind in the upper 16 bits of an id, the
// number of the geometry item, rule or state that raised it in the lower 16 bits.
#pragma once

#include <cstdint>

constexpr std::uint32_t makeEventId(std::uint32_t kind, std::uint32_t number) {
  return (kind << 16) | (number & 0xFFFFu);
}
constexpr std::uint32_t eventKindOf(std::uint32_t id) { return id >> 16; }
constexpr std::uint32_t eventNumberOf(std::uint32_t id) { return id & 0xFFFFu; }

// Event kinds.
constexpr std::uint32_t kEventKindDefinition = 0x02;      // event definition of a script
constexpr std::uint32_t kEventKindIdled = 0x04;           // object record flag 0x20
constexpr std::uint32_t kEventKindRemoved = 0x05;         // object record flag 0x10
constexpr std::uint32_t kEventKindMerged = 0x06;
constexpr std::uint32_t kEventKindSplit = 0x07;
constexpr std::uint32_t kEventKindCrossedLine = 0x08;
constexpr std::uint32_t kEventKindAppeared = 0x09;
constexpr std::uint32_t kEventKindDisappeared = 0x0A;
constexpr std::uint32_t kEventKindBestFace = 0x0B;
constexpr std::uint32_t kEventKindFaceAppeared = 0x0C;
constexpr std::uint32_t kEventKindEnteredField = 0x10;
constexpr std::uint32_t kEventKindLeftField = 0x11;
constexpr std::uint32_t kEventKindStarted = 0x12;
constexpr std::uint32_t kEventKindPlaced = 0x13;
constexpr std::uint32_t kEventKindStopped = 0x14;
constexpr std::uint32_t kEventKindTaken = 0x15;
constexpr std::uint32_t kEventKindFollowedRoute = 0x20;
constexpr std::uint32_t kEventKindObjectState = 0x80;     // object state n changed
constexpr std::uint32_t kEventKindSimpleState = 0x81;     // simple state n changed
constexpr std::uint32_t kEventKindAlarmFlag = 0x86;       // stream alarm flag changed (n = bit + 1)

// Flags word of an event, set by the external rule that passes it on.
constexpr std::uint32_t kEventFlagReport = 1;   // report the event (alarm bit and event tag)
constexpr std::uint32_t kEventFlagCount = 2;    // count the event in the world state's counters
