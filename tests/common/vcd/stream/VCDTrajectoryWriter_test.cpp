// Trajectory writers: every body written is read back by its decoder.
#include "common/vcd/stream/VCDTrajectoryWriter.h"

#include <gtest/gtest.h>

#include <random>

#include "support/VCDRecordsTestUtil.h"
#include "common/vcd/stream/VCDTrajectoryDecoder.h"
#include "common/vcd/stream/VCDTrajectorySyntax.h"

namespace {

using namespace vcd_records_test;

// Each test creates its pool before the trajectories that use it, so the pool outlives them. The
// longest round trip holds 120 points twice, original and decoded, well within 600 items.
struct Pool {
  Pool() {
    EXPECT_TRUE(C_VCDTrajectory::PointList::createPool(trajectories, 600));
    EXPECT_TRUE(C_VCDFaceTrajectory::PointList::createPool(faces, 600));
  }
  C_VCDStaticListAllocator2 trajectories;
  C_VCDStaticListAllocator2 faces;
};

// A path as a tracker gives it: small steps, boxes that grow and shrink, flags that change
// now and then. Boxes stay where the box rules express them exactly (see the writer header).
void fillPath(C_VCDTrajectory& t, std::uint32_t seed, std::uint32_t count, bool second) {
  std::mt19937 random(seed);
  // Gives a value from -spread to spread, both included: step(2) is random() % 5 - 2. The cast to
  // int has to come before the subtraction, which would wrap in unsigned arithmetic.
  const auto step = [&random](int spread) {
    return static_cast<int>(random() % (2 * spread + 1)) - spread;
  };
  t.objectId = 1000 + seed;
  t.baseTime = 90000 * seed;
  t.timeUnit = 3600;
  t.coordinateUnit = 4;
  t.tolerance = 3;
  t.coordinateBits = 4;
  t.flag6 = seed % 2;
  t.flag7 = (seed / 2) % 2;
  C_VCDTrajectoryControlPoint p;
  p.x = static_cast<std::int16_t>(second ? -200 + step(100) : 300 + step(100));
  p.y = static_cast<std::int16_t>(200 + step(100));
  p.left = static_cast<std::int16_t>(p.x - 20);
  p.top = static_cast<std::int16_t>(p.y - 40);
  p.right = static_cast<std::int16_t>(p.left + 41);
  p.bottom = static_cast<std::int16_t>(p.top + 80);
  p.objectFlags = 0x11;
  p.motionPresent = 1;
  p.motionX = 12;
  p.motionY = -7;
  p.x2 = second ? 17 : 0;
  p.y2 = second ? -3 : 0;
  // Starts 16 below the 32-bit limit, so a step up of 16 or more wraps round to a small value.
  p.extra = second ? 0xFFFFFFF0u : 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (i != 0) {
      // Time steps are mostly 1 to 4, but each tenth point may jump by up to 3000. Together with
      // the large x steps below, this mixes frequent short values with rare long ones.
      p.time += 1 + random() % (i % 10 == 0 ? 3000 : 4);
      p.gap = static_cast<std::uint8_t>(random() % 5 == 0 ? random() % 40 : 0);
      const int dx = step(i % 7 == 0 ? 500 : 6);
      p.x = static_cast<std::int16_t>(p.x + dx);
      p.y = static_cast<std::int16_t>(p.y + step(4));
      // The box moves by the same dx as the position plus a small jitter, so its offset from the
      // position changes slowly.
      p.left = static_cast<std::int16_t>(p.left + dx + step(1));
      p.top = static_cast<std::int16_t>(p.top + step(3));
      // The size is held at 0 or above, so right does not fall below left nor bottom below top.
      const int width = std::max(0, p.right - p.left + step(2));
      const int height = std::max(0, p.bottom - p.top + step(2));
      p.right = static_cast<std::int16_t>(p.left + width);
      p.bottom = static_cast<std::int16_t>(p.top + height);
      if (random() % 9 == 0) p.objectFlags = static_cast<std::uint8_t>(random());
      // A point without motion keeps the motion values of the point before it, because p is
      // carried on from one turn to the next.
      p.motionPresent = random() % 3 != 0;
      if (p.motionPresent) {
        p.motionX = static_cast<std::int16_t>(p.motionX + step(20));
        p.motionY = static_cast<std::int16_t>(p.motionY + step(20));
      }
      if (second) {
        p.x2 = static_cast<std::int16_t>(p.x2 + step(30));
        p.y2 = static_cast<std::int16_t>(p.y2 + step(2));
        // A negative step turns into its 32-bit complement, and unsigned addition then moves extra
        // down modulo 2^32.
        p.extra += static_cast<std::uint32_t>(step(70000));
      }
    }
    // Trajectory boxes with a negative corner keep even sizes.
    if (!second && p.left < 0 && (p.right - p.left) % 2 != 0)
      p.right = static_cast<std::int16_t>(p.right + 1);
    // A box from -3 to 8 has height 11 and is stretched to 12. Left odd, it would come back
    // shifted by one, and the exact comparison in the round trip would fail.
    if (!second && p.top < 0 && (p.bottom - p.top) % 2 != 0)
      p.bottom = static_cast<std::int16_t>(p.bottom + 1);
    ASSERT_TRUE(t.appendControlPoint(p));
  }
}

// Leaves out coordinateBits, which the trajectory round trip compares itself. EXPECT rather than
// ASSERT lets one run report all the header fields that differ.
void expectSameHeader(const C_VCDTrajectoryBase<C_VCDTrajectoryControlPoint>& a,
                      const C_VCDTrajectoryBase<C_VCDTrajectoryControlPoint>& b) {
  EXPECT_EQ(a.objectId, b.objectId);
  EXPECT_EQ(a.baseTime, b.baseTime);
  EXPECT_EQ(a.timeUnit, b.timeUnit);
  EXPECT_EQ(a.coordinateUnit, b.coordinateUnit);
  EXPECT_EQ(a.tolerance, b.tolerance);
  EXPECT_EQ(a.flag6, b.flag6);
  EXPECT_EQ(a.flag7, b.flag7);
}

TEST(VCDTrajectoryWriter, TrajectoriesRoundTrip) {
  for (bool second : {false, true}) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
      Pool pool;
      C_VCDTrajectory t;
      t.setAllocator(&pool.trajectories);
      // The counts run from 17 points (seed 8) to 120 (seed 7), so paths of quite different
      // lengths are coded.
      fillPath(t, seed, seed * 17 % 120 + 1, second);
      Bytes buffer(8000, 0);
      C_VCDBitStreamWriter writer(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
      ASSERT_TRUE(second ? encodeVCDTrajectory2(&writer, t) : encodeVCDTrajectory(&writer, t))
          << seed;
      EXPECT_TRUE(writer.isByteAligned());
      C_VCDTrajectory back;
      back.setAllocator(&pool.trajectories);
      const Bytes body = written(buffer, writer);
      ASSERT_TRUE(second ? decodeVCDTrajectory2(readerOver(body), back)
                         : decodeVCDTrajectory(readerOver(body), back, true))
          << seed;
      expectSameHeader(back, t);
      EXPECT_EQ(back.coordinateBits, t.coordinateBits);
      // The loop below stops only at the end of t.points, so a shorter decoded list would carry b
      // past its end. The sizes have to be asserted first.
      ASSERT_EQ(back.points.size(), t.points.size()) << seed;
      auto a = t.points.begin();
      auto b = back.points.begin();
      for (std::uint32_t i = 0; a != t.points.end(); ++a, ++b, ++i) {
        ASSERT_EQ(*b, *a) << (second ? "Trajectory2" : "Trajectory") << " seed " << seed
                          << " point " << i;
      }
    }
  }
}

void fillFacePath(C_VCDFaceTrajectory& t, std::uint32_t seed, std::uint32_t count) {
  std::mt19937 random(seed);
  t.objectId = seed;
  t.tolerance = 0;
  C_VCDFaceTrajectoryControlPoint p;
  p.x = 50;
  p.y = 60;
  p.left = 40;
  p.top = 45;
  p.right = 61;
  p.bottom = 76;
  p.score = 900;
  p.auxValue = 3;
  // Starts close to the top of the 31 bits available for an associated id; the mask further down
  // keeps the random ids within them.
  p.associatedId = 0x7FFFFFF0u;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (i != 0) {
      p.time += 1 + random() % 3;
      p.gap = static_cast<std::uint8_t>(random() % 3);
      const int dx = static_cast<int>(random() % 9) - 4;
      p.x = static_cast<std::int16_t>(p.x + dx);
      // left moves exactly with x, so it stays 10 below it, while the width changes by up to one
      // per point.
      p.left = static_cast<std::int16_t>(p.left + dx);
      p.right = static_cast<std::int16_t>(p.right + dx + static_cast<int>(random() % 3) - 1);
      p.score = static_cast<std::uint16_t>(p.score + static_cast<int>(random() % 201) - 100);
      p.auxValue = static_cast<std::uint16_t>(random() % 5);
      if (random() % 6 == 0) p.associatedId = static_cast<std::uint32_t>(random()) & 0x7FFFFFFFu;
      if (random() % 8 == 0) p.objectFlags = static_cast<std::uint8_t>(random());
    }
    ASSERT_TRUE(t.appendControlPoint(p));
  }
}

TEST(VCDTrajectoryWriter, FaceTrajectoriesRoundTrip) {
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    Pool pool;
    C_VCDFaceTrajectory t;
    t.setAllocator(&pool.faces);
    fillFacePath(t, seed, seed * 13 % 60 + 1);
    // The buffer starts out as all ones, unlike the zeroed one of the other round trip, so the
    // writer must also clear the bits that are 0.
    Bytes buffer(4000, 0xFF);
    C_VCDBitStreamWriter writer(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    ASSERT_TRUE(encodeVCDFaceTrajectory(&writer, t));
    C_VCDFaceTrajectory back;
    back.setAllocator(&pool.faces);
    ASSERT_TRUE(decodeVCDFaceTrajectory(readerOver(written(buffer, writer)), back));
    EXPECT_EQ(back.objectId, t.objectId);
    ASSERT_EQ(back.points.size(), t.points.size());
    auto b = back.points.begin();
    std::uint32_t i = 0;
    for (auto a = t.points.begin(); a != t.points.end(); ++a, ++b, ++i)
      ASSERT_EQ(*b, *a) << seed << " " << i;
  }
}

TEST(VCDTrajectoryWriter, BodyEndsWithOneBitsOnAByteBoundary) {
  // One point at the origin with an empty box: 117 header bits and 14 point bits, then five
  // padding bits.
  Pool pool;
  C_VCDTrajectory t;
  t.setAllocator(&pool.trajectories);
  t.objectId = 0;
  ASSERT_TRUE(t.appendControlPoint(C_VCDTrajectoryControlPoint{}));
  // Both fills are needed: over zeros the padding ones must really be written, and over ones the
  // byte after the body must keep its 0xFF.
  for (std::uint8_t fill : {0x00, 0xFF}) {
    Bytes buffer(64, fill);
    C_VCDBitStreamWriter writer(buffer.data(), 64);
    ASSERT_TRUE(encodeVCDTrajectory(&writer, t));
    // 117 + 14 + 5 = 136 bits, which is 17 bytes. The last byte holds three point bits and then
    // the five padding bits in its low end.
    ASSERT_EQ(writer.getLength(), 17u);
    EXPECT_EQ(buffer[16] & 0x1F, 0x1F);
    EXPECT_EQ(buffer[17], fill);
  }
}

TEST(VCDTrajectoryWriter, BoxesThatTheCornerRulesCannotExpress) {
  Pool pool;
  struct Case {
    bool second;
    std::int16_t top, bottom;
    std::int16_t backTop, backBottom;
  };
  // The truncated centre of -10 .. 49 is 19; the Trajectory corner rule then subtracts one for
  // a negative corner with an odd size. Trajectory2 carries doubled offsets and is exact.
  const Case cases[] = {
      {false, -10, 49, -11, 48}, {true, -10, 49, -10, 49}, {false, -10, 50, -10, 50}};
  for (const Case& c : cases) {
    C_VCDTrajectory t;
    t.setAllocator(&pool.trajectories);
    C_VCDTrajectoryControlPoint p;
    // This is the truncated centre of the first two boxes. The centre of the third is 20, one away
    // from the position.
    p.y = 19;
    p.top = c.top;
    p.bottom = c.bottom;
    ASSERT_TRUE(t.appendControlPoint(p));
    Bytes buffer(64);
    C_VCDBitStreamWriter writer(buffer.data(), 64);
    ASSERT_TRUE(c.second ? encodeVCDTrajectory2(&writer, t) : encodeVCDTrajectory(&writer, t));
    C_VCDTrajectory back;
    back.setAllocator(&pool.trajectories);
    const Bytes body = written(buffer, writer);
    ASSERT_TRUE(c.second ? decodeVCDTrajectory2(readerOver(body), back)
                         : decodeVCDTrajectory(readerOver(body), back, true));
    // For the first case the height is 59 and half of it 29, so the corner is 19 - 29 = -10, less
    // one, -11. The height is kept, so the bottom is -11 + 59 = 48. With the even height 60
    // nothing is subtracted: 20 - 30 = -10.
    EXPECT_EQ(back.points.front().top, c.backTop) << c.top << ".." << c.bottom;
    EXPECT_EQ(back.points.front().bottom, c.backBottom) << c.top << ".." << c.bottom;
  }
  // A face with left -10 and width 5 comes back at -9.
  C_VCDFaceTrajectory f;
  f.setAllocator(&pool.faces);
  C_VCDFaceTrajectoryControlPoint p;
  p.left = -10;
  p.right = -5;
  ASSERT_TRUE(f.appendControlPoint(p));
  Bytes buffer(64);
  C_VCDBitStreamWriter writer(buffer.data(), 64);
  ASSERT_TRUE(encodeVCDFaceTrajectory(&writer, f));
  C_VCDFaceTrajectory back;
  back.setAllocator(&pool.faces);
  ASSERT_TRUE(decodeVCDFaceTrajectory(readerOver(written(buffer, writer)), back));
  // The truncated centre of -10 and -5 is -7, and half the width is 2, which gives -9. The width
  // of 5 is kept, so right becomes -4.
  EXPECT_EQ(back.points.front().left, -9);
  EXPECT_EQ(back.points.front().right, -4);
}

TEST(VCDTrajectoryWriter, WriteFailures) {
  Pool pool;
  C_VCDTrajectory t;
  t.setAllocator(&pool.trajectories);
  Bytes buffer(4000);
  C_VCDBitStreamWriter writer(buffer.data(), 4000);
  EXPECT_FALSE(encodeVCDTrajectory(&writer, t));  // no points
  fillPath(t, 3, 40, false);
  EXPECT_FALSE(encodeVCDTrajectory(nullptr, t));
  // A tolerance of 16 is refused by itself. It goes back to 15 afterwards so that the next failure
  // comes from the buffer, whose 40 bytes are too few for the 40 points.
  t.tolerance = 16;
  EXPECT_FALSE(encodeVCDTrajectory(&writer, t));
  t.tolerance = 15;
  C_VCDBitStreamWriter small(buffer.data(), 40);
  EXPECT_FALSE(encodeVCDTrajectory(&small, t));
  // A chunk width of 0 cannot carry a gap.
  C_VCDTrajectoryCoding coding = chooseVCDTrajectoryCoding(t, false);
  coding.gapChunk = 0;
  bool anyGap = false;
  // Makes sure that the random path has a gap at all; without one the refusal expected below would
  // have nothing to refuse.
  for (const auto& p : t.points) anyGap = anyGap || p.gap != 0;
  ASSERT_TRUE(anyGap);
  // writeVCDTrajectory takes the parameters from its caller, which is how a coding that does not
  // fit the points can be tried here.
  EXPECT_FALSE(writeVCDTrajectory(&writer, t, coding));
}

// The absolute times of a trajectory's points (baseTime + timeUnit * time).
template <typename Traj>
std::vector<std::uint64_t> absoluteTimes(const Traj& t) {
  std::vector<std::uint64_t> times;
  // Both operands are widened before the multiplication, so a large base time or unit does not
  // wrap at 32 bits and hide a difference.
  for (const auto& p : t.points) times.push_back(std::uint64_t{t.baseTime} + std::uint64_t{t.timeUnit} * p.time);
  return times;
}

TEST(VCDTrajectoryWriter, FirstPointTimeIsFoldedIntoTheBaseTime) {
  Pool pool;
  for (const bool second : {false, true}) {
    C_VCDTrajectory t;
    t.setAllocator(&pool.trajectories);
    fillPath(t, 5, 12, second);
    t.baseTime = 1000;
    t.timeUnit = 5;
    // Shifts all points alike, so the order and the distances between them stay valid and only the
    // start changes.
    for (auto& p : t.points) p.time += 3;  // the first point no longer starts at 0
    Bytes buffer(4000);
    C_VCDBitStreamWriter writer(buffer.data(), 4000);
    ASSERT_TRUE(second ? encodeVCDTrajectory2(&writer, t) : encodeVCDTrajectory(&writer, t));
    C_VCDTrajectory back;
    back.setAllocator(&pool.trajectories);
    const Bytes body = written(buffer, writer);
    ASSERT_TRUE(second ? decodeVCDTrajectory2(readerOver(body), back)
                       : decodeVCDTrajectory(readerOver(body), back, true));
    // 1000 + 5 * 3 = 1015. The first time becomes 0 and the later ones drop by 3, which leaves the
    // absolute times as they were.
    EXPECT_EQ(back.baseTime, 1015u);
    EXPECT_EQ(back.points.front().time, 0u);
    EXPECT_EQ(absoluteTimes(back), absoluteTimes(t)) << "second " << second;
  }
  C_VCDFaceTrajectory f;
  f.setAllocator(&pool.faces);
  f.baseTime = 90000;
  f.timeUnit = 3600;
  C_VCDFaceTrajectoryControlPoint p;
  p.right = 10;
  p.bottom = 10;
  for (std::uint32_t time : {2u, 3u, 7u}) {
    p.time = time;
    ASSERT_TRUE(f.appendControlPoint(p));
  }
  Bytes buffer(256);
  C_VCDBitStreamWriter writer(buffer.data(), 256);
  ASSERT_TRUE(encodeVCDFaceTrajectory(&writer, f));
  C_VCDFaceTrajectory back;
  back.setAllocator(&pool.faces);
  ASSERT_TRUE(decodeVCDFaceTrajectory(readerOver(written(buffer, writer)), back));
  // Times 2, 3, 7 become 0, 1, 5 over a base of 90000 + 2 * 3600 = 97200. The relative times
  // differ between f and back, so only absolute ones can be compared.
  EXPECT_EQ(absoluteTimes(back), absoluteTimes(f));
}

TEST(VCDTrajectoryWriter, FirstPointTimeThatCannotBeFoldedIsRefused) {
  Pool pool;
  Bytes buffer(4000);
  C_VCDTrajectory t;
  t.setAllocator(&pool.trajectories);
  fillPath(t, 6, 5, false);
  t.points.front().time = 1;
  t.baseTime = 0xFFFFFFF0u;
  // 0xFFFFFFF0 + 16 is 2^32, one more than the field can hold. The second point's time is at least
  // 1, so the order is still valid and the overflow alone causes the refusal.
  t.timeUnit = 16;  // the folded base time needs 33 bits
  C_VCDBitStreamWriter writer(buffer.data(), 4000);
  EXPECT_FALSE(encodeVCDTrajectory(&writer, t));
  t.baseTime = 0;
  // Folding subtracts the first time from the others, which would make the later times negative.
  // The base is set to 0 first so that overflow plays no part.
  t.points.front().time = t.points.back().time + 1;  // a later point before the first
  EXPECT_FALSE(encodeVCDTrajectory(&writer, t));
}

TEST(VCDTrajectoryWriter, NegativeValueInAnUnsignedFieldIsRefused) {
  Pool pool;
  Bytes buffer(256);
  // A face's position is sent unsigned.
  C_VCDFaceTrajectory f;
  f.setAllocator(&pool.faces);
  C_VCDFaceTrajectoryControlPoint face;
  face.x = -1;
  face.left = -6;
  face.right = 4;
  ASSERT_TRUE(f.appendControlPoint(face));
  C_VCDBitStreamWriter writer(buffer.data(), 256);
  EXPECT_FALSE(encodeVCDFaceTrajectory(&writer, f));
  f.points.front().x = 1;
  // Only x has changed. The corner at -6 is still negative, but it is worked out from the centre
  // and size and is not sent as an unsigned value.
  EXPECT_TRUE(encodeVCDFaceTrajectory(&writer, f)) << "a derived corner may be negative";
  // So is an associated id beyond its 31 bits.
  f.points.front().associatedId = 0x80000000u;
  EXPECT_FALSE(encodeVCDFaceTrajectory(&writer, f));

  // The corner of a Trajectory body is unsigned; that of Trajectory2 is two's complement.
  C_VCDTrajectoryCoding coding;
  // The coding is built by hand so that the corner itself is sent instead of being derived from
  // the position.
  coding.flags = static_cast<std::uint8_t>(kVcdTrajectoryCorner | kVcdTrajectorySize |
                                          kVcdTrajectoryObjectFlags);
  for (const bool second : {false, true}) {
    C_VCDTrajectory t;
    t.setAllocator(&pool.trajectories);
    C_VCDTrajectoryControlPoint p;
    p.left = -5;
    p.top = 3;
    p.right = 5;
    p.bottom = 9;
    ASSERT_TRUE(t.appendControlPoint(p));
    C_VCDBitStreamWriter w(buffer.data(), 256);
    const bool ok = second ? writeVCDTrajectory2(&w, t, coding) : writeVCDTrajectory(&w, t, coding);
    // The same box with left -5 is refused for Trajectory and accepted for Trajectory2, so the
    // result must equal second.
    EXPECT_EQ(ok, second);
    // A refused body has nothing to read back.
    if (!ok) continue;
    C_VCDTrajectory back;
    back.setAllocator(&pool.trajectories);
    ASSERT_TRUE(decodeVCDTrajectory2(readerOver(written(buffer, w)), back));
    EXPECT_EQ(back.points.front().left, -5);
    EXPECT_EQ(back.points.front().right, 5);
  }
}

TEST(VCDTrajectoryWriter, ChosenParameters) {
  Pool pool;
  C_VCDTrajectory t;
  t.setAllocator(&pool.trajectories);
  // Eight later points: x steps of 1 (2 bits signed) six times, then 100 and -300; time steps
  // of 1, no gaps, fixed box, no motion.
  C_VCDTrajectoryControlPoint p;
  ASSERT_TRUE(t.appendControlPoint(p));
  const int steps[] = {1, 1, 1, 1, 1, 1, 100, -300};
  for (int s : steps) {
    p.time += 1;
    // Position and box move by the same step, so the offset between them stays 0 and the size does
    // not change.
    p.x = static_cast<std::int16_t>(p.x + s);
    p.left = static_cast<std::int16_t>(p.left + s);
    p.right = static_cast<std::int16_t>(p.right + s);
    ASSERT_TRUE(t.appendControlPoint(p));
  }
  const C_VCDTrajectoryCoding coding = chooseVCDTrajectoryCoding(t, false);
  EXPECT_EQ(coding.flags, 0x39);
  // The steps of 100 and -300 need far more than 2 bits, yet two rare values do not widen the
  // chunk for the other six.
  EXPECT_EQ(coding.positionChunk, 2);  // covers 6 of 8
  EXPECT_EQ(coding.timeChunk, 1);
  EXPECT_EQ(coding.gapChunk, 0);
  EXPECT_EQ(coding.offsetChunk, 1);  // 0 would be enough, but later points exist
  t.points.back().motionPresent = 1;
  // Motion on a single point is enough to add the bit 0x04 to the flags of the whole body.
  EXPECT_EQ(chooseVCDTrajectoryCoding(t, false).flags, 0x3D);
  t.points.back().gap = 1;
  // A gap of 1 needs one bit, so the chunk width leaves 0, the value it has while no point has a
  // gap.
  EXPECT_EQ(chooseVCDTrajectoryCoding(t, false).gapChunk, 1);
}

}  // namespace
