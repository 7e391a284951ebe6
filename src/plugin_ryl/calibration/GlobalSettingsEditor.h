#pragma once
// GlobalSettingsEditor: the editor plane of the object-size limits. It puts the double square
// into the calibration editor's scene, converts between square sides (scene units) and areas
// (square metres: (scale x side)^2), keeps the sides within the allowed areas (0.1 to 500 m^2 by
// default), draws the whole calibration scene, narrowed by its masks to the grid and the square,
// on its own layer, and tells its page when the user changed the sides.

#include <cstdint>

#include "common/graphics/Editor.h"

class O3D_DoubleSquare;
class SimpleCalibEditor;
class SimpleCallback;

class GlobalSettingsEditor : public Editor {
 public:
  // The command of the "Reset" menu item.
  static constexpr std::uint32_t kCmdReset = 409;
  static constexpr float kMinArea = 0.1f;
  static constexpr float kMaxArea = 500.0f;

  GlobalSettingsEditor();
  ~GlobalSettingsEditor() override;

  // Binds to the owner's canvas and its calibration editor (editor slot 1); without one every
  // operation is a no-op.
  void attach(EditorOwnerIfc* owner);
  void setCallback(SimpleCallback* callback) { m_callback = callback; }
  SimpleCallback* callback() const { return m_callback; }
  SimpleCalibEditor* calibrationEditor() const { return m_calib; }
  // The square flag given to new squares (no top handle); the calibration editor saves its camera.
  void setSquareFlag(std::uint8_t flag);
  // Square metres of the minimum (false) or maximum (true) square; 0 without a square.
  float getArea(bool maximum) const;
  // Shows the squares with sides sqrt(area) / scale.
  void setAreas(float minArea, float maxArea);
  void showSquare(float minSide, float maxSide);
  // Sets a side within its bound and the other side; false when the side was replaced.
  bool setMinSide(float side);
  bool setMaxSide(float side);
  // The bound of a side from an area, then the side itself.
  void setMinObjectArea(float area);
  void setMaxObjectArea(float area);
  // The two 32-bit values of the global-settings record (tag 9), kept for the pages.
  void setGlobalValues(std::uint32_t first, std::uint32_t second) {
    m_globalValues[0] = first;
    m_globalValues[1] = second;
  }
  std::uint32_t globalValue(int i) const { return m_globalValues[i & 1]; }
  // Gives the calibration editor its masks back and deletes the square.
  void detach();
  O3D_DoubleSquare* square() const { return m_square; }
  float minSideBound() const { return m_minBound; }
  float maxSideBound() const { return m_maxBound; }

  void draw(const Rect* dirty) override;
  void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) override;

 private:
  void notify();
  // The calibration editor on this plane's canvas and graphics.
  void lendCanvas();

  bool m_buttonDown = false;
  float m_minBound;
  float m_maxBound;
  std::int32_t m_savedShowMask = 24;
  std::int32_t m_savedEditMask = 24;
  std::uint8_t m_squareFlag = 0;
  SimpleCalibEditor* m_calib = nullptr;
  O3D_DoubleSquare* m_square = nullptr;
  SimpleCallback* m_callback = nullptr;
  std::uint32_t m_globalValues[2] = {0, 0};
};
