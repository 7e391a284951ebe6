// The times a host gives the plug-in with each packet, and the time reference of the stream
// that the plug-in reads the packets' RTP times against.
#pragma once

#include <cstdint>

#include "common/util/Time64.h"

// The host time of a packet: its capture time as a Time64, or, when the capture has no time
// (a raw packet file) or one before 2000, the packet's RTP timestamp alone (high word 0), which
// the plug-in places through the stream's own sync records.
Time64 hostTimeOf(std::int64_t captureMicros, const std::uint8_t* packet);

// The first whole SyncInfo record of a packet (RTP time and the Time64 it stands for); false
// when it holds none.
bool findSyncInfo(const std::uint8_t* packet, std::uint32_t size, std::uint32_t& rtp, Time64& utc);

// The RTP timestamp of a packet of at least an RTP header.
std::uint32_t rtpTimestampOf(const std::uint8_t* packet);
