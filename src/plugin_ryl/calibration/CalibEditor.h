#pragma once
// CalibEditor: a calibration editor plane in which the camera is set by hand only: the user tilts
// and turns the camera by dragging the ground grid and matches two reference cubes to objects of
// known size; nothing is drawn or fitted. The plug-in uses SimpleCalibEditor; this plane is the
// alternative that a page could embed.

#include <cstdint>
#include <string>

#include "plugin_ryl/calibration/CameraImageRecord.h"
#include "plugin_ryl/calibration/V3D.h"

class O3D_Cube;
class O3D_Grid;
class SimpleCallback;

class CalibEditor : public V3D {
 public:
  enum Command : std::uint32_t { kSaveAndExit = 400, kCancel = 401, kReset = 402, kCenterCubes = 403, kSettings = 404 };

  CalibEditor();
  ~CalibEditor() override;

  void setCamera(std::int32_t principalX, std::int32_t principalY, float focal, float height, float tilt, float roll);
  void getCamera(std::int32_t& principalX, std::int32_t& principalY, float& focal, float& height, float& tilt,
                 float& roll) const;
  void updateCameraRecord();
  void saveState();
  void restoreState();
  void reset();
  void centerCubes();
  void fitGrid();
  void setPrincipalPoint(std::int32_t x, std::int32_t y);
  void setPageCallback(SimpleCallback* callback) { m_callback = callback; }
  float knownSize() const { return m_knownSize; }
  void setKnownSize(float metres) { m_knownSize = metres; }
  // Metres per scene unit: the known size over cube A's size.
  float worldScale() const;
  const CameraImageRecord& record() const { return m_record; }
  O3D_Grid* grid() const { return m_grid; }
  O3D_Cube* cube(int i) const { return i == 0 ? m_cubeA : m_cubeB; }
  static const char16_t* tr(const char16_t* text);

  using V3D::handleMessage;
  void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) override;
  void runCommand(std::uint32_t command);

 private:
  struct Saved {
    Matrix4x4 view;
    Vec3 cubeA;
    Vec3 cubeB;
    float size = 0.0f;
    float knownSize = 0.0f;
    float gridSize = 0.0f;
    float focal = 0.0f;
    float cx = 0.0f;
    float cy = 0.0f;
    float distance = 0.0f;
  };
  void showMenu(const PointF* point);

  O3D_Grid* m_grid = nullptr;
  O3D_Cube* m_cubeA = nullptr;
  O3D_Cube* m_cubeB = nullptr;
  float m_knownSize = 2.0f;
  CameraImageRecord m_record;
  Saved m_saved;
  SimpleCallback* m_callback = nullptr;
  bool m_buttonDown = false;
};

// Numeric routines of double matrices stored column by column.
namespace calibmatrix {
// The decimal digits of v, with a leading '-' for negatives.
std::string integerToText(std::int32_t v);
void zero(int m, int n, double* a);
void identity(int n, double* a);
void copy(int m, int n, const double* from, double* to);
void elementProduct(int n, const double* a, const double* b, double* c);
// Writes the vector onto the diagonal of an n x n matrix.
void diagonal(int n, const double* v, double* a);
// C (m x n) += alpha op(A) op(B), op the matrix or its transpose; k the inner size. True.
bool multiplyAdd(int m, int n, int k, double alpha, const double* a, bool transposeA, const double* b,
                 bool transposeB, double* c);
}  // namespace calibmatrix
