// Reads the metadata packets of a file: a capture that libpcap reads (pcap or pcapng; the UDP
// payloads of its frames) or a raw packet file (records of a big-endian u16 length and the
// packet's bytes; a file that is not such a sequence is taken as one packet). Both are read one
// packet at a time, so the memory used does not grow with the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// One packet handed on: its number in the file (from 1), its bytes and its capture time in
// microseconds since 1970 (-1 for a raw packet file, which has none).
using PacketHandler = std::function<void(std::uint64_t number, const std::uint8_t* data, std::uint32_t size,
                                         std::int64_t captureMicros)>;
// A note on a packet that is not handed on, or on one handed on in part.
using PacketNote = std::function<void(std::uint64_t number, const std::string& note)>;

struct CaptureFilter {
  int port = -1;  // only UDP datagrams from or to this port; -1 for all
  // A file that is neither a capture nor a sequence of length-prefixed records is refused
  // instead of being taken as one packet.
  bool packetFilesOnly = false;
};

struct CaptureSummary {
  std::uint64_t frames = 0;   // frames or records in the file
  std::uint64_t handed = 0;   // packets handed on
  std::uint64_t skipped = 0;  // frames without a UDP payload, or filtered out
  std::string format;         // "pcap" or "raw packets"
};

// False with `error` when the file cannot be opened or read at all.
bool readCaptureFile(const std::string& path, const CaptureFilter& filter, const PacketHandler& handle,
                     const PacketNote& note, CaptureSummary& summary, std::string& error);
