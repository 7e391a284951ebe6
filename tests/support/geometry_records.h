// Geometry records for tests of the task model.
#pragma once

#include <cstdint>

#include "common/wizard/task_model/GeometryRecord.h"

namespace ryl_test {

// A line record (kind 20) from (x0, y0) to (x1, y1).
inline GeometryRecord lineRecord(int id, std::uint16_t x0, std::uint16_t y0, std::uint16_t x1,
                                 std::uint16_t y1, std::uint32_t debounce = 0, std::uint8_t direction = 0) {
  GeometryRecord r;
  r.kind = geometrykind::Line;
  r.setId(static_cast<std::uint16_t>(id));
  r.line.pointCount = 2;
  r.line.x[0] = x0;
  r.line.y[0] = y0;
  r.line.x[1] = x1;
  r.line.y[1] = y1;
  r.line.debounceTime = debounce;
  r.line.direction = direction;
  return r;
}

}  // namespace ryl_test
