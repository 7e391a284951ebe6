// The host tool as a user runs it: the bundled sample capture with the bundled task script gives
// exactly the alarms that the scene's geometry predicts, as text lines and as JSON Lines that a
// JSON parser reads; its outgoing capture is read back by vcd_dump and tshark; the frames of its
// view, read back with cairo, show an object where the stream puts it, nothing but the task
// geometry where there is none, and a field in its alarm look while its alarm holds; bad input ends with a clear message and a non-zero exit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <cairo.h>

#include "TaskFile.h"
#include "common/controls/ColorScheme.h"
#include "common/vcd/config/ZAMCompoundConfig.h"
#include "common/vcd/config/ZAMConfigEncoder.h"
#include "common/vcd/config/ZAMSplitConfig.h"
#include "common/vcd/stream/VCDLayerEncoder_RTP.h"
#include "common/vcd/stream/VCDObjectEncoder.h"
#include "support/object_shapes.h"
#include "support/plugin_host.h"
#include "support/sample_capture.h"
#include "support/sample_scene_alarms.h"
#include "support/search_sample_hits.h"

#ifndef RYL_PLUGIN_LIBRARY
#define RYL_PLUGIN_LIBRARY ""
#endif

namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(RYL_BINARY_DIR) + "/tools/ryl_host/ryl_host";
const std::string kDump = std::string(RYL_BINARY_DIR) + "/tools/vcd_dump/vcd_dump";
const std::string kSample = std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_sample_scene.pcap";
const std::string kTasks = std::string(RYL_SOURCE_DIR) + "/data/tasks/sample_scene.evl";

struct ToolRun {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

std::string quoted(const std::string& s) { return "'" + s + "'"; }

class RylHost : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kTool)) GTEST_SKIP() << "ryl_host is not built";
    if (!fs::exists(RYL_PLUGIN_LIBRARY)) GTEST_SKIP() << "the plug-in library is not built";
    m_folder = fs::temp_directory_path() / ("ryl_host_test_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_folder);
  }
  void TearDown() override {
    if (!m_folder.empty()) fs::remove_all(m_folder);
  }
  std::string file(const std::string& name) const { return (m_folder / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
  }
  ToolRun run(const std::string& arguments) const {
    const std::string err = file("stderr.txt");
    ToolRun r;
    FILE* pipe = popen((quoted(kTool) + " " + arguments + " 2>" + quoted(err)).c_str(), "r");
    if (pipe == nullptr) return r;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) r.out.append(chunk, n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = samplealarms::readText(err);
    return r;
  }

  fs::path m_folder;
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The ISO time of a frame's capture time, worked out from the capture time itself.
std::string isoTimeOfFrame(int frame) {
  const std::uint64_t micros = samplescene::captureMicrosOfFrame(frame);
  const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char milliseconds[8];
  std::snprintf(milliseconds, sizeof milliseconds, ".%03u", static_cast<unsigned>(micros / 1000 % 1000));
  return std::string(text) + milliseconds + "Z";
}

std::vector<samplealarms::ExpectedAlarm> expectedAlarms() {
  return samplealarms::expectedAlarms(samplealarms::geometryOf(samplealarms::bundledScript()));
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(RylHost, PrintsTheAlarmsThatTheSceneGeometryGives) {
  const std::string script = samplealarms::bundledScript();
  std::vector<std::string> expected;
  for (const auto& a : expectedAlarms())
    expected.push_back("alarm " + isoTimeOfFrame(a.beginFrame) + " .. " + isoTimeOfFrame(a.endFrame) + " task " +
                       std::to_string(a.task) + " \"" + samplealarms::taskName(script, a.task) + "\"");
  ASSERT_EQ(expected.size(), 5u);

  const ToolRun r = run("--script " + quoted(kTasks) + " " + quoted(kSample));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(sorted(lines(r.out)), sorted(expected));
  EXPECT_NE(r.err.find("5 alarm entries, 11 alarm-state calls"), std::string::npos) << r.err;

  // The same tasks handed over as a configuration block give the same alarms.
  const pluginhost::Bytes block = pluginhost::scriptBlock(script);
  write("tasks.ryl", std::string(block.begin(), block.end()));
  const ToolRun fromBlock = run("--config " + quoted(file("tasks.ryl")) + " " + quoted(kSample));
  ASSERT_EQ(fromBlock.status, 0) << fromBlock.err;
  EXPECT_EQ(fromBlock.out, r.out);
}

TEST_F(RylHost, JsonLinesAreReadByAJsonParser) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  const ToolRun r = run("--json --script " + quoted(kTasks) + " " + quoted(kSample));
  ASSERT_EQ(r.status, 0) << r.err;
  write("alarms.jsonl", r.out);
  // Python's own JSON reader turns each line back into: start, end, id, name.
  const std::string command = "python3 -c \"import json,sys\nfor l in open(sys.argv[1]):\n o=json.loads(l)\n "
                              "print(o['start'], o['end'], o['id'], o['info'], 'oid' in o, 'bb' in o)\" " +
                              quoted(file("alarms.jsonl"));
  const std::string text = capture::runCommand(command);
  const std::string script = samplealarms::bundledScript();
  std::vector<std::string> expected;
  for (const auto& a : expectedAlarms())
    expected.push_back(isoTimeOfFrame(a.beginFrame) + " " + isoTimeOfFrame(a.endFrame) + " " + std::to_string(a.task) +
                       " " + samplealarms::taskName(script, a.task) + " False False");
  EXPECT_EQ(sorted(lines(text)), sorted(expected));
}

// The lines of a dump that show AlarmEvent tags, with the RTP time of the packet they are in.
std::vector<std::string> alarmEventLines(const std::string& dump) {
  std::vector<std::string> out;
  for (const std::string& line : lines(dump))
    if (line.rfind("  timestamp:", 0) == 0) out.push_back(line);
  return out;
}

TEST_F(RylHost, OutgoingCaptureIsReadBackByVcdDumpAndTshark) {
  const ToolRun r = run("--script " + quoted(kTasks) + " --pcap-out " + quoted(file("out.pcap")) + " " + quoted(kSample));
  ASSERT_EQ(r.status, 0) << r.err;

  // Each alarm as AlarmEvent tags: a field alarm as a state from its first to its last frame, a
  // line alarm as an event in its frame.
  const std::string script = samplealarms::bundledScript();
  std::vector<std::string> expected;
  auto rtpTime = [](int frame) {
    return std::to_string(samplescene::kFirstTimestamp + static_cast<std::uint32_t>(frame) * samplescene::kTicksPerFrame);
  };
  for (const auto& a : expectedAlarms()) {
    const std::string name = samplealarms::taskName(script, a.task).substr(0, 31);
    const std::string id = " id: " + std::to_string(a.task) + " " + name;
    if (a.task == 2) {
      expected.push_back("  timestamp:" + rtpTime(a.beginFrame) + id + " Event");
    } else {
      expected.push_back("  timestamp:" + rtpTime(a.beginFrame) + id + " State True");
      expected.push_back("  timestamp:" + rtpTime(a.endFrame) + id + " State False");
    }
  }
  ASSERT_TRUE(fs::exists(kDump));
  const std::string dump = capture::runCommand(quoted(kDump) + " " + quoted(file("out.pcap")) + " 2>/dev/null");
  EXPECT_EQ(sorted(alarmEventLines(dump)), sorted(expected));

  // The input packets all pass on, with the added ones between them.
  const std::vector<pluginhost::Bytes> in = capture::readUdpPayloads(kSample);
  const std::vector<pluginhost::Bytes> out = capture::readUdpPayloads(file("out.pcap"));
  ASSERT_GT(out.size(), in.size());

  if (std::system("command -v tshark >/dev/null 2>&1") != 0) GTEST_SKIP() << "tshark is not installed";
  const std::string fields = capture::runCommand("tshark -r " + quoted(file("out.pcap")) +
                                                 " -d udp.port==5004,rtp -T fields -e rtp.p_type -e rtp.seq"
                                                 " -E separator=, 2>/dev/null");
  const std::vector<std::string> rows = lines(fields);
  ASSERT_EQ(rows.size(), out.size());
  const int first = std::stoi(rows[0].substr(3));
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i], "98," + std::to_string((first + static_cast<int>(i)) % 65536)) << "packet " << i;
}

TEST_F(RylHost, DebouncedLineCrossingGoesOutAsAStateNotAnEvent) {
  // The bundled line with a debounce time: each crossing's alarm lasts 0.4 s.
  std::string script = samplealarms::bundledScript();
  const std::string line = "Line #1 := { Point(143,0) Point(143,240) };";
  ASSERT_NE(script.find(line), std::string::npos);
  script.replace(script.find(line), line.size(), "Line #1 := { Point(143,0) Point(143,240) DebounceTime(0.40) };");
  write("debounced.evl", script);
  const ToolRun r = run("--script " + quoted(file("debounced.evl")) + " --pcap-out " + quoted(file("out.pcap")) + " " +
                        quoted(kSample));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string dump = capture::runCommand(quoted(kDump) + " " + quoted(file("out.pcap")) + " 2>/dev/null");
  std::size_t begins = 0, ends = 0;
  for (const std::string& tag : alarmEventLines(dump)) {
    if (tag.find(" id: 2 ") == std::string::npos) continue;
    EXPECT_EQ(tag.find(" Event"), std::string::npos) << tag;
    begins += tag.find(" State True") != std::string::npos ? 1 : 0;
    ends += tag.find(" State False") != std::string::npos ? 1 : 0;
  }
  // One state per alarm entry of the line task, each with a duration.
  std::size_t lineAlarms = 0;
  for (const std::string& entry : lines(r.out)) lineAlarms += entry.find(" task 2 ") != std::string::npos ? 1 : 0;
  EXPECT_GT(lineAlarms, 0u) << r.out;
  EXPECT_EQ(begins, lineAlarms) << dump;
  EXPECT_EQ(ends, lineAlarms) << dump;
}

// The ISO time of an alarm text's "<seconds since 2000>.<milliseconds>".
std::string isoTimeOfAlarmTime(const std::string& time) {
  const std::time_t seconds = static_cast<std::time_t>(std::stoll(time.substr(0, time.find('.')))) + 946684800;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  return std::string(text) + time.substr(time.find('.')) + "Z";
}

TEST_F(RylHost, SearchPrintsTheHitsOfTheBundledRecording) {
  const searchhits::Scene scene = searchhits::readScene();
  const std::string script = samplealarms::readText(searchhits::kTasks);
  std::vector<std::string> expected;
  for (const searchhits::Hit& h : searchhits::expectedHits(scene, samplealarms::geometryOf(script))) {
    const auto [start, end] = searchhits::entryTimes(scene, h);
    expected.push_back(isoTimeOfAlarmTime(start) + " .. " + isoTimeOfAlarmTime(end) + " task " + std::to_string(h.task) +
                       " \"" + samplealarms::taskName(script, h.task) + "\" object " + std::to_string(h.objectId));
  }
  ASSERT_FALSE(expected.empty());
  const ToolRun r = run("--search --script " + quoted(searchhits::kTasks) + " " + quoted(searchhits::kRecording));
  ASSERT_EQ(r.status, 0) << r.err;
  // The recording is its configuration, then one batch of condensed records per second.
  const std::string file = samplealarms::readText(searchhits::kRecording);
  std::size_t records = 0;
  for (std::size_t at = 0; at + 2 <= file.size(); ++records)
    at += 2 + (static_cast<unsigned char>(file[at]) << 8 | static_cast<unsigned char>(file[at + 1]));
  ASSERT_GT(records, 1u);
  EXPECT_NE(r.err.find("ryl_host: " + std::to_string(records - 1) + " packets held condensed records"),
            std::string::npos)
      << r.err;
  // Each line: "alarm", the hit without its box, then " box l,t,r,b".
  std::vector<std::string> hits;
  for (const std::string& line : lines(r.out)) {
    ASSERT_EQ(line.rfind("alarm ", 0), 0u) << line;
    const std::size_t box = line.find(" box ");
    ASSERT_NE(box, std::string::npos) << line;
    hits.push_back(line.substr(6, box - 6));
  }
  EXPECT_EQ(sorted(hits), sorted(expected));
}

// The sample's packets with their payload type changed, or without their Trajectory records (a
// live capture with nothing in it that a search expands).
std::vector<pluginhost::Bytes> withPayloadType(std::vector<pluginhost::Bytes> packets, std::uint8_t type) {
  for (pluginhost::Bytes& p : packets) p[1] = static_cast<std::uint8_t>((p[1] & 0x80) | type);
  return packets;
}
std::vector<pluginhost::Bytes> withoutTrajectories(const std::vector<pluginhost::Bytes>& packets) {
  std::vector<pluginhost::Bytes> out;
  for (const pluginhost::Bytes& p : packets) {
    pluginhost::Bytes kept(p.begin(), p.begin() + 12);
    for (std::size_t at = 12; at + 4 <= p.size();) {
      const std::size_t end = at + 4 + ((p[at + 2] & 0x0Fu) << 8 | p[at + 3]);
      const unsigned id = (p[at] & 0x3Fu) << 8 | p[at + 1];
      if (id != 6) kept.insert(kept.end(), p.begin() + static_cast<long>(at), p.begin() + static_cast<long>(end));
      at = end;
    }
    out.push_back(kept);
  }
  return out;
}

TEST_F(RylHost, CaptureWithoutMetadataPacketsOrCondensedRecordsEndsWithAMessage) {
  const std::vector<pluginhost::Bytes> sample = capture::readUdpPayloads(kSample);
  ASSERT_EQ(sample.size(), 61u);
  ASSERT_TRUE(capture::writeRawPacketFile(file("video.raw"), withPayloadType(sample, 96)));
  const std::vector<pluginhost::Bytes> live = withoutTrajectories(sample);
  ASSERT_TRUE(capture::writeRawPacketFile(file("live.raw"), live));
  std::size_t withTrajectories = 0;
  for (std::size_t i = 0; i < sample.size(); ++i) withTrajectories += live[i].size() != sample[i].size() ? 1 : 0;
  ASSERT_GT(withTrajectories, 0u);

  // Packets of another stream: the plug-in drops them all.
  const ToolRun video = run("--script " + quoted(kTasks) + " " + quoted(file("video.raw")));
  EXPECT_EQ(video.status, 1) << video.err;
  EXPECT_NE(video.err.find("holds no metadata packets (RTP version 2, payload type 98): the plug-in took none of "
                           "its 61 RTP packets"),
            std::string::npos)
      << video.err;
  EXPECT_TRUE(video.out.empty());
  // The same packets as the metadata stream are counted as such.
  const ToolRun metadata = run("--script " + quoted(kTasks) + " " + quoted(file("live.raw")));
  EXPECT_EQ(metadata.status, 0) << metadata.err;
  EXPECT_NE(metadata.err.find("61 handed to the plug-in (61 metadata packets)"), std::string::npos) << metadata.err;

  // A search over a live capture without condensed records has nothing to search, and says so.
  const ToolRun search = run("--search --script " + quoted(searchhits::kTasks) + " " + quoted(file("live.raw")));
  EXPECT_EQ(search.status, 1) << search.err;
  EXPECT_NE(search.err.find("ryl_host: 0 packets held condensed records"), std::string::npos) << search.err;
  EXPECT_NE(search.err.find("is no condensed recording: there was nothing to search"), std::string::npos) << search.err;
  EXPECT_TRUE(search.out.empty());
  // The sample as captured holds trajectories, which a search expands.
  const ToolRun trajectories = run("--search --script " + quoted(searchhits::kTasks) + " " + quoted(kSample));
  EXPECT_EQ(trajectories.status, 0) << trajectories.err;
  EXPECT_NE(trajectories.err.find("ryl_host: " + std::to_string(withTrajectories) + " packets held condensed records"),
            std::string::npos)
      << trajectories.err;
}

TEST_F(RylHost, BadInputEndsWithAClearMessage) {
  write("notes.txt", "This is a text file.\nIt is neither a capture nor a packet file.\n");
  write("broken.evl", "Field #1 := { Point(1,1) Point(2,2) Point(3,1) };\nexternal Event #1 := EnteredField #7;\n");
  write("empty.evl", "");
  write("block.ryl", "not a block at all");
  const pluginhost::Bytes brokenBlock = pluginhost::scriptBlock(samplealarms::readText(file("broken.evl")));
  write("broken.ryl", std::string(brokenBlock.begin(), brokenBlock.end()));
  const std::string tasks = "--script " + quoted(kTasks) + " ";
  const struct {
    std::string arguments;
    int status;
    std::string message;
  } kCases[] = {
      {tasks + quoted(file("notes.txt")), 1, "neither a pcap or pcapng capture nor a raw packet file"},
      {tasks + quoted(file("missing.pcap")), 1, "cannot read"},
      {"--script " + quoted(file("broken.evl")) + " " + quoted(kSample), 1,
       "refuses the tasks:\n" + file("broken.evl") + ":2: syntax error: identifier '7' is not defined\n"},
      {"--config " + quoted(file("broken.ryl")) + " " + quoted(kSample), 1,
       "refuses the tasks:\n" + file("broken.ryl") + ": syntax error: identifier '7' is not defined in line 2\n"},
      {"--script " + quoted(file("empty.evl")) + " " + quoted(kSample), 1, "the task script is empty"},
      {"--script " + quoted(file("missing.evl")) + " " + quoted(kSample), 1, "cannot open"},
      {"--config " + quoted(file("block.ryl")) + " " + quoted(kSample), 1, "is not a configuration block"},
      {"--library " + quoted(file("libnone.so")) + " " + tasks + quoted(kSample), 1, "cannot load the plug-in library"},
      {"--library " + quoted(file("notes.txt")) + " " + tasks + quoted(kSample), 1, "cannot load the plug-in library"},
      {tasks + "--option noSuchOption=1 " + quoted(kSample), 1, "refuses the option noSuchOption=1"},
      {quoted(kSample), 2, "usage:"},
      {tasks + "--config x " + quoted(kSample), 2, "usage:"},
      {tasks + "--port 70000 " + quoted(kSample), 2, "bad port"},
      {tasks + "--search --pcap-out x " + quoted(kSample), 2, "usage:"},
      {tasks + "--search --frames x " + quoted(kSample), 2, "usage:"},
      {tasks + "--every 2 " + quoted(kSample), 2, "usage:"},
      {tasks + "--frames x --every 0 " + quoted(kSample), 2, "bad frame count"},
  };
  for (const auto& c : kCases) {
    const ToolRun r = run(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << "\n" << r.err;
    EXPECT_TRUE(r.out.empty()) << c.arguments;
  }
}

// A raw packet file of two frames of a 320 x 240 stream: one object, a rectangle from (100, 80)
// to (140, 150), then none.
struct FrameCollector : C_VCDPacketSinkIfc {
  void deliverPacket(const std::uint8_t* data, std::uint32_t length) override { packets.emplace_back(data, data + length); }
  std::vector<testbytes::Bytes> packets;
};

std::vector<testbytes::Bytes> oneObjectThenNone() {
  std::vector<std::uint8_t> scratch(8192);
  C_VCDLayerEncoder_RTP encoder(C_VCDBitStreamWriter(scratch.data(), 8192));
  FrameCollector collector;
  encoder.setPacketSink(&collector);
  for (std::uint32_t frame = 0; frame < 2; ++frame) {
    bool ok = encoder.beginFrame(1000 + 7200 * frame, 0) && encoder.putFrameInfo(0, 320, 240, 0);
    if (frame == 0) {
      std::uint8_t record[512] = {};
      C_VCDObjectEncoder object{C_VCDBitStreamWriter(record, sizeof record)};
      ok = ok && object.beginObject(31, 0, 0) && object.putCurrentShape(objectshapes::rectangleShape(100, 80, 140, 150));
      ok = ok && encoder.putObject(object);
    }
    if (!ok || !encoder.endFrame()) return {};
  }
  return collector.packets;
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
};

Picture readPng(const std::string& path) {
  Picture p;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    p.width = cairo_image_surface_get_width(surface);
    p.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < p.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      p.pixels.insert(p.pixels.end(), row, row + p.width);
    }
  }
  cairo_surface_destroy(surface);
  return p;
}

constexpr std::uint32_t kViewGrey = 0xFF808080;

// What the editor plane draws of the bundled tasks in the 704 x 576 view (the scene's 320 x 240
// scaled by 2.2 and 2.4), each with a pixel of room for the outline: the field on the right and
// the vertical line. The cell mask, all sensitive, shows nothing.
bool onTaskGeometry(int x, int y) {
  const bool field = x >= 388 - 1 && x <= 669 + 1 && y >= 48 - 1 && y <= 566 + 1;
  const bool line = x >= 314 - 2 && x <= 315 + 2;
  return field || line;
}

std::uint32_t pixelAt(const Picture& p, int x, int y) {
  return p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)];
}

// `colour` (0x00BBGGRR) at alpha `alpha` over the view's grey, as 0xAARRGGBB; each channel within 2.
bool isBlendOverGrey(std::uint32_t pixel, COLORREF colour, std::uint32_t alpha) {
  const std::uint32_t source[3] = {colour & 0xFFu, (colour >> 8) & 0xFFu, (colour >> 16) & 0xFFu};
  const std::uint32_t got[3] = {(pixel >> 16) & 0xFFu, (pixel >> 8) & 0xFFu, pixel & 0xFFu};
  for (int c = 0; c < 3; ++c) {
    const std::uint32_t expected = (source[c] * alpha + 0x80u * (255u - alpha) + 127u) / 255u;
    if (got[c] + 2 < expected || got[c] > expected + 2) return false;
  }
  return true;
}

TEST_F(RylHost, FramesShowTheObjectWhereTheStreamPutsItAndOtherwiseOnlyTheTaskGeometry) {
  ASSERT_TRUE(capture::writeRawPacketFile(file("two.raw"), oneObjectThenNone()));
  const ToolRun r = run("--script " + quoted(kTasks) + " --frames " + quoted(file("frames")) + " " + quoted(file("two.raw")));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("2 frames of the view written to " + file("frames")), std::string::npos) << r.err;
  const Picture first = readPng(file("frames/frame-0001.png"));
  const Picture second = readPng(file("frames/frame-0002.png"));
  ASSERT_EQ(first.width, 704);
  ASSERT_EQ(first.height, 576);
  ASSERT_EQ(second.pixels.size(), 704u * 576u);
  // The object is what the first frame has over the grey of the second.
  int left = first.width, top = first.height, right = -1, bottom = -1;
  for (int y = 0; y < first.height; ++y) {
    for (int x = 0; x < first.width; ++x) {
      if (pixelAt(second, x, y) != kViewGrey || pixelAt(first, x, y) == kViewGrey) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // The rectangle scaled from 320 x 240 to the 704 x 576 view: 2.2 and 2.4 pixels a unit.
  EXPECT_NEAR(left, 100 * 2.2, 1.0);
  EXPECT_NEAR(right, 140 * 2.2, 1.0);
  EXPECT_NEAR(top, 80 * 2.4, 1.0);
  EXPECT_NEAR(bottom, 150 * 2.4, 1.0);
  // Without objects the view is grey but for the task geometry, which is drawn.
  int offGeometry = 0;
  int onField = 0;
  for (int y = 0; y < second.height; ++y) {
    for (int x = 0; x < second.width; ++x) {
      if (pixelAt(second, x, y) == kViewGrey) continue;
      if (!onTaskGeometry(x, y)) ++offGeometry;
      if (x > 400 && x < 660 && y > 60 && y < 560) ++onField;
    }
  }
  EXPECT_EQ(offGeometry, 0);
  EXPECT_EQ(onField, 259 * 499);
  EXPECT_NE(pixelAt(second, 314, 300), kViewGrey);
}

TEST_F(RylHost, AFieldInAlarmShowsTheAlarmColourAtTheFillsAlpha) {
  // The bundled sample: task 1's field is in alarm from 0.8 s to 2.56 s, a frame every 80 ms.
  const ToolRun r = run("--script " + quoted(kTasks) + " --frames " + quoted(file("frames")) + " " + quoted(kSample));
  ASSERT_EQ(r.status, 0) << r.err;
  const COLORREF alarm = ColorScheme::instance(-1)->getColor(kPenGraphicAlarm);
  constexpr std::uint32_t kFillAlpha = 0x40;
  // Low in the field, where no object of the scene comes.
  const int x = 640;
  const int y = 540;
  const Picture during = readPng(file("frames/frame-0025.png"));
  ASSERT_EQ(during.pixels.size(), 704u * 576u);
  EXPECT_TRUE(isBlendOverGrey(pixelAt(during, x, y), alarm, kFillAlpha)) << std::hex << pixelAt(during, x, y);
  const Picture before = readPng(file("frames/frame-0005.png"));
  ASSERT_EQ(before.pixels.size(), 704u * 576u);
  EXPECT_NE(pixelAt(before, x, y), kViewGrey) << "the field is drawn before its alarm too";
  EXPECT_FALSE(isBlendOverGrey(pixelAt(before, x, y), alarm, kFillAlpha)) << std::hex << pixelAt(before, x, y);
}

TEST_F(RylHost, SampleFramesShowNoCellMaskWhereNoCellIsInsensitive) {
  // The tool configures the bundled script for the sample's image, with every cell sensitive.
  const ToolRun r = run("--script " + quoted(kTasks) + " --frames " + quoted(file("frames")) + " " + quoted(kSample));
  ASSERT_EQ(r.status, 0) << r.err;
  const Picture first = readPng(file("frames/frame-0001.png"));
  ASSERT_EQ(first.pixels.size(), 704u * 576u);
  // The top left, left of the line and above the person of the first frame.
  int notGrey = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 310; ++x) notGrey += pixelAt(first, x, y) != kViewGrey;
  EXPECT_EQ(notGrey, 0);
}

// The bundled tasks as a block for the 320 x 240 stream of the tool's own script block, with a
// cell mask of the stream's grid (38 x 28 cells of 8 pixels at (8, 8)) in which the cells of
// columns 2 to 9 and rows 3 to 7 are insensitive.
testbytes::Bytes blockWithInsensitiveCells() {
  TaskBlock tasks;
  std::string error;
  if (!buildScriptBlock(samplealarms::readText(kTasks), kDefaultScriptAlgorithm, tasks, error, {320, 240})) return {};
  C_ZAMSplitConfig split;
  if (!split.setFromBuffer(tasks.bytes.data(), static_cast<std::uint32_t>(tasks.bytes.size()))) return {};
  SensitivityMask mask;
  const std::uint8_t grid[kZamMaskHeaderSize] = {38, 28, 8, 8, 8, 8};
  mask.setHeader(grid);
  mask.fill(true);
  for (unsigned y = 3; y <= 7; ++y)
    for (unsigned x = 2; x <= 9; ++x) mask.setCell(x, y, false);
  C_ZAMContainer& analysis = split.container(C_ZAMSplitConfig::kAnalysis);
  C_ZAMConfigEncoder encoder(analysis.getBlock(), static_cast<std::uint32_t>(kZamBlockSize));
  if (!encoder.beginConfiguration(kDefaultScriptAlgorithm) || !encoder.encodeSettingsObjectBasedZAM({320, 240}) ||
      !encoder.encodeSensitivityMask(mask) || !encoder.endConfiguration())
    return {};
  const C_ZAMCompoundConfig compound(&analysis, &split.container(C_ZAMSplitConfig::kRuleScript), nullptr);
  return testbytes::Bytes(compound.getData(), compound.getData() + compound.getLength());
}

TEST_F(RylHost, InsensitiveCellsOfAConfiguredMaskShowHatchedOverTheVideo) {
  const testbytes::Bytes block = blockWithInsensitiveCells();
  ASSERT_FALSE(block.empty());
  write("masked.ryl", std::string(block.begin(), block.end()));
  ASSERT_TRUE(capture::writeRawPacketFile(file("two.raw"), oneObjectThenNone()));
  const ToolRun r = run("--config " + quoted(file("masked.ryl")) + " --frames " + quoted(file("frames")) + " " +
                        quoted(file("two.raw")));
  ASSERT_EQ(r.status, 0) << r.err;
  const Picture view = readPng(file("frames/frame-0002.png"));
  ASSERT_EQ(view.pixels.size(), 704u * 576u);
  // The insensitive cells, the grid's origin half a pixel in and its rows' tops rounded, cover
  // x 24 to 88.5 and y 33 to 73 of the stream's image: 53 to 195 and 79 to 175 in the view.
  // Their hatch is the insensitive colour over the grey; off them the view is grey but for the
  // task geometry.
  const COLORREF insensitive = ColorScheme::instance(-1)->getColor(kPenGraphicFillInsensitive);
  int hatched = 0;
  int offCells = 0;
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      const std::uint32_t p = pixelAt(view, x, y);
      if (p == kViewGrey) continue;
      const bool inCells = x >= 53 - 1 && x <= 195 + 1 && y >= 79 - 1 && y <= 175 + 1;
      if (inCells && isBlendOverGrey(p, insensitive, 0x80)) ++hatched;
      if (!inCells && !onTaskGeometry(x, y)) ++offCells;
    }
  }
  EXPECT_EQ(offCells, 0);
  // A light diagonal hatch: about a quarter of the cells' area.
  EXPECT_GT(hatched, 143 * 97 / 6);
  EXPECT_LT(hatched, 143 * 97 / 2);
}

TEST_F(RylHost, FramesAreWrittenAfterEveryNthFrameOnly) {
  ASSERT_TRUE(capture::writeRawPacketFile(file("two.raw"), oneObjectThenNone()));
  const ToolRun r =
      run("--script " + quoted(kTasks) + " --frames " + quoted(file("frames")) + " --every 2 " + quoted(file("two.raw")));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(file("frames/frame-0001.png")));
  EXPECT_TRUE(fs::exists(file("frames/frame-0002.png")));
}

}  // namespace
