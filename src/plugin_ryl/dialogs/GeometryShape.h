#pragma once
// GeometryShape: the points of a crowd-field or mask overlay of the task-geometry editor as the
// settings pages read them, and their conversion into the form a configuration record stores.
// A record holds 3 to 16 points whose coordinates lie in the image; a shape outside those limits
// (a polygon still being drawn, a point dragged off the image) has no stored form.

#include <cstdint>

class C_VCDImageFormat;

struct GeometryShape {
  static constexpr int kMinPoints = 3;
  static constexpr int kMaxPoints = 16;
  // The overlay's number of points; it may exceed kMaxPoints (only the first are held).
  int count = 0;
  float x[kMaxPoints] = {};
  float y[kMaxPoints] = {};
};

namespace geometryshape {

// How pixel coordinates become whole numbers: truncated, or rounded to the nearest (x + 0.5,
// truncated).
enum class Rounding : std::uint8_t { kTruncate, kNearest };

// The stored points of a shape: whole pixels, and 15-bit normalised values of the image format
// when `normalise` is set. False, writing nothing, when the shape has fewer than 3 or more than
// 16 points or a point that is not finite or lies outside the image (0 to its width and height;
// 0 to 65535 while the format has no size; normalising needs the size).
bool toStored(const GeometryShape& shape, const C_VCDImageFormat& format, Rounding rounding, bool normalise,
              std::uint16_t (&x)[GeometryShape::kMaxPoints], std::uint16_t (&y)[GeometryShape::kMaxPoints]);

}  // namespace geometryshape
