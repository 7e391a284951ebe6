#include "CaptureReader.h"

#include <pcap/pcap.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "UdpPayload.h"

namespace {

constexpr std::uint64_t kMaxRawFileSize = 64u << 20;

bool readPcap(pcap_t* capture, const CaptureFilter& filter, const PacketHandler& handle,
              const PacketNote& note, CaptureSummary& summary, std::string& error) {
  summary.format = "pcap";
  const int linkType = pcap_datalink(capture);
  pcap_pkthdr* header = nullptr;
  const u_char* frame = nullptr;
  for (;;) {
    const int result = pcap_next_ex(capture, &header, &frame);
    if (result == PCAP_ERROR_BREAK) break;  // end of the file
    const std::uint64_t number = summary.frames + 1;
    if (result != 1) {
      error = "frame " + std::to_string(number) + " cannot be read: " + pcap_geterr(capture);
      return summary.frames != 0;  // a damaged tail ends the file; what came before was dumped
    }
    summary.frames = number;
    UdpPayload payload;
    std::string reason;
    if (!findUdpPayload(linkType, frame, header->caplen, payload, reason)) {
      ++summary.skipped;
      note(number, "skipped: " + reason);
      continue;
    }
    if (filter.port >= 0 && payload.sourcePort != filter.port && payload.destinationPort != filter.port) {
      ++summary.skipped;
      continue;
    }
    if (!reason.empty()) note(number, reason);
    ++summary.handed;
    const std::int64_t micros = static_cast<std::int64_t>(header->ts.tv_sec) * 1000000 + header->ts.tv_usec;
    handle(number, payload.data, payload.size, micros);
  }
  return true;
}

bool readRaw(const std::string& path, const CaptureFilter& filter, const PacketHandler& handle,
             const PacketNote& note, CaptureSummary& summary, std::string& error) {
  summary.format = "raw packets";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  if (length < 0 || static_cast<std::uint64_t>(length) > kMaxRawFileSize) {
    error = "not a capture, and too large for a raw packet file";
    return false;
  }
  in.seekg(0);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  if (length > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), length)) {
    error = "read error";
    return false;
  }
  // Length-prefixed records that cover the file exactly; anything else is one packet.
  std::size_t at = 0;
  std::uint64_t records = 0;
  while (at + 2 <= bytes.size()) {
    const std::size_t n = static_cast<std::size_t>(bytes[at] << 8 | bytes[at + 1]);
    if (at + 2 + n > bytes.size()) break;
    at += 2 + n;
    ++records;
  }
  if (at != bytes.size() || records == 0) {
    if (filter.packetFilesOnly) {
      error = bytes.empty() ? "the file is empty" : "neither a pcap or pcapng capture nor a raw packet file";
      return false;
    }
    if (!bytes.empty()) note(1, "not a sequence of length-prefixed records: taken as one packet");
    summary.frames = summary.handed = 1;
    handle(1, bytes.data(), static_cast<std::uint32_t>(bytes.size()), -1);
    return true;
  }
  for (at = 0; at < bytes.size();) {
    const std::uint32_t n = static_cast<std::uint32_t>(bytes[at] << 8 | bytes[at + 1]);
    ++summary.frames;
    ++summary.handed;
    handle(summary.frames, bytes.data() + at + 2, n, -1);
    at += 2 + n;
  }
  return true;
}

}  // namespace

bool readCaptureFile(const std::string& path, const CaptureFilter& filter, const PacketHandler& handle,
                     const PacketNote& note, CaptureSummary& summary, std::string& error) {
  summary = CaptureSummary();
  std::ifstream probe(path, std::ios::binary);
  if (!probe) {
    error = std::strerror(errno);
    return false;
  }
  probe.close();
  char pcapError[PCAP_ERRBUF_SIZE] = {};
  pcap_t* capture = pcap_open_offline(path.c_str(), pcapError);
  if (capture != nullptr) {
    const bool ok = readPcap(capture, filter, handle, note, summary, error);
    pcap_close(capture);
    return ok;
  }
  return readRaw(path, filter, handle, note, summary, error);
}
