#include "OutgoingStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDLayerTagBodies.h"
#include "common/vcd/stream/VCDTags.h"
#include "platform/codepage.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes packet(std::uint16_t sequence, std::uint32_t timestamp, bool marker, std::size_t payload = 8) {
  Bytes p = {0x80, static_cast<std::uint8_t>((marker ? 0x80 : 0) | 98), static_cast<std::uint8_t>(sequence >> 8),
             static_cast<std::uint8_t>(sequence), static_cast<std::uint8_t>(timestamp >> 24),
             static_cast<std::uint8_t>(timestamp >> 16), static_cast<std::uint8_t>(timestamp >> 8),
             static_cast<std::uint8_t>(timestamp), 1, 2, 3, 4};
  p.resize(12 + payload, 0x09);
  return p;
}

std::uint16_t sequenceOf(const Bytes& p) { return static_cast<std::uint16_t>(p[2] << 8 | p[3]); }
bool markerOf(const Bytes& p) { return (p[1] & 0x80) != 0; }

// The AlarmEvent tags of a packet, read with the stream codec's own body decoder.
std::vector<C_VCDAlarmEvent> alarmEventsOf(const Bytes& p) {
  std::vector<C_VCDAlarmEvent> out;
  for (std::size_t at = 12; at + 4 <= p.size();) {
    const std::uint32_t h = static_cast<std::uint32_t>(p[at]) << 24 | static_cast<std::uint32_t>(p[at + 1]) << 16 |
                            static_cast<std::uint32_t>(p[at + 2]) << 8 | p[at + 3];
    const std::uint32_t length = vcdTagHeaderLength(h);
    EXPECT_LE(at + 4 + length, p.size());
    if (vcdTagHeaderId(h) == VCD_AlarmEventTag) {
      C_VCDAlarmEvent e;
      EXPECT_TRUE(decodeVCDAlarmEvent(C_VCDBitStreamReader(p.data() + at + 4, length), e));
      out.push_back(e);
    }
    at += 4 + length;
  }
  return out;
}

std::string nameOf(const C_VCDAlarmEvent& e) { return platform::utf16ToUtf8(std::u16string(e.name)); }

AlarmEntry entry(std::uint32_t id, const std::string& name, std::uint32_t begin, std::uint32_t end) {
  AlarmEntry e;
  e.id = id;
  e.info = name;
  e.beginSeconds = begin;
  e.endSeconds = end;
  return e;
}

// An outgoing stream whose packets are collected as they go out.
struct Collected {
  std::vector<SamplePacket> packets;
  OutgoingStream out{[this](const SamplePacket& p) { packets.push_back(p); }};
};

TEST(OutgoingStream, AlarmsFollowTheLastPacketOfTheirFrameAsStateAndEventTags) {
  Collected collected;
  OutgoingStream& out = collected.out;
  // 100 s after the epoch stand at RTP time 9000000.
  out.setTimeReference(100ull * 90000, 9000000);
  const Bytes a = packet(65534, 9000000, false), b = packet(65535, 9000000, true), c = packet(0, 9007200, true);
  out.addPacket(a.data(), static_cast<std::uint32_t>(a.size()), 10, {entry(1, "Field", 99, 100)});
  out.addPacket(b.data(), static_cast<std::uint32_t>(b.size()), 20, {entry(2, "Line", 100, 100)});
  out.addPacket(c.data(), static_cast<std::uint32_t>(c.size()), 30, {});
  // A packet goes out once it is final: the last one waits for the end of the stream.
  EXPECT_EQ(collected.packets.size(), 3u);
  out.finish({});

  const auto& packets = collected.packets;
  ASSERT_EQ(packets.size(), 4u);
  EXPECT_EQ(out.written(), 4u);
  // The sequence goes on without a gap across the added packet and the wrap.
  EXPECT_EQ(sequenceOf(packets[0].bytes), 65534);
  EXPECT_EQ(sequenceOf(packets[1].bytes), 65535);
  EXPECT_EQ(sequenceOf(packets[2].bytes), 0);
  EXPECT_EQ(sequenceOf(packets[3].bytes), 1);
  // The added packet ends the frame in place of the packet it follows, at its capture time.
  EXPECT_FALSE(markerOf(packets[1].bytes));
  EXPECT_TRUE(markerOf(packets[2].bytes));
  EXPECT_EQ(packets[2].captureMicros, 20u);
  EXPECT_EQ(Bytes(packets[2].bytes.begin() + 4, packets[2].bytes.begin() + 12), Bytes(b.begin() + 4, b.begin() + 12));
  EXPECT_EQ(Bytes(packets[3].bytes.begin() + 4, packets[3].bytes.end()), Bytes(c.begin() + 4, c.end()));

  const std::vector<C_VCDAlarmEvent> events = alarmEventsOf(packets[2].bytes);
  ASSERT_EQ(events.size(), 3u);
  // Field: a state from 99 s (one second before the reference) to 100 s.
  EXPECT_EQ(events[0].timestamp, 9000000u - 90000);
  EXPECT_EQ(events[0].id, 1);
  EXPECT_EQ(events[0].isState, 1);
  EXPECT_EQ(events[0].stateValue, 1);
  EXPECT_EQ(nameOf(events[0]), "Field");
  EXPECT_EQ(events[1].timestamp, 9000000u);
  EXPECT_EQ(events[1].isState, 1);
  EXPECT_EQ(events[1].stateValue, 0);
  // Line: an event without duration.
  EXPECT_EQ(events[2].timestamp, 9000000u);
  EXPECT_EQ(events[2].id, 2);
  EXPECT_EQ(events[2].isState, 0);
  EXPECT_EQ(nameOf(events[2]), "Line");
}

TEST(OutgoingStream, AlarmsAtTheEndAndManyAlarmsGoIntoPacketsOfTheirOwn) {
  Collected collected;
  OutgoingStream& out = collected.out;
  const Bytes a = packet(7, 5000, true);
  out.addPacket(a.data(), static_cast<std::uint32_t>(a.size()), 0, {});
  std::vector<AlarmEntry> many;
  for (std::uint32_t i = 0; i < 60; ++i) many.push_back(entry(i % 16 + 1, std::string(40, 'n'), i, i + 1));
  out.finish(many);

  const auto& packets = collected.packets;
  ASSERT_GT(packets.size(), 3u);
  std::size_t events = 0;
  for (std::size_t i = 1; i < packets.size(); ++i) {
    EXPECT_LE(packets[i].bytes.size(), kVcdRtpPacketSize);
    EXPECT_EQ(sequenceOf(packets[i].bytes), 7 + i);
    EXPECT_EQ(markerOf(packets[i].bytes), i + 1 == packets.size());
    for (const C_VCDAlarmEvent& e : alarmEventsOf(packets[i].bytes)) {
      // Without a time reference the tags carry the RTP time of the packet they follow; names are
      // cut to 31 characters.
      EXPECT_EQ(e.timestamp, 5000u);
      EXPECT_EQ(nameOf(e), std::string(31, 'n'));
      ++events;
    }
  }
  EXPECT_EQ(events, 120u);
  EXPECT_FALSE(markerOf(packets[0].bytes));
}

}  // namespace
