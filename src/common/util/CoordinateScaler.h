// Conversion between a rule script's own coordinate frame ("Resolution" with a Min and a Max
// corner) and pixels of the analysed image.
#pragma once

#include <cstdint>

class CoordinateScaler {
 public:
  static constexpr int kDefaultWidth = 176;
  static constexpr int kDefaultHeight = 144;

  // Precision 1, frame 0,0..0,0, resolution 176 x 144.
  CoordinateScaler() = default;

  // Sets the image resolution and the precision 10^floor(4b/10), b the number of significant
  // bits of min(width, height) (precision 1 when that is not positive).
  void setTargetResolution(int width, int height);
  void setResolution(int w, int h) { setTargetResolution(w, h); }
  // Min (top-left) and Max (bottom-right) corner of the script frame.
  void setTopLeft(int x, int y);
  void setMin(int x, int y) { setTopLeft(x, y); }
  void setBottomRight(int x, int y);
  void setMax(int x, int y) { setBottomRight(x, y); }

  // right > left and bottom > top.
  bool isValid() const;
  // The frame differs from 0,0..width,height.
  bool isTransformed() const;
  // The frame is not a single point and a resolution is set.
  bool isActive() const;

  // Script coordinate to pixel: trunc((v - min) * size / (max - min) + 0.5); v truncated in
  // pass-through mode (inactive or untransformed) and on an axis whose frame extent is 0.
  int toPixelX(float x) const;
  int toPixelY(float y) const;
  // Pixel to script coordinate, rounded to 1/precision; v itself in pass-through mode and on an
  // axis whose pixel size is 0.
  float toScriptX(int x) const;
  float toScriptY(int y) const;

  int getPrecision() const { return m_precision; }
  int getLeft() const { return m_left; }
  int getTop() const { return m_top; }
  int getRight() const { return m_right; }
  int getBottom() const { return m_bottom; }
  int getWidth() const { return m_width; }
  int getHeight() const { return m_height; }

 private:
  bool passThrough() const { return !isActive() || !isTransformed(); }
  static int toPixel(float v, int low, int high, int size);
  float toScript(int v, int low, int high, int size) const;

  std::int32_t m_precision = 1;
  std::int32_t m_left = 0;
  std::int32_t m_top = 0;
  std::int32_t m_right = 0;
  std::int32_t m_bottom = 0;
  std::int32_t m_width = kDefaultWidth;
  std::int32_t m_height = kDefaultHeight;
};
