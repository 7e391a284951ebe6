/*
 * Walks a captured frame from the link layer inwards until it reaches the UDP payload. The link
 * type selects how the outer header is stepped over, then the ethertype, loopback family or IP
 * version selects the IPv4 or IPv6 step, and both end in the UDP step. The reader is passed by
 * value, so a step moves only its own copy. The first step that fails writes the reason and ends
 * the search.
 */
#include "UdpPayload.h"

#include <pcap/dlt.h>

#include <cstdio>

#include "common/vcd/stream/VCDBitStreamReader.h"

namespace {

constexpr std::uint16_t kEtherIPv4 = 0x0800;
constexpr std::uint16_t kEtherIPv6 = 0x86DD;
constexpr std::uint16_t kEtherVlan = 0x8100;
constexpr std::uint16_t kEtherQinQ = 0x88A8;
constexpr std::uint8_t kProtocolUdp = 17;
constexpr int kLinkTypeIPv4 = 228;
constexpr int kLinkTypeIPv6 = 229;
constexpr int kLinkTypeLinuxSll2 = 276;

std::string hex16(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04x", v);
  return text;
}

bool udp(C_VCDBitStreamReader r, UdpPayload& out, std::string& reason) {
  std::uint16_t source = 0, destination = 0, length = 0;
  if (!r.readU16(source) || !r.readU16(destination) || !r.readU16(length) || !r.skipBytes(2)) {
    reason = "truncated UDP header";
    return false;
  }
  // The length field counts the 8 header bytes too; a smaller value would wrap round in the
  // unsigned subtraction below.
  if (length < 8) {
    reason = "UDP length " + std::to_string(length) + " is shorter than its header";
    return false;
  }
  std::uint32_t size = length - 8u;
  // A short capture still succeeds, with the size cut to the bytes present, so that the caller
  // never reads past the frame. Bytes after the UDP length, such as Ethernet padding, are left
  // out.
  if (size > r.getRemainingBytes()) {
    reason = "UDP payload cut short by the capture (" + std::to_string(r.getRemainingBytes()) +
             " of " + std::to_string(size) + " bytes)";
    size = r.getRemainingBytes();
  }
  out = {r.getCurrentPointer(), size, source, destination};
  return true;
}

bool ipv4(C_VCDBitStreamReader r, UdpPayload& out, std::string& reason) {
  std::uint8_t versionLength = 0, protocol = 0;
  std::uint16_t totalLength = 0, fragment = 0;
  if (!r.readU8(versionLength) || !r.skipBytes(1) || !r.readU16(totalLength) || !r.skipBytes(2) ||
      !r.readU16(fragment) || !r.skipBytes(1) || !r.readU8(protocol)) {
    reason = "truncated IPv4 header";
    return false;
  }
  // The low four bits count 32-bit words: 0x45 gives 5 * 4 = 20 bytes, and 0x46 gives 24, with 4
  // bytes of options.
  const std::uint32_t headerLength = (versionLength & 0xFu) * 4u;
  if ((versionLength >> 4) != 4 || headerLength < 20) {
    reason = "malformed IPv4 header";
    return false;
  }
  if (protocol != kProtocolUdp) {
    reason = "IPv4 protocol " + std::to_string(protocol) + " is not UDP";
    return false;
  }
  // The mask covers the more-fragments bit and the 13-bit offset, so first, middle and last
  // fragments are all refused. The don't-fragment bit lies outside it: 0x4000 passes, 0x2000 does
  // not.
  if ((fragment & 0x3FFFu) != 0) {
    reason = "IPv4 fragment (reassembly is not supported)";
    return false;
  }
  // Back to the first IP byte, to skip the header by its stated length, options included. This
  // needs a reader that starts at the IP header, hence the discardConsumed() calls in
  // findUdpPayload.
  r.rewind();
  if (!r.skipBytes(headerLength)) {
    reason = "truncated IPv4 header";
    return false;
  }
  return udp(r, out, reason);
}

bool ipv6(C_VCDBitStreamReader r, UdpPayload& out, std::string& reason) {
  std::uint8_t next = 0;
  if (!r.skipBytes(6) || !r.readU8(next) || !r.skipBytes(1 + 32)) {
    reason = "truncated IPv6 header";
    return false;
  }
  // Hop-by-hop, routing and destination options headers are stepped over.
  while (next == 0 || next == 43 || next == 60) {
    std::uint8_t length = 0;
    // The length counts 8-byte units beyond the first 8 bytes, two of which are read here: length
    // 1 skips 6 + 8 = 14, for 16 in all. Each round consumes at least 8 bytes, so the loop ends
    // with the frame at the latest.
    if (!r.readU8(next) || !r.readU8(length) || !r.skipBytes(6 + 8u * length)) {
      reason = "truncated IPv6 extension header";
      return false;
    }
  }
  if (next == 44) {
    reason = "IPv6 fragment (reassembly is not supported)";
    return false;
  }
  if (next != kProtocolUdp) {
    reason = "IPv6 next header " + std::to_string(next) + " is not UDP";
    return false;
  }
  return udp(r, out, reason);
}

bool byEtherType(std::uint16_t type, C_VCDBitStreamReader r, UdpPayload& out, std::string& reason) {
  if (type == kEtherIPv4) return ipv4(r, out, reason);
  if (type == kEtherIPv6) return ipv6(r, out, reason);
  reason = "ethertype " + hex16(type) + " is not IP";
  return false;
}

}  // namespace

// On success the reason is not cleared, so pass in an empty string to tell a whole payload from a
// shortened one.
bool findUdpPayload(int linkType, const std::uint8_t* frame, std::uint32_t size, UdpPayload& out,
                    std::string& reason) {
  C_VCDBitStreamReader r(frame, size);
  switch (linkType) {
    case DLT_EN10MB: {
      std::uint16_t type = 0;
      // A break in this switch leads to the shared "truncated link-layer header" reason at the
      // end.
      if (!r.skipBytes(12) || !r.readU16(type)) break;
      // Tags may be stacked: each holds 2 bytes of tag data and then the next ethertype.
      while (type == kEtherVlan || type == kEtherQinQ)
        if (!r.skipBytes(2) || !r.readU16(type)) {
          reason = "truncated VLAN tag";
          return false;
        }
      r.discardConsumed();
      return byEtherType(type, r, out, reason);
    }
    case DLT_LINUX_SLL: {
      std::uint16_t type = 0;
      if (!r.skipBytes(14) || !r.readU16(type)) break;
      r.discardConsumed();
      return byEtherType(type, r, out, reason);
    }
    case kLinkTypeLinuxSll2: {
      std::uint16_t type = 0;
      if (!r.readU16(type) || !r.skipBytes(18)) break;
      r.discardConsumed();
      return byEtherType(type, r, out, reason);
    }
    case DLT_NULL:
    case DLT_LOOP: {
      std::uint8_t family[4] = {};
      if (!r.readBytes(family, 4)) break;
      r.discardConsumed();
      // Family 2 is stored as 02 00 00 00 or 00 00 00 02; the first byte that can be non-zero
      // tells which.
      const std::uint32_t value = family[0] != 0 ? family[0] : family[3];  // either byte order
      if (value == 2) return ipv4(r, out, reason);
      if (value == 24 || value == 28 || value == 30) return ipv6(r, out, reason);
      reason = "loopback family " + std::to_string(value) + " is not IP";
      return false;
    }
    case DLT_RAW:
    case 14:  // raw IP on some systems
    case kLinkTypeIPv4:
    case kLinkTypeIPv6: {
      std::uint8_t version = 0;
      // The version is taken from the packet itself, even for the link types that name one; the
      // rewind then gives the IP step its first byte back.
      if (!r.readBits(version, 4)) break;
      r.rewind();
      if (version == 4) return ipv4(r, out, reason);
      if (version == 6) return ipv6(r, out, reason);
      reason = "IP version " + std::to_string(version) + " is not 4 or 6";
      return false;
    }
    default:
      reason = "link type " + std::to_string(linkType) + " is not supported";
      return false;
  }
  reason = "truncated link-layer header";
  return false;
}
