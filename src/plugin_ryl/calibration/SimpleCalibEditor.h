#pragma once
// SimpleCalibEditor: the calibration editor plane. The user draws ground lines, vertical lines
// and angles of known size over the video; the editor fits the camera to them and writes the
// calibration and its elements back into the configuration model.
//
// SimpleCalibEditor is the interface the plug-in core drives; StandInCalibEditor keeps what it is
// told and draws nothing.

#include <cstdint>

#include "common/graphics/GraphicPlane.h"
#include "common/vcd/config/ZAMConfigRecords.h"
#include "common/vcd/stream/VCDImageFormat.h"

class GraphicCanvas;

// Calibration parameters that can be held fixed.
constexpr std::uint32_t kCalibFocalLength = 3;
constexpr std::uint32_t kCalibPixelAspect = 4;

// The camera of the calibration: principal point (pixels), focal length (pixels), height (m),
// tilt and roll (degrees), pixel aspect.
struct CalibrationCamera {
  std::int32_t principalX = 0;
  std::int32_t principalY = 0;
  float focalLength = 0.0f;
  float height = 0.0f;
  float tilt = 0.0f;
  float roll = 0.0f;
  float aspect = 0.0f;
};

class SimpleCalibEditor : public GraphicPlane {
 public:
  virtual void setCanvas(GraphicCanvas* canvas) = 0;
  virtual void setPrincipalPoint(std::int32_t x, std::int32_t y) = 0;
  virtual void setCamera(const CalibrationCamera& camera) = 0;
  virtual void setParameterFixed(std::uint32_t parameter, bool fixed, bool remember) = 0;
  // Its copy of the configuration's image format.
  virtual void setImageFormat(const C_VCDImageFormat& format) = 0;
  // Recreates the calibration elements of the list in the calibration scene.
  virtual void loadElements(ZamCalibrationElementList& list) = 0;
  // Writes the calibration and its elements back into the list.
  virtual void storeToConfiguration(ZamCalibrationElementList& list) = 0;
};

class StandInCalibEditor : public SimpleCalibEditor {
 public:
  void setCanvas(GraphicCanvas* canvas) override { m_canvas = canvas; }
  void setPrincipalPoint(std::int32_t x, std::int32_t y) override {
    m_camera.principalX = x;
    m_camera.principalY = y;
  }
  void setCamera(const CalibrationCamera& camera) override { m_camera = camera; }
  void setParameterFixed(std::uint32_t, bool, bool) override {}
  void setImageFormat(const C_VCDImageFormat& format) override { m_format = format; }
  void loadElements(ZamCalibrationElementList&) override {}
  void storeToConfiguration(ZamCalibrationElementList&) override {}

  const CalibrationCamera& camera() const { return m_camera; }
  GraphicCanvas* canvas() const { return m_canvas; }

 private:
  GraphicCanvas* m_canvas = nullptr;
  CalibrationCamera m_camera;
  C_VCDImageFormat m_format;
};
