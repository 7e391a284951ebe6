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

  int getPrecision() const { return precision; }
  int getLeft() const { return left; }
  int getTop() const { return top; }
  int getRight() const { return right; }
  int getBottom() const { return bottom; }
  int getWidth() const { return width; }
  int getHeight() const { return height; }

 private:
  bool passThrough() const { return !isActive() || !isTransformed(); }
  static int toPixel(float v, int low, int high, int size);
  float toScript(int v, int low, int high, int size) const;

  std::int32_t precision = 1;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t width = kDefaultWidth;
  std::int32_t height = kDefaultHeight;
};
