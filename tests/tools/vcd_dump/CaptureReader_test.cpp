// The capture reader of vcd_dump over the captures the sample generator writes: every link
// layer it knows gives the same RTP packets, a raw packet file gives them too, and a capture cut
// inside a frame gives the frames before it and says so. Raw packet files are read packet by
// packet: the heap the reader holds does not grow with the file (counted through operator new,
// which this test replaces).
#include "CaptureReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

namespace {

// Bytes held through operator new, and the most held since the last reset of the peak.
std::atomic<std::size_t> g_heldBytes{0};
std::atomic<std::size_t> g_peakBytes{0};
// Room before each block for its size, keeping the block aligned as operator new must.
constexpr std::size_t kSizeRoom = alignof(std::max_align_t);

void resetPeak() { g_peakBytes = g_heldBytes.load(); }

}  // namespace

void* operator new(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kSizeRoom));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  const std::size_t held = g_heldBytes += size;
  for (std::size_t peak = g_peakBytes; held > peak && !g_peakBytes.compare_exchange_weak(peak, held);) {
  }
  return block + kSizeRoom;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(p) - kSizeRoom;
  g_heldBytes -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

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

// A raw packet file of `packets` records of `size` bytes each, numbered in their first bytes.
std::string writeRawFile(const std::string& name, std::uint32_t packets, std::uint32_t size) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("capture_reader_" + std::to_string(getpid()) + "_" + name)).string();
  std::ofstream out(path, std::ios::binary);
  std::string record(2 + size, '\x5A');
  record[0] = static_cast<char>(size >> 8);
  record[1] = static_cast<char>(size & 0xFF);
  for (std::uint32_t i = 0; i < packets; ++i) {
    for (int b = 0; b < 4; ++b) record[2 + static_cast<std::size_t>(b)] = static_cast<char>(i >> (24 - 8 * b));
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
  }
  return path;
}

struct StreamedRead {
  bool ok = false;
  std::uint64_t packets = 0;
  bool inOrder = true;      // each packet carries its own number
  std::size_t peakHeap = 0;  // the most heap held beyond what was held before the read
  std::string error;
};

StreamedRead readCounting(const std::string& path, bool packetFilesOnly) {
  StreamedRead r;
  CaptureFilter filter;
  filter.packetFilesOnly = packetFilesOnly;
  CaptureSummary summary;
  const PacketHandler handle = [&r](std::uint64_t number, const std::uint8_t* data, std::uint32_t size,
                                    std::int64_t micros) {
    const bool numbered = size >= 4 && (static_cast<std::uint32_t>(data[0]) << 24 |
                                        static_cast<std::uint32_t>(data[1]) << 16 |
                                        static_cast<std::uint32_t>(data[2]) << 8 | data[3]) + 1u == number;
    r.inOrder = r.inOrder && numbered && micros == -1;
    ++r.packets;
  };
  const PacketNote note = [](std::uint64_t, const std::string&) {};
  const std::size_t before = g_heldBytes;
  resetPeak();
  r.ok = readCaptureFile(path, filter, handle, note, summary, r.error);
  r.peakHeap = g_peakBytes - before;
  return r;
}

TEST(CaptureReader, RawPacketFileIsReadPacketByPacketInMemoryThatDoesNotGrowWithTheFile) {
  // 1.2 MB and 24 MB of 1200-byte packets.
  const std::string small = writeRawFile("small.bin", 1000, 1200);
  const std::string large = writeRawFile("large.bin", 20000, 1200);
  const StreamedRead a = readCounting(small, true);
  const StreamedRead b = readCounting(large, true);
  std::filesystem::remove(small);
  std::filesystem::remove(large);
  ASSERT_TRUE(a.ok) << a.error;
  ASSERT_TRUE(b.ok) << b.error;
  EXPECT_EQ(a.packets, 1000u);
  EXPECT_EQ(b.packets, 20000u);
  EXPECT_TRUE(a.inOrder && b.inOrder);
  // One packet buffer and the stream's own: far below either file, and the same for both.
  EXPECT_LT(a.peakHeap, 256u * 1024) << a.peakHeap;
  EXPECT_LT(b.peakHeap, 256u * 1024) << b.peakHeap;
  EXPECT_LE(b.peakHeap, a.peakHeap + 4096) << a.peakHeap << " then " << b.peakHeap;
}

TEST(CaptureReader, RawPacketFileWithACutLastRecordHandsNothingOnToAHost) {
  const std::string path = writeRawFile("cut.bin", 50, 100);
  std::filesystem::resize_file(path, 50 * 102 - 10);
  const StreamedRead host = readCounting(path, true);
  EXPECT_FALSE(host.ok);
  EXPECT_EQ(host.packets, 0u) << "the file is known to be no packet file before a packet goes out";
  EXPECT_NE(host.error.find("nor a raw packet file"), std::string::npos) << host.error;
  // The dump takes it as one packet instead.
  const StreamedRead dump = readCounting(path, false);
  std::filesystem::remove(path);
  EXPECT_TRUE(dump.ok) << dump.error;
  EXPECT_EQ(dump.packets, 1u);
}

TEST(CaptureReader, MissingFileIsAFailureWithItsReason) {
  const Read r = read("no-such-file.pcap");
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.empty());
  EXPECT_TRUE(r.packets.empty());
}

}  // namespace
