// Decoders of the tag bodies that the layer decoder reads itself. Each takes a reader over one
// body (by value), fills its outputs and returns true only when the reads it checks succeeded;
// outputs may be partly filled on false unless said otherwise. The layer decoder's typed readers
// call them after checking the tag id; the unzipper calls them on bodies of its own.
#pragma once

#include <cstdint>

#include "common/util/Time64.h"
#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDDetectionInfo.h"
#include "common/vcd/stream/VCDLayerRecords.h"
#include "common/vcd/stream/VCDTags.h"

// LayerInfo (0): u16 counter, u32 first, u32 second.
bool decodeVCDLayerInfo(C_VCDBitStreamReader reader, std::uint16_t& counter, std::uint32_t& first,
                        std::uint32_t& second);
// LayerInfo (0) with 64-bit times: an 8-byte time part (two words a, b) or a 16-byte one (low
// and high word of each time); any other size gives false.
bool decodeVCDLayerInfo64(C_VCDBitStreamReader reader, std::uint16_t& counter,
                          std::uint64_t& startTime, std::uint64_t& endTime);
// FrameInfo (1): u16 skip, width, height and an optional fourth u16 (0 when absent).
bool decodeVCDFrameInfo(C_VCDBitStreamReader reader, std::uint16_t& skip, std::uint16_t& width,
                        std::uint16_t& height, std::uint16_t& fourth);
// AlarmFlags (2) and EventState (5): body bit i sets mask bit (i mod 32); always true.
bool decodeVCDBitMask(C_VCDBitStreamReader reader, std::uint32_t& mask);
// SyncInfo (7): u32 rtpTime, then the Time64 as low and high word.
bool decodeVCDSyncInfo(C_VCDBitStreamReader reader, std::uint32_t& rtpTime, Time64& utcTime);
// TransparentData (8): u32, u16 and a reader over the rest of the body.
bool decodeVCDTransparentData(C_VCDBitStreamReader reader, std::uint32_t& word, std::uint16_t& half,
                              C_VCDBitStreamReader& rest);
// AlarmChanges (10): entries of u32 word, u8 code to the end of the body. The record is stored
// only on success (at most 128 whole entries); on false its count and mask are 0.
bool decodeVCDAlarmChanges(C_VCDBitStreamReader reader, C_VCDAlarmChanges& record);
// SystemEvent (16), StdEvent1 (17): three u32; StdEvent2 (18): four u32 (d may be null).
bool decodeVCDEventWords(C_VCDBitStreamReader reader, std::uint32_t& a, std::uint32_t& b,
                         std::uint32_t& c, std::uint32_t* d);
// ObjectState (32): u32 object id, then body bit i sets flag bit i (bits past 16 ignored).
bool decodeVCDObjectState(C_VCDBitStreamReader reader, std::uint32_t& objectId, std::uint16_t& flags);
// ConfigInfo (48) / ConfigHash (60): u8 id, then nothing or exactly 16 checksum bytes. A given
// hash buffer is zeroed first. Without a hash buffer only the id is read.
bool decodeVCDConfigHash(C_VCDBitStreamReader reader, std::uint8_t& id, std::uint8_t* hash);
// AlarmEvent (50).
bool decodeVCDAlarmEvent(C_VCDBitStreamReader reader, C_VCDAlarmEvent& record);
// ConfigName (51): u16 characters into text (zeroed first, always terminated); true unless
// capacity is 0.
bool decodeVCDConfigName(C_VCDBitStreamReader reader, char16_t* text, std::uint32_t capacity);
// CrowdDensity (56): u8 count (stored even when above 3, which gives false), then count bytes of
// flag (bit 7) and level (bits 6-0).
bool decodeVCDCrowdDensity(C_VCDBitStreamReader reader, C_VCDCrowdDensity& record);
// DomeInfo (58).
bool decodeVCDDomeInfo(C_VCDBitStreamReader reader, C_VCDDomeInfo& record);
// AlarmEventExt (67): length above 4000 gives false.
bool decodeVCDAlarmEventExt(C_VCDBitStreamReader reader, C_VCDAlarmEventExt& record);
// Tags 71 and 72: grids into the record's caller-provided cell array; a grid above the tag's
// limit or the array's capacity, or a missing cell array, gives false.
bool decodeVCDTag71Grid(C_VCDBitStreamReader reader, C_VCDTag71Grid& record);
bool decodeVCDTag72Grid(C_VCDBitStreamReader reader, C_VCDTag72Grid& record);
// GOCStreamId (4097): u32.
bool decodeVCDGOCStreamId(C_VCDBitStreamReader reader, std::uint32_t& id);
// Detection boxes: FlameDetectionInfo2 (73) / SmokeDetectionInfo2 (74), FlameDetectionInfo (69),
// SmokeDetectionInfo (70). False as well when the boxes beyond the 16th have no storage.
bool decodeVCDDetectionInfo2(C_VCDBitStreamReader reader, C_VCDDetectionInfo& record);
bool decodeVCDFlameDetectionInfo(C_VCDBitStreamReader reader, C_VCDDetectionInfo& record);
bool decodeVCDSmokeDetectionInfo(C_VCDBitStreamReader reader, C_VCDDetectionInfo& record);
