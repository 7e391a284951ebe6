// Records beyond what the stream allows, drawn in both back ends: chains longer than a shape
// holds, tracking maps of 200 x 200 cells, box lists of more than 16 boxes, crowd records of 255
// levels, classes the display does not know, polygons of 100 points. The display draws what fits
// and never reads past its records (the sanitizer builds check the bounds).
#include <gtest/gtest.h>

#include <memory>

#include "support/display_records.h"
#include "support/fake_scene_graph.h"

namespace {

using displaytest::DisplayHost;

constexpr std::uint32_t kEverything = 0x7F;

void oversize(DisplayHost& host) {
  host.display.setShowObjectId(true);
  host.display.setShowCrowdLevel(true);
  host.display.startFrame();
  FrameSlot& slot = host.display.currentSlot();
  DisplayObjectRecord* chain = slot.addRecord(1, kObjectTagX | kObjectAuxiliary, 0);
  chain->hasShape = true;
  chain->objectClass = 200;  // no such class
  C_VCDObjectShape& s = chain->currentShape;
  s.boxMin = {0, 0};
  s.boxMax = {170, 140};
  s.centre = {80, 70};
  s.startPoint = {80, 70};
  s.cellCount = 0xFFFFFFFFu;
  for (std::uint8_t& b : s.cells) b = 0x9F;  // codes 9 and 15 do not move
  s.valid = 1;
  DisplayObjectRecord* polygon = slot.addRecord(2, kObjectDiamond, 1);
  polygon->hasShape = true;
  polygon->objectClass = kClassHead;
  polygon->head = true;
  polygon->currentShape = displaytest::rectangleShape(10, 10, 60, 60);
  DisplayObjectRecord* points = slot.addRecord(3, 0, 2);
  points->hasShape = true;
  points->currentShape = displaytest::rectangleShape(80, 20, 120, 50);
  points->currentShape.pointCount = 0xFFFFFFFFu;  // more than the 100 a shape holds
  C_VCDCrowdDensity crowd;
  crowd.count = 255;
  host.display.setCrowdLevels(crowd);
  C_VCDDetectionInfo boxes;
  boxes.setCount(255);
  host.display.setBoxList(boxes);
  host.display.setSlotBoxList(boxes);
  auto map = std::make_unique<BlockTrackingMapPolar>();
  map->header = {200, 200, 1, 1, 0, 0};
  for (std::uint8_t& cell : map->cells) cell = 0xFF;
  host.display.setCellMap(*map);
  C_VCDDomeInfo dome;
  dome.mode = 9;  // no such mode; no focal value
  host.display.setDomeInfo(dome);
  host.display.finishFrame();
}

TEST(DisplayBadInput, OversizedRecordsDrawWithGdiPlusWithinTheirBounds) {
  DisplayHost host(352, 288, 176, 144, kEverything);
  oversize(host);
  host.canvas().invalidate();
  host.host().pump();
  host.tick(40);
  EXPECT_EQ(host.display.currentSlot().total(), 3u);
}

TEST(DisplayBadInput, OversizedRecordsBuildWithinTheirBoundsAndGiveEveryReferenceBack) {
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  {
    DisplayHost host(352, 288, 176, 144, kEverything);
    host.display.setBuilderMode(&builder);
    host.display.setDomeMarking(true);
    oversize(host);
    host.display.buildFrame();
    // Three crowd labels at most, whatever the record claims.
    int texts = 0;
    for (const fakesg::Call& c : builder.calls) texts += c.name == "text";
    EXPECT_LE(texts, 3 + 3);  // crowd labels and object ids
    EXPECT_EQ(builder.openGroups, 0);
    host.display.setBuilderMode(nullptr);
  }
  EXPECT_EQ(builder.outstandingReferences(), 0);
}

}  // namespace
