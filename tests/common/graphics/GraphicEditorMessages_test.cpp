// The task-geometry editor's mouse, keys and commands: the pointer held in the image, the drag
// threshold, drags that end where they began, drawings begun from the menu and by a click,
// routes drawn node by node, refused drawings, node edits by double click and the tick.
#include <gtest/gtest.h>

#include <string>

#include "common/graphics/GO_AreaDetector.h"
#include "common/graphics/GO_TrajectoryDetector.h"
#include "platform/keys.h"
#include "platform/menus/menus.h"
#include "support/editor_host.h"

namespace {

using editortest::CountingCallback;
using editortest::EditorHost;

const std::string kField = "Field #1 := { Point(100, 100) Point(160, 100) Point(160, 150) Point(100, 150) };\n";

TEST(GraphicEditorMessagesTest, DragStartsBeyondThreeUnitsAndMovesTheWholeDistance) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(kField));
  GO_DetectorBase* f = e.overlay(overlaykind::Field, 1);
  e.send(WM_LBUTTONDOWN, 130, 125, MK_LBUTTON);
  ASSERT_EQ(e.editor().selectedOverlay(), f);
  e.send(WM_MOUSEMOVE, 133, 128, MK_LBUTTON);
  EXPECT_EQ(f->point(0).X, 100);
  e.send(WM_MOUSEMOVE, 134, 129, MK_LBUTTON);
  EXPECT_EQ(f->point(0).X, 104);
  EXPECT_EQ(f->point(0).Y, 104);
  EXPECT_EQ(e.editor().pointerState(), kPointerDragging);
  e.send(WM_LBUTTONUP, 134, 129);
  EXPECT_NE(std::string(e.document().scriptText()).find("Point(104, 104)"), std::string::npos);
}

TEST(GraphicEditorMessagesTest, ADragBackToThePressSubmitsButTellsNobody) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(kField));
  CountingCallback page;
  e.editor().setCallback(&page);
  e.send(WM_LBUTTONDOWN, 130, 125, MK_LBUTTON);
  const int onPress = page.notified;
  e.send(WM_MOUSEMOVE, 140, 125, MK_LBUTTON);
  e.send(WM_MOUSEMOVE, 130, 125, MK_LBUTTON);
  e.send(WM_LBUTTONUP, 130, 125);
  EXPECT_EQ(page.notified, onPress);
  e.drag(130, 125, 150, 125);
  EXPECT_EQ(page.notified, onPress + 2);
}

TEST(GraphicEditorMessagesTest, PointerIsRoundedAndHeldInTheImage) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(kField));
  // A drag far beyond the image stops the field at its right and bottom edges.
  e.drag(130, 125, 1000.4f, 900, 2);
  GO_DetectorBase* f = e.overlay(overlaykind::Field, 1);
  EXPECT_LE(f->box()[2], 320.0f);
  EXPECT_LE(f->box()[3], 240.0f);
  e.drag(f->point(2).X - 5, f->point(2).Y - 5, -500, -300, 2);
  EXPECT_GE(f->box()[0], 0.0f);
  EXPECT_GE(f->box()[1], 0.0f);
  // 10.5 rounds up and 10.4 down.
  e.editor().selectOverlay(overlaykind::Field, 0);
  e.editor().beginLineAt(10, 10);
  e.send(WM_MOUSEMOVE, 40.5f, 60.4f);
  auto* line = e.overlay(overlaykind::Line, 1);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->point(1).X, 41);
  EXPECT_EQ(line->point(1).Y, 60);
}

TEST(GraphicEditorMessagesTest, OnTheInspectionPageAPressOnlySelects) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(kField));
  e.owner().page = 1;
  e.drag(130, 125, 200, 200);
  EXPECT_EQ(e.editor().selectedOverlay(), e.overlay(overlaykind::Field, 1));
  EXPECT_EQ(e.overlay(overlaykind::Field, 1)->point(0).X, 100);
  EXPECT_EQ(e.owner().pageRefreshes, 1);
  platform::resetMenuFake();
  e.send(WM_RBUTTONDOWN, 130, 125);
  EXPECT_TRUE(platform::menuRequests().empty());
  // The display's Show commands: the display leaves them to the editor in layer 1.
  e.command(kCmdShowOutlines);
  EXPECT_EQ(e.canvas().mode() & 0x1u, 0x1u);
}

TEST(GraphicEditorMessagesTest, ClipboardKeysRestInCrowdFieldEditing) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(kField));
  e.editor().selectOverlay(overlaykind::Field, 1);
  e.editor().setEditKinds(kindbit::CrowdField);
  e.editor().setEditKinds(kindbit::CrowdField);
  e.send(WM_CHAR, 0, 0, 3);
  EXPECT_EQ(e.editor().clipboard(), nullptr);
  e.editor().setEditKinds(kindbit::DefaultInteractive);
  e.editor().selectOverlay(overlaykind::Field, 1);
  e.send(WM_CHAR, 0, 0, 3);
  EXPECT_NE(e.editor().clipboard(), nullptr);
  e.send(WM_KEYDOWN, 0, 0, VK_DELETE);
  EXPECT_EQ(e.overlay(overlaykind::Field, 1), nullptr);
}

TEST(GraphicEditorMessagesTest, DoubleClicksInsertAndWithShiftDeleteNodes) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(kField));
  e.send(WM_LBUTTONDOWN, 130, 125, MK_LBUTTON);
  e.send(WM_LBUTTONUP, 130, 125);
  GO_DetectorBase* f = e.overlay(overlaykind::Field, 1);
  // On an edge: a node goes in.
  e.send(WM_MOUSEMOVE, 130, 100);
  e.send(WM_LBUTTONDBLCLK, 130, 100);
  EXPECT_EQ(f->count(), 5);
  EXPECT_EQ(e.document().findGeometry(1, geometrykind::Field)->field.pointCount, 5);
  // On a node, without Shift: nothing to insert there.
  e.send(WM_MOUSEMOVE, 160, 150);
  e.send(WM_LBUTTONDBLCLK, 160, 150);
  EXPECT_EQ(f->count(), 5);
  // With Shift: the node under the pointer goes.
  e.send(WM_LBUTTONDBLCLK, 160, 150, MK_SHIFT);
  EXPECT_EQ(f->count(), 4);
  EXPECT_EQ(e.document().findGeometry(1, geometrykind::Field)->field.pointCount, 4);
}

// A drag that leaves a field crossing itself puts it back to the nodes it had at the press,
// also when the pointer's way differs from the node's: a node held at the picture's edge, or a
// release that never came before the next press.
TEST(GraphicEditorMessagesTest, AnInvalidDragGoesBackToTheNodesOfItsPress) {
  const std::string bow = "Field #1 := { Point(200, 100) Point(300, 100) Point(310, 200) Point(200, 200) };\n";
  struct Case {
    float toX, toY;      // where the node is dragged
    bool releaseComes;   // else the next press comes first
  };
  for (const Case& c : {Case{1000, 60, true}, Case{150, 150, false}, Case{1000, 60, false}}) {
    EditorHost e;
    ASSERT_TRUE(e.setScript(bow));
    GO_DetectorBase* f = e.overlay(overlaykind::Field, 1);
    e.send(WM_LBUTTONDOWN, 250, 150, MK_LBUTTON);
    e.send(WM_LBUTTONUP, 250, 150);
    // Node 2, (310, 200), taken 5 to its left and dragged across the edge from node 0 to node 1
    // (to the right the pointer stops at x 320, the node 5 sooner).
    e.send(WM_MOUSEMOVE, 305, 200);
    e.send(WM_LBUTTONDOWN, 305, 200, MK_LBUTTON);
    e.send(WM_MOUSEMOVE, 305, 190, MK_LBUTTON);
    e.send(WM_MOUSEMOVE, c.toX, c.toY, MK_LBUTTON);
    if (c.releaseComes) {
      e.send(WM_LBUTTONUP, c.toX, c.toY);
    } else {
      e.send(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
      e.send(WM_LBUTTONUP, 20, 20);
    }
    EXPECT_EQ(f->point(2).X, 310.0f) << c.toX << "," << c.toY;
    EXPECT_EQ(f->point(2).Y, 200.0f) << c.toX << "," << c.toY;
    const GeometryRecord* r = e.document().findGeometry(1, geometrykind::Field);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->field.x[2], 310);
    EXPECT_EQ(r->field.y[2], 200);
  }
}

TEST(GraphicEditorMessagesTest, AShiftDoubleClickOnARouteDeletesOnlyTheNodeUnderThePointer) {
  EditorHost e;
  ASSERT_TRUE(e.setScript("Route #1 := { Point(40, 200) Distance(8) Point(120, 150) Distance(8) Point(200, 190) "
                          "Distance(8) };\n"));
  e.send(WM_LBUTTONDOWN, 120, 150, MK_LBUTTON);
  e.send(WM_LBUTTONUP, 120, 150);
  const std::string script = e.document().scriptText();
  auto* route = dynamic_cast<GO_TrajectoryDetector*>(e.overlay(overlaykind::Route, 1));
  ASSERT_NE(route, nullptr);
  ASSERT_EQ(e.editor().selectedOverlay(), route);
  // On a segment, on the corridor's border and on empty ground nothing changes.
  for (auto [x, y] : {std::pair{80.0f, 175.0f}, std::pair{160.0f, 170.0f}, std::pair{120.0f, 142.0f},
                      std::pair{300.0f, 20.0f}}) {
    e.send(WM_MOUSEMOVE, x, y);
    e.send(WM_LBUTTONDBLCLK, x, y, MK_SHIFT);
    EXPECT_EQ(route->count(), 3) << x << "," << y;
    EXPECT_EQ(std::string(e.document().scriptText()), script) << x << "," << y;
  }
  // On a node: that node goes, and the route is stored without it.
  e.send(WM_MOUSEMOVE, 121, 151);
  e.send(WM_LBUTTONDBLCLK, 121, 151, MK_SHIFT);
  ASSERT_EQ(route->count(), 2);
  EXPECT_EQ(route->point(1).X, 200);
  const GeometryRecord* r = e.document().findGeometry(1, geometrykind::Route);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->route.pointCount, 2);
  EXPECT_EQ(r->route.x[0], 40);
  EXPECT_EQ(r->route.x[1], 200);
}

TEST(GraphicEditorMessagesTest, AFieldDrawnFromTheMenuTakesItsNodes) {
  EditorHost e;
  e.command(kCmdCreateField, 50, 50);
  EXPECT_EQ(e.editor().pointerState(), kPointerDrawing);
  for (auto [x, y] : {std::pair{120.0f, 50.0f}, {120.0f, 110.0f}, {50.0f, 110.0f}}) {
    e.send(WM_MOUSEMOVE, x, y);
    e.send(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    e.send(WM_LBUTTONUP, x, y);
  }
  e.send(WM_LBUTTONDBLCLK, 50, 110);
  EXPECT_EQ(e.editor().pointerState(), kPointerIdle);
  const GeometryRecord* r = e.document().findGeometry(1, geometrykind::Field);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->field.pointCount, 4);
  EXPECT_EQ(r->field.x[2], 120);
  EXPECT_EQ(r->field.y[2], 110);
}

TEST(GraphicEditorMessagesTest, ARightPressThatRefusesADrawingWithNothingSavedDiscardsIt) {
  EditorHost e;
  e.command(kCmdCreateMask, 50, 50);
  ASSERT_EQ(e.overlayCount(), 1);
  ASSERT_EQ(e.editor().clipboard(), nullptr);
  e.send(WM_MOUSEMOVE, 51, 51);
  e.send(WM_RBUTTONDOWN, 51, 51);
  EXPECT_EQ(e.overlayCount(), 0);
  EXPECT_EQ(e.editor().selectedOverlay(), nullptr);
}

TEST(GraphicEditorMessagesTest, ARefusedSearchAreaComesBackAndStaysTheSelection) {
  EditorHost e(640, 480, 320, 240, editortest::kSearchPlugin);
  ASSERT_TRUE(e.setScript(kField));
  GO_DetectorBase* area = e.overlay(overlaykind::Field, 1);
  // A click on empty ground draws the search area anew; the old one waits in the clipboard.
  e.send(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
  e.send(WM_LBUTTONUP, 20, 20);
  ASSERT_EQ(e.editor().pointerState(), kPointerDrawing);
  ASSERT_NE(e.editor().clipboard(), nullptr);
  e.send(WM_MOUSEMOVE, 22, 21);
  e.send(WM_RBUTTONDOWN, 22, 21);
  EXPECT_EQ(area->count(), 4);
  EXPECT_EQ(area->point(0).X, 100);
  EXPECT_EQ(e.editor().selectedOverlay(), area);
  EXPECT_EQ(e.editor().firstOverlay(), area);
}

TEST(GraphicEditorMessagesTest, RoutesAreDrawnNodeByNode) {
  EditorHost e;
  e.command(kCmdCreateRoute, 40, 40);
  ASSERT_EQ(e.editor().pointerState(), kPointerDrawingRoute);
  auto* route = dynamic_cast<GO_TrajectoryDetector*>(e.overlay(overlaykind::Route, 1));
  ASSERT_NE(route, nullptr);
  e.send(WM_MOUSEMOVE, 120, 50);
  e.send(WM_LBUTTONDOWN, 120, 50, MK_LBUTTON);
  EXPECT_EQ(route->count(), 3);
  e.send(WM_MOUSEMOVE, 200, 120);
  e.send(WM_LBUTTONDOWN, 200, 120, MK_LBUTTON);
  EXPECT_EQ(route->count(), 4);
  // A click within 8 of the last fixed node ends the route without a new node.
  e.send(WM_LBUTTONDOWN, 204, 116, MK_LBUTTON);
  EXPECT_EQ(e.editor().pointerState(), kPointerIdle);
  EXPECT_EQ(route->count(), 3);
  const GeometryRecord* r = e.document().findGeometry(1, geometrykind::Route);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->route.pointCount, 3);
  EXPECT_EQ(r->route.x[2], 200);
  EXPECT_EQ(r->route.distance[2], r->route.distance[1]);
}

TEST(GraphicEditorMessagesTest, ACountdownStepsEverySixthTick) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(kField));
  GO_DetectorBase* f = e.overlay(overlaykind::Field, 1);
  f->setAlarm(true, 3, 0);
  for (int i = 0; i < 5; ++i) e.send(kCanvasTickMessage, 0, 0);
  EXPECT_EQ(f->countdown(), 3);
  e.send(kCanvasTickMessage, 0, 0);
  EXPECT_EQ(f->countdown(), 2);
}

TEST(GraphicEditorMessagesTest, ShowCommandsToggleTheModeOnceAndTheDrawnKinds) {
  EditorHost e;
  e.command(kCmdShowOutlines);
  EXPECT_EQ(e.canvas().mode() & 0x1u, 0x1u);
  e.command(kCmdShowItems);
  EXPECT_EQ(e.canvas().mode() & 0x200u, 0u);
  EXPECT_EQ(e.editor().drawnKinds() & kindbit::Items, 0u);
  e.command(kCmdShowItems);
  EXPECT_EQ(e.editor().drawnKinds() & kindbit::Items, kindbit::Items);
  e.command(kCmdViewOriginalData);
  EXPECT_TRUE(e.editor().originalDataView());
}

}  // namespace
