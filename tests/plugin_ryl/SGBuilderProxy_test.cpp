/*
 * Checks the proxy that lets drawing code use the newest scene-graph calls on a host whose builder
 * may know just an older interface level. Attaching asks the provider from the newest level down
 * and binds what the builder really supports. Calls above that level are then imitated with older
 * calls, or hand back the node they were given. The fake builder records its calls with their
 * points, and counts open groups, pushed styles and node references, which the tests read
 * afterwards. The host has to outlive the proxy, whose destruction returns the interface to the
 * provider.
 */
#include "plugin_ryl/SGBuilderProxy.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "support/fake_scene_graph.h"

namespace {

using fakesg::FakeBuilder;
using fakesg::FakeProvider;
using SG::PointF;

// Keeps the id the builder reports apart from the ids the provider offers, so that a test can make
// the two disagree.
struct Host {
  Host(std::uint32_t reportedId, std::vector<std::uint32_t> offered)
      : builder(reportedId), provider(&builder, std::move(offered)) {}
  // Declared before the provider, which holds a pointer to it, so it is built first and destroyed
  // last.
  FakeBuilder builder;
  FakeProvider provider;
};

// Calls every slot of levels 2 to 4 once.
void callNewerSlots(SGBuilderProxy& proxy) {
  // The arguments are ones the imitations can draw: a box with four corners, a line with a length,
  // an arrow level between 1 and 3, and 40 bytes that make two track records of 20.
  const std::array<PointF, 4> points{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
  const SG::Time start = 100;
  const std::array<SG::Time, 2> durations{10, 20};
  const std::array<SG::NodeRef, 2> styles{};
  std::array<std::uint8_t, 40> records{};
  // Even a level 1 builder has scale, so the decorating calls below get a real node to work on
  // when the proxy is attached.
  SG::NodeRef node = proxy.scale(2.0f, SG::NodeRef());
  proxy.placeRotated(45.0f, {1, 2}, node);
  proxy.triangleStrip(points.data(), points.data() + 4, SG::NodeRef());
  proxy.styleBlock(nullptr, nullptr, node);
  proxy.op34(1, 2, 3, 4, node);
  proxy.keyedVariants(nullptr, node, nullptr, nullptr, nullptr, 0, nullptr);
  proxy.timeSequence(&start, durations.data(), durations.data() + 2, styles.data(),
                     styles.data() + 2, node);
  proxy.op37(1);
  proxy.dashedOutline(0, points.data(), points.data() + 4, 1);
  proxy.directionLine(0, {0, 0}, {10, 0}, 1, 0);
  proxy.objectMarker(0, points.data(), points.data() + 4, 2, 1, 0, nullptr, nullptr, 0, 0);
  proxy.levelArrow(0, 0, 0, 0, 2);
  proxy.track(records.data(), records.data() + records.size(), true);
  proxy.op43(1, node);
}

// Offers are cut off one level at a time from the top, and the proxy has to land on the newest one
// left.
TEST(SGBuilderProxy, BindsTheNewestOfferedLevel) {
  struct Case {
    std::vector<std::uint32_t> offered;
    int level;
  };
  const std::vector<Case> cases = {
      {{SG::kBuilder1Id, SG::kBuilder2Id, SG::kBuilder3Id, SG::kBuilder4Id}, 4},
      {{SG::kBuilder1Id, SG::kBuilder2Id, SG::kBuilder3Id}, 3},
      {{SG::kBuilder1Id, SG::kBuilder2Id}, 2},
      {{SG::kBuilder1Id}, 1},
  };
  for (const Case& c : cases) {
    // The builder reports the id of the newest level it is offered as.
    Host host(c.offered.back(), c.offered);
    SGBuilderProxy proxy;
    ASSERT_TRUE(proxy.attach(&host.provider));
    EXPECT_EQ(proxy.level(), c.level);
    // The proxy's own id stays 0 whatever it has bound, so callers learn the level from level()
    // and not from here.
    EXPECT_EQ(proxy.interfaceId(), 0u);
  }
}

TEST(SGBuilderProxy, NoLevelOfferedLeavesItUnattached) {
  Host host(SG::kBuilder4Id, {});
  SGBuilderProxy proxy;
  EXPECT_FALSE(proxy.attach(&host.provider));
  EXPECT_FALSE(proxy.attach(nullptr));
  EXPECT_FALSE(proxy.isAttached());
  // Newest id first, each asked once. The attach to a null provider adds nothing to this list.
  EXPECT_EQ(host.provider.asked, (std::vector<std::uint32_t>{0x40001, 0x30001, 0x20001, 0x10005}));
  callNewerSlots(proxy);  // builds nothing and does not fail
  EXPECT_EQ(proxy.present(1, 1, SG::NodeRef()), 0u);
  // The builder exists but was not handed out, so no call may reach it.
  EXPECT_TRUE(host.builder.calls.empty());
}

// What the builder says about itself outweighs what the provider offers. Binding it as level 4
// would call slots that a level 3 object does not have.
TEST(SGBuilderProxy, ObjectReportingAnOlderIdIsBoundAtThatLevel) {
  // Offered for every id, but it says it is level 3.
  Host host(SG::kBuilder3Id, {SG::kBuilder4Id, SG::kBuilder3Id, SG::kBuilder2Id, SG::kBuilder1Id});
  SGBuilderProxy proxy;
  ASSERT_TRUE(proxy.attach(&host.provider));
  EXPECT_EQ(proxy.level(), 3);
}

TEST(SGBuilderProxy, LevelOneHostSeesNoSlotAboveThirty) {
  Host host(SG::kBuilder1Id, {SG::kBuilder1Id});
  {
    SGBuilderProxy proxy;
    ASSERT_TRUE(proxy.attach(&host.provider));
    callNewerSlots(proxy);
    // Slots 31 and up do not exist on a level 1 object. The next check shows that something was
    // still drawn, so the calls were imitated and not just dropped.
    EXPECT_LE(host.builder.highestSlot(), 30);
    EXPECT_FALSE(host.builder.calls.empty());
    EXPECT_EQ(host.builder.styleDepth, 0);
    EXPECT_EQ(host.builder.openGroups, 0);
  }
  // Counted after the proxy and the nodes from callNewerSlots are gone, since a reference still
  // held would be counted as outstanding.
  EXPECT_EQ(host.builder.outstandingReferences(), 0) << "every node made on the way is released";
  EXPECT_EQ(host.provider.released, std::vector<SG::Interface*>{&host.builder});
}

// Level 2 adds two slots, which are forwarded as they are; 33 to 43 must be dealt with inside the
// proxy.
TEST(SGBuilderProxy, LevelTwoHostGetsSlotsThirtyOneAndThirtyTwoOnly) {
  Host host(SG::kBuilder2Id, {SG::kBuilder2Id, SG::kBuilder1Id});
  SGBuilderProxy proxy;
  ASSERT_TRUE(proxy.attach(&host.provider));
  callNewerSlots(proxy);
  EXPECT_TRUE(host.builder.called(31));
  EXPECT_TRUE(host.builder.called(32));
  for (int slot = 33; slot <= 43; ++slot) EXPECT_FALSE(host.builder.called(slot)) << slot;
}

TEST(SGBuilderProxy, LevelFourHostGetsEverySlotForwarded) {
  Host host(SG::kBuilder4Id, {SG::kBuilder4Id});
  SGBuilderProxy proxy;
  ASSERT_TRUE(proxy.attach(&host.provider));
  callNewerSlots(proxy);
  for (int slot = 31; slot <= 43; ++slot) EXPECT_TRUE(host.builder.called(slot)) << slot;
  // Imitations such as the triangle strip open a group, so a count of 0 shows that the calls went
  // straight through.
  EXPECT_EQ(host.builder.count("beginGroup"), 0) << "nothing imitated";
}

TEST(SGBuilderProxy, DestructionReleasesExactlyOneInterface) {
  Host host(SG::kBuilder4Id, {SG::kBuilder4Id});
  {
    SGBuilderProxy proxy;
    ASSERT_TRUE(proxy.attach(&host.provider));
  }
  EXPECT_EQ(host.provider.released.size(), 1u);
  // Destroyed at the end of the test without having had a provider, which its destructor has to
  // cope with.
  SGBuilderProxy unattached;
  (void)unattached;
}

// Binds a level 1 host, so that the newer calls have to be imitated. The destructor checks after
// each test that every pushed style was popped and every group closed.
class ImitationTest : public ::testing::Test {
 protected:
  ImitationTest() : m_host(SG::kBuilder1Id, {SG::kBuilder1Id}) { m_proxy.attach(&m_host.provider); }
  ~ImitationTest() override {
    EXPECT_EQ(m_host.builder.styleDepth, 0);
    EXPECT_EQ(m_host.builder.openGroups, 0);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& call : m_host.builder.calls) out.push_back(call.name);
    return out;
  }
  // Declared before the proxy so that it is destroyed after it: the proxy still gives its
  // interface back to this provider.
  Host m_host;
  SGBuilderProxy m_proxy;
};

// Triangles without area are left out, but the group and its style pair are still sent, and the
// caller gets a node rather than null.
TEST_F(ImitationTest, TriangleStripOfCollinearPointsIsAnEmptyGroup) {
  const std::array<PointF, 4> line{{{0, 0}, {1, 1}, {2, 2}, {3, 3}}};
  const SG::NodeRef r = m_proxy.triangleStrip(line.data(), line.data() + 4, SG::NodeRef());
  EXPECT_FALSE(r.isNull());
  EXPECT_EQ(names(), (std::vector<std::string>{"beginGroup", "pushStyle", "popStyle", "endGroup"}));
}

// Point i starts the triangle i, i+1, i+2, so four points give two triangles.
TEST_F(ImitationTest, TriangleStripDrawsEachTriangleOfThePoints) {
  const std::array<PointF, 4> strip{{{0, 0}, {10, 0}, {0, 10}, {10, 10}}};
  m_proxy.triangleStrip(strip.data(), strip.data() + 4, SG::NodeRef());
  ASSERT_EQ(m_host.builder.count("fillPolygon"), 2);
  EXPECT_EQ(m_host.builder.count("addNode"), 2);
  // Index 4 follows beginGroup, pushStyle, and the first triangle's fillPolygon and addNode. This
  // triangle is made of the last three points.
  const auto& second = m_host.builder.calls[4];
  ASSERT_EQ(second.name, "fillPolygon");
  ASSERT_EQ(second.points.size(), 3u);
  EXPECT_EQ(second.points[0].X, 10);
  EXPECT_EQ(second.points[2].Y, 10);
  // Two points make no triangle; here the result is null, unlike the empty group for collinear
  // points.
  EXPECT_TRUE(m_proxy.triangleStrip(strip.data(), strip.data() + 2, SG::NodeRef()).isNull());
}

TEST_F(ImitationTest, DirectionLineOfZeroLengthBuildsNothing) {
  EXPECT_TRUE(m_proxy.directionLine(0, {5, 5}, {5, 5}, 1, 0).isNull());
  // This line does have a length, but with 3 in place of 1 nothing is built either.
  EXPECT_TRUE(m_proxy.directionLine(0, {0, 0}, {5, 5}, 3, 0).isNull());
  EXPECT_TRUE(m_host.builder.calls.empty());
}

// Of the two line calls one goes with the single dash pattern. The arrow sits at the middle of the
// line, and the last argument picks its side.
TEST_F(ImitationTest, DirectionLineDrawsTheLineTwiceAndAnArrowOnItsSide) {
  m_proxy.directionLine(0, {0, 0}, {10, 0}, 1, 1);
  EXPECT_EQ(m_host.builder.count("line"), 2);
  EXPECT_EQ(m_host.builder.count("dashPattern"), 1);
  EXPECT_EQ(m_host.builder.count("fillPolygon"), 1) << "the arrow's one triangle";
  // e = (3, 0), m = (5, 0), n = (0, 3) for side 1: P0 = (2, -3), P1 = (8, -3), P2 = (5, 3).
  for (const auto& call : m_host.builder.calls) {
    if (call.name != "polyline") continue;
    ASSERT_EQ(call.points.size(), 4u);
    // With the values above, P0 = m - e - n, P1 = m + e - n and P2 = m + n. The fourth point
    // repeats P0 and closes the outline.
    EXPECT_FLOAT_EQ(call.points[0].X, 2);
    EXPECT_FLOAT_EQ(call.points[0].Y, -3);
    EXPECT_FLOAT_EQ(call.points[1].X, 8);
    EXPECT_FLOAT_EQ(call.points[2].Y, 3);
    EXPECT_FLOAT_EQ(call.points[3].X, 2);
  }
}

// Levels 0 and 4 lie just outside the range and must return null before any call reaches the
// builder.
TEST_F(ImitationTest, LevelArrowExistsForLevelsOneToThree) {
  EXPECT_TRUE(m_proxy.levelArrow(0, 0, 0, 0, 0).isNull());
  EXPECT_TRUE(m_proxy.levelArrow(0, 0, 0, 0, 4).isNull());
  EXPECT_TRUE(m_host.builder.calls.empty());
  EXPECT_FALSE(m_proxy.levelArrow(0, 0, 0, 1, 3).isNull());
  // The filled polygon is the last call recorded, as no group has to be closed after it.
  const auto& polygon = m_host.builder.calls.back();
  ASSERT_EQ(polygon.name, "fillPolygon");
  ASSERT_EQ(polygon.points.size(), 8u);
  EXPECT_NEAR(polygon.points[1].X, 8.667f, 1e-3);
  EXPECT_NEAR(polygon.points[3].X, 10.667f, 1e-3);
  EXPECT_EQ(m_host.builder.count("beginGroup"), 0) << "not grouped";
}

// One polyline per corner makes the four brackets. Each arm runs a quarter of the way to the
// neighbouring corner, hence 10 along the side of 40 and 5 along the side of 20.
TEST_F(ImitationTest, ObjectMarkerOfKindThreeHasBracketsButNoLabel) {
  const std::array<PointF, 4> box{{{0, 0}, {40, 0}, {40, 20}, {0, 20}}};
  m_proxy.objectMarker(0, box.data(), box.data() + 4, 3, 3, 0, nullptr, nullptr, 0, 0);
  EXPECT_EQ(m_host.builder.count("polyline"), 4);
  EXPECT_EQ(m_host.builder.count("text"), 0);
  EXPECT_EQ(m_host.builder.count("pushStyle"), 1);
  const auto& first = m_host.builder.calls[4];  // beginGroup, lineColor, opacity, pushStyle, ...
  ASSERT_EQ(first.name, "polyline");
  EXPECT_EQ(first.points[0].X, 10);  // (3 * 0 + 40) / 4
  EXPECT_EQ(first.points[2].Y, 5);   // (3 * 0 + 20) / 4
}

// The counts add up over the loop: four kinds with one text and one translate each give 4.
TEST_F(ImitationTest, ObjectMarkerLabelsKindsOneTwoFourAndSix) {
  const std::array<PointF, 4> box{{{0, 0}, {40, 0}, {40, 20}, {0, 20}}};
  for (std::uint8_t kind : {1, 2, 4, 6}) {
    m_proxy.objectMarker(0, box.data(), box.data() + 4, 0, kind, 0, nullptr, nullptr, 0, 0);
  }
  EXPECT_EQ(m_host.builder.count("text"), 4);
  EXPECT_EQ(m_host.builder.count("translate"), 4);
  // A box of fewer than four corners draws no brackets rather than reading past it.
  m_proxy.objectMarker(0, box.data(), box.data() + 2, 0, 1, 0, nullptr, nullptr, 0, 0);
  // Still 4 after a fifth call of a labelled kind: with two corners the label is left out as well.
  EXPECT_EQ(m_host.builder.count("text"), 4);
}

TEST_F(ImitationTest, TrackTakesThePointsOfItsRecords) {
  // 67 bytes hold three whole records of 20; the remaining 7 must not become a fourth point.
  std::vector<std::uint8_t> records(3 * 20 + 7, 0);  // three records and a cut one
  for (int i = 0; i < 3; ++i) {
    const float point[2] = {static_cast<float>(i), static_cast<float>(10 * i)};
    // The point is two floats at offset 8 of its record, so the third one, (2, 20), starts at byte
    // 48.
    std::memcpy(records.data() + i * 20 + 8, point, sizeof point);
  }
  m_proxy.track(records.data(), records.data() + records.size(), false);
  ASSERT_EQ(m_host.builder.count("polyline"), 1);
  for (const auto& call : m_host.builder.calls) {
    if (call.name != "polyline") continue;
    ASSERT_EQ(call.points.size(), 3u);
    EXPECT_EQ(call.points[2].X, 2);
    EXPECT_EQ(call.points[2].Y, 20);
  }
  std::vector<std::uint8_t> many(2000 * 20, 0);
  m_proxy.track(many.data(), many.data() + many.size(), true);
  EXPECT_EQ(m_host.builder.calls.back().name, "endGroup");
  std::size_t longest = 0;
  for (const auto& call : m_host.builder.calls) longest = std::max(longest, call.points.size());
  // 2000 records were passed, yet no call carries more than 1024 points, which is the imitation's
  // limit for a polyline.
  EXPECT_EQ(longest, 1024u);
}

// The shorter range decides: with two styles the third duration is not used.
TEST_F(ImitationTest, TimeSequenceShowsTheContentOncePerDurationAndStyle) {
  const SG::Time start = 1000;
  const std::array<SG::Time, 3> durations{10, 20, 30};
  const std::array<SG::NodeRef, 2> styles{};
  m_proxy.timeSequence(&start, durations.data(), durations.data() + 3, styles.data(),
                       styles.data() + 2, SG::NodeRef());
  ASSERT_EQ(m_host.builder.windows.size(), 2u) << "as many as both ranges have";
  EXPECT_EQ(m_host.builder.windows[0].from, 1000u);
  EXPECT_EQ(m_host.builder.windows[0].to, 1010u);
  // Durations count from the common start and are not added up: 1000 + 20 = 1020, where a running
  // sum would give 1030.
  EXPECT_EQ(m_host.builder.windows[1].to, 1020u);
}

// Without the level these calls have nothing to add, so the very same node comes back and the
// drawing stays visible undecorated.
TEST_F(ImitationTest, DecorationsOfMissingLevelsReturnTheNode) {
  const SG::NodeRef node = m_proxy.scale(1.0f, SG::NodeRef());
  EXPECT_EQ(m_proxy.styleBlock(nullptr, nullptr, node).get(), node.get());
  EXPECT_EQ(m_proxy.keyedVariants(nullptr, node, nullptr, nullptr, nullptr, 0, nullptr).get(), node.get());
  EXPECT_EQ(m_proxy.op43(1, node).get(), node.get());
  // The one call is scale; the three decorations sent nothing to the builder.
  EXPECT_EQ(m_host.builder.calls.size(), 1u);
}

// The order matters: rotating after the move would also swing the offset (4, 5) around the origin
// and put the node elsewhere.
TEST_F(ImitationTest, PlaceRotatedRotatesAboutTheOriginThenMoves) {
  m_proxy.placeRotated(90.0f, {4, 5}, SG::NodeRef());
  ASSERT_EQ(names(), (std::vector<std::string>{"rotate", "translate"}));
  EXPECT_EQ(m_host.builder.calls[0].points[0].X, 0);
  EXPECT_EQ(m_host.builder.calls[1].points[0].Y, 5);
}

}  // namespace
