// A synthetic scene for forensic search: objects moving in straight horizontal lines through a
// 320 x 240 image at 30 frames per second, recorded batch by batch (one second each) as a
// recorder condenses them: trajectories, property histories (every other one gzip-compressed),
// motion and flow maps, one time reference per batch (at its end, or at its start); the data on layer 3,
// the recording's configuration on layer 15 before it. The scene's own geometry is readable, for oracles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/util/Time64.h"
#include "common/vcd/stream/VCDObjectTags.h"
#include "support/condensed_recording.h"
#include "support/search_recording.h"

namespace searchscene {

using testbytes::Bytes;

constexpr std::uint32_t kFrameTicks = 3000;
constexpr std::uint32_t kFramesPerBatch = 30;
constexpr std::uint32_t kFirstTime = 0xFFFE0000u;  // the RTP clock wraps during the scene
constexpr Time64 kFirstUtc = 24ull * 365 * 86400 * 90000 + 12345;
constexpr std::uint16_t kWidth = 320, kHeight = 240;
constexpr std::uint32_t kConfigVersion = 0x000A0104;
constexpr int kHalfWidth = 6, kHalfHeight = 12;

struct SceneObject {
  std::uint32_t id;
  std::uint32_t firstFrame;
  std::uint32_t frames;  // frames present
  int x0, y0, vx;        // x0 odd and vx even: an object never stands on an even column
};

struct Scene {
  std::vector<SceneObject> objects;
  std::uint32_t frames = 0;

  std::uint32_t frameTime(std::uint32_t f) const { return kFirstTime + f * kFrameTicks; }
  Time64 frameUtc(std::uint32_t f) const { return kFirstUtc + static_cast<Time64>(f) * kFrameTicks; }
  // The object stands at x(o, f) in every frame it is present, the last frame of its track too.
  static bool present(const SceneObject& o, std::uint32_t f) { return f >= o.firstFrame && f < o.firstFrame + o.frames; }
  static int x(const SceneObject& o, std::uint32_t f) { return o.x0 + o.vx * static_cast<int>(f - o.firstFrame); }
};

// The class of an object as its recorded ObjectClass property gives it: objects of even id are
// persons (class index 1), the others cars (class index 3).
inline std::uint8_t classIndexOf(const SceneObject& o) { return o.id % 2 == 0 ? 1 : 3; }

// `count` objects, one starting every five frames, each for three seconds.
inline Scene makeScene(std::uint32_t count = 20, std::uint32_t lifetime = 90) {
  Scene s;
  for (std::uint32_t i = 0; i < count; ++i) {
    SceneObject o;
    o.id = 200 + i;
    o.firstFrame = 5 * i;
    o.frames = lifetime;
    o.x0 = 1 + 2 * static_cast<int>((i * 37) % 150);
    o.y0 = 30 + static_cast<int>((i * 23) % 180);
    o.vx = (i % 2 == 0 ? 2 : -2) * static_cast<int>(1 + i % 3);
    s.objects.push_back(o);
    s.frames = std::max(s.frames, o.firstFrame + o.frames);
  }
  return s;
}

namespace detail {

inline bool putObjectBatch(condensed::Recorder& rec, const Scene& s, const SceneObject& o, std::uint32_t batchFirst,
                           std::uint32_t& counter) {
  std::uint32_t first = std::max(batchFirst, o.firstFrame);
  const std::uint32_t last = std::min(batchFirst + kFramesPerBatch, o.firstFrame + o.frames);
  if (first >= last) return true;
  condensed::Path path{o.id, s.frameTime(first), kFrameTicks, last - first, Scene::x(o, first), o.y0, o.vx, 0,
                       kHalfWidth, kHalfHeight};
  path.endsTrack = last == o.firstFrame + o.frames;
  if (!rec.putPath(path)) return false;
  const std::vector<condensed::Property> properties = {
      {VCD_ObjectClassTag, condensed::classProperty(classIndexOf(o), static_cast<std::uint8_t>(100 + o.id % 50)), 100},
      {VCD_ObjectMetricSizeTag, {0x01, static_cast<std::uint8_t>(o.id)}, 0},
      {VCD_ObjectHSVHistogramTag, Bytes(40, static_cast<std::uint8_t>(o.id)), 0},
  };
  const Bytes history = condensed::propertyHistory(o.id, s.frameTime(first), properties);
  ++counter;
  return counter % 2 == 0 ? rec.put(VCD_CompressedPropertyHistoryTag, condensed::gzipped(history))
                          : rec.put(VCD_PropertyHistoryTag, history);
}

// Maps with a few cells in the upper left corner, away from the searched areas.
inline bool putMaps(condensed::Recorder& rec, std::uint32_t time) {
  auto motion = std::make_unique<MotionMapRecord>();
  motion->header = {40, 30, 8, 8, 0, 0};
  auto polar = std::make_unique<BlockTrackingMapPolar>();
  polar->header = motion->header;
  for (std::uint32_t c = 1; c < 4; ++c) {
    motion->cell(c, c) = 1;
    polar->setPresent(c, c, true);
    polar->setMagnitude(c, c, 2);
    polar->setDirection(c, c, 3);
  }
  return rec.put(VCD_CompressedMotionMapTag, condensed::motionMaps(motion->header, {time}, {motion.get()})) &&
         rec.put(VCD_CompressedBlockTrackingMapPolarTag, condensed::polarMaps(polar->header, {time}, {polar.get()}));
}

}  // namespace detail

struct Recording {
  std::vector<Bytes> packets;
  std::vector<std::int32_t> layers;  // the layer the plug-in hands each packet with
};

// The recording of the scene; empty when an encoder step fails. The time reference of a batch
// closes it, in its last packet, or with `syncFirst` opens it, in its first packet.
inline Recording recordScene(const Scene& s, bool syncFirst = false) {
  Recording r;
  condensed::Recorder rec;
  r.packets.push_back(searchrec::configPacket(rec, s.frameTime(0), searchrec::recordedConfiguration(kConfigVersion, kWidth, kHeight)));
  r.layers.push_back(searchrec::kConfigLayer);
  rec.packets.clear();
  std::uint32_t counter = 0;
  for (std::uint32_t b = 0; b * kFramesPerBatch < s.frames; ++b) {
    const std::uint32_t first = b * kFramesPerBatch;
    const Time64 utc = s.frameUtc(first);
    auto putSync = [&] { return rec.encoder().putSyncInfo(s.frameTime(first), time64Low(utc), time64High(utc)); };
    bool ok = rec.encoder().beginFrame(s.frameTime(first), 3) && rec.encoder().putFrameInfo(0, kWidth, kHeight, 0) &&
              (!syncFirst || putSync());
    for (const SceneObject& o : s.objects) ok = ok && detail::putObjectBatch(rec, s, o, first, counter);
    ok = ok && detail::putMaps(rec, s.frameTime(first)) && (syncFirst || putSync()) && rec.end();
    if (!ok) return Recording{};
    for (Bytes& p : rec.packets) {
      r.packets.push_back(std::move(p));
      r.layers.push_back(3);
    }
    rec.packets.clear();
  }
  return r;
}

}  // namespace searchscene
