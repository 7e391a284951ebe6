// A calibration scene for the element tests: a 704 x 576 canvas without an image, a view with a
// camera of the given tilt, roll, height and focal length, and a ground grid to put elements on.
#pragma once

#include <cmath>
#include <memory>

#include "common/graphics/GraphicCanvas.h"
#include "platform/messages.h"
#include "plugin_ryl/calibration/CameraPose.h"
#include "plugin_ryl/calibration/O3D_Grid.h"
#include "plugin_ryl/calibration/V3D.h"

namespace calibtest {

// Counts the whole-canvas invalidations.
class CountingCanvas : public GraphicCanvas {
 public:
  CountingCanvas() : GraphicCanvas(nullptr, nullptr) {}
  void invalidate() override {
    ++invalidations;
    GraphicCanvas::invalidate();
  }
  int invalidations = 0;
};

struct ElementScene {
  CountingCanvas canvas;
  V3D view;
  O3D_Grid* grid = nullptr;

  explicit ElementScene(float tilt = 60, float roll = 3, float height = 5, float f = 800, float aspect = 1.0f) {
    canvas.setLogicalSize(704, 576);
    view.setCanvas(&canvas);
    view.setPrincipal(352, 288);
    view.setScale(1.0f);
    setCamera(view, tilt, roll, height, f, aspect);
    auto g = std::make_unique<O3D_Grid>();
    grid = g.get();
    g->setSubdivisions(3);
    g->setAxes(Vec3(7.5f, 0, 0), Vec3(0, 7.5f, 0));
    view.addChild(std::move(g));
  }
  static void setCamera(V3D& v, float tilt, float roll, float height, float f, float aspect = 1.0f) {
    v.setFocalLength(f);
    v.setAspect(aspect);
    v.setDistance(height / v.getScale() / calib::tiltSine(tilt));
    v.setViewMatrix(calib::viewFromTiltRoll(v.viewMatrix(), tilt, roll));
  }
  PointF imageOf(const Vec3& world) const {
    return view.projectToPoint(view.viewMatrix().transformPoint(world));
  }
  template <typename T>
  T* add(std::unique_ptr<T> element) {
    T* raw = element.get();
    grid->addChild(std::move(element));
    return raw;
  }
  bool send(std::uint32_t message, PointF p, std::uint32_t buttons = 0) {
    return view.O3D::handleMessage(message, buttons, &p);
  }
};

}  // namespace calibtest

#include <vector>

#include "common/vcd/config/ZAMConfigRecords.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "plugin_ryl/calibration/StoredUnits.h"

namespace calibtest {

// The calibration editor on a 704 x 576 canvas without an image, principal point at the centre.
struct EditorScene {
  CountingCanvas canvas;
  SimpleCalibEditor editor;

  EditorScene() {
    canvas.setLogicalSize(704, 576);
    editor.setCanvas(&canvas);
    editor.setPrincipalPoint(352, 288);
    editor.resetCamera();
  }
  bool send(std::uint32_t message, PointF p, WPARAM wParam = 0) {
    editor.handleMessage(message, wParam, 0, &p);
    return true;
  }
};

// A camera to draw synthetic elements with.
struct TrueCamera {
  float tilt, roll, height, focal, aspect;
};

// Records of tag 32 for elements seen by a camera: ground lines between the pairs of ground
// points, vertical poles of the heights on the feet, and angles at vertices (quarter pixels).
class SyntheticElements {
 public:
  explicit SyntheticElements(const TrueCamera& c) {
    m_canvas.setLogicalSize(704, 576);
    m_view.setCanvas(&m_canvas);
    m_view.setPrincipal(352, 288);
    m_view.setScale(1.0f);
    ElementScene::setCamera(m_view, c.tilt, c.roll, c.height, c.focal, c.aspect);
  }
  PointF imageOf(const Vec3& p) const { return m_view.projectToPoint(m_view.viewMatrix().transformPoint(p)); }
  void groundLine(const Vec3& a, const Vec3& b) {
    const Vec3 d(b.x - a.x, b.y - a.y, 0);
    add(1, {imageOf(a), imageOf(b)}, calib::storeLength(std::sqrt(d.x * d.x + d.y * d.y)));
  }
  void pole(const Vec3& foot, float height) {
    add(2, {imageOf(foot), imageOf(Vec3(foot.x, foot.y, height))}, calib::storeLength(height));
  }
  void angle(const Vec3& end0, const Vec3& vertex, const Vec3& end2, float degrees) {
    add(5, {imageOf(end0), imageOf(vertex), imageOf(end2)}, calib::storeAngle(degrees));
  }
  // All points inside the image?
  bool allInside() const { return m_inside; }
  ZamCalibrationElementList list() const {
    ZamCalibrationElementList l;
    l.allocate(static_cast<int>(m_records.size()));
    for (std::size_t i = 0; i < m_records.size(); ++i) l.setElement(static_cast<unsigned>(i), m_records[i]);
    l.sensorFormat = 2;
    return l;
  }

 private:
  void add(std::uint8_t kind, std::vector<PointF> points, std::uint32_t value) {
    ZamCalibrationElement r;
    r.kind = kind;
    const C_VCDImageFormat pixels;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const PointF p = points[i];
      m_inside = m_inside && p.X >= 0 && p.X <= 704 && p.Y >= 0 && p.Y <= 576;
      r.points[i] = ZamPoint{calib::storeCoordinate(p.X, true, pixels), calib::storeCoordinate(p.Y, false, pixels)};
    }
    r.value = value;
    m_records.push_back(r);
  }
  CountingCanvas m_canvas;
  V3D m_view;
  std::vector<ZamCalibrationElement> m_records;
  bool m_inside = true;
};

// Ten elements around the ground origin as the camera sees them: four ground lines, three
// poles and three angles, spread by the factor; inside tells whether every point lies in the
// image.
inline ZamCalibrationElementList tenSyntheticElements(const TrueCamera& c, float spread, bool* inside = nullptr) {
  SyntheticElements s(c);
  const float k = spread;
  s.groundLine(Vec3(-2 * k, -1 * k, 0), Vec3(1 * k, -1.5f * k, 0));
  s.groundLine(Vec3(-1 * k, 2 * k, 0), Vec3(2 * k, 2.5f * k, 0));
  s.groundLine(Vec3(2 * k, -2 * k, 0), Vec3(2.5f * k, 1 * k, 0));
  s.groundLine(Vec3(-2.5f * k, 0, 0), Vec3(-1.5f * k, 3 * k, 0));
  s.pole(Vec3(-1.5f * k, 0.5f * k, 0), 1.8f * k);
  s.pole(Vec3(1.5f * k, 1.5f * k, 0), 1.2f * k);
  s.pole(Vec3(0.5f * k, -2 * k, 0), 2.0f * k);
  s.angle(Vec3(1 * k, 0, 0), Vec3(0, 0, 0), Vec3(0, 1.5f * k, 0), 90.0f);
  s.angle(Vec3(-2 * k, 3 * k, 0), Vec3(-1 * k, 1 * k, 0), Vec3(1 * k, 1 * k, 0), 116.56505f);
  s.angle(Vec3(3 * k, 0, 0), Vec3(2 * k, -1 * k, 0), Vec3(1 * k, 0, 0), 90.0f);
  if (inside != nullptr) *inside = s.allInside();
  return s.list();
}

}  // namespace calibtest
