// The calibration editor: construction, the masks and tools, the camera and its saved state.

#include "plugin_ryl/calibration/SimpleCalibEditor.h"

#include <cmath>

#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/SimpleCallback.h"
#include "plugin_ryl/calibration/CameraMath.h"
#include "plugin_ryl/calibration/CameraPose.h"
#include "plugin_ryl/calibration/O3D_CalibrationElement.h"
#include "plugin_ryl/calibration/O3D_Cube.h"
#include "plugin_ryl/calibration/O3D_Grid.h"
#include "plugin_ryl/calibration/O3D_Horizont.h"

// Each child is configured through its unique_ptr, and a raw pointer is kept before ownership
// moves into the scene. The grid must be built before the cubes, because they become its children.
SimpleCalibEditor::SimpleCalibEditor(C_ZamConfigModel* model) : m_model(model) {
  m_f = 1000.0f;
  m_a = 1.0909f;
  auto grid = std::make_unique<O3D_Grid>();
  m_grid = grid.get();
  grid->setVisible(false);
  grid->setSubdivisions(3);
  grid->setColour(0xFF0000FA);
  grid->setLineWidth(0.7f);
  addChild(std::move(grid));
  setScale(1.0f);
  m_defaultSize = 2.0f;
  for (O3D_Cube** slot : {&m_cube1, &m_cube2}) {
    auto cube = std::make_unique<O3D_Cube>(2.0f);
    *slot = cube.get();
    cube->setVisible(false);
    cube->setLineWidth(0.5f);
    cube->setScale(2.0f);
    m_grid->addChild(std::move(cube));
  }
  auto horizon = std::make_unique<O3D_Horizont>(this);
  m_horizon = horizon.get();
  addChild(std::move(horizon));
  resetCamera();
  m_control.ftol = m_control.xtol = m_control.gtol = 1e-14;
  // A relative difference step of 1e-6 (at least 1e-6 for parameters near 0): large against
  // the rounding of the residuals, which the fit computes in double precision, and small
  // against the kinks of the distance residuals near the fit.
  m_control.epsilon = 1e-12;
  // The solver works on this object's own control block and calls back into its evaluate, so both
  // are wired up here before a fit can run.
  m_control.stepbound = 1000.0;
  m_control.maxcall = 100;
  m_solver.setControl(&m_control);
  m_solver.setEvaluator(this);
  centerCubes();
  m_modified = false;
  resetCamera();
}

SimpleCalibEditor::~SimpleCalibEditor() = default;

// An editor without an owner is allowed; the call then does nothing.
void SimpleCalibEditor::notifyOwner() {
  if (m_owner != nullptr) m_owner->notify(this);
}

void SimpleCalibEditor::invalidateCanvas() {
  if (canvas() != nullptr) canvas()->invalidate();
}

// Despite its name this sets which kinds are visible: the mask goes to m_showMask. The editable
// kinds are set by setElementFlags.
bool SimpleCalibEditor::setEditFlags(std::int32_t mask) {
  m_showMask = mask;
  setVisibleByKind(mask);
  invalidateCanvas();
  return true;
}

// The counterpart for editing: m_editMask also decides whether the setSelectedElementValue and
// getSelectedElement calls address a calibration element or the cubes.
bool SimpleCalibEditor::setElementFlags(std::int32_t mask) {
  m_editMask = mask;
  setEditableByKind(mask);
  invalidateCanvas();
  return true;
}

// The size follows the tool: 2 for a ground or vertical constraint line, 90 for a constraint
// angle. Any other command, 0 included, stores -1, which is no usable size; createLine and
// createAngle replace a size that is not above 0 with 2 and 90.
void SimpleCalibEditor::setCreationTool(std::uint32_t command) {
  m_tool = command;
  if (command == kCalibCreateGroundLine || command == kCalibCreateVerticalLine)
    m_defaultSize = 2.0f;
  else if (command == kCalibCreateAngle)
    m_defaultSize = 90.0f;
  else
    m_defaultSize = -1.0f;
}

void SimpleCalibEditor::setPrincipalPoint(std::int32_t x, std::int32_t y) {
  m_cx = static_cast<float>(x);
  m_cy = static_cast<float>(y);
}

void SimpleCalibEditor::setCamera(std::int32_t cx, std::int32_t cy, float focal, float height, float tilt, float roll,
                                  float aspect) {
  // A principal x of 0 is taken as a camera not placed yet. The state must be saved before the
  // lines below overwrite it, so that restoreCameraState can return to it.
  if (m_cx == 0.0f && canvas() != nullptr) saveCameraState();
  m_cx = static_cast<float>(cx);
  m_cy = static_cast<float>(cy);
  m_f = focal;
  m_a = aspect;
  setViewMatrix(calib::viewFromTiltRoll(viewMatrix(), tilt, roll));
  // The distance from the tilt that the view now holds, which getCalibration reads back: the
  // height comes back as given, however far the view's tilt lies from the one asked for.
  m_d = (height / getScale()) / calib::tiltSine(calib::tiltOf(viewMatrix()));
  // The grid is fitted only after view, focal length and distance are set, and the image record is
  // refreshed last, since it is derived from these values.
  if (canvas() != nullptr && m_grid != nullptr) m_grid->fitToView();
  refreshImageRecord();
}

void SimpleCalibEditor::setCamera(const CalibrationCamera& c) {
  setCamera(c.principalX, c.principalY, c.focalLength, c.height, c.tilt, c.roll, c.aspect);
}

void SimpleCalibEditor::getCalibration(PixelPoint& principal, float& focal, float& height, float& tilt, float& roll,
                                       float& aspect) const {
  // The cast cuts the fraction off, so 351.7 is reported as 351; m_cx and m_cy keep the full
  // value.
  principal = PixelPoint{static_cast<std::int32_t>(m_cx), static_cast<std::int32_t>(m_cy)};
  focal = m_f;
  aspect = m_a;
  tilt = calib::tiltOf(viewMatrix());
  roll = calib::rollOf(viewMatrix());
  // Reverses the division in setCamera, using the tilt read from the view. Example: with a scale
  // of 1 and a tiltSine of 0.5, a height of 5 is stored as a distance of 10, and 0.5 * 10 * 1
  // gives 5 again.
  height = calib::tiltSine(tilt) * m_d * getScale();
}

void SimpleCalibEditor::getCalibration(PixelPoint& principal, float& focal, float& height, float& tilt,
                                       float& roll) const {
  float aspect = 0.0f;
  getCalibration(principal, focal, height, tilt, roll, aspect);
}

CalibrationCamera SimpleCalibEditor::calibration() const {
  CalibrationCamera c;
  PixelPoint p;
  getCalibration(p, c.focalLength, c.height, c.tilt, c.roll, c.aspect);
  c.principalX = p.x;
  c.principalY = p.y;
  return c;
}

void SimpleCalibEditor::refreshImageRecord() {
  PixelPoint p;
  float focal = 0.0f, height = 0.0f, tilt = 0.0f, roll = 0.0f, aspect = 0.0f;
  getCalibration(p, focal, height, tilt, roll, aspect);
  // Takes the members rather than the rounded point from getCalibration, so fractions of a pixel
  // survive.
  m_record.setPrincipal(m_cx, m_cy);
  // The second focal length is the first divided by the pixel aspect: 1000 with 1.0909 gives about
  // 916.7. An aspect of 0 yields 0 instead of a division by zero.
  m_record.setFocalLengths(m_f, m_a != 0.0f ? m_f / m_a : 0.0f);
  m_record.update(height, tilt, roll);
}

void SimpleCalibEditor::saveCameraState() {
  m_saved.view = viewMatrix();
  if (m_grid != nullptr) m_saved.gridSize = m_grid->axisU().x;
  m_saved.cube1 = m_cube1->position();
  // One side length is kept for both cubes, taken from the first; restoreCameraState gives it to
  // both.
  m_saved.cubeSide = m_cube1->size();
  m_saved.cube2 = m_cube2->position();
  m_saved.focal = m_f;
  m_saved.aspect = m_a;
  m_saved.cx = m_cx;
  m_saved.cy = m_cy;
  m_saved.distance = m_d;
  m_saved.scale = getScale();
  m_saved.lens[0] = m_lens[0];
  m_saved.lens[1] = m_lens[1];
}

// Needs an earlier saveCameraState, because the saved focal length and aspect start at 0. The
// image record is refreshed after all camera members are back, as it is computed from them.
void SimpleCalibEditor::restoreCameraState() {
  setViewMatrix(m_saved.view);
  if (m_grid != nullptr) m_grid->setSize(m_saved.gridSize);
  m_cube1->setPosition(m_saved.cube1);
  m_cube1->setSize(m_saved.cubeSide);
  m_cube2->setSize(m_saved.cubeSide);
  m_cube2->setPosition(m_saved.cube2);
  m_f = m_saved.focal;
  m_a = m_saved.aspect;
  m_cx = m_saved.cx;
  m_cy = m_saved.cy;
  m_d = m_saved.distance;
  m_lens[0] = m_saved.lens[0];
  m_lens[1] = m_saved.lens[1];
  refreshImageRecord();
  invalidateCanvas();
}

void SimpleCalibEditor::centerCubes() {
  const float s = m_cube1->size();
  m_cube1->setPosition(Vec3(0.5f, 0.5f, 0.0f));
  // The second cube is shifted by its side as well as the gap of 0.5, so a longer side moves it
  // further from the origin: a side of 2 puts it at -2.5 on both axes.
  m_cube2->setPosition(Vec3(-(s + 0.5f), -(s + 0.5f), 0.0f));
}

void SimpleCalibEditor::refitGrid() {
  if (canvas() != nullptr && m_grid != nullptr) m_grid->fitToView();
}

// An index outside the parameters is ignored. Without remember the parameter is fixed only on the
// nodes, and isParameterFixed keeps answering with the last remembered choice. Root, grid and
// cubes must agree, so all four are set together.
void SimpleCalibEditor::setParameterFixed(std::uint32_t i, bool fixed, bool remember) {
  if (i >= kParameterCount) return;
  const int p = static_cast<int>(i);
  if (remember) m_remembered[i] = fixed;
  O3D::setParameterFixed(p, fixed);
  m_grid->setParameterFixed(p, fixed);
  m_cube1->setParameterFixed(p, fixed);
  m_cube2->setParameterFixed(p, fixed);
}

// Compares exactly, without a tolerance, so the smallest change of a value counts. Principal
// point, lens values and cube positions are not compared.
bool SimpleCalibEditor::cameraDiffersFromSaved() const {
  // A change of height or scale alone is a change too.
  return m_f != m_saved.focal || m_a != m_saved.aspect || viewMatrix().angleY() != m_saved.view.angleY() ||
         viewMatrix().angleX() != m_saved.view.angleX() || m_d != m_saved.distance || getScale() != m_saved.scale;
}
