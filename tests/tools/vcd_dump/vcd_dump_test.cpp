// The dump tool and the bundled sample capture, run as a user would run them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Both paths hang on macros that the build has to define: the sample is looked up under the source
// tree, the tool under the build tree.
const std::string kSample = std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_sample_scene.pcap";
const std::string kTool = std::string(RYL_BINARY_DIR) + "/tools/vcd_dump/vcd_dump";

struct RunResult {
  int status = -1;
  std::string out;  // stdout and stderr
};

// Runs the command through the shell and reads its output to the end before pclose, so a long dump
// cannot block on a full pipe. The status stays -1 when the pipe cannot be opened and becomes -1
// when the command is ended by a signal, so neither can pass for exit code 0, 1 or 2.
RunResult run(const std::string& command) {
  RunResult r;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The search goes on one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa". The pieces used below cannot overlap themselves.
std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

class VcdDump : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here returns before the folder is named. TearDown still runs after a skipped SetUp,
    // which is why it checks for an empty path first.
    if (!fs::exists(kTool)) GTEST_SKIP() << "vcd_dump is not built";
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder = fs::temp_directory_path() / ("vcd_dump_tool_" + std::to_string(getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    if (!folder.empty()) fs::remove_all(folder);
  }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (folder / name).string();
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the path is handed to the tool.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path folder;
};

TEST_F(VcdDump, SampleSceneDumpsCleanlyToTerminalAndFile) {
  const RunResult r = run("'" + kTool + "' --log-folder '" + folder.string() + "' '" + kSample + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(count(r.out, " Layer0 FrameInfo "), 60u);
  EXPECT_EQ(count(r.out, " Layer0 SyncInfo "), 60u);
  // The newline belongs to the piece: without it an id such as 1010 would be counted as well.
  EXPECT_EQ(count(r.out, "  Object id: 101\n"), 60u);
  EXPECT_GT(count(r.out, "BoundingBox=("), 100u);
  EXPECT_GT(count(r.out, " Layer0 Trajectory "), 5u);
  EXPECT_NE(r.out.find("Alarm triggered:"), std::string::npos);
  EXPECT_EQ(r.out.find("Error"), std::string::npos) << "a clean stream";
  EXPECT_EQ(r.out.find("Incorrect Tag"), std::string::npos);
  EXPECT_NE(r.out.find("61 packets, 61 dumped, 0 skipped"), std::string::npos) << r.out;
  // The log's full name is not fixed here, only that it starts with "vcd-". Without a match the
  // text stays empty and the assertion below stops the test.
  std::string log;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind("vcd-", 0) == 0) log = readFile(entry.path().string());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(count(log, " Layer0 FrameInfo "), 60u);
}

TEST_F(VcdDump, DamagedCaptureIsReportedAndTheRestDumped) {
  std::string bytes = readFile(kSample);
  ASSERT_GT(bytes.size(), 2000u);
  // Cut the capture inside its 10th frame.
  std::size_t at = 24;
  // A pcap file starts with a 24-byte header, and each frame has a 16-byte header with its
  // captured length in bytes 8 to 11, low byte first here. Nine steps over header and data leave
  // `at` at the header of the 10th frame.
  for (int i = 0; i < 9; ++i) {
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    // The top byte is widened before the shift, since a value of 128 or more shifted by 24 does
    // not fit an int.
    at += 16 + (h[8] | h[9] << 8 | h[10] << 16 | static_cast<std::size_t>(h[11]) << 24);
  }
  // 40 bytes past `at` are the 16-byte frame header and 24 bytes of data, so the 10th frame
  // announces more than the file holds.
  const std::string cut = write("cut.pcap", bytes.substr(0, at + 40));
  const RunResult r = run("'" + kTool + "' '" + cut + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(count(r.out, " Layer0 FrameInfo "), 9u);
  EXPECT_NE(r.out.find("frame 10 cannot be read"), std::string::npos) << r.out;
}

TEST_F(VcdDump, UnreadableFilesAreReportedAndTheNextOneDumped) {
  const RunResult r = run("'" + kTool + "' '" + (folder / "missing.pcap").string() + "' '" + kSample + "'");
  // One unreadable file decides the exit code, even though the sample after it is dumped in full.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("cannot read '" + (folder / "missing.pcap").string() + "'"), std::string::npos) << r.out;
  EXPECT_EQ(count(r.out, " Layer0 FrameInfo "), 60u);
}

TEST_F(VcdDump, RawPacketFiles) {
  // Two records: a frame's FrameInfo and a packet of another payload type.
  const std::string frame = std::string("\x80\xE2\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01", 12) +
                            std::string("\x00\x01\x00\x06\x00\x00\x00\xB0\x00\x90", 10);
  // Byte 1 of the frame is 0xE2, the marker bit plus payload type 98; 96 changes the type and
  // clears the marker. The last four bytes of both packets, 0x00B0 and 0x0090, are the 176 and 144
  // expected below.
  std::string video = frame;
  video[1] = static_cast<char>(96);
  // Puts the length in front as two bytes, high byte first: the 22-byte frame gets 0x00 0x16. The
  // braces matter, as parentheses would select the constructor that takes a count and a character.
  auto record = [](const std::string& p) { return std::string{static_cast<char>(p.size() >> 8), static_cast<char>(p.size())} + p; };
  const RunResult records = run("'" + kTool + "' '" + write("two.bin", record(frame) + record(video)) + "'");
  EXPECT_EQ(records.status, 0) << records.out;
  EXPECT_NE(records.out.find("176x144 skip: 0"), std::string::npos) << records.out;
  EXPECT_NE(records.out.find("1 not metadata: RTP payload type 96"), std::string::npos) << records.out;
  // With no length in front, the first two bytes 0x80 0xE2 would announce a record of 32994 bytes
  // in a file of 22, so the file cannot be taken apart into records.
  const RunResult single = run("'" + kTool + "' '" + write("one.bin", frame) + "'");
  EXPECT_NE(single.out.find("taken as one packet"), std::string::npos) << single.out;
  EXPECT_NE(single.out.find("176x144 skip: 0"), std::string::npos) << single.out;
  const RunResult usage = run("'" + kTool + "'");
  EXPECT_EQ(usage.status, 2);
}

TEST_F(VcdDump, OptionWordIsHexadecimalWithOrWithoutItsPrefix) {
  // The options go into the command unquoted. The loop over bad values adds its own quotes, or the
  // empty one would vanish and the sample's path would be taken as the option word.
  const auto dump = [](const std::string& options) {
    return run("'" + kTool + "' --options " + options + " '" + kSample + "'");
  };
  const RunResult plain = dump("815");
  const RunResult prefixed = dump("0x815");
  ASSERT_EQ(plain.status, 0) << plain.out;
  EXPECT_EQ(plain.out, prefixed.out);
  EXPECT_EQ(dump("0X815").out, plain.out);
  // 0x815: dumping on, tag lines, contents, errors; no packet header lines.
  EXPECT_EQ(count(plain.out, " Layer0 FrameInfo "), 60u);
  EXPECT_EQ(plain.out.find("ssrc 0x"), std::string::npos);
  EXPECT_NE(dump("815").out, dump("0x32f").out) << "815 is not read as the decimal 815 (0x32f)";
  // In order: nothing, a prefix without digits, nine digits where 32 bits hold eight, a letter
  // that is no hexadecimal digit, and a sign before the number or after the prefix.
  for (const char* bad : {"", "0x", "12345678a", "81g", "-1", "0x-1"}) {
    EXPECT_EQ(dump(std::string("'") + bad + "'").status, 2) << bad;
  }
}

TEST(SampleCapture, TsharkSeesOneMetadataStream) {
  if (std::system("command -v tshark >/dev/null 2>&1") != 0) GTEST_SKIP() << "tshark is not installed";
  // The -d option makes tshark decode UDP port 5004 as RTP; without it the rtp fields could stay
  // empty.
  const RunResult r = run("tshark -r '" + kSample + "' -d udp.port==5004,rtp -T fields -e rtp.p_type"
                    " -e rtp.seq -e rtp.ssrc 2>/dev/null");
  std::istringstream lines(r.out);
  std::string line;
  unsigned previous = 0, packets = 0;
  while (std::getline(lines, line)) {
    unsigned type = 0, seq = 0, ssrc = 0;
    if (std::sscanf(line.c_str(), "%u\t%u\t%x", &type, &seq, &ssrc) != 3) continue;  // tshark notes
    EXPECT_EQ(type, 98u);
    EXPECT_EQ(ssrc, 0xFFFFFFFFu);
    // The first packet has no predecessor to compare with. Sequence numbers have 16 bits, so 65535
    // is followed by 0.
    if (packets != 0) {
      EXPECT_EQ(seq, (previous + 1) % 65536);
    }
    previous = seq;
    ++packets;
  }
  EXPECT_EQ(packets, 61u);
}

}  // namespace
