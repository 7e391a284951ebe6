// The metadata stream as the host passes it on: every packet it handed to the plug-in, and, as
// the last packet of the frame in which the plug-in reported them, the alarms of the plug-in as
// AlarmEvent tags (tag 50) - an alarm with a duration as a state that begins ("State True" at
// its begin) and ends ("State False" at its end), an alarm without one (a line crossing) as an
// event. Packets behind an added one are renumbered so that the sequence stays without gaps.
//
// Packets go out as soon as they are final: the stream holds back only the last one (an added
// packet may still take over its marker bit), so its memory does not grow with the stream.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "AlarmEntry.h"
#include "SampleScene.h"  // SamplePacket: the bytes and capture time of a packet
#include "common/util/Time64.h"

class OutgoingStream {
 public:
  // Receives each outgoing packet, in stream order.
  using PacketOut = std::function<void(const SamplePacket&)>;
  explicit OutgoingStream(PacketOut out) : m_out(std::move(out)) {}

  // The Time64 that RTP time `rtp` stands for; alarm times become RTP times through it. Without
  // one, an alarm's tags carry the RTP time of the packet they follow.
  void setTimeReference(Time64 utc, std::uint32_t rtp);
  // A packet of at least an RTP header as it was handed to the plug-in, and the alarms the
  // plug-in reported after it.
  void addPacket(const std::uint8_t* data, std::uint32_t size, std::uint64_t captureMicros,
                 const std::vector<AlarmEntry>& reported);
  // The end of the stream, and the alarms the plug-in reported at it: they and those still
  // waiting for the end of their frame go out behind the last packet, and the last packet goes
  // out.
  void finish(const std::vector<AlarmEntry>& reported);

  // The packets that went out so far.
  std::uint64_t written() const { return m_written; }

 private:
  void addAlarmTags(const AlarmEntry& entry, std::uint32_t packetTime);
  std::uint32_t rtpTimeOf(std::uint32_t seconds2000, std::uint32_t milliseconds, std::uint32_t fallback) const;
  // Packets of the waiting tags behind the last packet, which hands its marker bit on to them.
  void emitPending();
  // The held packet goes out.
  void release();

  PacketOut m_out;
  SamplePacket m_last;   // the packet held back
  bool m_holding = false;
  std::uint64_t m_written = 0;
  std::vector<std::vector<std::uint8_t>> m_pendingTags;
  std::uint16_t m_added = 0;  // packets added so far, the shift of the sequence numbers
  bool m_haveReference = false;
  Time64 m_referenceUtc = 0;
  std::uint32_t m_referenceRtp = 0;
};
