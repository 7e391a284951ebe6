// A short synthetic scene of the metadata stream, encoded with the project's own encoders into
// RTP packets: objects with polygon outlines, motion, classes and trajectories moving through a
// 320 x 240 image, motion maps, crowd levels, alarm flags that change, and layer and sync info
// around every frame.
#pragma once

#include <cstdint>
#include <vector>

struct SamplePacket {
  std::vector<std::uint8_t> bytes;  // one RTP packet
  std::uint64_t captureMicros = 0;  // capture time, microseconds since 1970
};

// The packets of the whole scene in sending order; empty when an encoder fails.
std::vector<SamplePacket> makeSampleScene();
