// Readers of the shape attribute bodies: cell shapes (ObjectCurrentShape, ObjectFirstShape
// after its u32) and polygon shapes (ObjectCurrentPolygonShape, ObjectFirstPolygonShape).
//
// Each takes a reader (by value) positioned at the shape and fills `shape`; on false the shape
// may be partly filled.
#pragma once

#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDObjectShape.h"

// Cell shape header: field widths, box, centre, start point, area and cell count (the cell writer
// stands at 4 bits per cell). False for a missing field, for 2048 cells or more (cellCount 0)
// and when fewer than 3 bits per cell remain.
bool decodeVCDShape(C_VCDBitStreamReader reader, C_VCDObjectShape& shape);
// The header, then the 3-bit cell codes into the cell nibbles, then alignment to a byte.
bool decodeVCDShapeCells(C_VCDBitStreamReader reader, C_VCDObjectShape& shape);
// Polygon shape header: field widths, signed box minimum, box maximum, centre, signed base
// point, start point, area, point count and delta width. False for a missing field, for 100
// points or more (pointCount 0) and when the deltas cannot all be there.
bool decodeVCDPolygonShape(C_VCDBitStreamReader reader, C_VCDObjectShape& shape);
// The header, then the signed point deltas from the start point into the points (the start
// point is stored once more after the last point), then alignment to a byte.
bool decodeVCDPolygonPoints(C_VCDBitStreamReader reader, C_VCDObjectShape& shape);

// The same on a reader that the caller keeps (the first-shape attributes read a u32 first).
bool readVCDShape(C_VCDBitStreamReader& reader, C_VCDObjectShape& shape, bool withCells);
bool readVCDPolygonShape(C_VCDBitStreamReader& reader, C_VCDObjectShape& shape, bool withPoints);
