// The bundled sample capture as RTP packets grouped into frames, and a configuration of every
// detector kind over its image, for benchmarks and fuzz targets of the world state.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/world_state_stream.h"

namespace wstest {

// The UDP payloads of a classic pcap capture of Ethernet, IPv4 and UDP.
inline std::vector<Bytes> loadCapturePackets(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Bytes> packets;
  constexpr std::size_t kFileHeader = 24, kRecordHeader = 16, kUdpOffset = 14 + 20 + 8;
  for (std::size_t at = kFileHeader; at + kRecordHeader <= file.size();) {
    const std::size_t length = file[at + 8] | file[at + 9] << 8 | file[at + 10] << 16 |
                               static_cast<std::size_t>(file[at + 11]) << 24;
    at += kRecordHeader;
    if (at + length > file.size()) break;
    if (length > kUdpOffset)
      packets.emplace_back(file.begin() + static_cast<long>(at + kUdpOffset),
                           file.begin() + static_cast<long>(at + length));
    at += length;
  }
  return packets;
}

// Packets grouped by the RTP marker that ends each frame.
inline std::vector<std::vector<Bytes>> framesOf(const std::vector<Bytes>& packets) {
  std::vector<std::vector<Bytes>> frames(1);
  for (const Bytes& p : packets) {
    frames.back().push_back(p);
    if (p.size() > 1 && (p[1] & 0x80) != 0) frames.emplace_back();
  }
  if (frames.back().empty()) frames.pop_back();
  return frames;
}

// A square field of pixels (x, y) .. (x + size, y + size) in the image.
inline ImageArea squareField(std::uint16_t id, int x, int y, int size, std::uint8_t objectSet,
                             std::uint32_t width, std::uint32_t height) {
  return field(id, {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}}, objectSet, 0, width, height);
}

inline LineSettings pixelLineSettings(std::uint16_t id, int x0, int y0, int x1, int y1,
                                      std::uint8_t direction, std::uint32_t width, std::uint32_t height) {
  LineSettings l;
  l.id = id;
  l.direction = direction;
  l.pointCount = 2;
  l.x[0] = normalised(static_cast<std::uint32_t>(x0), width);
  l.y[0] = normalised(static_cast<std::uint32_t>(y0), height);
  l.x[1] = normalised(static_cast<std::uint32_t>(x1), width);
  l.y[1] = normalised(static_cast<std::uint32_t>(y1), height);
  return l;
}

// The benchmark's configuration: 8 fields (every object set), 4 lines, a route, a flow and a
// crowd-density detector over an image of width x height pixels.
inline ConfigBlock sceneConfiguration(std::uint32_t width, std::uint32_t height) {
  ConfigBlock block;
  const std::uint8_t sets[] = {0, 2, 3, 4};
  for (std::uint16_t i = 0; i < 8; ++i) {
    const int cell = static_cast<int>(width) / 4;
    block.add(zamtag::ImageArea, encodeZamImageArea,
              squareField(static_cast<std::uint16_t>(i + 1), (i % 4) * cell, (i / 4) * cell, cell - 2,
                          sets[i % 4], width, height));
  }
  for (std::uint16_t i = 0; i < 4; ++i) {
    const int x = static_cast<int>(width) * (i + 1) / 5;
    block.add(zamtag::LineSettings, encodeZamLineSettings,
              pixelLineSettings(static_cast<std::uint16_t>(i + 1), x, 2, x, static_cast<int>(height) - 2,
                                static_cast<std::uint8_t>(i % 3), width, height));
  }
  TrackSettings route;
  route.id = 1;
  route.directionMode = 0;
  route.minCoverage = 50;
  route.maxGap = 20;
  route.pointCount = 3;
  const int points[3][2] = {{10, 10}, {static_cast<int>(width) / 2, static_cast<int>(height) / 2},
                            {static_cast<int>(width) - 10, static_cast<int>(height) / 2}};
  for (int i = 0; i < 3; ++i) {
    route.x[i] = normalised(static_cast<std::uint32_t>(points[i][0]), width);
    route.y[i] = normalised(static_cast<std::uint32_t>(points[i][1]), height);
    route.width[i] = normalised(20, width);
  }
  block.add(zamtag::TrackSettings, encodeZamTrackSettings, route);
  FlowDetector flow;
  flow.id = 1;
  flow.fieldId = 1;
  flow.direction1 = 64;
  flow.range1 = 32;
  flow.maxSpeed = 40;
  flow.minPercentage = 5;
  flow.maxPercentage = 100;
  block.add(zamtag::FlowDetector, encodeZamFlowDetector, flow);
  CrowdDensityEstimator crowd;
  crowd.id = 1;
  crowd.crowdField = 1;
  crowd.minLevel = 10;
  crowd.maxLevel = 90;
  crowd.time = 90000;
  block.add(zamtag::CrowdDensityEstimator, encodeZamCrowdDensityEstimator, crowd);
  return block;
}

}  // namespace wstest
