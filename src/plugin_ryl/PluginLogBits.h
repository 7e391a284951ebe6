#pragma once
// The bits of the registry value "ZamLogLevel". A log line is written when the level holds its
// kind bit (bits 0 to 7) and at least one of its topic bits (bits 8 to 19).

#include <cstdint>

// Kinds of output.
constexpr std::uint32_t kLogKindError = 0x01;   // refused scripts, the popup that waits
constexpr std::uint32_t kLogKindState = 0x02;   // the log's own path, rule-engine switches, gaps
constexpr std::uint32_t kLogKindTrace = 0x08;   // API trace, effects, object properties, dump
constexpr std::uint32_t kLogKindFrame = 0x10;   // frame completion, counter values
constexpr std::uint32_t kLogKindEvent = 0x20;   // window events, alarms of the sink
constexpr std::uint32_t kLogKindPacket = 0x40;  // sequence numbers and header lengths
constexpr std::uint32_t kLogKindMask = 0xFF;

// Topics.
constexpr std::uint32_t kLogTopicState = 0x100;
constexpr std::uint32_t kLogTopicFrame = 0x200;
constexpr std::uint32_t kLogTopicEffects = 0x400;
constexpr std::uint32_t kLogTopicObjects = 0x800;
constexpr std::uint32_t kLogTopicConfigCopies = 0x2000;
constexpr std::uint32_t kLogTopicApi = 0x8000;
constexpr std::uint32_t kLogTopicDump = 0x20000;
constexpr std::uint32_t kLogTopicAny = 0xFFF00;

// Independent of the log folder: the metadata display's diagnostic object markers.
constexpr std::uint32_t kLogDisplayMarkers = 0x10000 | 0x80000000u;
