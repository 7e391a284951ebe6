// vcd_recording_gen: writes the seed corpus of the unzipper fuzz target, condensed recordings
// made with the project's own encoders.
//
//   vcd_recording_gen ROOT     writes ROOT/fuzz/corpus/unzipper_fuzz/seed-NN.bin
//
// A seed is two bytes of analysis-kind flags followed by a raw packet file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ProjectRootArgument.h"
#include "common/vcd/stream/VCDObjectTags.h"
#include "support/condensed_recording.h"
#include "support/synthetic_recording.h"

namespace {

using condensed::Bytes;
using Packets = std::vector<Bytes>;

constexpr std::uint16_t kAllKinds = 0x07FF;

// The flags must come first and take exactly two bytes, since the packet file begins right behind
// them.
Bytes seed(std::uint16_t kinds, const Packets& packets) {
  Bytes out;
  testbytes::appendU16(out, kinds);
  testbytes::append(out, condensed::rawPacketFile(packets));
  return out;
}

// One batch of every condensed tag kind, one packet per batch.
std::vector<Packets> singleTags() {
  using condensed::tag;
  // The same history bytes are used twice below, once plain and once gzipped, so both tags carry
  // equal content.
  const Bytes history = condensed::propertyHistory(
      5, 9000, {{VCD_ObjectClassTag, condensed::classProperty(2, 70), 40}, {VCD_ObjectHSVHistogramTag, Bytes(40, 3), 40},
                {VCD_ObjectMetricSizeTag, {1, 2}, 40}, {VCD_ObjectMetricMotionTag, {3, 4}, 40},
                {VCD_ObjectHeadPropertiesTag, Bytes(13, 9), 0}});
  Bytes alarms;
  // Six entries of a 32-bit time and one byte. The integer division pairs them up: the times are
  // 1000, 1000, 4000, 4000, 7000 and 7000, so equal times occur next to each other.
  for (std::uint32_t i = 0; i < 6; ++i) {
    testbytes::appendU32(alarms, 1000 + (i / 2) * 3000);
    alarms.push_back(static_cast<std::uint8_t>(i));
  }
  condensed::HeadRecord head{700, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
  const std::vector<Bytes> tags = {
      tag(VCD_PropertyHistoryTag, history),
      tag(VCD_CompressedPropertyHistoryTag, condensed::gzipped(history)),
      tag(VCD_AlarmChangesTag, alarms),
      tag(VCD_MergeListTag, condensed::objectPairs(500, 4, {7, 9})),
      tag(VCD_SplitListTag, condensed::objectPairs(500, 4, {8})),
      tag(VCD_FacePropTag, condensed::headProps({head, head})),
      tag(VCD_CompressedCrowdDensityTag, condensed::crowd({{800, 3, {true, false, true}, {100, 0, 7}}})),
  };
  // Seven recordings of one packet with one tag each, then an eighth made by the recorder. Its
  // packets are taken only after end() has closed the batch opened by begin().
  std::vector<Packets> out;
  for (const Bytes& t : tags) out.push_back({condensed::rtpPacket(1, 1000, true, {t})});
  condensed::Recorder rec;
  rec.begin(1000);
  rec.putPath({5, 9000, 3600, 4, 10, 20, 2, 1, 2, 2, true});
  rec.putPath({6, 9000, 3600, 3, 50, 20, -2, 1, 2, 2}, true);
  rec.putFacePath({8, 9000, 3600, 3, 10, 20, 1, 1, 2, 2}, 100, 0x5000);
  rec.end();
  out.push_back(rec.packets);
  return out;
}

// Damaged copies: cut packets, a tag that claims more than it holds, a sequence jump.
std::vector<Packets> damaged(const Packets& recording) {
  // Each variant starts from a fresh copy of the recording, so the damages do not add up. A copy
  // too short for its damage is still added unchanged, which keeps the number of seeds at four.
  std::vector<Packets> out;
  Packets cut = recording;
  // Multiplying first keeps the fraction: 100 bytes become 66. A packet of 18 bytes or more keeps
  // its whole 12-byte RTP header.
  for (Bytes& p : cut) p.resize(p.size() * 2 / 3);
  out.push_back(cut);
  Packets longTag = recording;
  // Byte 14 follows the 12-byte RTP header and the tag's two-byte number, and holds the upper part
  // of the tag's length. Setting its low four bits turns a length of 6 into 0xF06, or 3846.
  if (!longTag.empty() && longTag[0].size() > 16) longTag[0][14] |= 0x0F;
  out.push_back(longTag);
  Packets jump = recording;
  // Byte 3 is the low byte of the RTP sequence number. Adding 5 to the second packet alone, 2
  // becoming 7 for instance, leaves a break both before and after it; the cast wraps 254 to 3.
  if (jump.size() > 2) jump[1][3] = static_cast<std::uint8_t>(jump[1][3] + 5);
  out.push_back(jump);
  Packets reversed(recording.rbegin(), recording.rend());
  out.push_back(reversed);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const ProjectRootArgument argument = readProjectRootArgument(
      argc, argv, "  fuzz/corpus/unzipper_fuzz/seed-NN.bin         the unzipper's fuzz seeds\n");
  // A negative exit code means the root was accepted and the run goes on; any other value ends the
  // program with it.
  if (argument.exitCode >= 0) return argument.exitCode;
  condensed::SyntheticOptions small;
  small.batches = 3;
  small.objects = 4;
  small.framesPerBatch = 20;
  const condensed::SyntheticRecording synthetic = condensed::makeSyntheticRecording(small);
  if (synthetic.packets.empty()) {
    std::fprintf(stderr, "the recording could not be encoded\n");
    return 1;
  }
  // The order here fixes the file names: two seeds of the whole recording, eight of single tags
  // and four damaged ones give seed-00 to seed-13.
  std::vector<Bytes> seeds;
  seeds.push_back(seed(kAllKinds, synthetic.packets));
  seeds.push_back(seed(0x0001, synthetic.packets));  // objects only
  for (const Packets& p : singleTags()) seeds.push_back(seed(kAllKinds, p));
  for (const Packets& p : damaged(synthetic.packets)) seeds.push_back(seed(kAllKinds, p));

  const std::filesystem::path folder = argument.root / "fuzz" / "corpus" / "unzipper_fuzz";
  std::error_code error;
  // This overload reports through `error` instead of throwing. The value is not looked at, because
  // a missing folder shows when the first file cannot be opened.
  std::filesystem::create_directories(folder, error);
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "seed-%02zu.bin", i);
    std::ofstream file(folder / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
    if (!file) {
      std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
      return 1;
    }
  }
  std::printf("%zu seeds in %s\n", seeds.size(), folder.c_str());
  return 0;
}
