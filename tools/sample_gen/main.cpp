// vcd_sample_gen: writes the bundled sample capture of the metadata stream and the seed corpora
// of the stream fuzz targets.
//
//   vcd_sample_gen ROOT     writes ROOT/data/samples/vcd_sample_scene.pcap and the seeds in
//                           ROOT/fuzz/corpus/layer_decoder_fuzz, .../stream_dump_fuzz and
//                           .../capture_reader_fuzz
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CaptureFiles.h"
#include "ProjectRootArgument.h"
#include "SampleScene.h"

namespace {

using Packet = std::vector<std::uint8_t>;
using Sequence = std::vector<Packet>;

// Seeds: single packets and short runs of the scene, and damaged packets of the kinds a decoder
// must refuse or report.
std::vector<Sequence> makeSeeds(const std::vector<SamplePacket>& scene) {
  std::vector<Sequence> seeds;
  for (std::size_t i = 0; i < scene.size() && i < 16; ++i) seeds.push_back({scene[i].bytes});
  for (std::size_t start : {0u, 14u, 28u, 36u, 44u, 58u})
    if (start + 3 <= scene.size())
      seeds.push_back({scene[start].bytes, scene[start + 1].bytes, scene[start + 2].bytes});
  // The frame whose byte motion map spans two packets, and a run with a packet missing.
  for (std::size_t i = 0; i + 1 < scene.size(); ++i)
    if ((scene[i].bytes[1] & 0x80) == 0) {
      seeds.push_back({scene[i].bytes, scene[i + 1].bytes});
      seeds.push_back({scene[i].bytes, scene[i + 2 < scene.size() ? i + 2 : i + 1].bytes});
      break;
    }
  const Packet& base = scene.front().bytes;
  Packet truncated(base.begin(), base.begin() + static_cast<long>(base.size() / 2));
  seeds.push_back({truncated});
  Packet csrc = base;
  csrc[0] |= 0x0F;  // announces 15 CSRCs
  seeds.push_back({csrc});
  Packet extension = base;
  extension[0] |= 0x10;  // announces a header extension
  seeds.push_back({extension});
  Packet otherType = base;
  otherType[1] = static_cast<std::uint8_t>((otherType[1] & 0x80) | 96);
  seeds.push_back({otherType});
  seeds.push_back({Packet(base.begin(), base.begin() + 12)});
  Packet continuation = base;
  continuation[12] |= 0x80;  // the first tag claims to continue another
  seeds.push_back({continuation});
  Packet longTag = base;
  longTag[14] |= 0x0F;  // the first tag claims a longer body than the packet holds
  seeds.push_back({longTag, scene[1].bytes});
  return seeds;
}

bool writeSeeds(const std::filesystem::path& folder, const std::vector<Sequence>& seeds) {
  std::filesystem::create_directories(folder);
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "seed-%02zu.bin", i);
    if (!writeRawPacketFile((folder / name).string(), seeds[i])) return false;
  }
  return true;
}

// Seeds of the capture reader: short captures of every link layer the reader knows, a raw
// packet file and a capture cut inside a frame.
bool writeCaptureSeeds(const std::filesystem::path& folder, const std::vector<SamplePacket>& scene) {
  std::filesystem::create_directories(folder);
  const std::vector<SamplePacket> start(
      scene.begin(), scene.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(scene.size()), 3));
  const struct {
    const char* name;
    SampleLink link;
  } captures[] = {{"ethernet-ipv4.pcap", SampleLink::EthernetIPv4},
                  {"vlan-ipv6.pcap", SampleLink::EthernetVlanIPv6},
                  {"linux-cooked.pcap", SampleLink::LinuxCookedIPv4},
                  {"raw-ip.pcap", SampleLink::RawIPv4}};
  for (const auto& capture : captures) {
    if (!writePcapFile((folder / capture.name).string(), start, capture.link)) return false;
  }
  std::vector<Packet> packets;
  for (const SamplePacket& packet : start) packets.push_back(packet.bytes);
  if (!writeRawPacketFile((folder / "packets.bin").string(), packets)) return false;
  // The Ethernet capture cut in the middle of its last frame.
  const std::filesystem::path whole = folder / "ethernet-ipv4.pcap";
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(whole, error);
  if (error) return false;
  std::filesystem::copy_file(whole, folder / "cut.pcap", std::filesystem::copy_options::overwrite_existing, error);
  if (!error) std::filesystem::resize_file(folder / "cut.pcap", size - 40, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  const ProjectRootArgument argument = readProjectRootArgument(
      argc, argv,
      "  data/samples/vcd_sample_scene.pcap            the sample capture\n"
      "  fuzz/corpus/layer_decoder_fuzz/, stream_dump_fuzz/, capture_reader_fuzz/   fuzz seeds\n");
  if (argument.exitCode >= 0) return argument.exitCode;
  const std::filesystem::path& root = argument.root;
  const std::vector<SamplePacket> scene = makeSampleScene();
  if (scene.empty()) {
    std::fprintf(stderr, "the scene could not be encoded\n");
    return 1;
  }
  const std::filesystem::path samples = root / "data" / "samples";
  std::error_code error;
  std::filesystem::create_directories(samples, error);
  const std::string pcap = (samples / "vcd_sample_scene.pcap").string();
  if (!writePcapFile(pcap, scene)) return 1;
  const std::vector<Sequence> seeds = makeSeeds(scene);
  for (const char* target : {"layer_decoder_fuzz", "stream_dump_fuzz"})
    if (!writeSeeds(root / "fuzz" / "corpus" / target, seeds)) return 1;
  if (!writeCaptureSeeds(root / "fuzz" / "corpus" / "capture_reader_fuzz", scene)) return 1;
  std::printf("%zu packets written to %s; %zu seeds per fuzz target\n", scene.size(), pcap.c_str(),
              seeds.size());
  return 0;
}
