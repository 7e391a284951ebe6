// Operations on decoded trajectories: times and units, motion precision, interpolation,
// joining, extension and simplification.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/VCDTraceCapture.h"
#include "common/vcd/stream/VCDFaceTrajectory.h"
#include "common/vcd/stream/VCDTrajectory.h"
#include "common/vcd/stream/VCDTrajectoryCoordinates.h"

namespace {

using Point = C_VCDTrajectoryControlPoint;

// The pools are declared before the trajectories that point to them. Members are destroyed in
// reverse order, so t and f go first and do not outlive their allocators.
struct Fixture {
  explicit Fixture(std::uint32_t items = 2000) {
    EXPECT_TRUE(C_VCDTrajectory::PointList::createPool(pool, items));
    EXPECT_TRUE(C_VCDFaceTrajectory::PointList::createPool(facePool, items));
    t.setAllocator(&pool);
    f.setAllocator(&facePool);
  }
  C_VCDStaticListAllocator2 pool;
  C_VCDStaticListAllocator2 facePool;
  C_VCDTrajectory t;
  C_VCDFaceTrajectory f;
};

// Copies the list into a vector, which can be indexed and compared and which stays as it was when
// a later operation rebuilds or changes the list.
std::vector<Point> pointsOf(const C_VCDTrajectory& t) { return {t.points.begin(), t.points.end()}; }

// The fields not named here keep the defaults of Point. A gap is the number of points left out
// between the previous point and this one.
Point at(std::uint32_t time, std::int16_t x, std::uint8_t gap = 0) {
  Point p;
  p.time = time;
  p.x = x;
  p.gap = gap;
  return p;
}

TEST(VCDTrajectoryOperations, InterpolationInsertsTheGapPoints) {
  Fixture fx;
  Point q = at(0, 0);
  q.motionX = 4;
  Point p = at(30, 3, 2);
  p.left = 9;
  p.motionX = 6;
  p.objectFlags = 5;
  ASSERT_TRUE(fx.t.appendControlPoint(q));
  ASSERT_TRUE(fx.t.appendControlPoint(p));
  // A gap of 2 splits the way from q to p into n = 3 steps, and the points at k = 1 and k = 2 are
  // inserted. Times 0 and 30 therefore give 10 and 20, and left goes from 0 to 9 by way of 3.
  ASSERT_TRUE(fx.t.interpolate());
  const auto points = pointsOf(fx.t);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[1].x, 1);  // trunc(3 + 1.5) / 3
  EXPECT_EQ(points[2].x, 2);  // trunc(6 + 1.5) / 3
  EXPECT_EQ(points[1].time, 10u);
  EXPECT_EQ(points[2].time, 20u);
  EXPECT_EQ(points[1].left, 3);
  // Flags are not interpolated: an inserted point takes those of the later control point.
  EXPECT_EQ(points[1].objectFlags, 5);
  // Once the points are filled in, the gap is cleared; otherwise a second interpolation would
  // insert them again.
  EXPECT_EQ(points[3].gap, 0);
  // The motion pairs are interpolated as running sums: 4 then 4 + 6, so the path's sum stays.
  int motion = 0;
  // The sums run from 4 to 10 over three steps: trunc(6 + 13.5) / 3 = 6, trunc(12 + 13.5) / 3 = 8,
  // then 10. The single values are thus 4, 2, 2, 2.
  for (const Point& point : points) motion += point.motionX;
  EXPECT_EQ(motion, 10);
  // Four items in use means that the two original points went back to the pool when the new list
  // replaced them.
  EXPECT_EQ(fx.pool.getUsedCount(), 4u);
}

// The interpolated coordinate is the 64-bit integer quotient of the formula, for every kind of
// coordinate: 16-bit values, the unsigned 32-bit extra value, values beyond those, negative and
// positive values around whole quotients, and every gap.
TEST(VCDTrajectoryOperations, InterpolatedCoordinatesAreTheIntegerQuotients) {
  std::mt19937_64 random(5);
  const std::int64_t ranges[] = {8, 40000, 70000, std::int64_t{1} << 32, std::int64_t{1} << 41};
  for (int i = 0; i < 500000; ++i) {
    const std::int64_t range = ranges[i % 5];
    const auto value = [&] { return static_cast<std::int64_t>(random() % (2 * range + 1)) - range; };
    const std::int64_t q = value(), p = value();
    // n is the gap plus one, so 2 to 256 covers each 8-bit gap that inserts a point. k includes
    // both ends, 0 and n.
    const auto n = static_cast<std::uint32_t>(2 + random() % 255);
    const auto k = static_cast<std::uint32_t>(random() % (n + 1));
    // The reference is exact in double: the largest product is 2^42 * 256 = 2^50, which leaves
    // room for the half within 53 bits. The cast below then truncates toward zero, which matters
    // for negative values.
    const double t = static_cast<double>(p - q) * k + (static_cast<double>(q) + 0.5) * n;
    ASSERT_EQ(interpolateCoordinate(q, p, k, n), static_cast<std::int64_t>(t) / static_cast<std::int64_t>(n))
        << q << " " << p << " " << k << " " << n;
  }
}

TEST(VCDTrajectoryOperations, InterpolationWithoutGapsChangesNothing) {
  Fixture fx;
  for (std::int16_t i = 0; i < 5; ++i) {
    Point p = at(static_cast<std::uint32_t>(i * 7), static_cast<std::int16_t>(i * i));
    // The motion values 3, 2, 1, 0, -1 have the sums 3, 5, 6, 6, 5, which rise, rest and fall.
    // Taking differences of the sums must give each value back.
    p.motionX = static_cast<std::int16_t>(3 - i);
    p.motionY = static_cast<std::int16_t>(i);
    ASSERT_TRUE(fx.t.appendControlPoint(p));
  }
  const auto before = pointsOf(fx.t);
  ASSERT_TRUE(fx.t.interpolate());
  EXPECT_EQ(pointsOf(fx.t), before);
}

TEST(VCDTrajectoryOperations, Trajectory2AndFaceInterpolateTheirOwnFields) {
  Fixture fx;
  Point q = at(0, 0);
  q.extra = 10;
  q.x2 = -4;
  Point p = at(2, 0, 1);
  p.extra = 20;
  p.x2 = 4;
  ASSERT_TRUE(fx.t.appendControlPoint(q));
  ASSERT_TRUE(fx.t.appendControlPoint(p));
  // One point goes in at k = 1, n = 2. For extra this is trunc(10 + 21) / 2 = 15, for x2 trunc(8 -
  // 7) / 2 = 0.
  ASSERT_TRUE(fx.t.interpolateTrajectory2());
  auto points = pointsOf(fx.t);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[1].extra, 15u);
  EXPECT_EQ(points[1].x2, 0);

  C_VCDFaceTrajectoryControlPoint a;
  a.score = 100;
  a.associatedId = 1;
  C_VCDFaceTrajectoryControlPoint b;
  b.score = 200;
  b.time = 4;
  b.gap = 3;
  b.associatedId = 2;
  ASSERT_TRUE(fx.f.appendControlPoint(a));
  ASSERT_TRUE(fx.f.appendControlPoint(b));
  // With a gap of 3, n is 4, so the first inserted score is trunc(100 + 402) / 4 = 125. The
  // associated id is an identity, not a quantity, and comes from the later point.
  ASSERT_TRUE(fx.f.interpolate());
  ASSERT_EQ(fx.f.points.size(), 5u);
  auto it = fx.f.points.begin();
  ++it;
  EXPECT_EQ(it->score, 125);
  EXPECT_EQ(it->time, 1u);
  EXPECT_EQ(it->associatedId, 2u);
}

TEST(VCDTrajectoryOperations, InterpolationOutOfItemsFails) {
  Fixture fx(3);
  ASSERT_TRUE(fx.t.appendControlPoint(at(0, 0)));
  // A gap of 5 asks for five more points, while the pool has a single item left after the two
  // control points.
  ASSERT_TRUE(fx.t.appendControlPoint(at(9, 9, 5)));
  C_VCDTraceCapture capture;
  EXPECT_FALSE(fx.t.interpolate());
  EXPECT_TRUE(capture.contains("ERROR VCDTrajectory push failed (3)\n"));
  // After the failure the items in use are just those still in the list, whatever state the list
  // was left in.
  EXPECT_EQ(fx.pool.getUsedCount(), fx.t.points.size());  // nothing leaked
  Fixture tight(2);
  ASSERT_TRUE(tight.t.appendControlPoint(at(0, 0)));
  ASSERT_TRUE(tight.t.appendControlPoint(at(1, 1)));
  // The copy of the first point needs a third item while both old ones are still held.
  EXPECT_FALSE(tight.t.interpolate());
  EXPECT_TRUE(capture.contains("ERROR VcdTrajectory push failed (4)\n"));
}

TEST(VCDTrajectoryOperations, TimesAndUnits) {
  Fixture fx;
  fx.t.timeUnit = 5;
  fx.t.baseTime = 1000;
  for (std::uint32_t time : {0u, 3u, 7u}) ASSERT_TRUE(fx.t.appendControlPoint(at(time, 0)));
  // Each time becomes baseTime + timeUnit * time, here 1000 + 5 * 3 = 1015. Base 0 and unit 1 must
  // be set along with it, or the same formula would apply them a second time.
  fx.t.makeTimesAbsolute();
  auto points = pointsOf(fx.t);
  EXPECT_EQ(points[0].time, 1000u);
  EXPECT_EQ(points[1].time, 1015u);
  EXPECT_EQ(points[2].time, 1035u);
  EXPECT_EQ(fx.t.baseTime, 0u);
  EXPECT_EQ(fx.t.timeUnit, 1u);
  // The first point's time becomes the base and is taken off each point, so 1000, 1015, 1035 turn
  // into 0, 15, 35.
  fx.t.makeTimesRelative();
  points = pointsOf(fx.t);
  EXPECT_EQ(fx.t.baseTime, 1000u);
  EXPECT_EQ(points[2].time, 35u);
  // Going to a coarser unit loses precision: 15 becomes 2 units of 10, which stands for 20.
  fx.t.setTimeUnit(10);
  EXPECT_EQ(pointsOf(fx.t)[1].time, 2u);  // 15 / 10 rounded
  EXPECT_EQ(pointsOf(fx.t)[2].time, 4u);  // 3.5 rounds up

  Point p = at(0, -3);
  p.right = 7;
  p.left = 5;
  Fixture units;
  units.t.coordinateUnit = 1;
  units.t.tolerance = 3;
  ASSERT_TRUE(units.t.appendControlPoint(p));
  // Coordinates round to nearest, but the tolerance rounds up: 1.5 new units stored as 1 would
  // promise a closer fit than the points have.
  units.t.setCoordinateUnit(2);
  EXPECT_EQ(units.t.points.front().x, -1);  // (-3 + 1) / 2
  EXPECT_EQ(units.t.points.front().right, 4);
  EXPECT_EQ(units.t.points.front().left, 3);
  EXPECT_EQ(units.t.tolerance, 2);  // rounded up
  EXPECT_EQ(units.t.coordinateUnit, 2);

  // A unit of 0 would divide by zero: both calls leave the trajectory as it is.
  const auto before = pointsOf(units.t);
  units.t.setCoordinateUnit(0);
  units.t.setTimeUnit(0);
  EXPECT_EQ(pointsOf(units.t), before);
  EXPECT_EQ(units.t.coordinateUnit, 2);
  EXPECT_EQ(units.t.timeUnit, 1u);
  EXPECT_EQ(units.t.tolerance, 2);
}

TEST(VCDTrajectoryOperations, CoordinateBitsCarryTheRoundingOn) {
  Fixture fx;
  for (int i = 0; i < 3; ++i) {
    Point p;
    p.motionX = 5;
    p.motionY = -5;
    ASSERT_TRUE(fx.t.appendControlPoint(p));
  }
  // Going from 4 to 2 fractional bits divides by 4. The sums 5, 10, 15 stand for 1.25, 2.5 and
  // 3.75 quarters and come out as 1, 2, 4. Rounding each 5 by itself would give 1 three times and
  // lose a whole quarter of the path.
  fx.t.setCoordinateBits(2);
  const auto points = pointsOf(fx.t);
  EXPECT_EQ(points[0].motionX, 1);
  EXPECT_EQ(points[1].motionX, 1);
  EXPECT_EQ(points[2].motionX, 2);  // 15 sixteenths come out as 4 quarters
  EXPECT_EQ(points[0].motionY + points[1].motionY + points[2].motionY, -4);
  EXPECT_EQ(fx.t.coordinateBits, 2);
  // Three more bits multiply by 8, so 2 becomes 16. What the coarser step rounded away is not
  // recovered.
  fx.t.setCoordinateBits(5);
  EXPECT_EQ(pointsOf(fx.t)[2].motionX, 16);
}

TEST(VCDTrajectoryOperations, AppendExtendAndCommonStep) {
  Fixture fx;
  C_VCDTrajectory other;
  other.setAllocator(&fx.pool);
  for (std::uint32_t time : {0u, 40u, 80u}) ASSERT_TRUE(fx.t.appendControlPoint(at(time, 1)));
  ASSERT_TRUE(other.appendControlPoint(at(121, 2)));
  other.tolerance = 4;
  ASSERT_TRUE(fx.t.append(other));
  EXPECT_EQ(fx.t.points.size(), 4u);
  EXPECT_EQ(fx.t.tolerance, 4);
  // The argument is the deviation allowed: 121 lies within 1 of 3 * 40, so 40 still counts as the
  // common step.
  EXPECT_EQ(fx.t.commonTimeStep(1), 40u);
  EXPECT_EQ(fx.t.commonTimeStep(0), 1u);  // 121 is no multiple of anything above 1 with 40 and 80
  other.objectId = 5;
  // The object ids now differ, and points of two objects must not be joined into one path.
  EXPECT_FALSE(fx.t.append(other));

  EXPECT_FALSE(fx.t.extendToTime(200));  // only while flag6 is set
  fx.t.flag6 = 1;
  ASSERT_TRUE(fx.t.extendToTime(200));
  // The path is held at its last position: the end point at 200 repeats the x of the point at 121.
  EXPECT_EQ(fx.t.points.back().time, 200u);
  EXPECT_EQ(fx.t.points.back().x, 2);
  EXPECT_EQ(fx.t.flag6, 1);
  C_VCDTrajectory empty;
  empty.setAllocator(&fx.pool);
  empty.flag6 = 1;
  // With no last point to repeat, an empty trajectory gets a point with default fields at the
  // requested time.
  ASSERT_TRUE(empty.extendToTime(7));
  EXPECT_EQ(empty.points.front(), at(7, 0));
  C_VCDTrajectory single;
  // A trajectory without points has no step to measure and reports 1, a value that can still be
  // divided by.
  EXPECT_EQ(single.commonTimeStep(0), 1u);
}

TEST(VCDTrajectoryOperations, ResetEmptiesBackToThePool) {
  Fixture fx;
  fx.t.objectId = 3;
  fx.t.coordinateBits = 2;
  fx.t.flag7 = 1;
  ASSERT_TRUE(fx.t.appendControlPoint(at(1, 1)));
  fx.t.reset();
  EXPECT_EQ(fx.t.objectId, 0xFFFFFFFFu);
  EXPECT_EQ(fx.t.coordinateBits, 4);
  EXPECT_EQ(fx.t.flag7, 0);
  EXPECT_EQ(fx.t.valid, 1);
  EXPECT_TRUE(fx.t.points.empty());
  // The trajectory is still alive here, so reset itself has to return the items rather than leave
  // that to destruction.
  EXPECT_EQ(fx.pool.getUsedCount(), 0u);
}

// Per-frame points of a moving object with some noise.
void fillFrames(C_VCDTrajectory& t, std::uint32_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  for (std::uint32_t i = 0; i < count; ++i) {
    Point p;
    p.time = i * 3600;
    p.x =
        static_cast<std::int16_t>(i * 3 + random() % 3 + (i > count / 2 ? (i - count / 2) * 5 : 0));
    p.y = static_cast<std::int16_t>(100 - i + random() % 2);
    p.left = static_cast<std::int16_t>(p.x - 10);
    p.top = static_cast<std::int16_t>(p.y - 20);
    p.right = static_cast<std::int16_t>(p.left + 20 + random() % 2);
    p.bottom = static_cast<std::int16_t>(p.top + 40);
    p.motionX = static_cast<std::int16_t>(48 + random() % 5);
    p.motionPresent = 1;
    p.objectFlags = i < count * 3 / 4 ? 1 : 3;
    ASSERT_TRUE(t.appendControlPoint(p));
  }
}

TEST(VCDTrajectoryOperations, SimplifyThenInterpolateStaysWithinTolerance) {
  for (float tolerance : {0.0f, 1.0f, 2.5f}) {
    Fixture fx;
    fillFrames(fx.t, 90, 4);
    // The frames are copied first because simplify replaces the list; they are the reference for
    // what interpolation restores.
    const auto frames = pointsOf(fx.t);
    ASSERT_TRUE(fx.t.simplify(tolerance));
    EXPECT_EQ(fx.t.tolerance, static_cast<std::uint16_t>(std::ceil(tolerance)));
    const std::uint32_t controlPoints = fx.t.points.size();
    // The bound of half the frames applies only from tolerance 1 on. At 0 the noise has to be
    // reproduced exactly, which may take many control points.
    if (tolerance >= 1.0f) {
      EXPECT_LT(controlPoints, 45u) << tolerance;
    }
    ASSERT_TRUE(fx.t.interpolate());
    const auto back = pointsOf(fx.t);
    // Simplification must record each dropped frame in a gap, or the counts would differ and the
    // comparison by index would be meaningless.
    ASSERT_EQ(back.size(), frames.size()) << tolerance;
    const int limit = static_cast<int>(std::ceil(tolerance));
    int motion = 0;
    int motionBack = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(back[i].time, frames[i].time) << i;
      EXPECT_EQ(back[i].objectFlags, frames[i].objectFlags) << i;
      for (auto field :
           {&Point::x, &Point::y, &Point::left, &Point::top, &Point::right, &Point::bottom}) {
        EXPECT_LE(std::abs(back[i].*field - frames[i].*field), limit)
            << "frame " << i << " tolerance " << tolerance;
      }
      // Motion is held to the tolerance as a running sum, since a single value may shift to a
      // neighbouring frame while the path stays close.
      motion += frames[i].motionX;
      motionBack += back[i].motionX;
      EXPECT_LE(std::abs(motionBack - motion), limit) << "running motion sum, frame " << i;
    }
  }
}

TEST(VCDTrajectoryOperations, SimplifyOfPathsAcrossZeroStaysWithinTolerance) {
  // Paths that cross 0 and motion pairs of both signs: below 0 interpolation rounds toward
  // zero, so the control points chosen there must be checked frame by frame.
  for (std::uint32_t seed = 0; seed < 60; ++seed) {
    std::mt19937 random(seed);
    Fixture fx;
    // The casts to int come before the subtractions; in unsigned arithmetic a negative base or
    // slope would wrap.
    const int base = static_cast<int>(random() % 200) - 100;
    const int slope = static_cast<int>(seed % 7) - 3;
    for (std::uint32_t i = 0; i < 120; ++i) {
      Point p;
      p.time = i * 3600;
      const int x = base + static_cast<int>(i) * slope + static_cast<int>(random() % 4);
      p.x = static_cast<std::int16_t>(x);
      p.y = static_cast<std::int16_t>(-x / 2 + static_cast<int>(random() % 3));
      p.left = static_cast<std::int16_t>(x - 10);
      p.top = static_cast<std::int16_t>(p.y - 20);
      p.right = static_cast<std::int16_t>(x + 10);
      p.bottom = static_cast<std::int16_t>(p.y + 20);
      p.motionX = static_cast<std::int16_t>(static_cast<int>(random() % 9) - 4);
      p.motionPresent = 1;
      ASSERT_TRUE(fx.t.appendControlPoint(p));
    }
    const auto frames = pointsOf(fx.t);
    // The tolerances are 0, 1 and 2, whole numbers, so the limit below needs no rounding up.
    const float tolerance = static_cast<float>(seed % 3);
    ASSERT_TRUE(fx.t.simplify(tolerance));
    ASSERT_TRUE(fx.t.interpolate());
    const auto back = pointsOf(fx.t);
    ASSERT_EQ(back.size(), frames.size());
    const int limit = static_cast<int>(tolerance);
    int motion = 0;
    int motionBack = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      for (auto field : {&Point::x, &Point::y, &Point::left, &Point::top, &Point::right, &Point::bottom})
        ASSERT_LE(std::abs(back[i].*field - frames[i].*field), limit) << "seed " << seed << " frame " << i;
      motion += frames[i].motionX;
      motionBack += back[i].motionX;
      ASSERT_LE(std::abs(motionBack - motion), limit) << "seed " << seed << " frame " << i;
    }
  }
}

TEST(VCDTrajectoryOperations, SimplifyKeepsControlPointsWithinTheirFields) {
  // Near the top of the 16-bit range the middle of the fitting lines (from 32761 to 32769)
  // lies beyond 32767; such an end value would wrap round when stored.
  Fixture fx;
  for (std::int16_t x : {32761, 32767, 32767}) {
    ASSERT_TRUE(fx.t.appendControlPoint(at(static_cast<std::uint32_t>(fx.t.points.size()), x)));
  }
  const auto frames = pointsOf(fx.t);
  ASSERT_TRUE(fx.t.simplify(2));
  // A stored 32768 would wrap to -32768, so this lower bound catches an end value that left the
  // 16-bit range.
  for (const Point& p : fx.t.points) EXPECT_GE(p.x, 32000);
  ASSERT_TRUE(fx.t.interpolate());
  const auto back = pointsOf(fx.t);
  ASSERT_EQ(back.size(), frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_LE(std::abs(back[i].x - frames[i].x), 2);
}

TEST(VCDTrajectoryOperations, SimplifyRefusesControlPointsWithGaps) {
  Fixture fx;
  ASSERT_TRUE(fx.t.appendControlPoint(at(0, 0)));
  ASSERT_TRUE(fx.t.appendControlPoint(at(2, 1, 1)));
  ASSERT_TRUE(fx.t.appendControlPoint(at(3, 2)));
  const auto before = pointsOf(fx.t);
  // The gap field is where simplify notes the frames it drops, so its input must have one point
  // per frame. The refusal comes before any change to the list.
  EXPECT_FALSE(fx.t.simplify(1));
  EXPECT_EQ(pointsOf(fx.t), before);
  Fixture faces;
  C_VCDFaceTrajectoryControlPoint p;
  for (int i = 0; i < 30; ++i) {
    p.time = static_cast<std::uint32_t>(i);
    p.x = static_cast<std::int16_t>(i * 2);
    p.score = static_cast<std::uint16_t>(500 + i);
    ASSERT_TRUE(faces.f.appendControlPoint(p));
  }
  ASSERT_TRUE(faces.f.simplify(0));
  // The line is exact, so even tolerance 0 drops the 28 points between the ends, and interpolation
  // brings them back.
  EXPECT_EQ(faces.f.points.size(), 2u);  // a straight line needs its two ends
  ASSERT_TRUE(faces.f.interpolate());
  EXPECT_EQ(faces.f.points.size(), 30u);
  EXPECT_EQ(faces.f.points.back().score, 529);
}

}  // namespace
