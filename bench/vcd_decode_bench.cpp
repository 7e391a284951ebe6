// Decoding the RTP packets of the bundled sample scene: tag framing alone, and tag framing with
// every object record walked through the object decoder (shapes included). Reports packets per
// second, bytes per second and heap allocations per packet, which must stay 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "common/vcd/stream/VCDLayerDecoder_RTP.h"
#include "common/vcd/stream/VCDObjectDecoder.h"

namespace {

using Packet = std::vector<std::uint8_t>;

// The UDP payloads of the sample capture (classic pcap of Ethernet, IPv4, UDP).
std::vector<Packet> loadSamplePackets() {
  std::ifstream in(std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_sample_scene.pcap", std::ios::binary);
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Packet> packets;
  // A frame's payload starts 14 + 20 + 8 = 42 bytes in: the Ethernet header, an IPv4 header
  // without options and the UDP header. The offset is fixed, so a capture with VLAN tags or IP
  // options would be cut at the wrong place.
  constexpr std::size_t kFileHeader = 24, kRecordHeader = 16, kUdpOffset = 14 + 20 + 8;
  for (std::size_t at = kFileHeader; at + kRecordHeader <= file.size();) {
    // The captured length sits in bytes 8 to 11 of the record header, low byte first: 2A 01 00 00
    // gives 0x2A + 0x100 = 298. The top byte is widened before its shift because as an int a value
    // of 128 or more would run into the sign bit.
    const std::size_t length = file[at + 8] | file[at + 9] << 8 | file[at + 10] << 16 |
                               static_cast<std::size_t>(file[at + 11]) << 24;
    at += kRecordHeader;
    // A record cut off by the end of the file ends the walk, and the packets before it are kept. A
    // file that could not be opened reads as empty, never enters the loop and yields no packets.
    if (at + length > file.size()) break;
    // Frames of 42 bytes or fewer carry no payload and are skipped; a frame of 100 bytes gives a
    // packet of 58.
    if (length > kUdpOffset) packets.emplace_back(file.begin() + static_cast<long>(at + kUdpOffset),
                                                  file.begin() + static_cast<long>(at + length));
    at += length;
  }
  return packets;
}

const std::vector<Packet>& samplePackets() {
  // Read once on first use and shared by both benchmarks, so that file access stays out of the
  // timed loops.
  static const std::vector<Packet> packets = loadSamplePackets();
  return packets;
}

// Sums over all passes of one run; the counters divide them by the number of passes at the end.
struct Totals {
  std::uint64_t tags = 0;
  std::uint64_t attributes = 0;
  std::int64_t checksum = 0;
};

// Walks one object record in place in the decoder's buffer.
void walkObject(const C_VCDLayerDecoder_RTP& decoder, C_VCDObjectDecoder& object, C_VCDObjectShape& shape,
                Totals& totals) {
  if (!object.setObject(decoder.getTagPayload())) return;
  for (; object.hasAttribute(); object.nextAttribute()) {
    ++totals.attributes;
    // Fresh zeros for each attribute, so no value carries over from the one before. A getter's
    // results enter the checksum only when it returns true.
    std::uint16_t a = 0, b = 0;
    std::uint32_t c = 0;
    switch (object.getAttributeType()) {
      case 0:
        if (object.getObjectMotion(a, b, c)) totals.checksum += a + b + c;
        break;
      case 1:
        if (object.getObjectStatistics(a, b)) totals.checksum += a + b;
        break;
      case 18:
        if (object.getCurrentShape(shape)) totals.checksum += shape.area + shape.points[0].x;
        break;
      case 19:
        if (object.getFirstShape(shape, c)) totals.checksum += c;
        break;
      // Other attribute types are counted and stepped over without being decoded.
      default:
        break;
    }
  }
}

// The flag is a compile-time constant, so the framing variant carries no cost for the object walk.
template <bool kObjects>
void decodeScene(benchmark::State& state) {
  const std::vector<Packet>& packets = samplePackets();
  if (packets.empty()) {
    state.SkipWithError("the sample capture could not be read");
    return;
  }
  std::uint64_t bytesPerPass = 0;
  for (const Packet& p : packets) bytesPerPass += p.size();
  // Allocated before the first counter reading, so it does not show in the allocations, and
  // declared before the decoder that works in it, so it is destroyed after it.
  std::vector<std::uint8_t> buffer(kVcdReassemblyBufferSize);
  C_VCDLayerDecoder_RTP decoder{C_VCDBitStreamWriter(buffer.data(), kVcdReassemblyBufferSize)};
  C_VCDObjectDecoder object;
  C_VCDObjectShape shape;
  Totals totals;
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = ryl_bench::heapAllocations();
    for (const Packet& p : packets) {
      decoder.decodePacket(p.data(), static_cast<std::uint32_t>(p.size()));
      // A packet may complete no tag, one or several; all are taken before the next packet goes
      // in. The decoder lives on across passes, so the first packet of a pass follows the last one
      // of the pass before.
      for (; decoder.isTagComplete(); decoder.nextTag()) {
        ++totals.tags;
        totals.checksum += decoder.getTagLength();
        if (kObjects && decoder.getTagId() == VCD_ObjectPropTag) walkObject(decoder, object, shape, totals);
      }
    }
    allocations += ryl_bench::heapAllocations() - before;
    benchmark::DoNotOptimize(totals.checksum);
  }
  const double passes = static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * packets.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytesPerPass));
  // The library multiplies such a value by the iterations and divides by the time: 100 packets
  // over 50 passes in 2 seconds report 2500 per second.
  state.counters["packets/s"] =
      benchmark::Counter(static_cast<double>(packets.size()), benchmark::Counter::kIsIterationInvariantRate);
  // There is no warm-up pass here, so an allocation made in the first pass counts as well.
  state.counters["allocs/packet"] = static_cast<double>(allocations) / (passes * packets.size());
  state.counters["tags/packet"] = static_cast<double>(totals.tags) / (passes * packets.size());
  if (kObjects) state.counters["attributes/packet"] = static_cast<double>(totals.attributes) / (passes * packets.size());
}

void BM_VCDDecodeSceneFraming(benchmark::State& state) { decodeScene<false>(state); }
void BM_VCDDecodeSceneObjects(benchmark::State& state) { decodeScene<true>(state); }

}  // namespace

BENCHMARK(BM_VCDDecodeSceneFraming);
BENCHMARK(BM_VCDDecodeSceneObjects);
