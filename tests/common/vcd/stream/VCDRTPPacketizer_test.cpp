// The packetiser's output read by an independent RTP dissector: the packets go into a pcap file
// of RTP over UDP, and tshark reports payload type, sequence number, timestamp and marker.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/vcd/stream/VCDLayerEncoder_RTP.h"
#include "support/VCDFramingTestUtil.h"

namespace {

using namespace vcd_framing_test;
// Used as source and destination port, and given to tshark so that it reads this port as RTP.
constexpr std::uint16_t kPort = 5004;

// Copies each packet, so the log does not depend on the encoder's memory after the call.
struct PacketLog : C_VCDPacketSinkIfc {
  void deliverPacket(const std::uint8_t* data, std::uint32_t length) override {
    packets.emplace_back(data, data + length);
  }
  std::vector<Bytes> packets;
};

// Writes the low byte first whatever the host's byte order, to match the byte order that the
// file's magic number announces.
void put32le(std::ofstream& out, std::uint32_t v) {
  const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 24)};
  out.write(bytes, 4);
}

// Ethernet, IPv4 and UDP headers around one RTP packet.
Bytes frame(const Bytes& rtp) {
  // Two 6-byte hardware addresses and the type 0x0800 for IPv4.
  Bytes out = {0, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0x66, 0x77, 0x88, 0x99, 0xAA, 0x08, 0x00};
  const std::size_t ip = out.size();
  const std::uint32_t ipLength = static_cast<std::uint32_t>(20 + 8 + rtp.size());
  out.insert(out.end(), {0x45, 0});
  appendU16(out, ipLength);
  // Protocol 17 is UDP. The two checksum bytes stay zero here, because the sum below runs over
  // them as well.
  out.insert(out.end(), {0, 0, 0x40, 0, 64, 17, 0, 0, 192, 168, 0, 10, 192, 168, 0, 20});
  std::uint32_t sum = 0;
  // The header is added up as ten 16-bit words, high byte first. Carries are folded back in, and
  // the complement of the sum is stored.
  for (std::size_t i = ip; i < ip + 20; i += 2) sum += out[i] << 8 | out[i + 1];
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  out[ip + 10] = static_cast<std::uint8_t>(~sum >> 8);
  out[ip + 11] = static_cast<std::uint8_t>(~sum);
  appendU16(out, kPort);
  appendU16(out, kPort);
  appendU16(out, static_cast<std::uint32_t>(8 + rtp.size()));
  appendU16(out, 0);  // no UDP checksum
  out.insert(out.end(), rtp.begin(), rtp.end());
  return out;
}

void writePcap(const std::string& path, const std::vector<Bytes>& packets) {
  std::ofstream out(path, std::ios::binary);
  put32le(out, 0xA1B2C3D4);
  // The major version fills the low half and the minor the high half, which the file holds as two
  // 16-bit fields.
  put32le(out, 2 | 4 << 16);  // version 2.4
  put32le(out, 0);
  put32le(out, 0);
  put32le(out, 65535);
  put32le(out, 1);  // Ethernet
  std::uint32_t seconds = 1700000000;
  for (const Bytes& rtp : packets) {
    const Bytes f = frame(rtp);
    put32le(out, seconds++);
    put32le(out, 0);
    // Captured length and original length are equal, as no frame is cut.
    put32le(out, static_cast<std::uint32_t>(f.size()));
    put32le(out, static_cast<std::uint32_t>(f.size()));
    out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
  }
}

// The exit status is ignored and a pipe that does not open gives an empty string, so a failed
// command shows up as a mismatch in the caller's comparison.
std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  return output;
}

TEST(VCDRTPPacketizer, TsharkReadsPacketiserOutput) {
  if (std::system("command -v tshark >/dev/null 2>&1") != 0) GTEST_SKIP() << "tshark is not installed";

  Bytes scratch(8192);
  C_VCDLayerEncoder_RTP encoder{C_VCDBitStreamWriter(scratch.data(), 8192)};
  PacketLog log;
  encoder.setPacketSink(&log);
  // The number is raised before use, so the three packets carry 65534, 65535 and 0 and cross the
  // 16-bit wrap.
  encoder.setSequenceNumber(65533);
  Bytes big(2000, 0x5A);
  // Frame 1: one packet. Frame 2: a tag spanning two packets, the marker on the second.
  encoder.beginFrame(90000, 0);
  encoder.putFrameInfo(0, 176, 144, 0);
  encoder.putSyncInfo(90000, 0, 0);
  // Completes the frame, whose last packet carries the marker. The ASSERT on three packets counts
  // one from here and two from the second frame.
  ASSERT_TRUE(encoder.endFrame());
  encoder.beginFrame(93600, 0);
  encoder.putFrameInfo(0, 176, 144, 0);
  ASSERT_TRUE(encoder.putTag(VCD_XmlDataTag, big.data(), 2000));
  ASSERT_TRUE(encoder.endFrame());
  ASSERT_EQ(log.packets.size(), 3u);

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vcd_rtp_capture_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "packets.pcap").string();
  writePcap(file, log.packets);
  const std::string fields = run("tshark -r '" + file + "' -d udp.port==" + std::to_string(kPort) +
                                 ",rtp -T fields -e rtp.p_type -e rtp.seq -e rtp.timestamp"
                                 " -e rtp.marker -E separator=, 2>/dev/null");
  std::filesystem::remove_all(folder);
  // The marker field prints as 1/0 or True/False depending on the tshark version.
  std::string normalized = fields;
  for (const char* word : {"True", "False"}) {
    // Searches again from the front after each replacement. The loop ends because 1 and 0 contain
    // neither word.
    for (std::size_t at; (at = normalized.find(word)) != std::string::npos;)
      normalized.replace(at, std::strlen(word), word[0] == 'T' ? "1" : "0");
  }
  // Payload type, sequence number, timestamp and marker. Both packets of the second frame share
  // its timestamp, and only the later one is marked.
  EXPECT_EQ(normalized, "98,65534,90000,1\n98,65535,93600,0\n98,0,93600,1\n");
}

}  // namespace
