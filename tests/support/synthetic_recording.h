// A synthetic condensed recording: objects moving in straight lines, recorded batch by batch as
// a recorder condenses them (sparse trajectories from simplified per-frame paths, property
// histories, plain and gzip-compressed, compressed maps, crowd, head-property, alarm and merge
// records, one SyncInfo per batch), with the counts of what it holds, taken from the scene.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/util/Time64.h"
#include "common/vcd/stream/VCDObjectTags.h"
#include "support/condensed_recording.h"

namespace condensed {

// Builds a repeatable test stream with no random input: each position and time is computed from an
// object number and a frame number, so the helpers agree without sharing any state but the
// recorder and the running counts. makeSyntheticRecording opens a batch, sends frame and sync
// information, then each object's path and property history, then the batch-wide records, and
// closes the batch. Each step runs only while the earlier ones succeeded, and one failure discards
// the whole result. The counts grow beside the calls that write the items, so a change to what is
// written must change its count too.
struct SyntheticOptions {
  std::uint32_t batches = 10;
  std::uint32_t framesPerBatch = 30;
  std::uint32_t objects = 20;
  std::uint32_t ticksPerFrame = 3000;            // 30 frames per second
  std::uint32_t firstTime = 0xFFFF0000u;         // RTP time of the first frame: the clock wraps
  std::uint16_t sequenceBefore = 65530;          // the sequence number wraps too
  Time64 firstUtc = 24ull * 365 * 86400 * 90000;  // some day in 2024
  bool maps = true;
};

struct SyntheticRecording {
  std::vector<Bytes> packets;
  // What the scene holds, per kind of item.
  std::uint32_t controlPoints = 0;
  std::uint32_t properties = 0;
  std::uint32_t alarms = 0;
  std::uint32_t merges = 0;
  std::uint32_t maps = 0;
  std::uint32_t crowds = 0;
  std::uint32_t heads = 0;
  std::uint32_t batches = 0;
};

namespace synthetic_detail {

// RTP video clocks run at 90 kHz, so the default 3000 ticks per frame come to 33 whole
// milliseconds.
constexpr std::uint32_t kTicksPerMs = 90;

// Holds the options by reference, so they must outlive the scene.
struct Scene {
  const SyntheticOptions& o;
  // Unsigned arithmetic wraps on purpose: with the defaults, frame 21 is still below the 32-bit
  // limit and frame 22 lands at 464.
  std::uint32_t frameTime(std::uint32_t frame) const { return o.firstTime + frame * o.ticksPerFrame; }
  int x(std::uint32_t object, std::uint32_t frame) const {
    // Object 5 at frame 10 is at 10 + 65 + 10 * 3 = 105. The frame counts modulo 200, so an object
    // jumps back to its start at frame 200, which by default falls inside batch 6.
    return 10 + static_cast<int>(object * 13 % 280) + static_cast<int>(frame % 200) * (1 + static_cast<int>(object % 3));
  }
  int y(std::uint32_t object, std::uint32_t frame) const {
    // The integer division makes slow objects move in steps: object 3 gains one pixel every four
    // frames.
    return 20 + static_cast<int>(object * 7 % 180) + static_cast<int>(frame % 200) / (1 + static_cast<int>(object % 4));
  }
};

// The per-frame path of one object over one batch, simplified as a recorder sends it.
inline bool putObjectPath(Recorder& rec, C_VCDStaticListAllocator2& pool, const Scene& s,
                          std::uint32_t object, std::uint32_t firstFrame) {
  C_VCDTrajectory path;
  path.setAllocator(&pool);
  path.reset();
  path.objectId = 100 + object;
  // Point times are frame numbers within the batch; the base time and the unit turn them into
  // clock ticks.
  path.baseTime = s.frameTime(firstFrame);
  path.timeUnit = s.o.ticksPerFrame;
  for (std::uint32_t f = 0; f < s.o.framesPerBatch; ++f) {
    C_VCDTrajectoryControlPoint c;
    const int x = s.x(object, firstFrame + f), y = s.y(object, firstFrame + f);
    c.x = static_cast<std::int16_t>(x);
    c.y = static_cast<std::int16_t>(y);
    c.left = static_cast<std::int16_t>(x - 6);
    c.right = static_cast<std::int16_t>(x + 6);
    c.top = static_cast<std::int16_t>(y - 12);
    c.bottom = static_cast<std::int16_t>(y + 12);
    c.time = f;
    c.motionPresent = f == 0;
    if (!path.appendControlPoint(c)) return false;
  }
  return path.simplify(1.0f) && rec.encoder().putTrajectory(path);
}

inline Bytes objectHistory(const Scene& s, std::uint32_t object, std::uint32_t firstFrame,
                           std::uint32_t& count) {
  std::vector<Property> properties;
  // Divides before multiplying, so ten default frames give 330 ms, not 333.
  const std::uint32_t stepMs = s.o.ticksPerFrame / kTicksPerMs * 10;
  properties.push_back({VCD_ObjectClassTag, classProperty(2, static_cast<std::uint8_t>(50 + object)), 0});
  // One size entry per ten frames begun: 30 frames give three, which with the class and the
  // histogram makes five properties per object and batch.
  for (std::uint32_t f = 0; f < s.o.framesPerBatch; f += 10)
    properties.push_back({VCD_ObjectMetricSizeTag, {0x01, static_cast<std::uint8_t>(object + f)}, stepMs});
  properties.push_back({VCD_ObjectHSVHistogramTag, Bytes(60, static_cast<std::uint8_t>(object)), 0});
  count += static_cast<std::uint32_t>(properties.size());
  return propertyHistory(100 + object, s.frameTime(firstFrame), properties);
}

inline bool putBatchRecords(Recorder& rec, const Scene& s, std::uint32_t firstFrame,
                            SyntheticRecording& r) {
  const std::uint32_t t0 = s.frameTime(firstFrame);
  bool ok = true;
  // Alarm 0 rises at the batch start and falls in its middle.
  Bytes alarms;
  // With 30 frames per batch the second change comes 15 frames, or 45000 ticks, after the first.
  for (std::uint32_t t : {t0, s.frameTime(firstFrame + s.o.framesPerBatch / 2)}) {
    testbytes::appendU32(alarms, t);
    alarms.push_back(0);
  }
  ok = ok && rec.put(VCD_AlarmChangesTag, alarms);
  r.alarms += 2;
  // Ids 100 to 102 are objects 0 to 2, so a scene needs at least three objects for these ids to
  // have paths.
  ok = ok && rec.put(VCD_MergeListTag, objectPairs(s.frameTime(firstFrame + 3), 100, {101, 102}));
  r.merges += 2;
  std::vector<HeadRecord> heads;
  std::vector<CrowdRecord> crowds;
  for (std::uint32_t f = 0; f < s.o.framesPerBatch; f += 10) {
    HeadRecord h{s.frameTime(firstFrame + f), {}};
    h.bytes[0] = static_cast<std::uint8_t>(100 + f);
    h.bytes[9] = 40;
    h.bytes[10] = 10;
    heads.push_back(h);
    crowds.push_back({s.frameTime(firstFrame + f), 2, {true, true, false}, {static_cast<std::uint8_t>(f), 9, 0}});
  }
  ok = ok && rec.put(VCD_FacePropTag, headProps(heads)) && rec.put(VCD_CompressedCrowdDensityTag, crowd(crowds));
  r.heads += static_cast<std::uint32_t>(heads.size());
  r.crowds += static_cast<std::uint32_t>(crowds.size());
  if (s.o.maps) {
    auto motion = std::make_unique<MotionMapRecord>();
    motion->header = {40, 30, 8, 8, 0, 0};
    auto polar = std::make_unique<BlockTrackingMapPolar>();
    polar->header = motion->header;
    for (std::uint32_t object = 0; object < s.o.objects; ++object) {
      // Positions run past the 40 by 30 grid, so the cell index wraps: x 400 gives 50, then column
      // 10.
      const auto cx = static_cast<std::uint32_t>(s.x(object, firstFrame)) / 8 % 40;
      const auto cy = static_cast<std::uint32_t>(s.y(object, firstFrame)) / 8 % 30;
      motion->cell(cx, cy) = 1;
      polar->setPresent(cx, cy, true);
      // Equals the object's horizontal speed in pixels per frame, 1 to 3. When two objects share a
      // cell, the later one sets the values.
      polar->setMagnitude(cx, cy, 1 + object % 3);
      polar->setDirection(cx, cy, static_cast<std::uint8_t>(object % 32));
    }
    ok = ok && rec.put(VCD_CompressedMotionMapTag, motionMaps(motion->header, {t0}, {motion.get()}));
    ok = ok && rec.put(VCD_CompressedBlockTrackingMapPolarTag, polarMaps(polar->header, {t0}, {polar.get()}));
    r.maps += 2;
  }
  return ok;
}

}  // namespace synthetic_detail

// The recording; empty packets when an encoder step fails.
inline SyntheticRecording makeSyntheticRecording(const SyntheticOptions& o = {}) {
  using namespace synthetic_detail;
  SyntheticRecording r;
  Recorder rec(o.sequenceBefore);
  C_VCDStaticListAllocator2 pool;
  // Sized for the points of one path plus a margin, 38 by default, although all objects draw on it
  // in turn.
  if (!List<C_VCDTrajectoryControlPoint>::createPool(pool, o.framesPerBatch + 8)) return r;
  const Scene s{o};
  for (std::uint32_t b = 0; b < o.batches; ++b) {
    const std::uint32_t firstFrame = b * o.framesPerBatch;
    const std::uint32_t t0 = s.frameTime(firstFrame);
    // Widened before multiplying, so this time keeps growing where the 32-bit one wraps: batch 1
    // starts at 24464 on the frame clock but exactly 90000 ticks after the first UTC time.
    const Time64 utc = o.firstUtc + static_cast<Time64>(firstFrame) * o.ticksPerFrame;
    bool ok = rec.begin(t0) && rec.encoder().putFrameInfo(0, 320, 240, 0) &&
              rec.encoder().putSyncInfo(t0, time64Low(utc), time64High(utc));
    for (std::uint32_t object = 0; ok && object < o.objects; ++object) {
      ok = putObjectPath(rec, pool, s, object, firstFrame);
      const Bytes history = objectHistory(s, object, firstFrame, r.properties);
      // Even objects go compressed and odd ones plain, so two objects are enough to cover both
      // forms.
      ok = ok && (object % 2 == 0 ? rec.put(VCD_CompressedPropertyHistoryTag, gzipped(history))
                                  : rec.put(VCD_PropertyHistoryTag, history));
    }
    // Counts the points before simplification, 6000 by default, not the points left in the
    // packets.
    r.controlPoints += o.objects * o.framesPerBatch;
    ok = ok && putBatchRecords(rec, s, firstFrame, r) && rec.end();
    // A fresh object is returned because the counts may already include items of the failed batch.
    if (!ok) return SyntheticRecording{};
    ++r.batches;
  }
  r.packets = std::move(rec.packets);
  return r;
}

}  // namespace condensed
