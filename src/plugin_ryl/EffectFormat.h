#pragma once
// The effect record: the binary form in which effects travel between plug-in objects (through the
// intercom channel) and from the host (setConfigTags). Every number is big-endian.
//
//   u16 record type   0xFFFF plain effect (reset), 32 object colour, 128 counter
//   u16 body length   L: 23, 35 or 31
//   body (L bytes):
//     u16 type again
//     u32 begin bits 32..50, u32 begin bits 0..31
//     u32 end bits 32..50,   u32 end bits 0..31
//     u32 id, u8 level                                   (23 bytes so far)
//     u32 objectId / counterId, u32 eventId / counterValue (type 32 and 128)
//     u32 colour                                          (type 32)
//
// A record of type 0 and length 0 ends a sequence of records.

#include <cstdint>

constexpr std::uint16_t kEffectTypePlain = 0xFFFF;
constexpr std::uint16_t kEffectTypeObjColor = 32;
constexpr std::uint16_t kEffectTypeCounter = 128;
constexpr std::uint16_t kEffectTypeEnd = 0;

constexpr std::uint32_t kEffectRecordHeaderSize = 4;
constexpr std::uint32_t kEffectBodyPlain = 23;
constexpr std::uint32_t kEffectBodyObj = 31;
constexpr std::uint32_t kEffectBodyObjColor = 35;
constexpr std::uint32_t kEffectBodyCounter = 31;
// The largest record of the format (a colour effect).
constexpr std::uint32_t kEffectRecordMaxSize = kEffectRecordHeaderSize + kEffectBodyObjColor;

// Bits 32..50 of a time, the part of its high word that records carry; bits 51..63 are flags of
// the stream's time value and are not written.
constexpr std::uint32_t kEffectTimeHighMask = 0x7FFFF;

// Colours of the object colour effects (ARGB).
constexpr std::uint32_t kEffectColorAlarm = 0xFFFF0000;    // an object in alarm
constexpr std::uint32_t kEffectColorLeadIn = 0xFFFF6400;   // the object's way into the alarm
constexpr std::uint32_t kEffectColorAlarmed = 0xFFFCAB00;  // an object that had an alarm
