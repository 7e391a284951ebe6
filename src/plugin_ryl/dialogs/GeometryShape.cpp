/*
 * Turns the floating-point points of an overlay into the 16-bit coordinates of a configuration
 * record, or refuses the whole shape. Each point is made a whole pixel and checked against the
 * image, then normalised if asked, and the caller's arrays are filled only after the last point
 * has passed.
 */
#include "plugin_ryl/dialogs/GeometryShape.h"

#include <cmath>
#include <limits>

#include "common/vcd/stream/VCDImageFormat.h"

namespace geometryshape {

namespace {

constexpr std::int32_t kWholeRange = std::numeric_limits<std::uint16_t>::max();

// The whole-pixel coordinate of v within [0, limit], or -1 when it has none.
std::int32_t wholePixel(float v, std::int32_t limit, Rounding rounding) {
  if (!std::isfinite(v)) return -1;
  // 10.6 becomes 10 when truncated and 11 when rounded. Slightly negative values differ too: -0.4
  // is refused when truncating but gives 0 when rounding.
  const double shifted = static_cast<double>(v) + (rounding == Rounding::kNearest ? 0.5 : 0.0);
  // Checked before the conversion, which is undefined far outside the int range.
  if (shifted < 0.0 || shifted >= static_cast<double>(limit) + 1.0) return -1;
  return static_cast<std::int32_t>(shifted);
}

// A size of 0 or above 65535 cannot serve as a limit, so the full 16-bit range applies.
std::int32_t limitOf(std::uint32_t size) {
  return size > 0 && size <= static_cast<std::uint32_t>(kWholeRange) ? static_cast<std::int32_t>(size) : kWholeRange;
}

}  // namespace

bool toStored(const GeometryShape& shape, const C_VCDImageFormat& format, Rounding rounding, bool normalise,
              std::uint16_t (&x)[GeometryShape::kMaxPoints], std::uint16_t (&y)[GeometryShape::kMaxPoints]) {
  if (shape.count < GeometryShape::kMinPoints || shape.count > GeometryShape::kMaxPoints) return false;
  // Normalised values need the image's size to divide by.
  if (normalise && (format.getWidth() == 0 || format.getHeight() == 0)) return false;
  // The limit itself is allowed: in an image 640 wide, x = 640 passes.
  const std::int32_t width = limitOf(format.getWidth());
  const std::int32_t height = limitOf(format.getHeight());
  std::uint16_t sx[GeometryShape::kMaxPoints] = {};
  std::uint16_t sy[GeometryShape::kMaxPoints] = {};
  for (int i = 0; i < shape.count; ++i) {
    std::int32_t px = wholePixel(shape.x[i], width, rounding);
    std::int32_t py = wholePixel(shape.y[i], height, rounding);
    if (px < 0 || py < 0) return false;
    if (normalise) {
      px = format.normalizeX(px);
      py = format.normalizeY(py);
    }
    sx[i] = static_cast<std::uint16_t>(px);
    sy[i] = static_cast<std::uint16_t>(py);
  }
  // Copies all 16 entries, so those beyond the shape's count are 0.
  for (int i = 0; i < GeometryShape::kMaxPoints; ++i) {
    x[i] = sx[i];
    y[i] = sy[i];
  }
  return true;
}

}  // namespace geometryshape
