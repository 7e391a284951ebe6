// Pictures of the shapes as a host shows them: a 704 x 576 back buffer (a 352 x 288 logical
// canvas, two pixels a unit) with every shape in its three states, an editable polygon in the
// middle of a drag, the direction widget with two ranges and two face markers, written to
// build/screenshots/overlay/. The tests check what a user would look for: fills at their alpha
// inside and nothing outside, a repaint that touches only its dirty rectangle, the handles'
// scheme colours, and the same scene emitted into a scene-graph builder with every reference
// given back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/controls/ColorScheme.h"
#include "common/graphics/GO_DirectionWidget.h"
#include "common/graphics/GO_EditablePolygon.h"
#include "common/graphics/GO_EditableRectangle.h"
#include "common/graphics/GO_Face.h"
#include "support/fake_scene_graph.h"
#include "support/overlay_host.h"

namespace {

constexpr ARGB kVideoBackdrop = 0xFF3A4652;
constexpr std::uint32_t kColours[3] = {0xFF00C8FF, 0xFFFFB400, 0xFF30E060};

std::string picturePath(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(RYL_BINARY_DIR) / "screenshots" / "overlay";
  std::filesystem::create_directories(folder);
  return (folder / (name + ".png")).string();
}

std::vector<PointF> offset(std::initializer_list<PointF> points, float dx, float dy) {
  std::vector<PointF> moved;
  for (const PointF& p : points) moved.push_back(PointF{p.X + dx, p.Y + dy});
  return moved;
}

class OverlayPicturesTest : public ::testing::Test {
 protected:
  OverlayPicturesTest() : m_host(704, 576, 352, 288) {
    m_host.canvas().setPlane(1, &m_layer);
    m_host.bind();
    buildScene();
    m_host.canvas().invalidate();
    m_host.pump();
  }

  void buildScene() {
    GraphicCanvas* canvas = &m_host.canvas();
    for (int state = 0; state < 3; ++state) {
      const float y = 12.0f + 65.0f * static_cast<float>(state);
      const std::uint32_t colour = kColours[state];
      const auto field = offset({{10, 0}, {50, 5}, {45, 45}, {25, 30}, {5, 40}}, 0, y);
      auto* polygon = m_layer.add(std::make_unique<GO_Polygon>(field.data(), 5, colour, true));
      polygon->setFilled(true);
      const auto line = offset({{65, 40}, {85, 5}, {115, 35}}, 0, y);
      auto* polyline = m_layer.add(std::make_unique<GO_Polygon>(line.data(), 3, colour, false));
      polyline->setDashed(true);
      polyline->setHalo(true);
      polyline->setLineWidth(1.2f);
      const auto area = offset({{130, 5}, {175, 0}, {170, 45}, {135, 35}}, 0, y);
      auto* editable = m_layer.add(std::make_unique<GO_EditablePolygon>(area.data(), 4, colour, true));
      editable->setFilled(true);
      editable->setAreaColour(0x60FF4080);
      const auto corners = offset({{190, 5}, {235, 5}, {235, 40}, {190, 40}}, 0, y);
      m_layer.add(std::make_unique<GO_EditableRectangle>(canvas, corners.data(), 4, colour));
      auto* arc = m_layer.add(std::make_unique<GO_Arc>(275, static_cast<std::int32_t>(y) + 22, 20, 30, 270, colour));
      arc->setFilled(true);
      arc->setFillColour(0x50FFFFFF);
      for (std::size_t i = m_layer.shapes.size() - 5; i < m_layer.shapes.size(); ++i) {
        m_layer.shapes[i]->setCanvas(canvas);
        m_layer.shapes[i]->setState(static_cast<std::uint32_t>(state));
      }
      if (state == 0) m_field = polygon;
      if (state == 1) m_rectangle = dynamic_cast<GO_EditableRectangle*>(m_layer.shapes[m_layer.shapes.size() - 2].get());
      if (state == 2) m_selected = editable;
    }
    // An editable polygon in the middle of a drag: node 2 active and moved.
    const auto drag = offset({{10, 0}, {70, 5}, {60, 50}, {15, 45}}, 0, 212);
    m_dragged = m_layer.add(std::make_unique<GO_EditablePolygon>(drag.data(), 4, 0xFFFF5050, true));
    m_dragged->setCanvas(canvas);
    m_dragged->setFilled(true);
    m_dragged->setState(kShapeSelected);
    const PointF grab{60, 262};
    m_dragged->hover(&grab);
    m_dragged->moveBy(12, 8);
    // The direction widget with two ranges, the first under the pointer.
    m_widget = m_layer.add(std::make_unique<GO_DirectionWidget>(canvas, 0xB0E0A020));
    m_widget->setHighlightColour(0xD0FF6020);
    m_widget->setRangeCount(2);
    m_widget->setRange(1, 120, 200);
    m_widget->moveBy(150 - 176, 240 - 144);
    const PointF onRange{168, 240};
    m_widget->hover(&onRange);
    // Two face markers, the smaller one selected.
    const PointF small{235, 245};
    const PointF large{305, 220};
    for (const auto& [centre, width] : {std::pair{small, 24}, std::pair{large, 44}}) {
      auto* face = m_layer.add(std::make_unique<GO_Face>(canvas, &centre, width, 0));
      face->setFilled(true);
      face->setFillColour(0x40E0E026);
      m_faces.push_back(face);
    }
    m_faces[0]->setState(kShapeSelected);
  }

  // Device pixel of a logical point.
  ARGB at(float x, float y) { return m_host.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2)); }

  overlaytest::OverlayHost m_host;
  overlaytest::ShapesLayer m_layer;
  GO_Polygon* m_field = nullptr;
  GO_EditableRectangle* m_rectangle = nullptr;
  GO_EditablePolygon* m_selected = nullptr;
  GO_EditablePolygon* m_dragged = nullptr;
  GO_DirectionWidget* m_widget = nullptr;
  std::vector<GO_Face*> m_faces;
};

TEST_F(OverlayPicturesTest, EveryShapeInItsStatesAsTheHostShowsIt) {
  ASSERT_TRUE(m_host.window().saveBackBufferPng(picturePath("shapes"), kVideoBackdrop));
  // Inside the even-odd interior the fill shows at its alpha; outside nothing is drawn.
  const ARGB inside = at(25, 20);
  EXPECT_EQ(inside >> 24, 0x40u);
  EXPECT_NEAR(static_cast<int>((inside >> 8) & 0xFF), 0xC8, 3);
  EXPECT_EQ(at(30, 52), 0u);     // beside the field, below its dent
  EXPECT_EQ(at(60, 120), 0u);    // between two shapes
  EXPECT_EQ(at(100, 282), 0u);   // below everything
  // The selected editable polygon's handles carry the scheme's node colour, the dragged
  // polygon's active node the hover colour.
  const ARGB node = colorrefToArgb(ColorScheme::instance(-1)->getColor(kPenGraphicNode));
  const ARGB hover = colorrefToArgb(ColorScheme::instance(-1)->getColor(kPenGraphicNodeHover));
  EXPECT_EQ(at(m_selected->point(0).X, m_selected->point(0).Y), node);
  ASSERT_EQ(m_dragged->activeNode(), 2);
  EXPECT_EQ(at(m_dragged->point(2).X, m_dragged->point(2).Y), hover);
  EXPECT_EQ(at(m_dragged->point(1).X, m_dragged->point(1).Y), node);
  EXPECT_FLOAT_EQ(m_dragged->point(2).X, 72.0f);
}

TEST_F(OverlayPicturesTest, AOneShapeRepaintChangesNothingOutsideItsDirtyRectangle) {
  const std::vector<std::uint32_t> before = m_host.pixels();
  m_host.window().clearRepaints();
  m_rectangle->setState(kShapeSelected);
  const PointF corner = m_rectangle->point(2);
  m_rectangle->hover(&corner);
  m_rectangle->invalidate();
  m_host.pump();
  ASSERT_EQ(m_host.window().repaints().size(), 1u);
  const RECT dirty = m_host.window().repaints()[0];
  EXPECT_GT(dirty.right - dirty.left, 0);
  const std::vector<std::uint32_t> after = m_host.pixels();
  int changedInside = 0;
  for (int y = 0; y < 576; ++y) {
    for (int x = 0; x < 704; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * 704 + static_cast<std::size_t>(x);
      const bool in = x >= dirty.left && x < dirty.right && y >= dirty.top && y < dirty.bottom;
      if (!in) {
        ASSERT_EQ(after[i], before[i]) << "pixel " << x << "," << y << " outside the repaint";
      } else {
        changedInside += after[i] != before[i];
      }
    }
  }
  EXPECT_GT(changedInside, 0);
  ASSERT_TRUE(m_host.window().saveBackBufferPng(picturePath("shapes_one_dirty_repaint"), kVideoBackdrop));
}

TEST_F(OverlayPicturesTest, TheSameSceneGoesIntoABuilderAndEveryReferenceComesBack) {
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  m_host.canvas().setBuilder(&builder);
  for (GO_Face* face : m_faces) face->setBuilder(&builder);
  m_host.canvas().invalidate();
  m_host.canvas().redraw(true);
  ASSERT_FALSE(builder.calls.empty());
  EXPECT_EQ(builder.calls.front().name, "beginGroup");
  EXPECT_EQ(builder.calls[builder.calls.size() - 2].name, "endGroup");
  EXPECT_EQ(builder.calls.back().name, "present");
  EXPECT_EQ(builder.openGroups, 0);
  EXPECT_EQ(builder.styleDepth, 0);
  // Interiors: three fields, three editable polygons, three rectangles (unfilled: none), the
  // dragged polygon and two faces; sectors and discs: three arcs, the widget's disc and ranges.
  EXPECT_EQ(builder.count("fillPolygon"), 3 + 3 + 1 + 2);
  EXPECT_EQ(builder.count("filledArc"), 3 + 1 + 2);
  // Square handles: the selected editable polygon, rectangle, dragged polygon and face.
  EXPECT_EQ(builder.count("triangleStrip"), 4 + 4 + 4 + 2);
  EXPECT_EQ(builder.count("dashPattern"), 3);
  EXPECT_EQ(builder.count("rotate"), 2);  // the widget's arrow, placed at each range
  EXPECT_EQ(builder.count("addNode"), static_cast<int>(builder.added.size()));
  // Only the widget's arrow outlives the frame, until it is dropped.
  EXPECT_EQ(builder.outstandingReferences(), 1);
  m_widget->dropArrowNode();
  EXPECT_EQ(builder.outstandingReferences(), 0);
  for (GO_Face* face : m_faces) face->setBuilder(nullptr);
  m_host.canvas().setBuilder(nullptr);
}

}  // namespace
