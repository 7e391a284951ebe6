// Trajectory decoding: Trajectory, Trajectory2 and FaceTrajectory bodies into pooled
// control-point lists, and the unzipper's expansion of a decoded Trajectory into one point per
// frame; and the inverse that recorders of trajectories use, 300 frames of a straight walk
// simplified into control points (segments of up to 256 frames, whose cost must grow with the
// frames and not with their square). Reports trajectories per second (items), control points
// per second and heap allocations per trajectory, which must stay 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "common/vcd/stream/VCDTrajectoryDecoder.h"
#include "common/vcd/stream/VCDTrajectoryWriter.h"

namespace {

using Body = std::vector<std::uint8_t>;
constexpr std::uint32_t kPoints = 40;  // control points per trajectory

// One allocator for each control-point type, since the two lists have separate pools. Trajectories
// keep using the allocator they are given, so each function here declares its Pools before them,
// and they are destroyed first.
struct Pools {
  Pools() {
    C_VCDTrajectory::PointList::createPool(trajectory, 4096);
    C_VCDFaceTrajectory::PointList::createPool(face, 4096);
  }
  C_VCDStaticListAllocator2 trajectory;
  C_VCDStaticListAllocator2 face;
};

// Tracked paths: small steps between control points, a gap now and then, changing motion.
template <typename Traj, typename Point>
void fill(Traj& t, std::mt19937& random) {
  // Gives a step from -spread to +spread: with spread 8, a draw of 3 becomes 3 - 8 = -5. The cast
  // comes before the subtraction because the draw is unsigned and would wrap instead of going
  // negative.
  const auto step = [&random](int spread) {
    return static_cast<int>(random() % (2 * spread + 1)) - spread;
  };
  Point p{};
  p.x = 300;
  p.y = 200;
  p.left = 280;
  p.top = 160;
  p.right = 320;
  p.bottom = 240;
  for (std::uint32_t i = 0; i < kPoints; ++i) {
    // The first point keeps the starting box with time and gap 0. Later ones change the same p, so
    // the path is a random walk and not a set of unrelated points.
    if (i != 0) {
      p.time += 3600 * (1 + random() % 4);
      p.gap = static_cast<std::uint8_t>(random() % 4);
      // Drawn once and shared by x, left and right, so that the box moves along with the point.
      const int dx = step(8);
      p.x = static_cast<std::int16_t>(p.x + dx);
      p.y = static_cast<std::int16_t>(p.y + step(5));
      p.left = static_cast<std::int16_t>(p.left + dx);
      p.right = static_cast<std::int16_t>(p.right + dx + step(1));
      p.top = static_cast<std::int16_t>(p.top + step(2));
      p.bottom = static_cast<std::int16_t>(p.bottom + step(2));
      // The branch not taken is discarded at compile time, so each point type needs only its own
      // fields: motion and extra here, score in the other.
      if constexpr (std::is_same_v<Point, C_VCDTrajectoryControlPoint>) {
        p.motionPresent = random() % 2;
        if (p.motionPresent) p.motionX = static_cast<std::int16_t>(p.motionX + step(10));
        p.extra += static_cast<std::uint32_t>(random() % 100);
      } else {
        p.score = static_cast<std::uint16_t>(p.score + step(30));
      }
    }
    t.appendControlPoint(p);
  }
}

// The values matter: the benchmark casts its argument 0, 1 or 2 to a Kind, and bodies() derives
// its seed from it.
enum class Kind { Trajectory, Trajectory2, Face };

// Builds 32 random trajectories of the given kind and encodes each into its own byte buffer, as
// input for the decoders. The seed is fixed per kind (3, 4 or 5), so every run decodes the same
// data.
std::vector<Body> bodies(Kind kind, Pools& pools) {
  std::mt19937 random(static_cast<unsigned>(kind) + 3);
  std::vector<Body> out;
  for (int n = 0; n < 32; ++n) {
    Body body(4096);
    C_VCDBitStreamWriter writer(body.data(), static_cast<std::uint32_t>(body.size()));
    bool ok = false;
    if (kind == Kind::Face) {
      C_VCDFaceTrajectory t;
      t.setAllocator(&pools.face);
      fill<C_VCDFaceTrajectory, C_VCDFaceTrajectoryControlPoint>(t, random);
      ok = encodeVCDFaceTrajectory(&writer, t);
    } else {
      C_VCDTrajectory t;
      t.setAllocator(&pools.trajectory);
      fill<C_VCDTrajectory, C_VCDTrajectoryControlPoint>(t, random);
      ok = kind == Kind::Trajectory ? encodeVCDTrajectory(&writer, t)
                                    : encodeVCDTrajectory2(&writer, t);
    }
    if (!ok) std::abort();
    // Trims the 4096-byte buffer to what was written, because the readers take their length from
    // the body's size.
    body.resize(writer.getLength());
    out.push_back(body);
  }
  return out;
}

// Call it after the timing loop, when the iteration count is final. One iteration handles one
// trajectory, so iterations serve as items.
void report(benchmark::State& state, std::uint64_t points, std::uint64_t allocations) {
  state.SetItemsProcessed(state.iterations());
  state.counters["points/s"] =
      benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
  state.counters["allocs/item"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// Decodes the 32 prepared bodies in rotation into one reused trajectory object, so that list
// storage comes from the pool from one iteration to the next.
void BM_DecodeTrajectory(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  Pools pools;
  const std::vector<Body> input = bodies(kind, pools);
  C_VCDTrajectory trajectory;
  trajectory.setAllocator(&pools.trajectory);
  C_VCDFaceTrajectory face;
  face.setAllocator(&pools.face);
  std::size_t next = 0;
  std::uint64_t points = 0;
  // Taken after the bodies are encoded, whose vectors do allocate.
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    const Body& body = input[next++ % input.size()];
    const C_VCDBitStreamReader reader(body.data(), static_cast<std::uint32_t>(body.size()));
    bool ok = false;
    switch (kind) {
      case Kind::Trajectory:
        ok = decodeVCDTrajectory(reader, trajectory, true);
        break;
      case Kind::Trajectory2:
        ok = decodeVCDTrajectory2(reader, trajectory);
        break;
      case Kind::Face:
        ok = decodeVCDFaceTrajectory(reader, face);
        break;
    }
    benchmark::DoNotOptimize(ok);
    points += kind == Kind::Face ? face.points.size() : trajectory.points.size();
  }
  report(state, points, ryl_bench::heapAllocations() - before);
}
BENCHMARK(BM_DecodeTrajectory)->Arg(0)->Arg(1)->Arg(2)->ArgName("Traj/Traj2/Face");

// The unzipper's path: decode, absolute times, one point per frame, motion at 4 fractional bits.
void BM_DecodeAndExpandTrajectory(benchmark::State& state) {
  Pools pools;
  const std::vector<Body> input = bodies(Kind::Trajectory, pools);
  C_VCDTrajectory trajectory;
  trajectory.setAllocator(&pools.trajectory);
  std::size_t next = 0;
  std::uint64_t points = 0;
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    const Body& body = input[next++ % input.size()];
    bool ok = decodeVCDTrajectory(
        C_VCDBitStreamReader(body.data(), static_cast<std::uint32_t>(body.size())), trajectory,
        true);
    // Times must be absolute before interpolate() fills in the frames between control points. A
    // failed decode skips interpolate() through the short circuit below.
    trajectory.makeTimesAbsolute();
    ok = ok && trajectory.interpolate();
    trajectory.setCoordinateBits(4);
    benchmark::DoNotOptimize(ok);
    // Counted after the expansion, so points/s here means points per frame produced, not the 40
    // control points decoded.
    points += trajectory.points.size();
  }
  report(state, points, ryl_bench::heapAllocations() - before);
}
BENCHMARK(BM_DecodeAndExpandTrajectory);

// Rebuilds the 300-frame walk in every iteration, because simplify() changes the list it works on;
// the reset and the appends are therefore part of the measured time.
void BM_SimplifyStraightWalk(benchmark::State& state) {
  Pools pools;
  C_VCDTrajectory trajectory;
  trajectory.setAllocator(&pools.trajectory);
  std::uint64_t points = 0;
  const std::uint64_t before = ryl_bench::heapAllocations();
  for (auto _ : state) {
    trajectory.reset();
    for (std::uint32_t f = 0; f < 300; ++f) {
      C_VCDTrajectoryControlPoint p{};
      p.time = f;
      // Whole-number division makes the walk a staircase: x runs from 20 to 169 and y from 200 to
      // 101, at most 1/2 and 2/3 of a unit off a straight line.
      p.x = static_cast<std::int16_t>(20 + f / 2);
      p.y = static_cast<std::int16_t>(200 - f / 3);
      p.left = static_cast<std::int16_t>(p.x - 8);
      p.right = static_cast<std::int16_t>(p.x + 8);
      p.top = static_cast<std::int16_t>(p.y - 20);
      p.bottom = static_cast<std::int16_t>(p.y + 20);
      p.motionPresent = f == 0;
      trajectory.appendControlPoint(p);
    }
    benchmark::DoNotOptimize(trajectory.simplify(1.0f));
    // Counts the frames put in, not the control points left after simplifying.
    points += 300;
  }
  report(state, points, ryl_bench::heapAllocations() - before);
}
BENCHMARK(BM_SimplifyStraightWalk);

}  // namespace
