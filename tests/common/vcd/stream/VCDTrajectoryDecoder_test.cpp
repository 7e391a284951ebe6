// Trajectory bodies decoded from hand-made bit strings that follow the body syntax field by
// field: header, first point, interleaved delta passes, box completion and the failure cases.
#include "common/vcd/stream/VCDTrajectoryDecoder.h"

#include <gtest/gtest.h>

#include "support/VCDRecordsTestUtil.h"
#include "support/VCDTraceCapture.h"

namespace {

using namespace vcd_records_test;

// The three body formats share most of their header but differ in trailing fields, in signedness
// and in how the box is completed.
enum class Kind { Trajectory, Trajectory2, Face };

// The widths are given here as real bit counts, and putHeader turns them into their coded form.
// The defaults describe a body whose flags select no optional fields, so a test sets just what it
// examines.
struct Header {
  Kind kind = Kind::Trajectory;
  std::uint32_t objectId = 1;
  std::uint32_t baseTime = 0;
  std::uint32_t flags = 0;
  std::uint32_t timeBits = 0, timeUnit = 1;  // T and the T + 1 bit unit
  std::uint32_t unitBits = 0, coordinateUnit = 1;
  std::uint32_t tolerance = 1;
  std::uint32_t coordinateBits = 4;
  std::uint32_t tw = 1, gw = 0, pw = 8, pc = 1, sw = 8, sc = 1, ow = 4, oc = 1, fw = 8, ew = 8,
                qw = 8, qc = 1;
};

// The decoder finds fields by position alone, so the order and the flag conditions here must match
// it bit for bit. Widths that cannot be zero are stored minus 1, while gw, oc and qc are stored
// unchanged because zero means that no such bits follow.
void putHeader(Bits& b, const Header& h) {
  b.u32(h.objectId).u32(h.baseTime).u8(h.flags);
  b.put(h.timeBits, 5).put(h.timeUnit, h.timeBits + 1);
  b.put(h.unitBits, 4).put(h.coordinateUnit, h.unitBits + 1);
  b.put(h.tolerance, 4);
  if (h.kind != Kind::Face && (h.flags & 0x04)) b.put(h.coordinateBits, 3);
  b.put(h.tw - 1, 3).put(h.gw, 3);
  // Position and corner share one pair of widths, so either flag brings it in, and both together
  // still write it once.
  if (h.flags & 0x03) b.put(h.pw - 1, 4).put(h.pc - 1, 3);
  if (h.flags & 0x08) b.put(h.sw - 1, 4).put(h.sc - 1, 3);
  if (h.flags & 0x10) b.put(h.ow - 1, 4).put(h.oc, 3);
  if (h.flags & 0x20) b.put(h.fw - 1, 3);
  if (h.kind == Kind::Trajectory2) b.put(h.ew - 1, 5);
  if (h.kind == Kind::Face) b.put(h.qw - 1, 4).put(h.qc, 4);
}

// Supplies the list nodes for decoded points. Tests declare it before their trajectories, so that
// it is destroyed after the lists that hold its nodes.
struct Pool {
  explicit Pool(std::uint32_t count = 64) {
    EXPECT_TRUE(C_VCDTrajectory::PointList::createPool(trajectoryPool, count));
    EXPECT_TRUE(C_VCDFaceTrajectory::PointList::createPool(facePool, count));
  }
  C_VCDStaticListAllocator2 trajectoryPool;
  C_VCDStaticListAllocator2 facePool;
};

// Copies the list into a vector so that tests can reach later points by index.
std::vector<C_VCDTrajectoryControlPoint> pointsOf(const C_VCDTrajectory& t) {
  return {t.points.begin(), t.points.end()};
}

TEST(VCDTrajectoryDecoder, HeaderAndFirstPointOnly) {
  Header h;
  h.objectId = 77;
  h.baseTime = 1000;
  // 0x01 is position, 0x08 size and 0x10 offset, so the first point is coded as x, y, width,
  // height and the two offsets.
  h.flags = 0x19;  // position, size, offset
  h.timeBits = 2;
  h.timeUnit = 5;
  h.tolerance = 2;
  h.sw = 4;
  h.ow = 1;
  Bits b;
  putHeader(b, h);
  b.put(10, 8).put(20, 8).put(5, 4).put(6, 4).put(0, 1).put(0, 1);
  Pool pool;
  C_VCDTrajectory t;
  t.setAllocator(&pool.trajectoryPool);
  // The last byte is filled up with 1 bits, which must not be taken for the start of another
  // point.
  ASSERT_TRUE(decodeVCDTrajectory(readerOver(b.bytes(true)), t, true));
  EXPECT_EQ(t.objectId, 77u);
  EXPECT_EQ(t.baseTime, 1000u);
  EXPECT_EQ(t.timeUnit, 5u);
  EXPECT_EQ(t.tolerance, 2);
  EXPECT_EQ(t.coordinateBits, 4);
  ASSERT_EQ(t.points.size(), 1u);
  const C_VCDTrajectoryControlPoint& p = t.points.front();
  EXPECT_EQ(p.time, 0u);
  EXPECT_EQ(p.gap, 0);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  EXPECT_EQ(p.left, 8);  // 10 - 5 / 2
  EXPECT_EQ(p.right, 13);
  // The height 6 halves to 3, so the top is 20 - 3 and the bottom lies 6 below it.
  EXPECT_EQ(p.top, 17);
  EXPECT_EQ(p.bottom, 23);
}

TEST(VCDTrajectoryDecoder, SignednessOfTheFirstPoint) {
  Header h;
  h.flags = 0x03;  // position and corner
  h.pw = 4;
  struct Case {
    Kind kind;
    bool signedCoordinates;
    std::int16_t x, left;
  };
  // The four bits 1111 mean 15 unsigned and -1 signed. In Trajectory the caller's choice affects
  // the position but not the corner, Trajectory2 reads both as signed, and Face reads both as
  // unsigned.
  const Case cases[] = {{Kind::Trajectory, false, 15, 15},
                        {Kind::Trajectory, true, -1, 15},
                        {Kind::Trajectory2, false, -1, -1},
                        {Kind::Face, true, 15, 15}};
  for (const Case& c : cases) {
    h.kind = c.kind;
    Bits b;
    putHeader(b, h);
    b.put(0xF, 4).put(1, 4);
    if (c.kind == Kind::Trajectory2) b.put(0, 4).put(0, 4);
    b.put(0xF, 4).put(2, 4);
    if (c.kind == Kind::Trajectory2) b.put(0, 8);                // extra
    if (c.kind == Kind::Face) b.put(0, 31).put(0, 8).put(0, 8);  // id, score, aux
    Pool pool;
    C_VCDTrajectory t;
    C_VCDFaceTrajectory f;
    t.setAllocator(&pool.trajectoryPool);
    f.setAllocator(&pool.facePool);
    const Bytes body = b.bytes(true);
    std::int16_t x = 0;
    std::int16_t left = 0;
    std::int16_t right = 0;
    if (c.kind == Kind::Face) {
      ASSERT_TRUE(decodeVCDFaceTrajectory(readerOver(body), f));
      x = f.points.front().x;
      left = f.points.front().left;
      right = f.points.front().right;
    } else {
      ASSERT_TRUE(c.kind == Kind::Trajectory
                      ? decodeVCDTrajectory(readerOver(body), t, c.signedCoordinates)
                      : decodeVCDTrajectory2(readerOver(body), t));
      x = t.points.front().x;
      left = t.points.front().left;
      right = t.points.front().right;
    }
    EXPECT_EQ(x, c.x) << int(c.kind) << c.signedCoordinates;
    EXPECT_EQ(left, c.left) << int(c.kind) << c.signedCoordinates;
    // Without the size flag the width is zero, so the box collapses onto its coded corner.
    EXPECT_EQ(right, left);  // no size coded
  }
}

TEST(VCDTrajectoryDecoder, BoxCompletionRules) {
  struct Case {
    Kind kind;
    std::int16_t x;
    std::int16_t offset;
    std::int16_t left, right;
  };
  // The width is 5 in all rows, and offset 4 at x 1 separates the rules. Trajectory solves x -
  // trunc((left + right) / 2) = 4, where -7 / 2 gives -3. Trajectory2 solves (left + right + 4) /
  // 2 = x, where 3 / 2 gives 1. Face takes x - 4 - 5 / 2 = -5 as its left edge.
  const Case cases[] = {{Kind::Trajectory, 10, 0, 8, 13},  {Kind::Trajectory, 1, 4, -6, -1},
                        {Kind::Trajectory2, 10, 0, 8, 13}, {Kind::Trajectory2, 1, 4, -3, 2},
                        {Kind::Face, 10, 0, 8, 13},        {Kind::Face, 1, 4, -5, 0}};
  for (const Case& c : cases) {
    Header h;
    h.kind = c.kind;
    h.flags = 0x19;
    h.sw = 4;
    h.ow = 4;
    Bits b;
    putHeader(b, h);
    b.put(c.x, 8).put(0, 8);
    if (c.kind == Kind::Trajectory2) b.put(0, 8).put(0, 8);
    b.put(5, 4).put(0, 4).put(c.offset, 4).put(0, 4);
    // The trailing fields must be present even when zero, since the decoder reads them as part of
    // the first point.
    if (c.kind == Kind::Trajectory2) b.put(0, 8);
    if (c.kind == Kind::Face) b.put(0, 31).put(0, 16);
    Pool pool;
    const Bytes body = b.bytes(true);
    std::int16_t left = 0;
    std::int16_t right = 0;
    if (c.kind == Kind::Face) {
      C_VCDFaceTrajectory f;
      f.setAllocator(&pool.facePool);
      ASSERT_TRUE(decodeVCDFaceTrajectory(readerOver(body), f));
      left = f.points.front().left;
      right = f.points.front().right;
    } else {
      C_VCDTrajectory t;
      t.setAllocator(&pool.trajectoryPool);
      ASSERT_TRUE(c.kind == Kind::Trajectory ? decodeVCDTrajectory(readerOver(body), t, true)
                                             : decodeVCDTrajectory2(readerOver(body), t));
      left = t.points.front().left;
      right = t.points.front().right;
    }
    EXPECT_EQ(left, c.left) << int(c.kind) << " x " << c.x;
    EXPECT_EQ(right, c.right) << int(c.kind) << " x " << c.x;
  }
}

// A Trajectory of two points whose second point takes five passes: the gap chunks (3 bits)
// stop after the third pass and the time chunks (8 bits) after the fourth.
Bits fivePassBody() {
  Header h;
  h.flags = 0x01;
  h.tw = 8;
  h.gw = 3;
  h.pw = 8;
  h.pc = 1;
  Bits b;
  putHeader(b, h);
  b.put(50, 8).put(60, 8);
  // Deltas are sent with their lowest chunk first. The x bits add up to 1 + 4 = 5, and the y bits
  // to 1 + 4 + 8 + 16 = 29, which is -3 in five signed bits.
  const int xBits[5] = {1, 0, 1, 0, 0};  // +5 in 5 bits
  const int yBits[5] = {1, 0, 1, 1, 1};  // -3 in 5 bits
  for (int r = 0; r < 5; ++r) {
    // Four chunks of 8 bits fill a 32-bit time, so a fifth would have nowhere to go and is not in
    // the stream. Three chunks of 3 bits likewise cover the gap.
    if (r < 4) b.put(r == 0 ? 1 : 0, 8);  // time delta 1
    if (r < 3) b.put(r < 2 ? 1 : 0, 3);   // gap 1 + 1 << 3 = 9
    b.put(xBits[r], 1).put(yBits[r], 1);
    // A 1 announces a further pass, and the 0 after the fifth ends the point.
    b.put(r < 4 ? 1 : 0, 1);
  }
  return b;
}

TEST(VCDTrajectoryDecoder, InterleavedPassesAndChunkLimits) {
  Pool pool;
  C_VCDTrajectory t;
  t.setAllocator(&pool.trajectoryPool);
  ASSERT_TRUE(decodeVCDTrajectory(readerOver(fivePassBody().bytes(true)), t, true));
  const auto points = pointsOf(t);
  ASSERT_EQ(points.size(), 2u);  // the 1-bit padding is not read as a further point
  EXPECT_EQ(points[1].x, 55);
  EXPECT_EQ(points[1].y, 57);
  EXPECT_EQ(points[1].time, 1u);
  EXPECT_EQ(points[1].gap, 9);
}

TEST(VCDTrajectoryDecoder, ZeroOffsetChunkReadsNoOffsetBits) {
  Header h;
  h.flags = 0x19;
  h.pw = 8;
  h.pc = 4;
  h.sw = 4;
  h.sc = 2;
  h.ow = 3;
  // A chunk width of zero removes the offset from the passes, although the first point still
  // carries a 3-bit offset. Reading offset bits anyway would consume the continuation bit and
  // shift what follows.
  h.oc = 0;
  Bits b;
  putHeader(b, h);
  b.put(10, 8).put(10, 8).put(4, 4).put(4, 4).put(1, 3).put(0, 3);  // offset x 1
  // One pass: time 1, x +2, y -1, width +1, height 0, no offset bits, no continuation.
  b.put(1, 1).put(2, 4).put(0xF, 4).put(1, 2).put(0, 2).put(0, 1);
  Pool pool;
  C_VCDTrajectory t;
  t.setAllocator(&pool.trajectoryPool);
  ASSERT_TRUE(decodeVCDTrajectory(readerOver(b.bytes(true)), t, true));
  const auto points = pointsOf(t);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].left, 7);  // 10 - 2 - 1
  EXPECT_EQ(points[1].x, 12);
  EXPECT_EQ(points[1].y, 9);
  EXPECT_EQ(points[1].right - points[1].left, 5);
  // The offset stays that of the first point: x - trunc((left + right) / 2) = 10 - 9.
  EXPECT_EQ(points[1].left, 12 - 2 - 1);
  EXPECT_EQ(points[1].time, 1u);
}

TEST(VCDTrajectoryDecoder, Trajectory2KeepsCodedPositionAndCorner) {
  Header h;
  h.kind = Kind::Trajectory2;
  h.flags = 0x13;  // position, corner and offset, no size
  h.pw = 8;
  h.ow = 2;
  h.ew = 12;
  Bits b;
  putHeader(b, h);
  // The order is position, second position, corner and offset. The byte 0xFE is -2 because this
  // format reads its coordinates as signed.
  b.put(40, 8).put(30, 8).put(0xFE, 8).put(3, 8).put(20, 8).put(10, 8).put(1, 2).put(3, 2);
  b.put(0xABC, 12);
  Pool pool;
  C_VCDTrajectory t;
  t.setAllocator(&pool.trajectoryPool);
  ASSERT_TRUE(decodeVCDTrajectory2(readerOver(b.bytes(true)), t));
  const C_VCDTrajectoryControlPoint& p = t.points.front();
  // Position and corner are both coded, so x stays 40. Deriving it from the box and the offset, as
  // NewPointsStartZeroed expects when position is missing, would replace it.
  EXPECT_EQ(p.x, 40);
  EXPECT_EQ(p.y, 30);
  EXPECT_EQ(p.x2, -2);
  EXPECT_EQ(p.y2, 3);
  EXPECT_EQ(p.left, 20);
  EXPECT_EQ(p.top, 10);
  EXPECT_EQ(p.right, 20);
  EXPECT_EQ(p.bottom, 10);
  EXPECT_EQ(p.extra, 0xABCu);
}

TEST(VCDTrajectoryDecoder, MotionPairsAndObjectFlags) {
  Header h;
  // The flags combine 0x01 for position, 0x04 for motion pairs and 0x20 for object flags.
  h.flags = 0x25;  // position, motion, object flags
  h.coordinateBits = 2;
  h.pw = 8;
  h.pc = 8;
  h.fw = 4;
  Bits b;
  putHeader(b, h);
  b.put(1, 8).put(2, 8).put(0x9, 4);            // x, y, object flags
  // The pair starts with a presence bit and its own width, stored minus 1. The pattern 1100 in 4
  // signed bits is -4.
  b.put(1, 1).put(3, 4).put(0xC, 4).put(3, 4);  // motion pair (-4, 3) in 4 bits, then
  b.put(2 - 1, 3);                              // motion chunk width 2
  // Later point without a pair: one pass (time 1, x +1, y 0), flags unchanged.
  b.put(0, 1).put(1, 1).put(1, 8).put(0, 8).put(0, 1).put(0, 1);
  // Later point with a pair: two passes of motion (+1, -1 in 4 bits: 0001, 1111), flags 3.
  b.put(1, 1);
  b.put(1, 1).put(0, 8).put(0, 8).put(1, 2).put(3, 2).put(1, 1);
  // The second pass supplies the upper two bits of each motion delta. They join the lower two from
  // the first pass as 0001 and 1111.
  b.put(0, 1).put(0, 8).put(0, 8).put(0, 2).put(3, 2).put(0, 1);
  b.put(1, 1).put(3, 4);
  Pool pool;
  C_VCDTrajectory t;
  t.setAllocator(&pool.trajectoryPool);
  ASSERT_TRUE(decodeVCDTrajectory(readerOver(b.bytes(true)), t, true));
  EXPECT_EQ(t.coordinateBits, 2);
  const auto points = pointsOf(t);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].objectFlags, 9);
  EXPECT_EQ(points[0].motionX, -4);
  EXPECT_EQ(points[0].motionY, 3);
  EXPECT_EQ(points[1].motionPresent, 0);
  // motionX keeps an old value when no pair is coded, so a reader needs motionPresent to tell a
  // new vector from an inherited one.
  EXPECT_EQ(points[1].motionX, -4);  // the predecessor's pair
  EXPECT_EQ(points[1].objectFlags, 9);
  EXPECT_EQ(points[1].x, 2);
  EXPECT_EQ(points[2].motionPresent, 1);
  // Motion is coded as a difference from the previous point: -4 + 1 and 3 - 1.
  EXPECT_EQ(points[2].motionX, -3);
  EXPECT_EQ(points[2].motionY, 2);
  EXPECT_EQ(points[2].objectFlags, 3);
  EXPECT_EQ(points[2].time, 2u);
}

TEST(VCDTrajectoryDecoder, FaceKeepsItsAssociatedId) {
  Header h;
  h.kind = Kind::Face;
  h.flags = 0x01;
  h.pw = 8;
  h.qw = 8;
  h.qc = 4;
  Bits b;
  putHeader(b, h);
  // The associated id takes 31 bits in the first point. Later points spend a single 0 bit to keep
  // it.
  b.put(5, 8).put(6, 8).put(12345, 31).put(200, 8).put(7, 8);
  for (int i = 0; i < 3; ++i) {
    // One pass: time 1, x and y unchanged, score +1 and aux +0, no continuation; id bit 0.
    b.put(1, 1).put(0, 1).put(0, 1).put(1, 4).put(0, 4).put(0, 1).put(0, 1);
  }
  Pool pool;
  C_VCDFaceTrajectory f;
  f.setAllocator(&pool.facePool);
  ASSERT_TRUE(decodeVCDFaceTrajectory(readerOver(b.bytes(true)), f));
  ASSERT_EQ(f.points.size(), 4u);
  for (const auto& p : f.points) EXPECT_EQ(p.associatedId, 12345u);
  // The score starts at 200 and gains 1 in each of three points. It is unsigned, as 200 in 8
  // signed bits would be negative.
  EXPECT_EQ(f.points.back().score, 203);
  EXPECT_EQ(f.points.back().auxValue, 7);
  EXPECT_EQ(f.points.back().time, 3u);
}

TEST(VCDTrajectoryDecoder, CutLastPointIsDroppedAndTracedAndTheCompletePointsAreASuccess) {
  Bytes body = fivePassBody().bytes(true);
  // The body is 172 bits in 22 bytes. Cutting it to 160 bits ends it inside the fourth pass, which
  // starts at bit 158.
  body.resize(body.size() - 2);  // the second point loses its last passes
  Pool pool;
  C_VCDTrajectory t;
  t.setAllocator(&pool.trajectoryPool);
  C_VCDTraceCapture capture;
  // A truncated body is still a success as long as complete points remain, so the return value
  // alone does not reveal the loss. The trace message does.
  EXPECT_TRUE(decodeVCDTrajectory(readerOver(body), t, true)) << "callers keep the path";
  ASSERT_EQ(t.points.size(), 1u);
  EXPECT_EQ(t.points.front().x, 50);
  EXPECT_TRUE(capture.contains("incomplete, dropped"));
  // The dropped point has to go back to the pool, or damaged input would slowly use it up.
  EXPECT_EQ(pool.trajectoryPool.getUsedCount(), 1u);
}

TEST(VCDTrajectoryDecoder, NewPointsStartZeroed) {
  Pool pool(4);
  // Leave garbage in the pool's items.
  {
    C_VCDTrajectory dirty;
    dirty.setAllocator(&pool.trajectoryPool);
    C_VCDTrajectoryControlPoint junk;
    junk.right = junk.bottom = 1000;
    junk.x2 = junk.extra = 77;
    // All four items of the pool are filled, so whichever one the next trajectory receives holds
    // old values once this list is gone.
    for (int i = 0; i < 4; ++i) dirty.appendControlPoint(junk);
  }
  // Corner and offset without position: the centre comes from left and right, and right has
  // not been set by anything yet.
  Header h;
  h.kind = Kind::Trajectory2;
  h.flags = 0x12;
  h.pw = 8;
  h.ow = 4;
  Bits b;
  putHeader(b, h);
  b.put(20, 8).put(30, 8).put(2, 4).put(0, 4).put(0, 8);
  C_VCDTrajectory t;
  t.setAllocator(&pool.trajectoryPool);
  ASSERT_TRUE(decodeVCDTrajectory2(readerOver(b.bytes(true)), t));
  const C_VCDTrajectoryControlPoint& p = t.points.front();
  // A leftover right edge of 1000 would give (20 + 1000 + 2) / 2 = 511, so the point must be
  // cleared before its fields are read.
  EXPECT_EQ(p.x, 11);  // (20 + 0 + 2) / 2
  EXPECT_EQ(p.y, 15);
  EXPECT_EQ(p.x2, 0);
  EXPECT_EQ(p.extra, 0u);
}

TEST(VCDTrajectoryDecoder, PoolExhaustionStopsTheDecode) {
  Pool pool(1);
  C_VCDTrajectory t;
  t.setAllocator(&pool.trajectoryPool);
  // The first point takes the only item and the second finds none. Unlike a cut body this is
  // reported as a failure, though the first point stays in the list.
  EXPECT_FALSE(decodeVCDTrajectory(readerOver(fivePassBody().bytes(true)), t, true));
  EXPECT_EQ(t.points.size(), 1u);
  // A trajectory without an allocator cannot hold even the first point.
  C_VCDTrajectory none;
  EXPECT_FALSE(decodeVCDTrajectory(readerOver(fivePassBody().bytes(true)), none, true));
}

TEST(VCDTrajectoryDecoder, ShortHeaderKeepsDefaults) {
  // Only the object id: one point, the other header fields at their defaults.
  const Bytes body{0, 0, 0, 9};
  Pool pool;
  C_VCDTrajectory t;
  t.setAllocator(&pool.trajectoryPool);
  ASSERT_TRUE(decodeVCDTrajectory(readerOver(body), t, true));
  EXPECT_EQ(t.objectId, 9u);
  EXPECT_EQ(t.baseTime, 0u);
  EXPECT_EQ(t.timeUnit, 1u);
  EXPECT_EQ(t.tolerance, 1);
  EXPECT_EQ(t.points.size(), 1u);
  // An earlier decode leaves nothing behind.
  ASSERT_TRUE(decodeVCDTrajectory(readerOver(fivePassBody().bytes(true)), t, true));
  ASSERT_TRUE(decodeVCDTrajectory(readerOver(body), t, true));
  EXPECT_EQ(t.points.size(), 1u);
  EXPECT_EQ(pool.trajectoryPool.getUsedCount(), 1u);
}

}  // namespace
