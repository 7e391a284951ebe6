// The geometry and timing of the sample scene: its frames, clocks and the straight paths of its
// objects. The generator encodes the scene from these; tests read them to work out what the
// scene must give (which frames an object spends inside a field, where it crosses a line).
#pragma once

#include <cmath>
#include <cstdint>

namespace samplescene {

constexpr int kFrames = 60;
constexpr std::uint32_t kTicksPerFrame = 7200;          // 12.5 frames per second
constexpr std::uint32_t kFirstTimestamp = 1800000;      // RTP time of the first frame
constexpr std::int64_t kSceneUnixSeconds = 1717243200;  // 2024-06-01 12:00:00 UTC
constexpr std::uint64_t kMicrosPerFrame = 80000;        // capture time between two frames
constexpr std::uint32_t kConfigVersion = 0x000A0400;    // 320 x 240, 8-pixel cells
constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct SceneObject {
  std::uint32_t id;
  std::uint8_t objectClass;
  int firstFrame, lastFrame;
  double x0, y0, vx, vy;  // position at the first frame and pixels per frame
  int halfWidth, halfHeight;
  bool timedMotion;       // sends the time span of its motion
};

// The classes are the stream's: 1 person, 3 car, 5 bike.
inline constexpr SceneObject kObjects[] = {
    {101, 1, 0, 59, 20, 150, 4.5, -0.5, 10, 25, true},    // a person walking right
    {102, 3, 10, 50, 290, 40, -5.0, 3.0, 30, 15, true},   // a car driving down and left
    {103, 5, 25, 59, 60, 220, 3.0, -2.5, 12, 12, false},  // a bicycle going up and right
};

struct Position {
  int x, y;
};

// The object's position (the centre of its outline) in a frame, in whole pixels.
inline Position positionAt(const SceneObject& o, int frame) {
  const int t = frame - o.firstFrame;
  return {static_cast<int>(std::lround(o.x0 + o.vx * t)), static_cast<int>(std::lround(o.y0 + o.vy * t))};
}

inline bool presentAt(const SceneObject& o, int frame) { return frame >= o.firstFrame && frame <= o.lastFrame; }

// The capture time of a frame's packets, microseconds since 1970.
inline std::uint64_t captureMicrosOfFrame(int frame) {
  return static_cast<std::uint64_t>(kSceneUnixSeconds) * 1000000 + static_cast<std::uint64_t>(frame) * kMicrosPerFrame;
}

}  // namespace samplescene
