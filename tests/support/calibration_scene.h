// A calibration scene for the element tests: a 704 x 576 canvas without an image, a view with a
// camera of the given tilt, roll, height and focal length, and a ground grid to put elements on.
#pragma once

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
