// Pictures of the task-geometry editor as a host shows it: a 704 x 576 back buffer (a 352 x 288
// logical canvas) with a script of every kind (fields, lines with direction marks, a route with
// its corridor, a counter with its value), crowd fields at levels 9, 10 and 49 and two masks, in
// the normal, selected, alarm and triggered looks; and the cell mask with painted (sensitive)
// cells as the view shows it under the editor: only the insensitive cells hatched.
// Written to build/screenshots/editor/. The tests check what a user would look for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/controls/ColorScheme.h"
#include "common/graphics/BlockEditor.h"
#include "common/graphics/GO_CrowdLevelDetector.h"
#include "common/graphics/GO_SensitivePolygon.h"
#include "common/graphics/SharedDrawingObjects.h"
#include "support/editor_host.h"

namespace {

using editortest::EditorHost;

constexpr ARGB kVideoBackdrop = 0xFF3A4652;

// The back buffer keeps its colours premultiplied: at alpha 0x40 a channel reads back within one
// step of 255 / 64 of what was drawn, the alpha exactly.
::testing::AssertionResult sameColour(ARGB actual, ARGB expected) {
  bool same = (actual >> 24) == (expected >> 24);
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    same = same && std::abs(a - e) <= 4;
  }
  if (same) return ::testing::AssertionSuccess();
  char text[64];
  std::snprintf(text, sizeof text, "0x%08X is not 0x%08X", actual, expected);
  return ::testing::AssertionFailure() << text;
}

std::string picturePath(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(RYL_BINARY_DIR) / "screenshots" / "editor";
  std::filesystem::create_directories(folder);
  return (folder / (name + ".png")).string();
}

const std::string kGeometry =
    "Field #1 := { Point(40, 30) Point(110, 35) Point(100, 90) Point(45, 85) };\n"
    "Field #2 := { Point(130, 20) Point(200, 20) Point(200, 80) Point(130, 80) };\n"
    "Field #3 := { Point(220, 30) Point(290, 20) Point(300, 90) Point(240, 95) Point(215, 60) };\n"
    "Line #1 := { Point(10, 20) Point(30, 20) Direction(1) };\n"
    "Line #2 := { Point(30, 120) Point(130, 140) Direction(2) };\n"
    "Line #3 := { Point(150, 110) Point(220, 150) };\n"
    "Route #1 := { Point(20, 250) Distance(10) Point(120, 200) Distance(14) Point(230, 245) Distance(10) "
    "Direction(1) };\n";
const std::string kUses =
    "external Event #1 := { EnteredField #1 } or { EnteredField #3 } or { CrossedLine #1 } or { CrossedLine #2 }"
    " or { FollowedRoute #1 };\n"
    "Counter #1 := { Event #1 within (0, 1000) Text(\"Entered\") TopLeft(250, 120) };\n";

class EditorPicturesTest : public ::testing::Test {
 protected:
  EditorPicturesTest() : m_e(704, 576, 352, 288) {
    EXPECT_TRUE(m_e.setScript(editortest::taskScript(kGeometry, kUses)));
    ZamCrowdDensityEstimatorSettings crowd;
    crowd.count = 3;
    for (int i = 0; i < 3; ++i) {
      crowd.enabled[i] = 1;
      crowd.pointCount[i] = 4;
      const auto x = static_cast<std::uint16_t>(250 + 32 * i);
      const std::uint16_t xs[4] = {x, static_cast<std::uint16_t>(x + 28), static_cast<std::uint16_t>(x + 28), x};
      const std::uint16_t ys[4] = {170, 170, 230, 230};
      for (int j = 0; j < 4; ++j) {
        crowd.x[i][j] = xs[j];
        crowd.y[i][j] = ys[j];
      }
    }
    m_e.editor().updateCrowdFieldOverlays(crowd);
    C_VCDCrowdDensity levels{};
    levels.count = 3;
    const std::uint8_t values[3] = {9, 10, 49};
    for (int i = 0; i < 3; ++i) {
      levels.flags[i] = 0x80;
      levels.levels[i] = values[i];
      m_e.overlay(overlaykind::CrowdField, static_cast<std::uint32_t>(i + 1))->setUsage(1);
    }
    m_e.editor().setCrowdLevels(levels);
    ZamPolygonList masks;
    masks.count = 2;
    const std::uint16_t mx[2][4] = {{1000, 5000, 5000, 1000}, {6000, 9000, 8000, 6500}};
    for (int m = 0; m < 2; ++m) {
      masks.polygons[m].firstFlag = static_cast<std::uint8_t>(m);
      masks.polygons[m].countMinus3 = 1;
      const std::uint16_t ys[4] = {15000, 15000, 19000, 19000};
      for (int j = 0; j < 4; ++j) masks.polygons[m].points[j] = ZamPoint{mx[m][j], ys[j]};
    }
    m_e.editor().updateMaskOverlays(masks);
    m_e.editor().setCounterValue(1, 42);
    repaint();
  }

  void repaint() {
    m_e.canvas().invalidate();
    m_e.host().pump();
  }
  void save(const std::string& name) { EXPECT_TRUE(m_e.host().window().saveBackBufferPng(picturePath(name), kVideoBackdrop)); }
  ARGB at(float x, float y) { return m_e.host().pixel(static_cast<int>(x * 2), static_cast<int>(y * 2)); }

  EditorHost m_e;
};

TEST_F(EditorPicturesTest, NormalLook) {
  save("editor_normal");
  // The used field fills in the active colour at alpha 0x40, the unused one in grey.
  const ARGB active = SharedDrawingObjects::schemeColour(kPenGraphicActive);
  EXPECT_TRUE(sameColour(at(60, 50), (active & 0xFFFFFFu) | 0x40000000u));
  EXPECT_TRUE(sameColour(at(165, 50), 0x40C8C8C8u));
  // The crowd fields' fills grow brighter with their levels.
  EXPECT_TRUE(sameColour(at(264, 200), 0x40003714u));
  EXPECT_TRUE(sameColour(at(296, 200), 0x40005F14u));
  EXPECT_TRUE(sameColour(at(328, 200), 0x4000D714u));
}

TEST_F(EditorPicturesTest, ALinesMarkPointsWhereItsDirectionSays) {
  // Line #1 from (10, 20) to (30, 20), direction 1: apex (20, 23), base corners (23, 17) and (17, 17).
  const ARGB active = SharedDrawingObjects::schemeColour(kPenGraphicActive);
  EXPECT_EQ(m_e.host().pixel(40, 38), active);
  // The apex's pixel is touched, the one below it and those beside the tip are not.
  EXPECT_NE(m_e.host().pixel(40, 45), 0u);
  EXPECT_EQ(m_e.host().pixel(40, 47), 0u);
  EXPECT_EQ(m_e.host().pixel(36, 44), 0u);
  EXPECT_EQ(m_e.host().pixel(44, 44), 0u);
}

TEST_F(EditorPicturesTest, TheCounterBoxSpansItsLabel) {
  // The box: (250, 120) to (305, 130), 5 units per byte of "Entered" plus 20.
  int inside = 0;
  int rightmost = 0;
  for (int y = 236; y < 264; ++y) {
    for (int x = 490; x < 630; ++x) {
      if (m_e.host().pixel(x, y) == 0u) continue;
      const bool inBox = x >= 500 && x < 610 && y >= 240 && y < 260;
      EXPECT_TRUE(inBox) << x << "," << y;
      inside += inBox ? 1 : 0;
      rightmost = std::max(rightmost, x);
    }
  }
  EXPECT_GT(inside, 50);
  // "Entered 42" reaches into the right part of the box.
  EXPECT_GT(rightmost, 580);
}

TEST_F(EditorPicturesTest, SelectedLook) {
  m_e.editor().selectOverlay(overlaykind::Field, 3);
  m_e.editor().selectOverlay(overlaykind::Route, 1);
  const PointF onNode{120, 200};
  m_e.editor().selectedOverlay()->hover(&onNode);
  repaint();
  save("editor_selected");
  // The route's corridor fills in the active colour at the selected alpha.
  const ARGB active = SharedDrawingObjects::schemeColour(kPenGraphicActive);
  EXPECT_EQ(at(50, 230) & 0xFF000000u, 0x50000000u);
  EXPECT_EQ(at(50, 230) & 0xFFFFFFu, active & 0xFFFFFFu);
}

TEST_F(EditorPicturesTest, AlarmLook) {
  m_e.editor().setAlarmState(1, 0);
  repaint();
  save("editor_alarm");
  // Inside a field in alarm: the alarm colour at the fill's alpha.
  const ARGB alarm = SharedDrawingObjects::schemeColour(kPenGraphicAlarm);
  EXPECT_TRUE(sameColour(at(60, 50), (alarm & 0xFFFFFFu) | 0x40000000u));
  EXPECT_TRUE(sameColour(at(165, 50), 0x40C8C8C8u));
}

TEST_F(EditorPicturesTest, TriggeredLook) {
  m_e.editor().setDetectorTriggered(2, 0);
  repaint();
  save("editor_triggered");
  // Field #2 is used by no task: it keeps its grey, whatever triggers it; line #2 lights.
  EXPECT_TRUE(sameColour(at(165, 50), 0x40C8C8C8u));
  const ARGB alarm = SharedDrawingObjects::schemeColour(kPenGraphicAlarm);
  EXPECT_EQ(m_e.overlay(overlaykind::Line, 2)->baseColour(), alarm);
  // The countdown runs out after two steps of six ticks.
  for (int i = 0; i < 12; ++i) m_e.send(kCanvasTickMessage, 0, 0);
  repaint();
  EXPECT_NE(m_e.overlay(overlaykind::Line, 2)->baseColour(), alarm);
}

TEST_F(EditorPicturesTest, WithoutTheItemsOptionNothingIsDrawn) {
  m_e.canvas().setMode(0);
  repaint();
  for (std::uint32_t p : m_e.host().pixels()) ASSERT_EQ(p, 0u);
}

TEST(EditorPictures, BlockEditorWithPaintedCells) {
  EditorHost e(704, 576, 352, 288);
  C_BlockEditor blocks(true);
  C_VCDImageFormat format;
  format.setConfigVersion(0x000A0300);
  ASSERT_TRUE(blocks.setGrid(format));
  blocks.setColors(kGridFilled | kGridDiagonalHatch, 0xFFFFFF00u, 0);
  blocks.setAll(false);
  for (int y = 4; y < 14; ++y)
    for (int x = 6; x < 20; ++x) blocks.paintCells(x, y, true, 0);
  blocks.paintCells(28, 16, true, 2);
  e.editor().setBlockEditor(&blocks);
  e.canvas().setMode(0x100);
  e.canvas().invalidate();
  e.host().pump();
  EXPECT_TRUE(e.host().window().saveBackBufferPng(picturePath("block_editor"), kVideoBackdrop));
  // Under the editor the mask shows as a view shows it: the painted (sensitive) cells clear, the
  // rest (insensitive) hatched in the colour of insensitive areas, not in the editor's yellow.
  for (int dy = 0; dy < 16; ++dy)
    for (int dx = 0; dx < 16; ++dx) EXPECT_EQ(e.host().pixel(2 * 100 + dx, 2 * 60 + dy), 0u);
  int hatched = 0;
  for (int dy = 0; dy < 16; ++dy)
    for (int dx = 0; dx < 16; ++dx) hatched += e.host().pixel(2 * 250 + dx, 2 * 40 + dy) == insensitiveAreaColour();
  EXPECT_GT(hatched, 20);
  EXPECT_EQ(blocks.colourOn(), 0xFFFFFF00u) << "the editor keeps its own look";
  e.editor().setBlockEditor(nullptr);
}

}  // namespace
