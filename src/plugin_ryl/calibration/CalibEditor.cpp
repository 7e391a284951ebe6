/*
 * Lets a user calibrate a camera by fitting a grid with two cubes to its view. The camera is held
 * as a view matrix, a focal length, a principal point and a distance; setCamera fills these from
 * height, tilt and roll, getCamera computes the figures back, and updateCameraRecord copies them
 * to the record. saveState takes the snapshot that restoreState returns to on cancel. Messages go
 * to the O3D base first, then to the menu and the commands. Grid and cubes must exist before reset
 * or setCamera runs, since both use them.
 */
#include "plugin_ryl/calibration/CalibEditor.h"

#include <cmath>

#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/SimpleCallback.h"
#include "common/util/MessageIds.h"
#include "common/util/TranslationCatalogue.h"
#include "platform/messages.h"
#include "platform/mfc/afx_menu.h"
#include "plugin_ryl/calibration/CameraPose.h"
#include "plugin_ryl/calibration/O3D_Cube.h"
#include "plugin_ryl/calibration/O3D_Grid.h"

CalibEditor::CalibEditor() {
  m_f = 500.0f;
  auto grid = std::make_unique<O3D_Grid>();
  // The plain pointer is taken before ownership moves away in addChild; the members m_grid,
  // m_cubeA and m_cubeB do not own their objects.
  m_grid = grid.get();
  grid->setSubdivisions(3);
  grid->setColour(0xFF0000FA);
  grid->setLineWidth(0.7f);
  addChild(std::move(grid));
  // Looping over the addresses of the two members builds both cubes alike, as children of the
  // grid.
  for (O3D_Cube** slot : {&m_cubeA, &m_cubeB}) {
    auto cube = std::make_unique<O3D_Cube>(2.0f);
    *slot = cube.get();
    cube->setLineWidth(0.5f);
    m_grid->addChild(std::move(cube));
  }
  m_knownSize = 2.0f;
  reset();
  // Runs after reset because the position of the second cube depends on the cube size that reset
  // sets.
  centerCubes();
}

CalibEditor::~CalibEditor() = default;

// The leading :: is needed: without it the name would resolve to this one-argument member.
const char16_t* CalibEditor::tr(const char16_t* text) { return ::tr("Calibrator", text); }

// World units per scene unit: a known size of 3 on a cube of size 2 gives 1.5. A cube of size 0
// gives 1 instead of a division by zero.
float CalibEditor::worldScale() const { return m_cubeA->size() != 0.0f ? m_knownSize / m_cubeA->size() : 1.0f; }

void CalibEditor::setPrincipalPoint(std::int32_t x, std::int32_t y) {
  m_cx = static_cast<float>(x);
  m_cy = static_cast<float>(y);
}

// The height is divided by the world scale and then by the sine of the tilt to give the distance:
// height 100 at scale 1 gives 200 for a tilt of 30 degrees and 100 for 90.
void CalibEditor::setCamera(std::int32_t principalX, std::int32_t principalY, float focal, float height, float tilt,
                            float roll) {
  // A zero m_cx is taken to mean that no principal point has been set. The state must be saved
  // before the lines below overwrite it.
  if (m_cx == 0.0f && canvas() != nullptr) saveState();
  setPrincipalPoint(principalX, principalY);
  m_f = focal;
  // sin(tilt) with pi, kept 0.01 away from zero.
  m_d = (height / worldScale()) / calib::tiltSine(tilt);
  setViewMatrix(calib::viewFromTiltRoll(viewMatrix(), tilt, roll));
  fitGrid();
  // Comes last because the record is computed from the matrix, focal length and distance set
  // above.
  updateCameraRecord();
}

void CalibEditor::getCamera(std::int32_t& principalX, std::int32_t& principalY, float& focal, float& height,
                            float& tilt, float& roll) const {
  principalX = static_cast<std::int32_t>(m_cx);
  principalY = static_cast<std::int32_t>(m_cy);
  focal = m_f;
  tilt = calib::tiltOf(viewMatrix());
  roll = calib::rollOf(viewMatrix());
  // Reverses the distance formula of setCamera and needs the tilt written just above. 4 * atan(1)
  // is pi, so degrees become radians: tilt 30 and distance 200 at scale 1 give 100.
  height = static_cast<float>(std::sin(tilt * 4.0 * std::atan(1.0) / 180.0)) * m_d * worldScale();
}

void CalibEditor::updateCameraRecord() {
  std::int32_t x = 0, y = 0;
  float focal = 0, height = 0, tilt = 0, roll = 0;
  getCamera(x, y, focal, height, tilt, roll);
  m_record.setPrincipal(static_cast<float>(x), static_cast<float>(y));
  m_record.setFocalLengths(focal, focal);
  m_record.update(height, tilt, roll);
}

void CalibEditor::saveState() {
  m_saved.view = viewMatrix();
  m_saved.cubeA = m_cubeA->position();
  m_saved.cubeB = m_cubeB->position();
  // One size stands for both cubes, which reset and restoreState keep equal.
  m_saved.size = m_cubeA->size();
  m_saved.knownSize = m_knownSize;
  m_saved.gridSize = m_grid->axisU().x;
  m_saved.focal = m_f;
  m_saved.cx = m_cx;
  m_saved.cy = m_cy;
  m_saved.distance = m_d;
}

void CalibEditor::restoreState() {
  setViewMatrix(m_saved.view);
  m_cubeA->setPosition(m_saved.cubeA);
  m_cubeB->setPosition(m_saved.cubeB);
  m_cubeA->setSize(m_saved.size);
  m_cubeB->setSize(m_saved.size);
  m_grid->setSize(m_saved.gridSize);
  m_f = m_saved.focal;
  m_cx = m_saved.cx;
  m_cy = m_saved.cy;
  m_d = m_saved.distance;  // the known size is not restored
  // Needs the restored matrix, cube size and distance, from which the height is derived.
  updateCameraRecord();
  if (canvas() != nullptr) canvas()->invalidate();
}

// Keeps the principal point and resets the rest. Sizes come before setCamera, which divides by the
// world scale: 2 / 2 gives 1, so height 100 at tilt 90 yields distance 100. The cubes are not
// moved; callers follow with centerCubes.
void CalibEditor::reset() {
  m_knownSize = 2.0f;
  m_cubeA->setSize(2.0f);
  m_cubeB->setSize(2.0f);
  m_grid->setAxes(Vec3(7.5f, 0, 0), Vec3(0, 7.5f, 0));
  setPosition(Vec3(0, 0, 0));
  setViewMatrix(Matrix4x4());
  setCamera(static_cast<std::int32_t>(m_cx), static_cast<std::int32_t>(m_cy), 1000.0f, 100.0f, 90.0f, 0.0f);
}

void CalibEditor::centerCubes() {
  const float a = m_cubeA->size();
  m_cubeA->setPosition(Vec3(0.5f, 0.5f, 0));
  // With size 2 the second cube goes to -2.5 in x and y, with size 4 to -4.5, so it moves outwards
  // as the cubes grow while the first stays at 0.5.
  m_cubeB->setPosition(Vec3(-(a + 0.5f), -(a + 0.5f), 0));
}

void CalibEditor::fitGrid() {
  // There is no view to fit without a canvas; the constructor also passes here through reset.
  if (canvas() != nullptr) m_grid->fitToView();
}

void CalibEditor::runCommand(std::uint32_t command) {
  GraphicCanvas* c = canvas();
  switch (command) {
    case kSaveAndExit:
    case kCancel:
      if (command == kCancel)
        restoreState();
      else
        updateCameraRecord();
      if (c != nullptr) c->setPlane(1, c->firstPlane());
      break;
    case kReset:
      reset();
      centerCubes();
      break;
    case kCenterCubes: centerCubes(); break;
    case kSettings: break;
    // An unknown command returns at once and so causes no redraw.
    default: return;
  }
  if (c != nullptr) c->invalidate();
}

void CalibEditor::showMenu(const PointF* point) {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  // With a callback set, the entries for leaving the calibration and for settings are left out.
  // The ids are those runCommand handles when WM_COMMAND arrives.
  const bool page = m_callback != nullptr;
  if (!page) {
    menu.AppendMenu(MF_STRING, kSaveAndExit, tr(u"Save and Exit Calibration"));
    menu.AppendMenu(MF_STRING, kCancel, tr(u"Cancel Calibration"));
    menu.AppendMenu(MF_SEPARATOR);
  }
  menu.AppendMenu(MF_STRING, kReset, tr(u"Reset"));
  menu.AppendMenu(MF_STRING, kCenterCubes, tr(u"Center Cubes"));
  if (!page) {
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kSettings, tr(u"Settings"));
  }
  trackPopupMenu(&menu, point);
}

void CalibEditor::handleMessage(std::uint32_t message, WPARAM wParam, LPARAM, const PointF* point) {
  // A missing point becomes (0, 0), so the base class and the menu get a valid pointer.
  const PointF p = point != nullptr ? *point : PointF{0, 0};
  const bool taken = O3D::handleMessage(message, static_cast<std::uint32_t>(wParam & 0xFFFF), &p);
  switch (message) {
    case WM_MOUSEMOVE:
      // The callback hears of moves only while the left button is down, that is, during a drag.
      if (m_buttonDown && m_callback != nullptr) m_callback->notify(this);
      return;
    case WM_LBUTTONDOWN: m_buttonDown = true; return;
    case WM_LBUTTONUP: m_buttonDown = false; return;
    default: break;
  }
  // Tested after the switch so that the button state is followed even when the base class took the
  // click; otherwise dragging a cube would not notify the callback.
  if (taken) return;
  if (message == WM_RBUTTONDOWN) showMenu(&p);
  if (message == kPlanePlacedMessage) saveState();
  if (message == WM_COMMAND) runCommand(static_cast<std::uint32_t>(wParam & 0xFFFF));
}

namespace calibmatrix {

std::string integerToText(std::int32_t v) { return std::to_string(v); }

void zero(int m, int n, double* a) {
  for (int i = 0; i < m * n; ++i) a[i] = 0.0;
}

void identity(int n, double* a) {
  zero(n, n, a);
  // Matrices are stored column by column; for n = 3 the diagonal is at 0, 4 and 8.
  for (int i = 0; i < n; ++i) a[i + i * n] = 1.0;
}

void copy(int m, int n, const double* from, double* to) {
  for (int i = 0; i < m * n; ++i) to[i] = from[i];
}

void elementProduct(int n, const double* a, const double* b, double* c) {
  // n counts elements, not rows. c may be the same array as a or b, since each element is read
  // before it is written.
  for (int i = 0; i < n; ++i) c[i] = a[i] * b[i];
}

void diagonal(int n, const double* v, double* a) {
  // Writes the diagonal alone; the other elements keep their values, so zero the matrix first
  // where a pure diagonal matrix is wanted.
  for (int i = 0; i < n; ++i) a[i + i * n] = v[i];
}

// Adds alpha times the product to c, so c must hold valid values beforehand, zeros for a plain
// product. c must not overlap a or b, which are still read after its first elements change.
bool multiplyAdd(int m, int n, int k, double alpha, const double* a, bool transposeA, const double* b,
                 bool transposeB, double* c) {
  // A is m x k (k x m when transposed), B is k x n (n x k when transposed), column by column.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) {
      double sum = 0.0;
      for (int l = 0; l < k; ++l) {
        // With m = 2 and k = 3, row 0 and l = 2 read a[4] directly and a[2] when transposed.
        const double x = transposeA ? a[l + i * k] : a[i + l * m];
        const double y = transposeB ? b[j + l * n] : b[l + j * k];
        sum += x * y;
      }
      c[i + j * m] += alpha * sum;
    }
  return true;
}

}  // namespace calibmatrix
