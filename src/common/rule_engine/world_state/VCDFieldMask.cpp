/*
 * Turns a field into one bit per map cell by asking the geometry component about each cell, and
 * counts the cells set. The result is kept until the grid changes, so callers can call update
 * every frame and use its return value to refresh what they derive from the count.
 */
#include "common/rule_engine/world_state/VCDFieldMask.h"

#include <cstring>

#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "common/util/VCDAlloc.h"

namespace {

std::int32_t clampToI32(std::int64_t v) {
  return static_cast<std::int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

}  // namespace

void C_VCDFieldMask::clear() {
  m_grid = VCDMapHeader{};
  m_built = false;
  std::memset(m_bits, 0, sizeof m_bits);
  m_cells = 0;
  m_columns = 0;
  m_rows = 0;
}

bool C_VCDFieldMask::update(const VCDMapHeader& grid, std::uint32_t fieldId,
                            C_VCDGeometryComponentIfc& geometry) {
  // Only the grid is compared: a different field id or flag byte takes effect after clear() or a
  // grid change.
  if (m_built && grid == m_grid) return false;
  m_grid = grid;
  m_built = true;
  std::memset(m_bits, 0, sizeof m_bits);
  m_cells = 0;
  m_columns = grid.columns < kVcdMapMaxColumns ? grid.columns : kVcdMapMaxColumns;
  m_rows = grid.rows < kVcdMapMaxRows ? grid.rows : kVcdMapMaxRows;

  if (fieldId == 0 || !geometry.areaExists(fieldId)) {
    for (std::uint32_t r = 0; r < m_rows; ++r)
      for (std::uint32_t c = 0; c < m_columns; ++c) set(c, r);
    return true;
  }
  const std::uint8_t option = geometry.getAreaFlag(fieldId);
  if (option > 5) {
    tracePrintf("Unknown Filed option %u\n", unsigned{option});
    return true;
  }
  const std::int64_t w = grid.cellWidth, h = grid.cellHeight;
  for (std::uint32_t r = 0; r < m_rows; ++r) {
    for (std::uint32_t c = 0; c < m_columns; ++c) {
      // Cell corners are computed in 64 bits and clamped only when passed on, so large offsets
      // cannot overflow. Offset 4, width 8 and column 3 give x = 28 and a centre of 32.
      const std::int64_t x = std::int64_t{grid.offsetX} + w * c;
      const std::int64_t y = std::int64_t{grid.offsetY} + h * r;
      bool in = false;
      switch (option) {
        case 0:
        case 1:
          in = geometry.isPointInArea(fieldId, clampToI32(x + w / 2), clampToI32(y + h / 2));
          break;
        case 2:
          in = geometry.isBoxIntersectingArea(fieldId, clampToI32(x), clampToI32(y),
                                              clampToI32(x + w), clampToI32(y + h));
          break;
        case 3:
          in = geometry.isBoxCoveredByArea(fieldId, clampToI32(x), clampToI32(y),
                                           clampToI32(x + w), clampToI32(y + h));
          break;
        default:  // foot-point fields: the cell stands where an object's foot point would
          in = geometry.isPointInArea(fieldId, clampToI32(x + w / 2), clampToI32(y + (h > 0 ? h - 1 : 0)));
          break;
      }
      // Each cell is visited once on cleared bits, so the count equals the number of set bits.
      if (in) set(c, r);
    }
  }
  return true;
}
