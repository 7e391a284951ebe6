// The live stage over the bundled sample capture with a field task: the alarm tags that it
// writes, read back by the metadata dump tool, sit at exactly the frames where the scene's own
// geometry has an object enter the field.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/runtime/VCDRuleEngineFacade.h"
#include "common/runtime/VCDRuleEngineWrapper.h"
#include "support/live_stage.h"
#include "support/sample_capture.h"
#include "support/script_block.h"

namespace {

using testbytes::Bytes;

// The sample scene as it was generated: 60 frames of 7200 ticks from RTP time 1800000, and the
// three objects' straight paths (position = start + velocity x frames since the first).
constexpr std::uint32_t kFirstTime = 1800000;
constexpr std::uint32_t kFrameTicks = 7200;
constexpr std::uint32_t kImageWidth = 320;
struct SceneObject {
  std::uint32_t id;
  int firstFrame, lastFrame;
  double x0, vx;
};
constexpr SceneObject kScene[] = {{101, 0, 59, 20, 4.5}, {102, 10, 50, 290, -5.0}, {103, 25, 59, 60, 3.0}};

// A band over the whole height, in a 640 x 480 script frame.
constexpr std::uint32_t kScriptWidth = 640;
constexpr std::uint32_t kBandLeft = 225, kBandRight = 545;
const char* const kScript =
    "Resolution := { Min(0,0) Max(640,480) };\n"
    "Field #1 := { Point(225,0) Point(545,0) Point(545,480) Point(225,480) };\n"
    "external Event #1 := EnteredField #1;\n";

// A script coordinate in pixels, as the configuration's normalised space converts it.
int toPixels(std::uint32_t script, std::uint32_t scriptSize, std::uint32_t pixels) {
  const std::uint32_t normalised = script * 32768 / scriptSize;
  return static_cast<int>((normalised * pixels + 16384) / 32768);
}

// Frame -> object ids that enter the band in it: outside in the frame before, inside in it (an
// object that appears inside has not entered). The barycentre of an object is its position.
std::map<std::uint32_t, std::set<std::uint32_t>> expectedEntries() {
  const int left = toPixels(kBandLeft, kScriptWidth, kImageWidth);
  const int right = toPixels(kBandRight, kScriptWidth, kImageWidth);
  std::map<std::uint32_t, std::set<std::uint32_t>> out;
  for (const SceneObject& o : kScene) {
    for (int f = o.firstFrame + 1; f <= o.lastFrame; ++f) {
      const long before = std::lround(o.x0 + o.vx * (f - 1 - o.firstFrame));
      const long now = std::lround(o.x0 + o.vx * (f - o.firstFrame));
      const bool wasInside = before > left && before < right;
      const bool isInside = now > left && now < right;
      if (!wasInside && isInside) {
        // The entry is not a matter of a pixel on the border.
        EXPECT_GE(std::min(std::labs(now - left), std::labs(now - right)), 1);
        out[static_cast<std::uint32_t>(f)].insert(o.id);
      }
    }
  }
  return out;
}

std::vector<Bytes> runSample() {
  const std::vector<Bytes> input =
      capture::readUdpPayloads(std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_sample_scene.pcap");
  EXPECT_GE(input.size(), 60u);  // a frame with a large map takes two packets
  C_VCDRuleEngineFacade facade;
  livestage::CollectingSink sink;
  facade.connectSink(&sink);
  Bytes block = scriptblock::blockWithScript(kScript);
  EXPECT_TRUE(facade.configure(block.data(), static_cast<std::uint32_t>(block.size())));
  for (const Bytes& p : input) facade.processRtpPacket(p.data(), static_cast<int>(p.size()));
  facade.disconnectSink(&sink);
  std::vector<Bytes> out;
  for (const livestage::OutPacket& p : sink.packets) out.push_back(p.bytes);
  return out;
}

TEST(VCDRuleEngineWrapperSample, AlarmTagsSitWhereObjectsEnterTheField) {
  const auto expected = expectedEntries();
  ASSERT_EQ(expected.size(), 3u);  // one entry each
  const std::vector<Bytes> output = runSample();
  std::map<std::uint32_t, std::set<std::uint32_t>> events;
  std::set<std::uint32_t> alarmed;
  for (const Bytes& b : output) {
    const livestage::OutPacket p{b};
    const std::uint32_t frame = (p.timeStamp() - kFirstTime) / kFrameTicks;
    for (const livestage::Tag& t : p.tags()) {
      if (t.id == VCD_StdEvent1Tag && livestage::u32At(t.body, 4) == 0x20001)
        events[frame].insert(livestage::u32At(t.body, 8));
      if (t.id == VCD_EventStateTag && (livestage::u16At(t.body, 0) & 0x8000) != 0) alarmed.insert(frame);
    }
  }
  EXPECT_EQ(events, expected);
  std::set<std::uint32_t> frames;
  for (const auto& [frame, ids] : expected) frames.insert(frame);
  EXPECT_EQ(alarmed, frames);
}

TEST(VCDRuleEngineWrapperSample, TheDumpToolShowsTheAlarms) {
  const std::string tool = std::string(RYL_BINARY_DIR) + "/tools/vcd_dump/vcd_dump";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "vcd_dump is not built";
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("ryl_live_stage_" + std::to_string(::getpid()) + ".raw");
  ASSERT_TRUE(capture::writeRawPacketFile(file.string(), runSample()));
  const std::string dump = capture::runCommand("'" + tool + "' '" + file.string() + "' 2>/dev/null");
  std::filesystem::remove(file);
  ASSERT_FALSE(dump.empty());

  // Each packet's dump starts with its header line "... ts: <time>".
  std::set<std::uint32_t> alarmed;
  std::istringstream lines(dump);
  std::string line;
  std::uint32_t frame = 0;
  while (std::getline(lines, line)) {
    const std::size_t ts = line.find(" ts: ");
    if (line.rfind("ssrc ", 0) == 0 && ts != std::string::npos)
      frame = (static_cast<std::uint32_t>(std::stoul(line.substr(ts + 5))) - kFirstTime) / kFrameTicks;
    // Task 1 is the first bit of the EventState body, which the dump names 32.
    if (line.rfind("Alarm triggered: 32", 0) == 0) alarmed.insert(frame);
  }
  std::set<std::uint32_t> frames;
  for (const auto& [f, ids] : expectedEntries()) frames.insert(f);
  EXPECT_EQ(alarmed, frames);
  EXPECT_NE(dump.find("StdEvent1"), std::string::npos);
}

}  // namespace
