// The canvas: binding, the logical transform, the dirty rectangle and its redraw requests,
// message routing to the two layers, and repainting through a scene-graph builder.
#include "common/graphics/GraphicCanvas.h"

#include <gtest/gtest.h>

#include <climits>

#include "common/graphics/BlockEditor.h"
#include "common/graphics/GO_EditablePolygon.h"
#include "support/fake_scene_graph.h"
#include "support/overlay_host.h"

namespace {

using overlaytest::OverlayHost;
using overlaytest::RecordingPlane;

bool sameRect(const Rect& r, INT x, INT y, INT w, INT h) { return r.X == x && r.Y == y && r.Width == w && r.Height == h; }
bool sameCorners(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
  return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
}

// 176 x 144 logical units over a 704 x 576 back buffer: four pixels a unit.
class GraphicCanvasTest : public ::testing::Test {
 protected:
  GraphicCanvasTest() : m_host(704, 576, 176, 144) {
    m_host.canvas().setPlane(0, &m_layer0);
    m_host.canvas().setPlane(1, &m_layer1);
    m_host.bind();
    m_layer0.draws.clear();
    m_layer1.draws.clear();
    m_layer0.messages.clear();
    m_layer1.messages.clear();
  }
  GraphicCanvas& canvas() { return m_host.canvas(); }

  OverlayHost m_host;
  RecordingPlane m_layer0;
  RecordingPlane m_layer1;
};

TEST_F(GraphicCanvasTest, TwoInvalidationsPostOnceAndPaintTheirUnion) {
  canvas().invalidateRect(10, 10, 5, 5);
  canvas().invalidateRect(30, 40, 10, 10);
  EXPECT_TRUE(sameRect(canvas().dirtyRect(), 10, 10, 30, 40));
  m_host.pump();
  EXPECT_EQ(m_host.redrawPosts, 1);
  // The repaint covers the rows of the union across the whole width; the layers are handed
  // them with two pixels (half a unit, rounded out to a unit) more above and below.
  ASSERT_EQ(m_layer0.draws.size(), 1u);
  EXPECT_TRUE(sameRect(m_layer0.draws[0], 0, 9, 176, 42));
  EXPECT_EQ(m_layer1.draws.size(), 1u);
  // The host is told the device rectangle, four pixels a unit.
  ASSERT_EQ(m_host.window().repaints().size(), 1u);
  EXPECT_TRUE(sameCorners(m_host.window().repaints()[0], 0, 40, 704, 200));
  EXPECT_FALSE(canvas().isDirty());
}

TEST_F(GraphicCanvasTest, RectanglesAreClippedAndOneOutsideStillCountsAsPending) {
  canvas().invalidateRect(-20, 130, 50, 50);
  EXPECT_TRUE(sameRect(canvas().dirtyRect(), 0, 130, 30, 14));
  m_host.pump();
  canvas().invalidateRect(500, 20, 10, 10);
  EXPECT_TRUE(canvas().isDirty());
  EXPECT_TRUE(sameRect(canvas().dirtyRect(), 176, 20, 0, 10));
  m_host.window().clearRepaints();
  m_host.pump();
  ASSERT_EQ(m_host.window().repaints().size(), 1u);
  EXPECT_EQ(m_host.window().repaints()[0].right - m_host.window().repaints()[0].left, 0);
}

TEST_F(GraphicCanvasTest, InvalidatePostsUnlessAPendingAreaStartsInside) {
  canvas().invalidate();
  canvas().invalidate();
  m_host.pump();
  EXPECT_EQ(m_host.redrawPosts, 2);
  EXPECT_EQ(m_layer0.draws.size(), 1u);  // the second command finds nothing dirty
  m_host.redrawPosts = 0;
  m_layer0.draws.clear();
  canvas().invalidateRect(10, 10, 5, 5);
  canvas().invalidate();
  m_host.pump();
  EXPECT_EQ(m_host.redrawPosts, 1);
  ASSERT_EQ(m_layer0.draws.size(), 1u);
  EXPECT_TRUE(sameRect(m_layer0.draws[0], 0, 0, 176, 144));
}

TEST_F(GraphicCanvasTest, DirtyArithmeticHoldsAtTheEndsOfTheIntegerRange) {
  struct Case {
    int x, y, w, h;
  };
  for (const Case& c : {Case{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, Case{INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                        Case{INT_MIN, 0, -5, INT_MIN}, Case{100, 100, INT_MIN, INT_MAX}}) {
    canvas().invalidateRect(c.x, c.y, c.w, c.h);
    const Rect& d = canvas().dirtyRect();
    EXPECT_GE(d.X, 0);
    EXPECT_LE(d.X + d.Width, 176);
    EXPECT_GE(d.Width, 0);
    EXPECT_LE(d.Y + d.Height, 144);
    m_host.pump();
  }
}

TEST_F(GraphicCanvasTest, MouseMessagesReachLayerOneThenLayerZeroInLogicalUnits) {
  std::vector<int> order;
  m_layer0.onMessage = [&](std::uint32_t) { order.push_back(0); };
  m_layer1.onMessage = [&](std::uint32_t) { order.push_back(1); };
  // x 65535 (a captured mouse left of the window) counts as 0; a negative y stays negative.
  canvas().handleMessage(WM_MOUSEMOVE, 0, MAKELPARAM(0xFFFF, 0xFFF4));
  EXPECT_EQ(order, (std::vector<int>{1, 0}));
  EXPECT_FLOAT_EQ(m_layer0.messages[0].point.X, 0.0f);
  EXPECT_FLOAT_EQ(m_layer0.messages[0].point.Y, -3.0f);
  canvas().handleMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(80, 40));
  EXPECT_FLOAT_EQ(canvas().contextPoint().X, 20.0f);
  EXPECT_FLOAT_EQ(canvas().contextPoint().Y, 10.0f);
  // A button release and a menu command carry the last stored point, not their own lParam.
  canvas().handleMessage(WM_LBUTTONUP, 0, MAKELPARAM(400, 400));
  canvas().handleMessage(WM_COMMAND, kCmdCreateField, 0);
  EXPECT_FLOAT_EQ(m_layer1.messages.back().point.X, 20.0f);
  EXPECT_FLOAT_EQ(m_layer1.messages[2].point.Y, 10.0f);
  EXPECT_EQ(m_layer0.messages.back().wParam, kCmdCreateField);
}

TEST_F(GraphicCanvasTest, TheRedrawCommandReachesNoLayer) {
  canvas().invalidate();
  canvas().handleMessage(WM_COMMAND, kCmdRedraw, 0);
  EXPECT_TRUE(m_layer0.messages.empty());
  EXPECT_EQ(m_layer0.draws.size(), 1u);
}

TEST_F(GraphicCanvasTest, PlaneMessagesOfPlacingModeAndBinding) {
  RecordingPlane other;
  canvas().setPlane(1, &other);
  EXPECT_EQ(other.canvas(), &canvas());
  EXPECT_EQ(other.graphics(), canvas().graphics());
  ASSERT_EQ(other.messageIds(), (std::vector<std::uint32_t>{kPlanePlacedMessage}));
  canvas().setMode(0x0875);
  EXPECT_EQ(other.messages.back().message, kPlaneModeMessage);
  EXPECT_EQ(other.messages.back().lParam, 0x0875);
  EXPECT_EQ(m_layer0.messages.back().lParam, 0x0875);
  EXPECT_EQ(canvas().mode(), 0x0875u);
  canvas().handleMessage(WM_MOUSEMOVE, 0, MAKELPARAM(8, 8));
  other.messages.clear();
  canvas().attach(m_host.window().handle(), m_host.window().backBuffer(), nullptr);
  ASSERT_EQ(other.messageIds(), (std::vector<std::uint32_t>{kPlaneImageMessage}));
  EXPECT_FLOAT_EQ(other.messages[0].point.X, 2.0f);
  EXPECT_TRUE(canvas().isDirty());
  // The layer taken out keeps its canvas but receives nothing more.
  canvas().setPlane(1, &m_layer1);
  other.messages.clear();
  canvas().handleMessage(kCanvasTickMessage, 1, 2);
  EXPECT_TRUE(other.messages.empty());
  EXPECT_EQ(other.canvas(), &canvas());
  EXPECT_EQ(m_layer1.messages.back().message, kCanvasTickMessage);
  canvas().setPlane(2, &other);  // no such slot
  EXPECT_EQ(canvas().plane(2), nullptr);
}

TEST_F(GraphicCanvasTest, TheImageAreaIsWhereTheLogicalAreaLands) {
  struct Case {
    ZamRect area;
    int logicalWidth, logicalHeight;
  };
  for (const Case& c : {Case{{100, 50, 352, 288}, 176, 144}, Case{{16, 0, 672, 576}, 176, 144},
                        Case{{16, 0, 672, 576}, 352, 288}, Case{{0, 0, 704, 576}, 176, 144}}) {
    canvas().setLogicalSize(c.logicalWidth, c.logicalHeight);
    canvas().attach(m_host.window().handle(), m_host.window().backBuffer(), &c.area);
    // The logical area's corners land on the image area's corners.
    const Rect device = canvas().convertRect(0, 0, c.logicalWidth, c.logicalHeight, true);
    EXPECT_TRUE(sameRect(device, c.area.x, c.area.y, c.area.width, c.area.height))
        << device.X << "," << device.Y << " " << device.Width << "x" << device.Height;
    EXPECT_EQ(canvas().imageWidth(), c.area.width);
    // The mouse goes the same way back: the area's centre is the logical centre.
    m_layer1.messages.clear();
    canvas().handleMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(c.area.x + c.area.width / 2, c.area.y + c.area.height / 2));
    ASSERT_FALSE(m_layer1.messages.empty());
    EXPECT_NEAR(m_layer1.messages.back().point.X, c.logicalWidth / 2.0f, 1e-3f);
    EXPECT_NEAR(m_layer1.messages.back().point.Y, c.logicalHeight / 2.0f, 1e-3f);
    canvas().handleMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(c.area.x, c.area.y));
    EXPECT_NEAR(canvas().contextPoint().X, 0.0f, 1e-3f);
    EXPECT_NEAR(canvas().contextPoint().Y, 0.0f, 1e-3f);
  }
  const ZamRect area{100, 50, 352, 288};
  canvas().setLogicalSize(176, 144);
  canvas().attach(m_host.window().handle(), m_host.window().backBuffer(), &area);
  canvas().setLogicalSize(0, 1);  // an extent of 0 scales by 1
  const Rect device = canvas().convertRect(0, 0, 10, 10, true);
  EXPECT_TRUE(sameRect(device, 100, 50, 10, 2880));
  canvas().setLogicalSize(-4, -4);
  EXPECT_EQ(canvas().logicalWidth(), 0);
  m_host.pump();
  canvas().invalidateRect(0, 0, 5, 5);
  EXPECT_TRUE(sameRect(canvas().dirtyRect(), 0, 0, 0, 0));
}

TEST_F(GraphicCanvasTest, ANewLogicalSizeRepaintsEverythingAndTheSameOneNothing) {
  canvas().setLogicalSize(176, 144);
  m_host.pump();
  EXPECT_TRUE(m_layer0.draws.empty());
  EXPECT_EQ(m_host.redrawPosts, 0);
  canvas().setLogicalSize(352, 288);
  m_host.pump();
  ASSERT_EQ(m_layer0.draws.size(), 1u);
  EXPECT_TRUE(sameRect(m_layer0.draws[0], 0, 0, 352, 288));
  ASSERT_EQ(m_host.window().repaints().size(), 1u);
  EXPECT_TRUE(sameCorners(m_host.window().repaints()[0], 0, 0, 704, 576));
  // Before a back buffer is bound the size is only stored.
  GraphicCanvas unbound(nullptr, nullptr);
  unbound.setLogicalSize(176, 144);
  EXPECT_FALSE(unbound.isDirty());
}

TEST(GraphicCanvas, UnboundItDeliversNothingAndKeepsInvalidationsPending) {
  RecordingPlane layer;
  GraphicCanvas canvas(nullptr, nullptr);
  canvas.setLogicalSize(176, 144);
  canvas.setPlane(0, &layer);
  canvas.handleMessage(kCanvasTickMessage, 0, 0);
  canvas.handleMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
  EXPECT_EQ(layer.messageIds(), (std::vector<std::uint32_t>{kPlanePlacedMessage}));
  canvas.invalidate();
  EXPECT_TRUE(canvas.isDirty());
  EXPECT_TRUE(layer.draws.empty());
  EXPECT_EQ(canvas.imageWidth(), 0);
}

TEST(GraphicCanvas, WithoutAWindowItPaintsAtOnce) {
  platform::FakeHostWindow host(176, 144);
  GraphicCanvas canvas(&platform::FakeHostWindow::invalidateCallback<ZamRect>, &host);
  RecordingPlane layer;
  canvas.setLogicalSize(176, 144);
  canvas.setPlane(0, &layer);
  canvas.attach(nullptr, host.backBuffer(), nullptr);
  EXPECT_EQ(layer.draws.size(), 1u);
  canvas.invalidateRect(5, 5, 10, 10);
  EXPECT_EQ(layer.draws.size(), 2u);
  EXPECT_EQ(host.repaints().size(), 2u);
}

TEST(GraphicCanvas, ADestroyedWindowGetsNoRedrawPosted) {
  auto host = std::make_unique<platform::FakeHostWindow>(176, 144);
  GpBitmap* back = nullptr;
  GdipCreateBitmapFromScan0(176, 144, 0, PixelFormat32bppARGB, nullptr, &back);
  GraphicCanvas canvas(nullptr, nullptr);
  canvas.setLogicalSize(176, 144);
  canvas.attach(host->handle(), back, nullptr);
  host.reset();
  canvas.invalidate();
  platform::pumpMessages();
  EXPECT_TRUE(canvas.isDirty());  // no window took a redraw request
  canvas.attach(nullptr, nullptr, nullptr);
  GdipDisposeImage(back);
}

TEST(GraphicCanvas, WithABuilderTheHostIsToldOnceAndLayerOneEmitsFirst) {
  platform::FakeHostWindow host(704, 576);
  GraphicCanvas canvas(&platform::FakeHostWindow::invalidateCallback<ZamRect>, &host);
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  canvas.setBuilder(&builder);
  canvas.setLogicalSize(176, 144);
  canvas.attach(host.handle(), host.backBuffer(), nullptr);
  platform::pumpMessages();
  RecordingPlane layer0;
  RecordingPlane layer1;
  std::vector<int> order;
  layer0.painter = [&](const Rect&) { order.push_back(0); };
  layer1.painter = [&](const Rect&) { order.push_back(1); };
  canvas.setPlane(0, &layer0);
  canvas.setPlane(1, &layer1);
  canvas.redraw(true);  // what the posts of setPlane would do when the host hands them back
  host.clearRepaints();
  builder.calls.clear();
  order.clear();
  canvas.invalidateRect(10, 10, 4, 4);
  canvas.invalidate();
  ASSERT_EQ(host.repaints().size(), 1u);  // the whole logical area, in logical units
  EXPECT_EQ(host.repaints()[0].right, 176);
  canvas.redraw(true);
  EXPECT_EQ(order, (std::vector<int>{1, 0}));
  ASSERT_EQ(builder.calls.size(), 3u);
  EXPECT_EQ(builder.calls[0].name, "beginGroup");
  EXPECT_EQ(builder.calls[1].name, "endGroup");
  EXPECT_EQ(builder.calls[2].name, "present");
  EXPECT_EQ(builder.outstandingReferences(), 0);
  EXPECT_FALSE(canvas.isDirty());
  canvas.setBuilder(nullptr);
}

// A partial repaint of an unchanged picture leaves every pixel as the whole repaint left it:
// translucent fills, dashes, hatched cell runs, margins and a fill of the very rectangle a layer
// is handed are cut by the clip, never blended twice along the edges of the repainted area, at a
// whole scale (4 pixels a unit) and at one that puts the area's edges inside pixels (3.82 pixels
// a unit from x 16).
TEST(GraphicCanvas, APartialRepaintGivesThePixelsOfAWholeOne) {
  for (const ZamRect area : {ZamRect{0, 0, 704, 576}, ZamRect{16, 0, 672, 576}}) {
    OverlayHost host(704, 576, 176, 144);
    C_BlockEditor cells(true);
    cells.setColors(kGridFilled | kGridMargins | kGridDiagonalHatch, 0xFFFFFF00, 0x40FF0000);
    BlockMask mask;
    const std::uint8_t header[6] = {20, 16, 7, 7, 9, 6};
    mask.setHeader(header);
    for (unsigned y = 0; y < 16; ++y)
      for (unsigned x = 0; x < 20; ++x) mask.setCell(x, y, (x / 3 + y / 2) % 3 != 0);
    ASSERT_TRUE(cells.setMask(176, 144, mask));
    const PointF field[5] = {{12.5f, 20}, {150, 11}, {163, 120.25f}, {70, 133}, {30, 90.5f}};
    GO_EditablePolygon polygon(field, 5, 0xFFE00000, true);
    polygon.setFilled(true);
    polygon.setDashed(true);
    polygon.setState(kShapeSelected);
    const PointF line[3] = {{5, 140}, {90, 3}, {171, 70}};
    GO_EditablePolygon halo(line, 3, 0xFF00C0FF, false);
    halo.setHalo(true);
    // The shapes, and a tint over exactly the rectangle the layer is handed.
    RecordingPlane shapes;
    shapes.painter = [&](const Rect& r) {
      GpGraphics* g = host.canvas().graphics();
      polygon.draw(g);
      halo.draw(g);
      GpSolidFill* tint = nullptr;
      GdipCreateSolidFill(0x3000FF00, &tint);
      GdipFillRectangleI(g, tint, r.X, r.Y, r.Width, r.Height);
      GdipDeleteBrush(tint);
    };
    host.canvas().setPlane(0, &cells);
    host.canvas().setPlane(1, &shapes);
    host.canvas().attach(host.window().handle(), host.window().backBuffer(), &area);
    host.pump();
    const std::vector<std::uint32_t> whole = host.pixels();
    for (const Rect cut : {Rect{37, 23, 41, 29}, Rect{0, 0, 88, 72}, Rect{101, 57, 3, 70}, Rect{13, 99, 150, 1}}) {
      host.canvas().invalidateRect(cut.X, cut.Y, cut.Width, cut.Height);
      host.pump();
      const std::vector<std::uint32_t> now = host.pixels();
      ASSERT_EQ(now.size(), whole.size());
      std::size_t differing = 0;
      for (std::size_t i = 0; i < now.size(); ++i) differing += now[i] != whole[i] ? 1 : 0;
      EXPECT_EQ(differing, 0u) << "area x " << area.x << ", cut " << cut.X << "," << cut.Y << " " << cut.Width << "x"
                               << cut.Height;
    }
    host.canvas().setPlane(0, nullptr);
    host.canvas().setPlane(1, nullptr);
  }
}

}  // namespace
