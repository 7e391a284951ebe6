// Object shapes for test records: a rectangle as the polygon builder makes it, ready for the
// object encoder.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDObjectShape.h"

namespace objectshapes {

// Corners (x0, y0) .. (x1, y1), the centre in the middle and the start point at the top-left
// corner; the box maximum one past the largest coordinate, as the encoder writes it.
inline C_VCDObjectShape rectangleShape(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  C_VCDObjectShape shape;
  shape.beginPolygon(x0, y0);
  shape.addPoint(x1, y0);
  shape.addPoint(x1, y1);
  shape.addPoint(x0, y1);
  shape.closePolygon();
  shape.basePoint = {(x0 + x1) / 2, y1};
  shape.boxMax = {shape.boxMax.x + 1, shape.boxMax.y + 1};
  return shape;
}

}  // namespace objectshapes
