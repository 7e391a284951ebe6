// A decoded object outline: either a cell shape (a chain of 3-bit cell codes around a start
// point) or a polygon, with bounding box, centre and area; and an in-memory polygon builder.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "common/vcd/stream/VCDObjectTags.h"

struct VCDPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const VCDPoint&) const = default;
};

class C_VCDObjectShape {
 public:
  // All numbers and points 0, the cell writer over the cell bytes, valid set.
  C_VCDObjectShape();
  // Copies keep their cell writer over their own cell bytes.
  C_VCDObjectShape(const C_VCDObjectShape& other);
  C_VCDObjectShape& operator=(const C_VCDObjectShape& other);

  // Point i for i <= 99, point 0 otherwise.
  VCDPoint getPolygonPoint(std::uint32_t i) const;
  // Cell code i (0..7) of a cell shape.
  std::uint8_t getCellCode(std::uint32_t i) const;
  // The valid flag is set, centre and start point lie inside the box and the area is below the
  // box area.
  bool isValid() const;

  // Polygon builder. beginPolygon starts at (x, y); addPoint adds a point (false once 100 are
  // held), accumulating the shoelace area and centre and widening the box; addPointRelative
  // adds the point (dx, dy) after the last one; endPolygon finishes (false with fewer than 3
  // points); closePolygon adds the start point again and finishes.
  void beginPolygon(std::int32_t x, std::int32_t y);
  bool addPoint(std::int32_t x, std::int32_t y);
  bool addPointRelative(std::int32_t dx, std::int32_t dy);
  bool endPolygon();
  bool closePolygon();

  std::uint8_t cells[kVcdShapeCellBytes];  // cell i in the high nibble of byte i/2 when even
  C_VCDBitStreamWriter cellWriter;         // over cells; at bit 4 x cellCount
  std::int32_t area;
  VCDPoint centre;
  VCDPoint boxMin;
  VCDPoint boxMax;
  VCDPoint startPoint;  // cell shapes: reference point; polygons: where the deltas start
  VCDPoint lastPoint;   // the polygon builder's last point
  VCDPoint basePoint;   // polygons: a signed point sent in absolute coordinates
  VCDPoint points[kVcdShapeMaxPoints];
  std::uint32_t cellCount;
  std::uint32_t pointCount;
  std::uint32_t deltaBits;
  std::uint8_t valid;

 private:
  bool addBuilderPoint(std::int32_t x, std::int32_t y, bool relative);

  // The builder's sums in 64 bits, so that large outlines do not overflow.
  std::int64_t m_areaSum = 0;
  std::int64_t m_centreSumX = 0;
  std::int64_t m_centreSumY = 0;
};
