// The detector overlays' shared rules: the lowest free index per kind, the alarm look by usage,
// alarm and countdown in the GDI+ drawing and by windows of stream time in the scene graph, and
// the mask polygon with its fixed outline and its fills.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/controls/ColorScheme.h"
#include "common/graphics/GO_AreaDetector.h"
#include "common/graphics/GO_LineDetector.h"
#include "common/graphics/GO_SensitivePolygon.h"
#include "common/graphics/GO_TrajectoryDetector.h"
#include "common/graphics/SharedDrawingObjects.h"
#include "support/fake_scene_graph.h"
#include "support/overlay_host.h"
#include "support/overlay_owner.h"

namespace {

const PointF kSquare[4] = {{10, 10}, {40, 10}, {40, 40}, {10, 40}};
const PointF kSegment[2] = {{10, 20}, {30, 20}};

ARGB scheme(int slot) { return SharedDrawingObjects::schemeColour(slot); }

class DetectorBaseTest : public ::testing::Test {
 protected:
  DetectorBaseTest() : m_host(352, 288, 352, 288), m_owner(&m_host.canvas()) { m_host.bind(); }
  ~DetectorBaseTest() override { m_owner.unlinkAll(); }

  template <typename T, typename... Args>
  T* add(Args&&... args) {
    auto overlay = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = overlay.get();
    raw->setEditor(&m_owner);
    m_owner.link(raw);
    m_overlays.push_back(std::move(overlay));
    return raw;
  }
  GO_AreaDetector* field(std::int32_t index) { return add<GO_AreaDetector>(kSquare, 4, 0xFF7F007F, &m_owner, index); }

  overlaytest::OverlayHost m_host;
  overlaytest::RecordingOverlayOwner m_owner;
  std::vector<std::unique_ptr<GraphicObject>> m_overlays;
};

TEST_F(DetectorBaseTest, FreeIndexIsTheLowestOfTheSameKind) {
  field(0);
  field(1);
  field(3);
  EXPECT_EQ(add<GO_AreaDetector>(kSquare, 4, 0xFF7F007F, &m_owner)->index(), 2);
  // Only items of the same kind count: the first line takes index 0.
  EXPECT_EQ(add<GO_LineDetector>(kSegment, 2, 0xFF7F007F, &m_owner)->index(), 0);
  for (int i = 0; i < 32; ++i) field(i);
  EXPECT_EQ(add<GO_AreaDetector>(kSquare, 4, 0xFF7F007F, &m_owner)->index(), 32);
}

TEST_F(DetectorBaseTest, AlarmWindowAndCountdown) {
  GO_AreaDetector* f = field(0);
  f->setAlarm(true, 3, 1000);
  EXPECT_TRUE(f->isAlarmed());
  EXPECT_EQ(f->countdown(), 3);
  EXPECT_EQ(f->alarmStart(), 1000u);
  EXPECT_EQ(f->alarmEnd(), 1000u + 270000u);
  // Clearing the alarm leaves countdown and window running.
  f->setAlarm(false, 7, 5000);
  EXPECT_FALSE(f->isAlarmed());
  EXPECT_EQ(f->countdown(), 3);
  EXPECT_EQ(f->alarmEnd(), 1000u + 270000u);
  EXPECT_EQ(f->tick(), 2);
  EXPECT_EQ(f->tick(), 1);
  EXPECT_EQ(f->tick(), 0);
  EXPECT_EQ(f->tick(), 0);
}

TEST_F(DetectorBaseTest, SameUsageDoesNotInvalidate) {
  GO_AreaDetector* f = field(0);
  f->setUsage(1);
  m_host.pump();
  f->setUsage(1);
  EXPECT_FALSE(m_host.canvas().isDirty());
  f->setUsage(3);
  EXPECT_TRUE(m_host.canvas().isDirty());
}

TEST_F(DetectorBaseTest, GdiplusLookFollowsUsageAlarmAndCountdown) {
  GO_AreaDetector* f = field(0);
  GpGraphics* g = m_host.canvas().graphics();
  // Unused: inactive with the grey fill, even in alarm.
  f->setAlarm(true, 3, 0);
  f->draw(g);
  EXPECT_EQ(f->baseColour(), scheme(kPenGraphicInactive));
  EXPECT_EQ(f->areaColour(), kUnusedFill);
  f->setUsage(1);
  f->draw(g);
  EXPECT_EQ(f->baseColour(), scheme(kPenGraphicAlarm));
  EXPECT_EQ(f->areaColour(), 0u);
  // Off, but counting down: still the alarm look until the countdown ends.
  f->setAlarm(false, 0, 0);
  f->draw(g);
  EXPECT_EQ(f->baseColour(), scheme(kPenGraphicAlarm));
  while (f->tick() > 0) {
  }
  f->draw(g);
  EXPECT_EQ(f->baseColour(), scheme(kPenGraphicActive));
}

TEST_F(DetectorBaseTest, SceneGraphAlarmLookLiesInItsWindows) {
  GO_AreaDetector* f = field(0);
  GO_LineDetector* line = add<GO_LineDetector>(kSegment, 2, 0xFF7F007F, &m_owner, 0);
  GO_TrajectoryDetector* route = add<GO_TrajectoryDetector>(kSegment, 2, 0xFF7F007F, &m_owner, 0);
  for (GO_DetectorBase* d : std::initializer_list<GO_DetectorBase*>{f, line, route}) {
    d->setUsage(1);
    d->setAlarm(true, 3, 0);
  }
  m_host.canvas().setCurrentTime(900000);
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  f->build(nullptr, &builder, nullptr);
  ASSERT_EQ(builder.windows.size(), 2u);
  // The alarm look from the frame on for 3 s, then the normal look for an hour.
  EXPECT_EQ(builder.windows[0].from, 900000u);
  EXPECT_EQ(builder.windows[0].to, 900000u + 270000u);
  EXPECT_EQ(builder.windows[1].from, 900000u + 270000u);
  EXPECT_EQ(builder.windows[1].to, 900000u + 270000u + 324000000u);
  EXPECT_TRUE(f->builtAlarmLook());
  builder.windows.clear();
  route->build(nullptr, &builder, nullptr);
  ASSERT_EQ(builder.windows.size(), 2u);
  EXPECT_EQ(builder.windows[1].to - builder.windows[1].from, 450000u);
  // A line shows its normal look always and the alarm look over it.
  builder.windows.clear();
  line->build(nullptr, &builder, nullptr);
  ASSERT_EQ(builder.windows.size(), 1u);
  ASSERT_GE(builder.added.size(), 2u);
  EXPECT_EQ(builder.asFake(builder.added[builder.added.size() - 2])->what(), "endGroup");
  EXPECT_EQ(builder.asFake(builder.added.back())->what(), "timeWindow");
  EXPECT_EQ(builder.openGroups, 0);
  // The alarm gone: the normal look alone once the window has passed.
  f->setAlarm(false, 0, 0);
  m_host.canvas().setCurrentTime(900000 + 270000);
  builder.windows.clear();
  f->build(nullptr, &builder, nullptr);
  EXPECT_TRUE(builder.windows.empty());
  EXPECT_FALSE(f->builtAlarmLook());
}

TEST_F(DetectorBaseTest, TriggerLooksForTwoSecondsWithoutAnAlarm) {
  GO_AreaDetector* f = field(0);
  f->setUsage(1);
  f->setTriggered(90000);
  EXPECT_FALSE(f->isAlarmed());
  EXPECT_EQ(f->countdown(), 2);
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  m_host.canvas().setCurrentTime(90000 + 90000);
  f->build(nullptr, &builder, nullptr);
  ASSERT_EQ(builder.windows.size(), 2u);
  EXPECT_EQ(builder.windows[0].from, 90000u);
  EXPECT_EQ(builder.windows[0].to, 90000u + 180000u);
  // Two seconds on, the trigger's look is over.
  builder.windows.clear();
  m_host.canvas().setCurrentTime(90000 + 180000);
  f->build(nullptr, &builder, nullptr);
  EXPECT_TRUE(builder.windows.empty());
  EXPECT_EQ(builder.outstandingReferences(), 0);
}

TEST_F(DetectorBaseTest, MaskKeepsItsOutlineAndFillsBySensitivity) {
  auto* mask = add<GO_SensitivePolygon>(0xFF123456, &m_owner);
  EXPECT_EQ(mask->baseColour(), kMaskOutline);
  EXPECT_EQ(mask->kind(), overlaykind::Mask);
  EXPECT_EQ(mask->count(), 0);
  const std::uint32_t insensitive = mask->areaColour();
  EXPECT_EQ(insensitive, (scheme(kPenGraphicFillInsensitive) & 0xFFFFFFu) | 0x80000000u);
  mask->setSensitive(true);
  EXPECT_EQ(mask->areaColour(), (scheme(kForeGraphicMotion) & 0xFFFFFFu) | 0x3F000000u);
  EXPECT_EQ(mask->baseColour(), kMaskOutline);
  // A clone keeps flag and owner and takes a new index.
  std::unique_ptr<GraphicObject> copy = mask->clone();
  auto* cloned = dynamic_cast<GO_SensitivePolygon*>(copy.get());
  ASSERT_NE(cloned, nullptr);
  EXPECT_TRUE(cloned->isSensitive());
  EXPECT_EQ(cloned->editor(), &m_owner);
  EXPECT_EQ(cloned->index(), 1);
  EXPECT_EQ(m_owner.pageRefreshes, 0);
  copy.reset();
  EXPECT_EQ(m_owner.pageRefreshes, 1);
}

}  // namespace
