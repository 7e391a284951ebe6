/*
 * Checks the field geometry twice over: first the static point and box tests against an
 * independent oracle, then the detector's results and events as a world state produces them.
 * Random fields on even coordinates feed both the tested functions and the oracle, which works in
 * exact 64-bit integers so that rounding cannot blur a comparison. Fields handed straight to the
 * static tests must first get the winding that configure would give them; the others travel as
 * encoded payloads. The random engines have fixed seeds, so a failing round can be repeated.
 * Counters at the end of the random tests guard against a run that checked almost nothing.
 */
#include "common/rule_engine/world_state/VCDRegionDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/world_state_stream.h"

namespace {

using namespace wstest;

// A field of pixel points, as configure leaves it.
ImageArea pixelField(std::initializer_list<std::pair<int, int>> points, std::uint8_t objectSet = 0) {
  ImageArea a;
  a.objectSet = objectSet;
  for (const auto& p : points) {
    // The count serves as the write index, so it may grow only after both coordinates are stored.
    // Coordinates are narrowed to 16 bits and must therefore lie between 0 and 65535.
    a.x[a.pointCount] = static_cast<std::uint16_t>(p.first);
    a.y[a.pointCount] = static_cast<std::uint16_t>(p.second);
    ++a.pointCount;
  }
  return a;
}

// ------------------------------------------------------------------ an independent oracle

struct Pt {
  std::int64_t x, y;
};

// Twice the signed area of the triangle a, b, c; the sign tells the side of the line a-b on which
// c lies, and 0 means collinear. For (0,0), (10,0), (0,10) it is 10 * 10 - 0 * 0 = 100.
std::int64_t orient(Pt a, Pt b, Pt c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Collinearity alone would also accept points on the extension of the segment, so the coordinate
// ranges are checked too. Both end points count as on the segment.
bool onSegment(Pt a, Pt b, Pt q) {
  return orient(a, b, q) == 0 && std::min(a.x, b.x) <= q.x && q.x <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= q.y && q.y <= std::max(a.y, b.y);
}

std::vector<Pt> pointsOf(const ImageArea& f) {
  std::vector<Pt> v;
  for (std::uint32_t i = 0; i < f.pointCount; ++i) v.push_back(Pt{f.x[i], f.y[i]});
  return v;
}

// The modulo joins the last point to the first, which closes the outline. An empty polygon has no
// boundary.
bool onBoundary(const std::vector<Pt>& poly, Pt q) {
  for (std::size_t i = 0; i < poly.size(); ++i)
    if (onSegment(poly[i], poly[(i + 1) % poly.size()], q)) return true;
  return false;
}

// Even-odd rule by a ray to the right, with exact rational crossings (q off the boundary).
bool oracleInside(const std::vector<Pt>& poly, Pt q) {
  bool inside = false;
  // j trails i by one and starts at the last point, so the closing edge is tested first. For an
  // empty polygon the start value wraps round, but the loop body is not entered.
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Pt a = poly[j], b = poly[i];
    // A vertex at exactly q.y counts as not above the ray, so a vertex shared by two edges is not
    // counted twice where the outline passes through. Horizontal edges are skipped here as well,
    // which keeps den below from being 0.
    if ((a.y > q.y) == (b.y > q.y)) continue;
    // x of the crossing = a.x + (q.y - a.y) (b.x - a.x) / (b.y - a.y) > q.x ?
    const std::int64_t num = (q.y - a.y) * (b.x - a.x);
    const std::int64_t den = b.y - a.y;
    // Multiplying by den avoids a division, but a negative den turns the comparison round. For the
    // edge (0,0) to (10,20) and q = (3,10), num is 100 and den 20: 100 > 60, so the crossing lies
    // to the right.
    const bool right = den > 0 ? a.x * den + num > q.x * den : a.x * den + num < q.x * den;
    if (right) inside = !inside;
  }
  return inside;
}

// True for a proper crossing only: the ends of each segment must lie strictly on opposite sides of
// the other. Touching or collinear segments give an orientation of 0 and thus false, so callers
// that care about contact must test for it with onSegment.
bool segmentsCross(Pt a, Pt b, Pt c, Pt d) {
  const std::int64_t o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  return ((o1 > 0) != (o2 > 0)) && ((o3 > 0) != (o4 > 0)) && o1 != 0 && o2 != 0 && o3 != 0 && o4 != 0;
}

// No two edges that do not share a point touch (the box tests hold for simple fields).
bool isSimple(const std::vector<Pt>& poly) {
  const std::size_t n = poly.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      // Neighbouring edges share a vertex and would be reported as touching; the first and the
      // last edge are neighbours too. A triangle has no other pairs and so passes.
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      const Pt a = poly[i], b = poly[(i + 1) % n], c = poly[j], d = poly[(j + 1) % n];
      if (segmentsCross(a, b, c, d) || onSegment(a, b, c) || onSegment(a, b, d) ||
          onSegment(c, d, a) || onSegment(c, d, b))
        return false;
    }
  return true;
}

// A random star-shaped polygon of even coordinates (so that odd test points never hit a vertex).
ImageArea randomField(std::mt19937& rng, int points) {
  std::uniform_real_distribution<double> angle(0, 6.283185307179586);
  std::uniform_int_distribution<int> radius(8, 60);
  std::vector<double> a(points);
  for (double& v : a) v = angle(rng);
  // Sorted angles take the outline round the centre (100, 100) in one turn; in random order the
  // edges would cross each other.
  std::sort(a.begin(), a.end());
  ImageArea f;
  for (double v : a) {
    // With radii from 8 to 60 the coordinates stay between 40 and 160, which fits the 200 pixel
    // images and the test points used below.
    const int r = radius(rng);
    // Halving, truncating and doubling gives an even number: 107.7 becomes 53.85, then 53, then
    // 106. Two close angles can end in the same point; with four or more points isSimple rejects
    // such a field.
    const int x = 2 * static_cast<int>((100 + r * std::cos(v)) / 2);
    const int y = 2 * static_cast<int>((100 + r * std::sin(v)) / 2);
    f.x[f.pointCount] = static_cast<std::uint16_t>(x);
    f.y[f.pointCount] = static_cast<std::uint16_t>(y);
    ++f.pointCount;
  }
  return f;
}

// The orientation that configure gives every field.
void orientLikeConfigure(ImageArea& f) {
  // Sums to twice the signed area. The square (10,10), (50,10), (50,50), (10,50) gives -400 - 400
  // + 2000 + 2000 = 3200, which is positive and leaves its order alone.
  std::int64_t s = 0;
  for (std::uint32_t i = 0; i < f.pointCount; ++i) {
    const std::uint32_t p = i == 0 ? f.pointCount - 1 : i - 1;
    // Widening comes before the multiplication because the product of two 16-bit coordinates can
    // exceed a 32-bit int.
    s += std::int64_t{f.x[p]} * f.y[i] - std::int64_t{f.y[p]} * f.x[i];
  }
  // Both arrays must be reversed together, or the x and y values would no longer belong to the
  // same points. An area of 0 keeps its order.
  if (s < 0) {
    std::reverse(f.x, f.x + f.pointCount);
    std::reverse(f.y, f.y + f.pointCount);
  }
}

// Fields have 3 to 16 points. Points on the outline are left out because the oracle is not defined
// there; the edge rule has a test of its own further down.
TEST(VCDRegionDetector, PointTestAgreesWithAnEvenOddOracle) {
  std::mt19937 rng(11);
  // Reaches 10 pixels beyond the range of the fields on both sides, so that points clearly outside
  // occur too.
  std::uniform_int_distribution<int> coordinate(30, 170);
  int checked = 0;
  for (int round = 0; round < 300; ++round) {
    ImageArea f = randomField(rng, 3 + round % 14);
    orientLikeConfigure(f);
    const std::vector<Pt> poly = pointsOf(f);
    for (int k = 0; k < 40; ++k) {
      const Pt q{coordinate(rng), coordinate(rng)};
      if (onBoundary(poly, q)) continue;
      ++checked;
      ASSERT_EQ(C_VCDRegionDetector::isPointInside(static_cast<std::int32_t>(q.x), static_cast<std::int32_t>(q.y), f) == kFieldInside,
                oracleInside(poly, q))
          << "round " << round << " point " << q.x << "," << q.y;
    }
  }
  // Of the 300 * 40 = 12000 points drawn, more than 10000 must have been off the outline and
  // compared.
  EXPECT_GT(checked, 10000);
}

// The detector answers at once for a point outside its field's bounds; that answer and every
// other one are those of the point test, at the bounds themselves too.
TEST(VCDRegionDetector, EvaluatedObjectsGetThePointTestsAnswer) {
  // The events are discarded, since this test reads the result from the object's state.
  struct NoSink : C_EventSink {
    void ProcessEvent(C_Event*) override {}
  } sink;
  std::mt19937 rng(5);
  int outside = 0, inside = 0;
  for (int round = 0; round < 200; ++round) {
    const ImageArea pixels = randomField(rng, 3 + round % 14);
    ImageArea normalisedField = pixels;
    // Every third field tests the foot point, the others the barycentre. The entries below put
    // both at the same position, so either kind must give the same answer.
    normalisedField.objectSet = round % 3 == 0 ? kFieldFootPoint : 0;
    for (std::uint32_t i = 0; i < pixels.pointCount; ++i) {
      normalisedField.x[i] = normalised(pixels.x[i], 200);
      normalisedField.y[i] = normalised(pixels.y[i], 200);
    }
    std::uint8_t payload[128] = {};
    C_VCDBitStreamWriter w(payload, sizeof payload);
    ASSERT_TRUE(encodeZamImageArea(w, normalisedField));
    C_VCDRegionDetector d(200, 200);
    ASSERT_TRUE(d.configure(payload, w.getLength()));
    const ImageArea& f = d.field();
    // The bounds come from the field as the detector holds it after conversion, not from the pixel
    // values that went in.
    const auto [left, right] = std::minmax_element(f.x, f.x + f.pointCount);
    const auto [top, bottom] = std::minmax_element(f.y, f.y + f.pointCount);
    // One pixel before, on and after both bounds, where a comparison that is off by one would
    // show.
    std::vector<int> xs = {*left - 1, *left, *left + 1, *right - 1, *right, *right + 1};
    std::vector<int> ys = {*top - 1, *top, *top + 1, *bottom - 1, *bottom, *bottom + 1};
    for (int k = 0; k < 6; ++k) xs.push_back(static_cast<int>(rng() % 200)), ys.push_back(static_cast<int>(rng() % 200));
    for (int x : xs)
      for (int y : ys) {
        C_VCDObjectState r{};
        C_VCDTrajectoryEntry e{};
        e.baryX = e.footX = static_cast<std::int16_t>(x);
        e.baryY = e.footY = static_cast<std::int16_t>(y);
        pushTrajectoryEntry(r, e);
        // A fresh state for each position keeps the result of the position before from influencing
        // this one.
        std::uint8_t state[C_VCDRegionDetector::kStateSize] = {};
        d.initObjectState(state);
        d.evaluateObject(r, state, sink);
        const std::int8_t expected = C_VCDRegionDetector::isPointInside(x, y, f);
        ASSERT_EQ(C_VCDRegionDetector::reportedResult(state), expected) << "round " << round << " at " << x << "," << y;
        (expected == kFieldInside ? inside : outside) += 1;
      }
  }
  // 12 by 12 positions in 200 rounds make 28800 checks; both answers must be well represented
  // among them.
  EXPECT_GT(inside, 500);
  EXPECT_GT(outside, 10000);
}

TEST(VCDRegionDetector, BoxTestsAgreeWithABruteForceOracle) {
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> corner(20, 180);
  std::uniform_int_distribution<int> extent(0, 40);
  int checked = 0, intersecting = 0, covered = 0;
  for (int round = 0; round < 400; ++round) {
    ImageArea f = randomField(rng, 3 + round % 14);
    orientLikeConfigure(f);
    const std::vector<Pt> poly = pointsOf(f);
    // Fields whose outline touches itself are skipped, as the expectations below hold for simple
    // outlines.
    if (!isSimple(poly)) continue;
    for (int k = 0; k < 30; ++k) {
      // Corners are odd (20 becomes 21, 57 stays 57) and the extents even, so all four sides lie
      // on odd coordinates and cannot meet a vertex of the field. An extent of 0 is possible and
      // gives a box without width or height.
      const std::int64_t l = 2 * (corner(rng) / 2) + 1, t = 2 * (corner(rng) / 2) + 1;
      const std::int64_t r = l + 2 * (extent(rng) / 2), b = t + 2 * (extent(rng) / 2);
      const Pt c[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
      bool degenerate = false;
      // Whether a corner on the outline is inside depends on the edge rule, which the oracle does
      // not model.
      for (const Pt& q : c) degenerate = degenerate || onBoundary(poly, q);
      if (degenerate) continue;
      bool cornerInside = false, allInside = true, edgeCrosses = false, vertexInside = false;
      for (const Pt& q : c) {
        const bool in = oracleInside(poly, q);
        cornerInside = cornerInside || in;
        allInside = allInside && in;
      }
      for (std::size_t i = 0; i < poly.size(); ++i) {
        const Pt a = poly[i], d = poly[(i + 1) % poly.size()];
        // Strict comparisons lose nothing here, because even vertices cannot lie on odd box sides.
        vertexInside = vertexInside || (a.x > l && a.x < r && a.y > t && a.y < b);
        for (int e = 0; e < 4; ++e) edgeCrosses = edgeCrosses || segmentsCross(a, d, c[e], c[(e + 1) % 4]);
      }
      // Each condition catches a case the others miss: a box within the field, a field within the
      // box, and a narrow field that passes through the box with no corner or vertex inside.
      const bool expectIntersect = cornerInside || vertexInside || edgeCrosses;
      // Four inside corners are not enough, because a notch of a concave field can reach into the
      // box between them.
      const bool expectCovered = allInside && !edgeCrosses && !vertexInside;
      ++checked;
      intersecting += expectIntersect;
      covered += expectCovered;
      const auto L = static_cast<std::int32_t>(l), T = static_cast<std::int32_t>(t);
      const auto R = static_cast<std::int32_t>(r), B = static_cast<std::int32_t>(b);
      std::string polyText;
      for (const Pt& v : poly) polyText += " (" + std::to_string(v.x) + "," + std::to_string(v.y) + ")";
      ASSERT_EQ(C_VCDRegionDetector::isBoxIntersecting(L, T, R, B, f) == kFieldInside, expectIntersect)
          << "round " << round << " box " << l << "," << t << "," << r << "," << b << polyText;
      ASSERT_EQ(C_VCDRegionDetector::isBoxCovered(L, T, R, B, f) == kFieldInside, expectCovered)
          << "covered round " << round << " box " << l << "," << t << "," << r << "," << b << polyText;
    }
  }
  EXPECT_GT(checked, 5000);
  EXPECT_GT(intersecting, 500);
  EXPECT_GT(covered, 100);
}

// On a square from 10 to 50, y = 10 is inside and y = 50 outside. A point on the edge between two
// stacked fields thus belongs to the lower one alone. A field without points contains nothing.
TEST(VCDRegionDetector, EdgesWithTheSmallerYCountAsInsideTheLargerAsOutside) {
  const ImageArea square = pixelField({{10, 10}, {50, 10}, {50, 50}, {10, 50}});
  EXPECT_EQ(C_VCDRegionDetector::isPointInside(30, 10, square), kFieldInside);
  EXPECT_EQ(C_VCDRegionDetector::isPointInside(30, 50, square), kFieldOutside);
  EXPECT_EQ(C_VCDRegionDetector::isPointInside(30, 30, square), kFieldInside);
  EXPECT_EQ(C_VCDRegionDetector::isPointInside(5, 30, square), kFieldOutside);
  EXPECT_EQ(C_VCDRegionDetector::isPointInside(5, 30, pixelField({})), kFieldOutside);
  EXPECT_EQ(C_VCDRegionDetector::isBoxIntersecting(0, 0, 5, 5, pixelField({})), kFieldOutside);
}

TEST(VCDRegionDetector, ConfigureConvertsToPixelsAndOrdersEitherWindingTheSame) {
  for (bool reversed : {false, true}) {
    C_VCDRegionDetector d(176, 144);
    ImageArea a = field(3, {{20, 20}, {100, 20}, {100, 100}, {20, 100}});
    if (reversed) {
      std::reverse(a.x, a.x + a.pointCount);
      std::reverse(a.y, a.y + a.pointCount);
    }
    std::uint8_t payload[128] = {};
    C_VCDBitStreamWriter w(payload, sizeof payload);
    ASSERT_TRUE(encodeZamImageArea(w, a));
    ASSERT_TRUE(d.configure(payload, w.getLength()));
    EXPECT_EQ(d.id(), 3);
    // Holds for either order of the points: the reversed list begins with (20,100), which has the
    // same x as (20,20).
    EXPECT_EQ(d.field().x[0], 20);
    EXPECT_EQ(C_VCDRegionDetector::isPointInside(60, 20, d.field()), kFieldInside) << reversed;
    EXPECT_EQ(C_VCDRegionDetector::isPointInside(60, 100, d.field()), kFieldOutside) << reversed;
    EXPECT_EQ(C_VCDRegionDetector::isBoxCovered(30, 30, 90, 90, d.field()), kFieldInside) << reversed;
  }
  C_VCDRegionDetector d(176, 144);
  // A payload cut short and a missing one must both be refused by the return value.
  const std::uint8_t shortPayload[3] = {0, 1, 0};
  EXPECT_FALSE(d.configure(shortPayload, sizeof shortPayload));
  EXPECT_FALSE(d.configure(nullptr, 0));
}

// ------------------------------------------------------------------ through the world state

class RegionEvents : public ::testing::Test {
 protected:
  // A failing ASSERT_TRUE leaves this helper but not the calling test, which then goes on without
  // the field.
  void configureField(std::uint8_t objectSet, std::uint32_t debounce) {
    ConfigBlock block;
    block.add(zamtag::ImageArea, encodeZamImageArea,
              field(4, {{40, 40}, {120, 40}, {120, 120}, {40, 120}}, objectSet, debounce));
    ASSERT_TRUE(block.applyTo(w));
  }
  // The fixed id 5 makes successive calls move one and the same object. Times must be passed in
  // rising order.
  void step(std::uint32_t time, std::int32_t x, std::int32_t y, std::uint8_t classIndex = 0) {
    ObjectSpec o;
    o.id = 5;
    o.at(x, y);
    o.classIndex = classIndex;
    Frame(time).object(o).feedTo(w);
  }
  TestWorldState w;
};

TEST_F(RegionEvents, EnteringAndLeavingRaiseEventsWithTheTimeAndBoxOfTheChange) {
  configureField(0, 0);
  // Starts outside to give the detector a result to compare with; a first evaluation raises no
  // event.
  step(1000, 10, 10);
  step(2000, 80, 80);
  const C_EventZAM* entered = w.log().find(0x100004);
  ASSERT_NE(entered, nullptr);
  EXPECT_EQ(entered->beginTime, 2000u);
  // The box belongs to the moment of entry: around x = 80 its left side is at 75.
  EXPECT_EQ(entered->left, 75u);
  EXPECT_TRUE(w.isObjectInArea(4, w.findObject(5)));
  EXPECT_EQ(w.getAreaParameter(4), 1u);
  step(3000, 10, 80);
  EXPECT_EQ(w.log().count(0x110004), 1u);
  EXPECT_FALSE(w.isObjectInArea(4, w.findObject(5)));
  EXPECT_EQ(w.getAreaParameter(4), 0u);
}

TEST_F(RegionEvents, TheFirstEvaluationNeverRaisesAnEvent) {
  configureField(0, 0);
  // The object appears inside the field, so the state says inside although no entry was seen.
  step(1000, 80, 80);
  EXPECT_EQ(w.log().count(0x100004), 0u);
  EXPECT_TRUE(w.isObjectInArea(4, w.findObject(5)));
}

TEST_F(RegionEvents, AVisitShorterThanTheDebounceTimeRaisesNothing) {
  // The debounce time is 270000, while the visit below lasts from 90000 to 200000, that is 110000.
  configureField(0, 3 * 90000);
  step(1000, 10, 10);
  step(90000, 80, 80);
  step(180000, 80, 80);
  step(200000, 10, 10);
  // Lets 400000 pass after the object has left, so that a late report of the short visit would
  // show.
  step(600000, 10, 10);
  EXPECT_EQ(w.log().count(0x100004), 0u);
  EXPECT_EQ(w.log().count(0x110004), 0u);
  EXPECT_FALSE(w.isObjectInArea(4, w.findObject(5)));
  // Staying long enough reports the entry with the time at which it happened.
  step(700000, 80, 80);
  // Exactly the debounce time after the entry, which shows that the limit itself suffices. The
  // event still carries 700000, not 970000.
  step(700000 + 3 * 90000, 80, 80);
  ASSERT_EQ(w.log().count(0x100004), 1u);
  EXPECT_EQ(w.log().find(0x100004)->beginTime, 700000u);
}

TEST_F(RegionEvents, GroupsOfPersonsRaiseFieldEventsLikeOtherObjects) {
  configureField(0, 0);
  step(1000, 10, 10, 4);  // class index 4: class bit 8
  EXPECT_EQ(w.findObject(5)->classBit, 8u);
  step(2000, 80, 80, 4);
  EXPECT_EQ(w.log().count(0x100004), 1u);
}

TEST_F(RegionEvents, FacesAreFollowedButRaiseNoFieldEvents) {
  configureField(0, 0);
  Frame(1000).tag(VCD_FaceObjectPropertiesTag, faceRecord(6, 0, 100, 100, 0, 0, 10, 10)).feedTo(w);
  // The box moves from the corner of the image into the field, a change that would raise an entry
  // event for an ordinary object.
  Frame(2000).tag(VCD_FaceObjectPropertiesTag, faceRecord(6, 0, 100, 100, 70, 70, 90, 90)).feedTo(w);
  EXPECT_EQ(w.log().count(0x100004), 0u);
  EXPECT_TRUE(w.isFaceInArea(4, w.getFace(6)));
  EXPECT_FALSE(w.isObjectInArea(4, w.getFace(6)));
}

TEST_F(RegionEvents, BoxAndFootPointFieldsTestThoseParts) {
  // Box partly inside: intersection yes, covering no; the barycentre stays outside.
  const struct {
    std::uint8_t objectSet;
    bool inside;
  } cases[] = {{0, false}, {kFieldBoundingBox, true}, {kFieldBoundingBox | kFieldCovering, false},
               {kFieldFootPoint, true}};
  for (const auto& c : cases) {
    // A new world for each case, so that neither field 4 nor the state of object 5 carries over.
    TestWorldState world;
    ConfigBlock block;
    block.add(zamtag::ImageArea, encodeZamImageArea,
              field(4, {{40, 40}, {120, 40}, {120, 120}, {40, 120}}, c.objectSet, 0));
    ASSERT_TRUE(block.applyTo(world));
    ObjectSpec o;
    o.id = 5;
    o.box(60, 20, 80, 50);  // barycentre (70, 35) above the field, foot (70, 50) inside
    Frame(1000).object(o).feedTo(world);
    // Without the cast the 8-bit value would be printed as a character.
    EXPECT_EQ(world.isObjectInArea(4, world.findObject(5)), c.inside) << int{c.objectSet};
  }
}

}  // namespace
