/*
 * Holds one packet back while the stream passes through, so that alarm tags can still be placed
 * behind it before it reaches the callback. addPacket sends the packet held so far, keeps the new
 * one with a shifted sequence number and queues the reported alarms as tags. When the held packet
 * has the marker bit, or at finish, emitPending packs the waiting tags into added packets and
 * moves the marker on to the last of them. The time reference must be set before the alarms it is
 * meant for, because tags get their RTP times when they are queued.
 */
#include "OutgoingStream.h"

#include <algorithm>

#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "common/vcd/stream/VCDTagWriter.h"
#include "common/vcd/stream/VCDTags.h"
#include "platform/codepage.h"

namespace {

// The name of an AlarmEvent: at most 31 UTF-16 units.
constexpr std::size_t kAlarmEventNameUnits = 31;
constexpr std::uint32_t kMarkerBit = 0x80;

// RTP stores the sequence number in bytes 2 and 3, high byte first. The 16-bit casts of the
// callers let it wrap, so 65535 is followed by 0.
std::uint16_t sequenceOf(const std::vector<std::uint8_t>& p) { return static_cast<std::uint16_t>(p[2] << 8 | p[3]); }
void setSequence(std::vector<std::uint8_t>& p, std::uint16_t n) {
  p[2] = static_cast<std::uint8_t>(n >> 8);
  p[3] = static_cast<std::uint8_t>(n);
}
std::uint32_t timestampOf(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[4]) << 24 | static_cast<std::uint32_t>(p[5]) << 16 |
         static_cast<std::uint32_t>(p[6]) << 8 | p[7];
}

// One AlarmEvent tag: timestamp, id (13 bits, kind 0), the flags isState, deleted, stateValue and
// moreInfo, 4 bits of kind, a zero byte, then the name.
std::vector<std::uint8_t> alarmEventTag(std::uint32_t timestamp, std::uint32_t id, bool isState, bool stateValue,
                                        const std::string& name) {
  std::u16string units = platform::utf8ToUtf16(name);
  if (units.size() > kAlarmEventNameUnits) units.resize(kAlarmEventNameUnits);
  // Eight fixed bytes come before the name: 4 of timestamp, 2 of id, 1 of flags and kind, and the
  // zero byte. A name of 2 units thus gives a body of 8 + 4 = 12 bytes.
  const std::uint32_t bodyLength = 8 + 2 * static_cast<std::uint32_t>(units.size());
  std::vector<std::uint8_t> tag(kVcdTagHeaderSize + bodyLength);
  C_VCDBitStreamWriter w(tag.data(), static_cast<std::uint32_t>(tag.size()));
  bool ok = writeVCDTagHeader(&w, VCD_AlarmEventTag, 0, bodyLength, 0, 0);
  ok = ok && w.writeU32(timestamp) && w.writeU16(static_cast<std::uint16_t>(id & 0x1FFF));
  ok = ok && w.writeFlag(isState) && w.writeFlag(false) && w.writeFlag(stateValue) && w.writeFlag(false) &&
       w.writeBits(0, 4) && w.writeU8(0);
  for (const char16_t u : units) ok = ok && w.writeU16(static_cast<std::uint16_t>(u));
  // An empty vector stands for a failed write; emitPending drops such tags.
  return ok ? tag : std::vector<std::uint8_t>();
}

}  // namespace

void OutgoingStream::setTimeReference(Time64 utc, std::uint32_t rtp) {
  m_haveReference = true;
  m_referenceUtc = utc;
  m_referenceRtp = rtp;
}

std::uint32_t OutgoingStream::rtpTimeOf(std::uint32_t seconds2000, std::uint32_t milliseconds,
                                        std::uint32_t fallback) const {
  if (!m_haveReference) return fallback;
  const Time64 t = static_cast<Time64>(seconds2000) * kTime64TicksPerSecond +
                   static_cast<Time64>(milliseconds) * kTime64TicksPerMillisecond;
  const std::uint32_t base[2] = {time64High(m_referenceUtc), time64Low(m_referenceUtc)};
  return time64ToStreamTime(t, m_referenceRtp, base);
}

void OutgoingStream::addAlarmTags(const AlarmEntry& e, std::uint32_t packetTime) {
  const std::uint32_t begin = rtpTimeOf(e.beginSeconds, e.beginMilliseconds, packetTime);
  // Equal begin and end times, down to the millisecond, make the alarm a single event instead of a
  // begin and end pair.
  if (e.beginSeconds == e.endSeconds && e.beginMilliseconds == e.endMilliseconds) {
    m_pendingTags.push_back(alarmEventTag(begin, e.id, false, false, e.info));
    return;
  }
  const std::uint32_t end = rtpTimeOf(e.endSeconds, e.endMilliseconds, packetTime);
  m_pendingTags.push_back(alarmEventTag(begin, e.id, true, true, e.info));
  m_pendingTags.push_back(alarmEventTag(end, e.id, true, false, e.info));
}

void OutgoingStream::release() {
  if (!m_holding) return;
  m_out(m_last);
  ++m_written;
  m_holding = false;
}

void OutgoingStream::addPacket(const std::uint8_t* data, std::uint32_t size, std::uint64_t captureMicros,
                               const std::vector<AlarmEntry>& reported) {
  // The packet held so far is final now and must go out before m_last is overwritten.
  release();
  m_last.bytes.assign(data, data + size);
  m_last.captureMicros = captureMicros;
  m_holding = true;
  // The shift counts the packets added up to here: after two added packets, an incoming number 100
  // leaves as 102.
  setSequence(m_last.bytes, static_cast<std::uint16_t>(sequenceOf(m_last.bytes) + m_added));
  for (const AlarmEntry& e : reported) addAlarmTags(e, timestampOf(data));
  // Tags wait until the frame's last packet is held, so an alarm reported in mid-frame does not
  // split the frame.
  if ((m_last.bytes[1] & kMarkerBit) != 0) emitPending();
}

void OutgoingStream::finish(const std::vector<AlarmEntry>& reported) {
  // Without a held packet there is no RTP header to copy, so alarms reported for an empty stream
  // produce no output.
  if (!m_holding) return;
  const std::uint32_t lastTime = timestampOf(m_last.bytes.data());
  for (const AlarmEntry& e : reported) addAlarmTags(e, lastTime);
  emitPending();
  release();
}

void OutgoingStream::emitPending() {
  m_pendingTags.erase(std::remove_if(m_pendingTags.begin(), m_pendingTags.end(),
                                     [](const std::vector<std::uint8_t>& t) { return t.empty(); }),
                      m_pendingTags.end());
  if (m_pendingTags.empty() || !m_holding) return;
  std::size_t next = 0;
  while (next < m_pendingTags.size()) {
    // A fixed header like the last packet's (no CSRC list, no extension), one sequence number on.
    SamplePacket added{std::vector<std::uint8_t>(m_last.bytes.begin(), m_last.bytes.begin() + kVcdRtpHeaderSize),
                       m_last.captureMicros};
    added.bytes[0] = static_cast<std::uint8_t>(kVcdRtpVersion << 6);
    added.bytes[1] = static_cast<std::uint8_t>(m_last.bytes[1] & ~kMarkerBit);
    setSequence(added.bytes, static_cast<std::uint16_t>(sequenceOf(m_last.bytes) + 1));
    // Tags are not split across packets: one that no longer fits opens the next added packet. The
    // loop ends because a single tag, with a body of at most 70 bytes, has to fit behind the fixed
    // header.
    while (next < m_pendingTags.size() &&
           added.bytes.size() + m_pendingTags[next].size() <= kVcdRtpPacketSize) {
      added.bytes.insert(added.bytes.end(), m_pendingTags[next].begin(), m_pendingTags[next].end());
      ++next;
    }
    // The added packet becomes the frame's last.
    if ((m_last.bytes[1] & kMarkerBit) != 0) {
      // With several added packets the marker moves on at each round, so just the last one keeps
      // it.
      m_last.bytes[1] = static_cast<std::uint8_t>(m_last.bytes[1] & ~kMarkerBit);
      added.bytes[1] = static_cast<std::uint8_t>(added.bytes[1] | kMarkerBit);
    }
    // Counted after the added packet took its number from m_last, whose number already includes
    // the earlier shift. release must send m_last before the added packet replaces it.
    ++m_added;
    release();
    m_last = std::move(added);
    m_holding = true;
  }
  m_pendingTags.clear();
}
