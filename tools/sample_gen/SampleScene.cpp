/*
 * Encodes the frames of the synthetic scene into RTP packets. makeSampleScene runs a SceneWriter,
 * which goes through the frames in order; for each it begins a frame, puts the tags due in it and
 * ends it, while the packet collector stores what the encoder delivers. Positions, timestamps and
 * capture times are all worked out from the frame number, so the clocks advance together. Each put
 * is chained through a success flag, so the first failure stops the encoding and the caller gets
 * an empty list.
 */
#include "SampleScene.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/util/Time64.h"
#include "common/util/VCDStaticListAllocator2.h"
#include "common/vcd/stream/VCDImageFormat.h"
#include "common/vcd/stream/VCDLayerEncoder_RTP.h"
#include "common/vcd/stream/VCDMapRecords.h"
#include "common/vcd/stream/VCDObjectTags.h"
#include "common/vcd/stream/VCDTrajectory.h"

#include "SampleSceneObjects.h"

namespace {

using namespace samplescene;

constexpr std::uint32_t kTrajectoryEvery = 10;  // frames per trajectory tag

// An octagonal outline around the object's position, built with the shape's polygon builder.
C_VCDObjectShape outline(const SceneObject& o, Position p, int frame) {
  const int w = o.halfWidth, h = o.halfHeight;
  const int wobble = frame % 3;  // the outline breathes a little from frame to frame
  const int cx = w / 2, cy = h / 2;
  // The points run clockwise on screen from the upper left. The wobble draws only two of them
  // inward, by 0 to 2 pixels, while their neighbours at the full half width stay put, so the
  // bounding box does not change with it. Object 101 in frame 0 stands at (20, 150) and spans x 10
  // to 30 and y 125 to 175.
  const int xs[8] = {p.x - cx, p.x + cx, p.x + w, p.x + w - wobble, p.x + cx, p.x - cx, p.x - w, p.x - w + wobble};
  const int ys[8] = {p.y - h, p.y - h, p.y - cy, p.y + cy, p.y + h, p.y + h, p.y + cy, p.y - cy};
  C_VCDObjectShape shape;
  shape.beginPolygon(xs[0], ys[0]);
  for (int i = 1; i < 8; ++i) shape.addPoint(xs[i], ys[i]);
  shape.closePolygon();
  shape.basePoint = {p.x, p.y + h};  // the foot point
  // The builder keeps the largest coordinates; the encoder takes the box maximum one past them.
  shape.boxMax = {shape.boxMax.x + 1, shape.boxMax.y + 1};
  return shape;
}

// Moves the scene's Unix start time to the Time64 epoch, then advances by the same ticks per frame
// as the RTP timestamps, which keeps the pairs sent in the sync info consistent.
Time64 utcOfFrame(int frame) {
  return static_cast<Time64>(kSceneUnixSeconds - kTime64EpochUnixSeconds) * kTime64TicksPerSecond +
         static_cast<Time64>(frame) * kTicksPerFrame;
}

// Collects the packets that the encoder sends, stamped with the capture time of their frame.
struct PacketCollector : C_VCDPacketSinkIfc {
  void deliverPacket(const std::uint8_t* data, std::uint32_t length) override {
    packets.push_back({std::vector<std::uint8_t>(data, data + length), captureMicros});
  }
  std::vector<SamplePacket> packets;
  std::uint64_t captureMicros = 0;
};

// Holds the encoder and the state that lasts across frames: the packets collected, the image
// format, the pool for trajectory points and the alarm flags last sent.
class SceneWriter {
 public:
  SceneWriter() : m_scratch(8192), m_encoder(C_VCDBitStreamWriter(m_scratch.data(), 8192)) {
    m_encoder.setPacketSink(&m_collector);
    m_encoder.setSequenceNumber(4711);
    m_format.setConfigVersion(kConfigVersion);
    List<C_VCDTrajectoryControlPoint>::createPool(m_pool, 64);
  }

  bool write() {
    for (int frame = 0; frame < kFrames; ++frame)
      if (!writeFrame(frame)) {
        std::fprintf(stderr, "encoding frame %d failed\n", frame);
        return false;
      }
    return true;
  }
  // Moves the packets out, so it is meant to be called once, after write.
  std::vector<SamplePacket> takePackets() { return std::move(m_collector.packets); }

 private:
  bool writeFrame(int frame) {
    const std::uint32_t timestamp = kFirstTimestamp + static_cast<std::uint32_t>(frame) * kTicksPerFrame;
    const Time64 utc = utcOfFrame(frame);
    // Set before the frame begins, because the collector stamps packets with whatever value it
    // holds on delivery.
    m_collector.captureMicros = captureMicrosOfFrame(frame);
    bool ok = m_encoder.beginFrame(timestamp, 0);
    ok = ok && m_encoder.putFrameInfo(0, static_cast<std::uint16_t>(m_format.getWidth()),
                                      static_cast<std::uint16_t>(m_format.getHeight()), 0);
    // Each frame's span ends where the next one begins.
    ok = ok && m_encoder.putLayerInfo64(static_cast<std::uint16_t>(frame), utc, utc + kTicksPerFrame);
    if (frame == 0) ok = ok && writeConfiguration();
    for (const SceneObject& o : kObjects)
      if (presentAt(o, frame)) ok = ok && writeObject(o, frame, timestamp);
    // Frames 0, 5, 10 and so on carry a motion map; the one in frame 30 holds level bytes instead
    // of on/off cells.
    if (frame % 5 == 0) ok = ok && writeMotionMap(frame, frame == 30);
    if (frame == 15) ok = ok && writePolarMap(frame);
    if (frame == 30) ok = ok && writeTrackingMap(frame);
    if (frame % 10 == 5) ok = ok && writeCrowd(frame);
    ok = ok && writeAlarms(frame);
    // A trajectory is due after every tenth frame of an object's life and in its last frame:
    // object 103, present in frames 25 to 59, gets one in frames 34, 44, 54 and 59.
    for (const SceneObject& o : kObjects)
      if (presentAt(o, frame) && ((frame - o.firstFrame + 1) % kTrajectoryEvery == 0 || frame == o.lastFrame))
        ok = ok && writeTrajectory(o, frame);
    ok = ok && m_encoder.putSyncInfo(timestamp, time64Low(utc), time64High(utc));
    return ok && m_encoder.endFrame();
  }

  bool writeConfiguration() {
    std::uint8_t hash[kVcdConfigHashSize];
    // The hash is a counted pattern, not computed from the configuration; the cast wraps values
    // above 255.
    for (std::uint32_t i = 0; i < kVcdConfigHashSize; ++i) hash[i] = static_cast<std::uint8_t>(0x3C + 11 * i);
    return m_encoder.putConfigHash(0, hash) && m_encoder.putConfigName(u"Sample scene: car park");
  }

  bool writeObject(const SceneObject& o, int frame, std::uint32_t timestamp) {
    // The object is encoded into its own buffer first, which has to live until putObject has taken
    // the finished record.
    std::uint8_t record[1024];
    C_VCDObjectEncoder object{C_VCDBitStreamWriter(record, sizeof record)};
    const Position p = positionAt(o, frame);
    const C_VCDObjectShape shape = outline(o, p, frame);
    // Velocity in 1/16 pixel per frame. The step through int16_t keeps the two's complement bits
    // of negative values: -5.0 becomes -80, sent as 0xFFB0.
    const auto dx = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(o.vx * 16)));
    const auto dy = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(o.vy * 16)));
    bool ok = object.beginObject(o.id, 0, 0);
    // Both branches send the same displacement; the attribute written by hand adds the time span
    // as two more bytes.
    if (o.timedMotion) {
      // Displacement in 1/16 pixel over one frame (12 x 600 ticks).
      const std::uint8_t motion[6] = {static_cast<std::uint8_t>(dx >> 8), static_cast<std::uint8_t>(dx),
                                      static_cast<std::uint8_t>(dy >> 8), static_cast<std::uint8_t>(dy), 0,
                                      kTicksPerFrame / 600};
      ok = ok && object.putAttribute(VCD_ObjectMotionTag, motion, sizeof motion);
    } else {
      ok = ok && object.putObjectMotion(dx, dy);
    }
    ok = ok && object.putObjectStatistics(static_cast<std::uint16_t>(300 + 7 * frame),
                                          static_cast<std::uint16_t>(120 + o.id % 7));
    const std::uint8_t objectClass[2] = {o.objectClass, 0};
    ok = ok && object.putAttribute(VCD_ObjectClassTag, objectClass, sizeof objectClass);
    ok = ok && object.putCurrentShape(shape);
    if (frame == o.firstFrame) ok = ok && object.putFirstShape(shape, timestamp);
    return ok && m_encoder.putObject(object);
  }

  // Marks each cell whose centre lies within an object's half extents, edges included. Where
  // objects overlap, the later one in kObjects wins. Levels depend on the class: 80 for class 1,
  // 112 for class 3 and 144 for class 5.
  void markObjects(int frame, MotionMapRecord& map, bool levels) {
    for (const SceneObject& o : kObjects) {
      if (!presentAt(o, frame)) continue;
      const Position p = positionAt(o, frame);
      for (std::uint32_t y = 0; y < map.header.rows; ++y)
        for (std::uint32_t x = 0; x < map.header.columns; ++x) {
          const int cx = static_cast<int>(m_format.offsetX + x * m_format.cellWidth + m_format.cellWidth / 2);
          const int cy = static_cast<int>(m_format.offsetY + y * m_format.cellHeight + m_format.cellHeight / 2);
          if (std::abs(cx - p.x) <= o.halfWidth && std::abs(cy - p.y) <= o.halfHeight)
            map.cell(x, y) = levels ? static_cast<std::uint8_t>(64 + 16 * o.objectClass) : 1;
        }
    }
  }

  bool writeMotionMap(int frame, bool levels) {
    auto map = std::make_unique<MotionMapRecord>();
    map->header = {m_format.columns, m_format.rows, m_format.cellWidth, m_format.cellHeight,
                   m_format.offsetX, m_format.offsetY};
    // Has to match the levels argument given to markObjects, which decides what the cells contain.
    map->byteCells = levels ? 1 : 0;
    markObjects(frame, *map, levels);
    return m_encoder.putMotionMap(*map);
  }

  // Uses an on/off motion map as a mask, so the polar cells present are the ones that the motion
  // map of the same frame marks.
  bool writePolarMap(int frame) {
    auto motion = std::make_unique<MotionMapRecord>();
    motion->header = {m_format.columns, m_format.rows, m_format.cellWidth, m_format.cellHeight,
                      m_format.offsetX, m_format.offsetY};
    markObjects(frame, *motion, false);
    auto polar = std::make_unique<BlockTrackingMapPolar>();
    polar->header = motion->header;
    for (std::uint32_t y = 0; y < polar->header.rows; ++y)
      for (std::uint32_t x = 0; x < polar->header.columns; ++x)
        if (motion->cell(x, y)) {
          polar->setPresent(x, y, true);
          polar->setMagnitude(x, y, 2);
          // Directions vary between 16 and 18 by cell position: cell (4, 3) gets 17.
          polar->setDirection(x, y, static_cast<std::uint8_t>(16 + (x + y) % 3));
        }
    return m_encoder.putBlockTrackingMapPolar(*polar);
  }

  // The vectors of the cells around the objects, on a grid of 16-pixel blocks.
  bool writeTrackingMap(int frame) {
    auto map = std::make_unique<BlockTrackingMap>();
    // 20 x 15 blocks of 16 pixels cover the 320 x 240 image.
    map->header = {20, 15, 16, 16, 0, 0};
    for (const SceneObject& o : kObjects) {
      if (!presentAt(o, frame)) continue;
      const Position p = positionAt(o, frame);
      for (std::uint32_t y = 0; y < map->header.rows; ++y)
        for (std::uint32_t x = 0; x < map->header.columns; ++x) {
          const int cx = static_cast<int>(x * 16 + 8), cy = static_cast<int>(y * 16 + 8);
          // The extra 8 is half a block, so a block counts once the object's box touches it. In
          // frame 30 object 103 stands at x = 75 with half width 12, which takes the columns
          // centred at 56, 72 and 88.
          if (std::abs(cx - p.x) > o.halfWidth + 8 || std::abs(cy - p.y) > o.halfHeight + 8) continue;
          map->flag(x, y) = 1;
          // These vectors are in 1/8 pixel, unlike the 1/16 of the object motion.
          map->vectorX(x, y) = static_cast<std::int16_t>(std::lround(o.vx * 8));
          map->vectorY(x, y) = static_cast<std::int16_t>(std::lround(o.vy * 8));
          map->cellValue(x, y) = static_cast<std::uint16_t>(100 * o.objectClass);
        }
    }
    return m_encoder.putBlockTrackingMap(*map);
  }

  bool writeCrowd(int frame) {
    C_VCDCrowdDensity crowd;
    crowd.count = 2;
    int present = 0;
    for (const SceneObject& o : kObjects) present += presentAt(o, frame);
    crowd.flags[0] = 1;
    // 20 per object present: 20 in frame 5, 60 in frame 25.
    crowd.levels[0] = static_cast<std::uint8_t>(20 * present);
    crowd.flags[1] = 0;
    crowd.levels[1] = 5;
    return m_encoder.putCrowdDensity(crowd);
  }

  // Alarm 1 while the person is in the right half, alarm 2 while the car is in the lower half.
  bool writeAlarms(int frame) {
    std::uint16_t flags = 0;
    // No presence check is needed, as this object is present in every frame. It stands at 160
    // after rounding in frame 31, so the flag is first set in frame 32.
    if (positionAt(kObjects[0], frame).x > 160) flags |= 1;
    if (presentAt(kObjects[1], frame) && positionAt(kObjects[1], frame).y > 120) flags |= 2;
    // Flags are sent only when they change, except in frame 0, which always states the starting
    // value. The scene sends 0 in frame 0, 1 in frame 32, 3 in frame 37 and 1 in frame 51, once
    // the car has gone.
    if (frame != 0 && flags == m_alarmFlags) return true;
    m_alarmFlags = flags;
    return m_encoder.putAlarmFlags(flags) && m_encoder.putEventState(flags);
  }

  // The path of the object over the frames since its last trajectory tag.
  bool writeTrajectory(const SceneObject& o, int frame) {
    C_VCDTrajectory path;
    path.setAllocator(&m_pool);
    path.reset();
    path.objectId = o.id;
    // Reaches back ten frames at most, and never before the object appears.
    const int first = std::max(o.firstFrame, frame - static_cast<int>(kTrajectoryEvery) + 1);
    path.baseTime = kFirstTimestamp + static_cast<std::uint32_t>(first) * kTicksPerFrame;
    path.timeUnit = kTicksPerFrame;
    for (int f = first; f <= frame; ++f) {
      const Position p = positionAt(o, f);
      C_VCDTrajectoryControlPoint point;
      point.x = static_cast<std::int16_t>(p.x);
      point.y = static_cast<std::int16_t>(p.y);
      point.left = static_cast<std::int16_t>(p.x - o.halfWidth);
      point.right = static_cast<std::int16_t>(p.x + o.halfWidth);
      point.top = static_cast<std::int16_t>(p.y - o.halfHeight);
      point.bottom = static_cast<std::int16_t>(p.y + o.halfHeight);
      // Counted in timeUnit steps from baseTime. For object 103 in frame 34 the base is 1800000 +
      // 25 * 7200 = 1980000 and the last point has time 9.
      point.time = static_cast<std::uint32_t>(f - first);
      point.motionPresent = f == first;
      point.motionX = static_cast<std::int16_t>(std::lround(o.vx * 16));
      point.motionY = static_cast<std::int16_t>(std::lround(o.vy * 16));
      if (!path.appendControlPoint(point)) return false;
    }
    return m_encoder.putTrajectory(path);
  }

  // Must stay declared before m_encoder: members are built in declaration order, and the encoder's
  // bit writer is given this buffer's address.
  std::vector<std::uint8_t> m_scratch;
  C_VCDLayerEncoder_RTP m_encoder;
  PacketCollector m_collector;
  C_VCDImageFormat m_format;
  C_VCDStaticListAllocator2 m_pool;
  std::uint16_t m_alarmFlags = 0;
};

}  // namespace

std::vector<SamplePacket> makeSampleScene() {
  SceneWriter writer;
  if (!writer.write()) return {};
  return writer.takePackets();
}
