#include "CaptureReader.h"

#include <pcap/pcap.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "UdpPayload.h"

namespace {

// A file that is no sequence of records is taken as one packet up to this size.
constexpr std::uint64_t kMaxSinglePacketSize = 64u << 20;
// A record's length is a 16-bit number.
constexpr std::size_t kMaxRawRecordSize = 0xFFFF;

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

// A raw packet file, read one record at a time through a buffer of one packet's size, so that
// memory stays the same however long the file is.
class RawPacketFile {
 public:
  bool open(const std::string& path, std::string& error) {
    m_in.open(path, std::ios::binary);
    if (!m_in) {
      error = std::strerror(errno);
      return false;
    }
    m_in.seekg(0, std::ios::end);
    const std::streamoff length = m_in.tellg();
    if (length < 0) {
      error = "read error";
      return false;
    }
    m_size = static_cast<std::uint64_t>(length);
    return rewind();
  }
  std::uint64_t size() const { return m_size; }
  bool rewind() {
    m_in.clear();
    m_in.seekg(0);
    m_at = 0;
    return static_cast<bool>(m_in);
  }
  // The length of the next record; false at the end of the file, or when the record does not
  // fit into the rest of it.
  bool nextLength(std::uint32_t& length) {
    unsigned char prefix[2];
    if (m_size - m_at < 2 || !m_in.read(reinterpret_cast<char*>(prefix), 2)) return false;
    length = static_cast<std::uint32_t>(prefix[0] << 8 | prefix[1]);
    m_at += 2;
    return length <= m_size - m_at;
  }
  bool skip(std::uint32_t length) {
    m_in.ignore(length);
    m_at += length;
    return m_in.gcount() == static_cast<std::streamsize>(length);
  }
  bool read(std::uint8_t* into, std::uint64_t length) {
    m_at += length;
    return static_cast<bool>(m_in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(length)));
  }
  bool atEnd() const { return m_at == m_size; }

 private:
  std::ifstream m_in;
  std::uint64_t m_size = 0;
  std::uint64_t m_at = 0;
};

// The number of length-prefixed records when they cover the file exactly, else 0.
std::uint64_t countRecords(RawPacketFile& file) {
  std::uint64_t records = 0;
  std::uint32_t length = 0;
  while (file.nextLength(length) && file.skip(length)) ++records;
  return file.atEnd() ? records : 0;
}

// A file that is no sequence of records, taken as one packet (for the dump, not for a host).
bool readOnePacket(RawPacketFile& file, const PacketHandler& handle, const PacketNote& note, CaptureSummary& summary,
                   std::string& error) {
  if (file.size() > kMaxSinglePacketSize) {
    error = "not a capture, and too large for one packet";
    return false;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size()));
  if (!file.rewind() || (!bytes.empty() && !file.read(bytes.data(), bytes.size()))) {
    error = "read error";
    return false;
  }
  if (!bytes.empty()) note(1, "not a sequence of length-prefixed records: taken as one packet");
  summary.frames = summary.handed = 1;
  handle(1, bytes.data(), static_cast<std::uint32_t>(bytes.size()), -1);
  return true;
}

bool readRaw(const std::string& path, const CaptureFilter& filter, const PacketHandler& handle,
             const PacketNote& note, CaptureSummary& summary, std::string& error) {
  summary.format = "raw packets";
  RawPacketFile file;
  if (!file.open(path, error)) return false;
  // A first pass over the lengths alone decides what the file is before any packet is handed on.
  const std::uint64_t records = countRecords(file);
  if (records == 0) {
    if (filter.packetFilesOnly) {
      error = file.size() == 0 ? "the file is empty" : "neither a pcap or pcapng capture nor a raw packet file";
      return false;
    }
    return readOnePacket(file, handle, note, summary, error);
  }
  if (!file.rewind()) {
    error = "read error";
    return false;
  }
  std::vector<std::uint8_t> packet(kMaxRawRecordSize);
  std::uint32_t length = 0;
  while (summary.frames < records) {
    if (!file.nextLength(length) || !file.read(packet.data(), length)) {
      // The file changed under the reader: what came before was handed on.
      error = "record " + std::to_string(summary.frames + 1) + " cannot be read";
      return summary.frames != 0;
    }
    ++summary.frames;
    ++summary.handed;
    handle(summary.frames, packet.data(), length, -1);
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
