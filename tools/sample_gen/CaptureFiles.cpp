/*
 * Builds network frames by hand around sample payloads and saves them through libpcap, or saves
 * the payloads bare behind a length prefix. For a capture, frameOf chooses the chain of UDP, IP
 * and link headers, and linkTypeOf chooses the link type recorded in the file; both switch on the
 * same SampleLink and have to agree, or readers would parse the frames wrongly. A PcapWriter goes
 * through open, one write per packet and close, and a failed write is reported only by close.
 */
#include "CaptureFiles.h"

#include <pcap/pcap.h>

#include <cstdio>
#include <fstream>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Network byte order, high byte first; bits above the low 16 are dropped.
void put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// The UDP header (no checksum) and the payload.
Bytes udp(const Bytes& payload) {
  Bytes out;
  put16(out, 50000);
  put16(out, kSampleUdpPort);
  // The UDP length counts its own 8 header bytes.
  put16(out, static_cast<std::uint32_t>(8 + payload.size()));
  put16(out, 0);
  append(out, payload);
  return out;
}

// IPv4 with its header checksum around a UDP datagram.
Bytes ipv4(const Bytes& datagram, std::uint16_t id) {
  Bytes out = {0x45, 0x00};
  // The IPv4 total length includes the 20 header bytes.
  put16(out, static_cast<std::uint32_t>(20 + datagram.size()));
  put16(out, id);
  out.insert(out.end(), {0x40, 0x00, 64, 17, 0, 0, 192, 168, 1, 90, 192, 168, 1, 10});
  // The sum runs while the checksum bytes are still zero, then carries are folded back in and the
  // result is inverted. With a 100-byte payload and id 1 the sum is 0x24946, which folds to 0x4948
  // and gives the checksum 0xB6B7.
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < 20; i += 2) sum += static_cast<std::uint32_t>(out[i] << 8 | out[i + 1]);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  out[10] = static_cast<std::uint8_t>((~sum) >> 8);
  out[11] = static_cast<std::uint8_t>(~sum);
  append(out, datagram);
  return out;
}

// IPv6 with a hop-by-hop options header before the UDP datagram.
Bytes ipv6(const Bytes& datagram) {
  Bytes out = {0x60, 0, 0, 0};
  // The IPv6 payload length leaves out the fixed 40-byte header but counts the 8-byte options
  // header.
  put16(out, static_cast<std::uint32_t>(8 + datagram.size()));
  out.insert(out.end(), {0, 64});  // next header: hop-by-hop options
  for (int i = 0; i < 2; ++i) out.insert(out.end(), {0xfd, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  out.insert(out.end(), {17, 0, 1, 4, 0, 0, 0, 0});  // to UDP; PadN
  append(out, datagram);
  return out;
}

Bytes ethernet(std::uint16_t etherType, bool vlan, const Bytes& packet) {
  Bytes out = {0x00, 0x1b, 0x21, 0x3c, 0x4d, 0x5e, 0x00, 0x40, 0x8c, 0x11, 0x22, 0x33};
  // The VLAN tag (id 7) sits between the addresses and the EtherType of the packet.
  if (vlan) out.insert(out.end(), {0x81, 0x00, 0x00, 0x07});
  put16(out, etherType);
  append(out, packet);
  return out;
}

// The Linux cooked capture header (v1) of a packet sent by this host.
Bytes linuxCooked(const Bytes& packet) {
  // The protocol field is fixed at 0x0800, so this header suits IPv4 packets only.
  Bytes out = {0, 4, 0, 1, 0, 6, 0x00, 0x40, 0x8c, 0x11, 0x22, 0x33, 0, 0, 0x08, 0x00};
  append(out, packet);
  return out;
}

// The id goes unused for IPv6, whose fixed header has no identification field.
Bytes frameOf(const Bytes& payload, std::uint16_t id, SampleLink link) {
  switch (link) {
    case SampleLink::EthernetVlanIPv6: return ethernet(0x86DD, true, ipv6(udp(payload)));
    case SampleLink::LinuxCookedIPv4: return linuxCooked(ipv4(udp(payload), id));
    case SampleLink::RawIPv4: return ipv4(udp(payload), id);
    case SampleLink::EthernetIPv4: break;
  }
  return ethernet(0x0800, false, ipv4(udp(payload), id));
}

int linkTypeOf(SampleLink link) {
  switch (link) {
    case SampleLink::LinuxCookedIPv4: return DLT_LINUX_SLL;
    case SampleLink::RawIPv4: return DLT_RAW;
    case SampleLink::EthernetIPv4:
    case SampleLink::EthernetVlanIPv6: break;
  }
  return DLT_EN10MB;
}

}  // namespace

PcapWriter::~PcapWriter() {
  std::string ignored;
  close(ignored);
}

bool PcapWriter::open(const std::string& path, SampleLink link, std::string& error) {
  // A writer can be reused: an earlier capture is closed first and its result dropped.
  std::string ignored;
  close(ignored);
  m_handle = pcap_open_dead(linkTypeOf(link), 65535);
  if (m_handle == nullptr) {
    error = "cannot create a pcap handle";
    return false;
  }
  m_dumper = pcap_dump_open(m_handle, path.c_str());
  if (m_dumper == nullptr) {
    // The message belongs to the handle, so it is copied before the handle is closed.
    error = pcap_geterr(m_handle);
    pcap_close(m_handle);
    m_handle = nullptr;
    return false;
  }
  m_link = link;
  m_id = 1;
  return true;
}

void PcapWriter::write(const SamplePacket& packet) {
  // Without an open capture the packet is dropped silently.
  if (m_dumper == nullptr) return;
  const Bytes frame = frameOf(packet.bytes, m_id++, m_link);
  pcap_pkthdr header{};
  header.ts.tv_sec = static_cast<time_t>(packet.captureMicros / 1000000);
  header.ts.tv_usec = static_cast<suseconds_t>(packet.captureMicros % 1000000);
  header.caplen = header.len = static_cast<bpf_u_int32>(frame.size());
  pcap_dump(reinterpret_cast<u_char*>(m_dumper), &header, frame.data());
}

// May be called repeatedly: with nothing open it returns true and leaves error alone.
bool PcapWriter::close(std::string& error) {
  bool ok = true;
  if (m_dumper != nullptr) {
    // pcap_dump reports nothing itself: a write that failed shows in the stream's error state.
    ok = pcap_dump_flush(m_dumper) == 0 && std::ferror(pcap_dump_file(m_dumper)) == 0;
    if (!ok) error = "the file could not be written whole";
    pcap_dump_close(m_dumper);
    m_dumper = nullptr;
  }
  if (m_handle != nullptr) {
    pcap_close(m_handle);
    m_handle = nullptr;
  }
  return ok;
}

bool writePcapFile(const std::string& path, const std::vector<SamplePacket>& packets,
                   SampleLink link) {
  PcapWriter writer;
  std::string error;
  if (!writer.open(path, link, error)) {
    std::fprintf(stderr, "cannot write '%s': %s\n", path.c_str(), error.c_str());
    return false;
  }
  for (const SamplePacket& packet : packets) writer.write(packet);
  if (!writer.close(error)) {
    std::fprintf(stderr, "cannot write '%s': %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

bool writeRawPacketFile(const std::string& path, const std::vector<Bytes>& packets) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& packet : packets) {
    // Two bytes hold the length, high byte first, so a packet may have at most 65535 bytes; 300
    // bytes give 0x01 0x2C.
    const char length[2] = {static_cast<char>(packet.size() >> 8), static_cast<char>(packet.size())};
    out.write(length, 2);
    out.write(reinterpret_cast<const char*>(packet.data()), static_cast<std::streamsize>(packet.size()));
  }
  if (!out) std::fprintf(stderr, "cannot write '%s'\n", path.c_str());
  return static_cast<bool>(out);
}
