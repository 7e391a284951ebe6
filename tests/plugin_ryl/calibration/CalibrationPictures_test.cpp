// Pictures of the calibration scene as a host shows it over a 704 x 576 image: the ground grid,
// the horizon with its band and sky, both reference cubes, constraint and measuring lines and
// angles (one hovered, one selected), and the object-size squares, written to
// build/screenshots/calibration/. The tests check what the pictures must show: grid nodes where
// OpenCV projects them, the horizon band where the vanishing line lies, the measuring outlines'
// dashed pens, and the same scene emitted into a scene-graph builder with every reference given
// back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/gdi/draw_recorder.h"
#include "plugin_ryl/calibration/CameraPose.h"
#include "plugin_ryl/calibration/GlobalSettingsEditor.h"
#include "plugin_ryl/calibration/O3D_CalibrationElement.h"
#include "plugin_ryl/calibration/O3D_DoubleSquare.h"
#include "plugin_ryl/calibration/O3D_Grid.h"
#include "plugin_ryl/calibration/O3D_Horizont.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "support/calibration_scene.h"
#include "support/fake_editor_owner.h"
#include "support/fake_scene_graph.h"
#include "support/overlay_host.h"
#include "support/python_reference.h"

namespace {

using calibtest::SyntheticElements;
using calibtest::TrueCamera;

constexpr TrueCamera kCamera{25, 0, 4, 500, 1.0f};
constexpr ARGB kVideoBackdrop = 0xFF3A4652;

std::string picturePath(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(RYL_BINARY_DIR) / "screenshots" / "calibration";
  std::filesystem::create_directories(folder);
  return (folder / (name + ".png")).string();
}

// The calibration editor on layer 1 of a 704 x 576 host, with the whole scene shown: grid,
// horizon, cubes, three constraint elements, and three measuring elements drawn by hand.
class CalibrationPicturesTest : public ::testing::Test {
 protected:
  CalibrationPicturesTest() : m_host(704, 576, 704, 576) {
    m_host.bind();
    m_editor.setCanvas(&m_host.canvas());
    m_editor.setPrincipalPoint(352, 288);
    m_editor.setCamera(352, 288, kCamera.focal, kCamera.height, kCamera.tilt, kCamera.roll, kCamera.aspect);
    SyntheticElements s(kCamera);
    s.groundLine(Vec3(-3, 1, 0), Vec3(0, 3, 0));
    s.pole(Vec3(3, 2, 0), 1.5f);
    s.angle(Vec3(-1, -2, 0), Vec3(-3, -2, 0), Vec3(-3, 1, 0), 90.0f);
    m_editor.loadElements(s.list());
    m_editor.setEditFlags(0xFF);
    m_editor.setElementFlags(0x7B);
    measuringElements(s);
    m_host.canvas().setPlane(1, &m_editor);
  }

  void measuringElements(const SyntheticElements& s) {
    auto click = [this](PointF p, std::uint32_t command) {
      m_editor.runCommand(command, p, -1.0f);
    };
    auto at = [&s](float x, float y, float z = 0) { return s.imageOf(Vec3(x, y, z)); };
    click(at(1, -1), kCalibMeasureGroundLine);
    send(WM_MOUSEMOVE, at(3, -3));
    send(WM_LBUTTONDOWN, at(3, -3), MK_LBUTTON);
    send(WM_LBUTTONUP, at(3, -3));
    click(at(-1, 3), kCalibMeasureVerticalLine);
    send(WM_MOUSEMOVE, at(-1, 3, 1.2f));
    send(WM_LBUTTONDOWN, at(-1, 3, 1.2f), MK_LBUTTON);
    send(WM_LBUTTONUP, at(-1, 3, 1.2f));
    click(at(2, -4), kCalibMeasureAngle);
    send(WM_MOUSEMOVE, at(1, -2));
    send(WM_LBUTTONDOWN, at(1, -2), MK_LBUTTON);
    send(WM_MOUSEMOVE, at(4, -2));
    send(WM_LBUTTONDOWN, at(4, -2), MK_LBUTTON);
    send(WM_LBUTTONUP, at(4, -2));
  }

  void send(std::uint32_t message, PointF p, WPARAM w = 0) { m_editor.handleMessage(message, w, 0, &p); }

  void repaint() {
    m_host.canvas().invalidate();
    m_host.pump();
  }

  overlaytest::OverlayHost m_host;
  SimpleCalibEditor m_editor;
};

TEST_F(CalibrationPicturesTest, SceneWithEveryKindOfNode) {
  // Hover the constraint ground line's body, which the camera placed from (-3, 1) to (0, 3).
  SyntheticElements s(kCamera);
  send(WM_MOUSEMOVE, s.imageOf(Vec3(-1.5f, 2, 0)));
  repaint();
  ASSERT_TRUE(m_host.window().saveBackBufferPng(picturePath("calibration_scene"), kVideoBackdrop));
  // The sky is tinted blue above the horizon, the ground keeps the video below the band.
  const ARGB sky = m_host.pixel(352, 5);
  EXPECT_GT(sky & 0xFF, (sky >> 16) & 0xFF);
}

TEST_F(CalibrationPicturesTest, GridNodesLieWhereOpenCvProjectsThem) {
  platform::DrawRecorder recorder;
  repaint();
  // The grid's lines: every segment between two neighbour nodes in front of the camera.
  const O3D_Grid* grid = m_editor.grid();
  std::ostringstream in;
  in.precision(9);
  in << kCamera.focal << ' ' << kCamera.aspect << " 352 288 " << kCamera.height << ' ' << kCamera.tilt << ' '
     << kCamera.roll << " 1\n";
  std::vector<Vec3> nodes;
  const float n = static_cast<float>(grid->subdivisions());
  for (int i = 1 - grid->subdivisions(); i < grid->subdivisions(); ++i)
    for (int j = 1 - grid->subdivisions(); j < grid->subdivisions(); ++j) {
      const Vec3 p(grid->position().x + grid->axisU().x * static_cast<float>(i) / n,
                   grid->position().y + grid->axisV().y * static_cast<float>(j) / n, 0);
      nodes.push_back(p);
      in << p.x << ' ' << p.y << ' ' << p.z << ' ';
    }
  in << '\n';
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/plugin_ryl/calibration/camera_reference.py"),
                           in.str());
  std::istringstream out(reference.output);
  std::vector<PointF> expected;
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    double u = 0, v = 0;
    ASSERT_TRUE(out >> u >> v);
    expected.push_back(PointF{static_cast<float>(u), static_cast<float>(v)});
  }
  const auto lines = recorder.callsNamed("GdipDrawLine");
  const int side = 2 * grid->subdivisions() - 1;
  int found = 0;
  for (int a = 0; a < side; ++a)
    for (int b = 0; b + 1 < side; ++b) {
      const PointF p = expected[static_cast<std::size_t>(a * side + b)];
      const PointF q = expected[static_cast<std::size_t>(a * side + b + 1)];
      if (p.Y < 0 || q.Y < 0 || p.Y > 576 || q.Y > 576) continue;  // keep to nodes seen in the image
      bool drawn = false;
      for (const auto& c : lines) {
        const double x1 = c.number(2), y1 = c.number(3), x2 = c.number(4), y2 = c.number(5);
        if (std::hypot(x1 - p.X, y1 - p.Y) < 1.0 && std::hypot(x2 - q.X, y2 - q.Y) < 1.0) drawn = true;
      }
      EXPECT_TRUE(drawn) << "grid segment from node " << a << "," << b;
      found += drawn ? 1 : 0;
    }
  EXPECT_GT(found, 4);
}

TEST_F(CalibrationPicturesTest, HorizonBandStartsAtTheVanishingLine) {
  repaint();
  const PointF* band = m_editor.horizon()->band();
  const double expected = 288.0 - kCamera.aspect * kCamera.focal * std::tan(kCamera.tilt * M_PI / 180.0);
  EXPECT_NEAR(band[0].Y, expected, 1.0);  // roll 0: the same height at both sides
  EXPECT_NEAR(band[1].Y, expected, 1.0);
  EXPECT_GT(band[3].Y, band[0].Y);  // the foreshortened band lies below it
}

TEST_F(CalibrationPicturesTest, MeasuringOutlinesUseDashedYellowPens) {
  platform::DrawRecorder recorder;
  repaint();
  int dashedYellow = 0;
  for (const auto& dash : recorder.callsNamed("GdipSetPenDashArray")) {
    EXPECT_EQ(dash.integer(1), 2);  // a two-entry pattern
    for (const auto& pen : recorder.callsNamed("GdipCreatePen1")) {
      if (pen.integer(3) != dash.integer(0)) continue;
      EXPECT_EQ(static_cast<std::uint32_t>(pen.integer(0)) & 0x00FFFFFFu, 0xFAEC22u);
      EXPECT_DOUBLE_EQ(pen.number(1), 0.75);
      ++dashedYellow;
    }
  }
  EXPECT_EQ(dashedYellow, 2 * 4);  // two per segment: two lines and the two arms of the angle
}

TEST_F(CalibrationPicturesTest, SelectedAndObjectSizeSquares) {
  overlaytest::FakeEditorOwner owner(&m_host.canvas());
  owner.editors[1] = &m_editor;
  GlobalSettingsEditor squares;
  squares.attach(&owner);
  squares.setAreas(0.5f, 8.0f);
  m_host.canvas().setPlane(1, &squares);
  const PointF top = squares.square()->point(1, 1, 1);
  squares.square()->projectPoints();
  const PointF corner = squares.square()->point(1, 1, 1);
  (void)top;
  squares.handleMessage(WM_MOUSEMOVE, 0, 0, &corner);
  repaint();
  ASSERT_TRUE(m_host.window().saveBackBufferPng(picturePath("calibration_squares"), kVideoBackdrop));
  EXPECT_NE(squares.square()->hover(), O3D_DoubleSquare::kNothing);
  squares.detach();
  m_host.canvas().setPlane(1, &m_editor);
}

TEST_F(CalibrationPicturesTest, TheSameSceneThroughABuilderReleasesEveryNode) {
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  m_host.canvas().setBuilder(&builder);
  m_host.canvas().invalidate();
  m_host.canvas().redraw();
  EXPECT_GT(builder.count("line"), 30);
  EXPECT_GT(builder.count("polyline"), 3);
  EXPECT_GT(builder.count("fillPolygon"), 3);
  EXPECT_GT(builder.count("dashPattern"), 5);
  EXPECT_GT(builder.count("filledArc"), 3);
  m_host.canvas().setBuilder(nullptr);
  EXPECT_EQ(builder.outstandingReferences(), 0);
}

}  // namespace
