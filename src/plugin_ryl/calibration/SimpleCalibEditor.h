#pragma once
// SimpleCalibEditor: the calibration editor plane of the plug-in. Over the video it draws the
// ground grid, the horizon and two reference cubes, and lets the user draw calibration elements
// of known size: lines on the ground, vertical lines and angles on the ground (constraint
// elements, which the fit matches) and measuring variants of each (which only show what the
// camera makes of them). It fits the camera's tilt, roll, height, focal length and pixel aspect
// to the constraint elements, stores the elements in configuration tag 32, offers a context
// menu, cut, copy, paste, delete and clear, hides or locks node kinds on its owners' request,
// and tells its owner about every edit.
//
// The scene: the root (the editor) holds the grid and the horizon; the grid holds the cubes and
// every calibration element. At most 32 elements can be created, by menu, tool or paste.

#include <cstdint>
#include <memory>
#include <vector>

#include "common/vcd/config/ZAMConfigRecords.h"
#include "common/vcd/stream/VCDImageFormat.h"
#include "plugin_ryl/calibration/CameraImageRecord.h"
#include "plugin_ryl/calibration/LMSolver.h"
#include "plugin_ryl/calibration/V3D.h"

class C_ZamConfigModel;
class O3D_CalibrationElement;
class O3D_Cube;
class O3D_Grid;
class O3D_Horizont;
class SimpleCallback;

// Calibration parameters as the plug-in core names them.
constexpr std::uint32_t kCalibFocalLength = kParamFocalLength;
constexpr std::uint32_t kCalibPixelAspect = kParamPixelAspect;

// The camera of the calibration as the pages see it: principal point (pixels), focal length
// (pixels), height (m), tilt and roll (degrees), pixel aspect.
struct CalibrationCamera {
  std::int32_t principalX = 0;
  std::int32_t principalY = 0;
  float focalLength = 0.0f;
  float height = 0.0f;
  float tilt = 0.0f;
  float roll = 0.0f;
  float aspect = 0.0f;
};

// The editor's commands (menu ids, context "Calibrator").
enum CalibCommand : std::uint32_t {
  kCalibSaveAndExit = 400,
  kCalibCancel = 401,
  kCalibCut = 402,
  kCalibCopy = 403,
  kCalibClearAll = 404,
  kCalibPaste = 405,
  kCalibReset = 406,
  kCalibCenterCubes = 407,
  kCalibSettings = 408,
  kCalibCreateGroundLine = 409,
  kCalibCreateGroundLine3 = 410,
  kCalibCreateVerticalLine = 411,
  kCalibCreateAngle = 412,
  kCalibMeasureGroundLine = 413,
  kCalibMeasureVerticalLine = 414,
  kCalibMeasureAngle = 415,
  kCalibClearMeasuring = 416,
  kCalibToBackground = 417,
  kCalibHideOthers = 418,
  kCalibDisplayAll = 419,
};

class SimpleCalibEditor : public V3D, public LMEvaluate {
 public:
  static constexpr int kMaxElements = 32;
  static constexpr std::int32_t kDefaultMask = 24;  // constraint lines and angles

  explicit SimpleCalibEditor(C_ZamConfigModel* model = nullptr);
  ~SimpleCalibEditor() override;

  // ---- Owner plumbing ----
  void setConfigModel(C_ZamConfigModel* model) { m_model = model; }
  void setOwnerCallback(SimpleCallback* callback) { m_owner = callback; }
  SimpleCallback* ownerCallback() const { return m_owner; }
  // Calls the owner's notify with the editor.
  void notifyOwner();
  bool isModified() const { return m_modified; }
  void setModified(bool modified) { m_modified = modified; }
  void setImageFormat(const C_VCDImageFormat& format) { m_format = format; }
  const C_VCDImageFormat& imageFormat() const { return m_format; }
  std::uint8_t sensorFormat() const { return m_sensorFormat; }
  void setSensorFormat(std::uint8_t format) { m_sensorFormat = format; }

  // ---- Masks and tools ----
  // The kinds shown (visibility) and editable; bit 31 hides or locks what is not selected.
  bool setEditFlags(std::int32_t mask);
  bool setElementFlags(std::int32_t mask);
  std::int32_t editFlags() const { return m_showMask; }
  std::int32_t elementFlags() const { return m_editMask; }
  // The command (409 to 415) that a click creates, 0 for none; sets the default size.
  void setCreationTool(std::uint32_t command);
  std::uint32_t creationTool() const { return m_tool; }
  float defaultElementSize() const { return m_defaultSize; }

  // ---- Camera ----
  void setPrincipalPoint(std::int32_t x, std::int32_t y);
  void setCamera(std::int32_t cx, std::int32_t cy, float focal, float height, float tilt, float roll, float aspect);
  // The plug-in core's form.
  virtual void setCamera(const CalibrationCamera& camera);
  void getCalibration(PixelPoint& principal, float& focal, float& height, float& tilt, float& roll,
                      float& aspect) const;
  void getCalibration(PixelPoint& principal, float& focal, float& height, float& tilt, float& roll) const;
  CalibrationCamera calibration() const;
  void refreshImageRecord();
  const CameraImageRecord& imageRecord() const { return m_record; }
  void saveCameraState();
  void restoreCameraState();
  // The default camera, with the device's optics of tag 76 and the fixed parameters kept.
  void resetCamera();
  void centerCubes();
  void refitGrid();
  void getLensValues(float& a, float& b) const {
    a = m_lens[0];
    b = m_lens[1];
  }
  void setLensValues(float a, float b) {
    m_lens[0] = a;
    m_lens[1] = b;
  }
  // Remembers (when asked) and sets parameter i fixed on the root, the grid and both cubes.
  void setParameterFixed(std::uint32_t i, bool fixed, bool remember);
  bool isParameterFixed(std::uint32_t i) const { return i < kParameterCount && m_remembered[i]; }

  // ---- Elements ----
  // Creates an element at the point (mode as the line kinds); false at the limit of 32.
  bool createLine(int mode, PointF point, float size);
  bool createAngle(bool measuring, PointF point, float size);
  void cutSelectedElement();
  void copySelectedElement();
  bool pasteElement(float x, float y);
  void clearConstraintElements();
  void clearMeasuringElements();
  void deselectElement();
  bool setSelectedElementValue(float value);
  bool getSelectedElementType(int& type, int& variant) const;
  bool getSelectedElementValue(float& value, int& unit) const;
  int elementCount() const { return m_elementCount; }
  int constraintCount() const { return m_constraintCount; }
  bool hasClipboard() const { return m_clipboard != nullptr; }
  // The calibration element selected on the grid, or null.
  O3D_CalibrationElement* selectedElement() const;
  // The nodes the calibration elements are kept among: the grid's children (the cubes too); the
  // spare list, which stays empty, stands in for them without a grid.
  std::size_t elementNodeCount() const;
  O3D* elementNode(std::size_t i) const;

  // ---- Fit and rating ----
  // Fits the free parameters to the constraint elements; the residual norm of the camera kept.
  float calibrate();
  // Fits and rates: the smallest worsening of the fit that pushing one parameter causes.
  void calibrateAndRate(float& fit, float& rating);
  // The rating of the current camera without fitting it first: each free parameter pushed up
  // and down without holding it within its range, the others fitted again; the smallest
  // worsening of the norm (plus 0.001), 999 when no parameter could be pushed, -1 when a re-fit
  // failed or too few elements are drawn. The camera stays as it is.
  float ratingWithoutFit();
  // Every constraint element takes the image points that the current camera gives it.
  void updateConstraintElements();
  // The residual norm of the constraint elements under a view; -2 without one.
  float residualNorm(V3D* view);
  void getParameterVector(const V3D& view, int& n, double* values, double* lower, double* upper) const;
  bool applyParameters(const double* values, V3D& view) const;
  void evaluate(const double* parameters, int m, double* residuals, int* info, void* userData) override;
  LMSolver& solver() { return m_solver; }

  // ---- Storage (tag 32) ----
  bool storeToConfiguration(ZamCalibrationElementList& list);
  bool loadElements(const ZamCalibrationElementList& list);

  // ---- Plane ----
  using V3D::handleMessage;
  void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) override;
  void showContextMenu(const PointF* point);
  // Runs a command at a point with a size (-1 for the default).
  void runCommand(std::uint32_t command, PointF point, float size);

  O3D_Grid* grid() const { return m_grid; }
  O3D_Horizont* horizon() const { return m_horizon; }
  O3D_Cube* cube(int i) const { return i == 0 ? m_cube1 : m_cube2; }

 private:
  struct SavedCamera {
    Matrix4x4 view;
    Vec3 cube1;
    Vec3 cube2;
    float cubeSide = 2.0f;
    float gridSize = 7.5f;
    float focal = 0.0f;
    float aspect = 0.0f;
    float cx = 0.0f;
    float cy = 0.0f;
    float distance = 0.0f;
    float scale = 1.0f;
    float lens[2] = {0.0f, 0.0f};
  };

  bool addElement(std::unique_ptr<O3D_CalibrationElement> element);
  void countRemoved(const O3D* element);
  void invalidateCanvas();
  bool cameraDiffersFromSaved() const;
  void messageTakenByScene(std::uint32_t message, WPARAM wParam);
  void messageNotTaken(std::uint32_t message, WPARAM wParam, const PointF& point);
  // One fit from the trial camera: grid search, then bounded runs; true when the camera was
  // taken, with the norm of the last run.
  // Collects the constraint elements for the evaluations of a fit, for as long as it lives.
  class FitScope;
  bool fit(V3D& trial, double* x, const double* lower, const double* upper, int n, double& norm);
  // Bounded runs from x, one after another while each lowers the norm clearly; x receives the
  // last result and norm its residual norm. False when no run gave a point.
  bool runsFrom(V3D& trial, double* x, const double* lower, const double* upper, int n, double& norm);
  void rate(float& fit, float& rating);
  // Pushes parameter i of the trial camera from the editor's camera, held within its range when
  // asked; false when the push is too small to tell anything.
  bool pushParameter(int i, bool up, V3D& trial, bool held = true) const;
  // The trial camera made from the editor's with parameter i pushed (held within its range when
  // asked) and fixed, and the others fitted again: their vector (n entries) and the residual
  // norm.
  enum class Push { kSkipped, kFailed, kFitted };
  Push pushAndRefit(int i, bool up, bool held, V3D& trial, double* x, int& n, double& norm);
  // Loading helpers.
  void loadRecord(const ZamCalibrationElement& record);

  CameraImageRecord m_record;
  std::vector<O3D*> m_spareElements;
  C_VCDImageFormat m_format;
  bool m_modified = false;
  bool m_remembered[kParameterCount] = {false, false, false, false, false};
  std::uint8_t m_sensorFormat = 2;
  O3D_Grid* m_grid = nullptr;
  O3D_Horizont* m_horizon = nullptr;
  O3D_Cube* m_cube1 = nullptr;
  O3D_Cube* m_cube2 = nullptr;
  std::unique_ptr<O3D> m_clipboard;
  int m_elementCount = 0;
  int m_constraintCount = 0;
  C_ZamConfigModel* m_model = nullptr;
  SavedCamera m_saved;
  SimpleCallback* m_owner = nullptr;
  bool m_notifyPending = false;
  std::int32_t m_showMask = kDefaultMask;
  std::int32_t m_editMask = kDefaultMask;
  std::uint32_t m_tool = 0;
  float m_lens[2] = {0.0f, 0.0f};
  float m_defaultSize = 2.0f;
  LMSolver m_solver;
  LMControl m_control;
  // The constraint elements while a fit runs; -1 while none runs (evaluate walks the grid).
  O3D_CalibrationElement* m_fitElements[kMaxElements] = {};
  int m_fitElementCount = -1;
};

class SimpleCalibEditor::FitScope {
 public:
  explicit FitScope(SimpleCalibEditor& editor);
  ~FitScope();
  FitScope(const FitScope&) = delete;
  FitScope& operator=(const FitScope&) = delete;

 private:
  SimpleCalibEditor& m_editor;
  int m_outer;  // the collection of an enclosing fit, given back at the end
};
