/*
 * Keeps one object outline and can build a polygon outline point by point. The builder must be
 * started with beginPolygon, which resets the sums and the box; each added point then updates them
 * from the edge leaving lastPoint, and endPolygon turns the sums into area and centre. Cell shapes
 * use the nibble array instead, filled through cellWriter, which points into the object's own
 * bytes.
 */
#include "common/vcd/stream/VCDObjectShape.h"

#include <cstring>

C_VCDObjectShape::C_VCDObjectShape()
    : cells{}, area(0), cellCount(0), pointCount(0), deltaBits(0), valid(1) {
  cellWriter.attach(cells, sizeof(cells));
}

C_VCDObjectShape::C_VCDObjectShape(const C_VCDObjectShape& other) { *this = other; }

C_VCDObjectShape& C_VCDObjectShape::operator=(const C_VCDObjectShape& other) {
  if (this == &other) return *this;
  std::memcpy(cells, other.cells, sizeof(cells));
  // The writer refers to a buffer by address, so it is attached to this object's cells and moved
  // to the same bit position. Copying it as a member would leave it writing into the other shape.
  cellWriter.attach(cells, sizeof(cells));
  cellWriter.skipBits(other.cellWriter.getBitPosition());
  area = other.area;
  centre = other.centre;
  boxMin = other.boxMin;
  boxMax = other.boxMax;
  startPoint = other.startPoint;
  lastPoint = other.lastPoint;
  basePoint = other.basePoint;
  for (std::uint32_t i = 0; i < kVcdShapeMaxPoints; ++i) points[i] = other.points[i];
  cellCount = other.cellCount;
  pointCount = other.pointCount;
  deltaBits = other.deltaBits;
  valid = other.valid;
  m_areaSum = other.m_areaSum;
  m_centreSumX = other.m_centreSumX;
  m_centreSumY = other.m_centreSumY;
  return *this;
}

VCDPoint C_VCDObjectShape::getPolygonPoint(std::uint32_t i) const {
  return i < kVcdShapeMaxPoints ? points[i] : points[0];
}

std::uint8_t C_VCDObjectShape::getCellCode(std::uint32_t i) const {
  if (i >= 2 * kVcdShapeCellBytes) return 0;
  const std::uint8_t b = cells[i / 2];
  return (i % 2 == 0) ? static_cast<std::uint8_t>(b >> 4) : static_cast<std::uint8_t>(b & 0x0F);
}

bool C_VCDObjectShape::isValid() const {
  if (valid == 0) return false;
  const auto inside = [this](const VCDPoint& p) {
    return boxMin.x <= p.x && p.x <= boxMax.x && boxMin.y <= p.y && p.y <= boxMax.y;
  };
  if (!inside(centre) || !inside(startPoint)) return false;
  // The comparison is strict: a 10 by 5 box accepts an area of 49 but not 50, and a box without
  // width or height refuses area 0.
  const std::int64_t boxArea =
      static_cast<std::int64_t>(boxMax.x - boxMin.x) * (boxMax.y - boxMin.y);
  return area < boxArea;
}

void C_VCDObjectShape::beginPolygon(std::int32_t x, std::int32_t y) {
  const VCDPoint p{x, y};
  // The box starts as this single point, so min never exceeds max and addBuilderPoint can use
  // else-if when widening. The start point is not stored in points.
  startPoint = lastPoint = boxMin = boxMax = centre = p;
  area = 0;
  pointCount = 0;
  cellCount = 0;
  valid = 0;
  cellWriter.rewind();
  m_areaSum = 0;
  m_centreSumX = x;
  m_centreSumY = y;
}

bool C_VCDObjectShape::addBuilderPoint(std::int32_t x, std::int32_t y, bool relative) {
  if (pointCount >= kVcdShapeMaxPoints) return false;
  points[pointCount++] = VCDPoint{x, y};
  // Cross product of the previous point and the new one, so lastPoint may only move on after all
  // three sums are updated. The relative form flips the sign of area and centre terms alike, which
  // cancels in endPolygon as long as one outline uses one form throughout.
  std::int64_t c = std::int64_t{lastPoint.x} * y - std::int64_t{lastPoint.y} * x;
  if (relative) c = -c;
  m_areaSum += c;
  m_centreSumX += (std::int64_t{lastPoint.x} + x) * c;
  m_centreSumY += (std::int64_t{lastPoint.y} + y) * c;
  lastPoint = VCDPoint{x, y};
  if (x < boxMin.x)
    boxMin.x = x;
  else if (x > boxMax.x)
    boxMax.x = x;
  if (y < boxMin.y)
    boxMin.y = y;
  else if (y > boxMax.y)
    boxMax.y = y;
  return true;
}

bool C_VCDObjectShape::addPoint(std::int32_t x, std::int32_t y) {
  return addBuilderPoint(x, y, false);
}

bool C_VCDObjectShape::addPointRelative(std::int32_t dx, std::int32_t dy) {
  return addBuilderPoint(lastPoint.x + dx, lastPoint.y + dy, true);
}

bool C_VCDObjectShape::endPolygon() {
  // The point added by closePolygon counts too: a start, two added points and the close make 3.
  valid = pointCount > 2 ? 1 : 0;
  if (!valid) return false;
  const std::int64_t half = m_areaSum / 2;
  // Sums of -1, 0 and 1 all halve to 0; this branch keeps them out of the divisions below.
  if (half == 0) {
    centre = boxMin;
    area = 0;
  } else {
    // For (0,0), (4,0), (4,2), (0,2), closed, the area sum is 16 and half is 8. The centre sums 96
    // and 48 divided by 48 give (2, 1), and the area is 8.
    centre.x = static_cast<std::int32_t>(m_centreSumX / (6 * half));
    centre.y = static_cast<std::int32_t>(m_centreSumY / (6 * half));
    area = static_cast<std::int32_t>(half < 0 ? -half : half);
  }
  return true;
}

bool C_VCDObjectShape::closePolygon() {
  // The closing edge needs a free slot, so with 100 points already held this fails and endPolygon
  // is not run.
  if (!addPoint(startPoint.x, startPoint.y)) return false;
  return endPolygon();
}
