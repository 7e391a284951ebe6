// The capture reader of vcd_dump over the captures the sample generator writes: every link
// layer it knows gives the same RTP packets, a raw packet file gives them too, and a capture cut
// inside a frame gives the frames before it and says so.
#include "CaptureReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kSeeds = std::string(RYL_SOURCE_DIR) + "/fuzz/corpus/capture_reader_fuzz/";

struct Read {
  bool ok = false;
  std::vector<Bytes> packets;
  std::vector<std::string> notes;
  CaptureSummary summary;
  std::string error;
};

Read read(const std::string& file, int port = -1) {
  Read r;
  CaptureFilter filter;
  filter.port = port;
  r.ok = readCaptureFile(
      kSeeds + file, filter,
      [&r](std::uint64_t, const std::uint8_t* data, std::uint32_t size, std::int64_t) {
        r.packets.emplace_back(data, data + size);
      },
      [&r](std::uint64_t, const std::string& note) { r.notes.push_back(note); }, r.summary,
      r.error);
  return r;
}

TEST(CaptureReader, EveryLinkLayerGivesTheSameRtpPackets) {
  const Read reference = read("ethernet-ipv4.pcap");
  ASSERT_TRUE(reference.ok) << reference.error;
  ASSERT_EQ(reference.packets.size(), 3u);
  for (const Bytes& packet : reference.packets) {
    ASSERT_GE(packet.size(), 12u);
    EXPECT_EQ(packet[0] >> 6, 2) << "RTP version 2";
    EXPECT_EQ(packet[1] & 0x7F, 98);
  }
  EXPECT_EQ(reference.summary.format, "pcap");
  for (const char* file : {"vlan-ipv6.pcap", "linux-cooked.pcap", "raw-ip.pcap", "packets.bin"}) {
    const Read r = read(file);
    ASSERT_TRUE(r.ok) << file << ": " << r.error;
    EXPECT_EQ(r.packets, reference.packets) << file;
    EXPECT_TRUE(r.notes.empty()) << file << ": " << (r.notes.empty() ? "" : r.notes[0]);
  }
  EXPECT_EQ(read("packets.bin").summary.format, "raw packets");
}

TEST(CaptureReader, PortFilterSkipsOtherDatagrams) {
  const Read kept = read("ethernet-ipv4.pcap", 5004);
  EXPECT_EQ(kept.packets.size(), 3u);
  const Read skipped = read("ethernet-ipv4.pcap", 5005);
  EXPECT_TRUE(skipped.ok);
  EXPECT_TRUE(skipped.packets.empty());
  EXPECT_EQ(skipped.summary.skipped, 3u);
}

TEST(CaptureReader, CaptureCutInsideAFrameGivesTheFramesBeforeIt) {
  const Read r = read("cut.pcap");
  EXPECT_TRUE(r.ok) << "what came before the damage is read";
  EXPECT_EQ(r.packets.size(), 2u);
  EXPECT_NE(r.error.find("frame 3 cannot be read"), std::string::npos) << r.error;
}

TEST(CaptureReader, MissingFileIsAFailureWithItsReason) {
  const Read r = read("no-such-file.pcap");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_TRUE(r.packets.empty());
}

}  // namespace
