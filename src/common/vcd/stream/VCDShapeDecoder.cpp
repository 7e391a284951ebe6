/*
 * Parses the bodies of cell and polygon shapes from a bit stream into a shape object. Two width
 * codes come first and set the size of the fields after them; positions sent relative to the box
 * minimum are then made absolute. The bulk data, cell codes or point deltas, is checked for
 * presence in every case but unpacked only on request. The by-value wrappers leave the caller's
 * reader where it was, so a header pass and a full pass can start from the same place. The shape's
 * valid flag is not touched.
 */
#include "common/vcd/stream/VCDShapeDecoder.h"

namespace {

bool readUnsigned(C_VCDBitStreamReader& reader, std::uint32_t bits, std::int32_t& out) {
  std::uint32_t v = 0;
  if (!reader.readBits(v, bits)) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

bool readSigned(C_VCDBitStreamReader& reader, std::uint32_t bits, std::int32_t& out) {
  return reader.readSignedBits(out, bits);
}

bool readPoint(C_VCDBitStreamReader& reader, std::uint32_t bits, VCDPoint& p, bool isSigned) {
  return isSigned ? readSigned(reader, bits, p.x) && readSigned(reader, bits, p.y)
                  : readUnsigned(reader, bits, p.x) && readUnsigned(reader, bits, p.y);
}

// The 2-bit width codes a and b: reference fields take 4a + 4 bits, the others 4b + 4.
bool readWidths(C_VCDBitStreamReader& reader, std::uint32_t& a, std::uint32_t& b) {
  std::uint32_t codeA = 0;
  std::uint32_t codeB = 0;
  if (!reader.readBits(codeA, 2) || !reader.readBits(codeB, 2)) return false;
  // Codes 0 to 3 give widths of 4, 8, 12 and 16 bits.
  a = 4 * codeA + 4;
  b = 4 * codeB + 4;
  return true;
}

void offset(VCDPoint& p, const VCDPoint& by, std::int32_t extra) {
  // The sum is formed in unsigned arithmetic, where overflow wraps instead of being undefined.
  p.x =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(p.x) + static_cast<std::uint32_t>(by.x) +
                                static_cast<std::uint32_t>(extra));
  p.y =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(p.y) + static_cast<std::uint32_t>(by.y) +
                                static_cast<std::uint32_t>(extra));
}

}  // namespace

bool readVCDShape(C_VCDBitStreamReader& reader, C_VCDObjectShape& shape, bool withCells) {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  if (!readWidths(reader, a, b)) return false;
  if (!readPoint(reader, a, shape.boxMin, false) || !readPoint(reader, b, shape.boxMax, false) ||
      !readPoint(reader, b, shape.centre, false) ||
      !readPoint(reader, b, shape.startPoint, false)) {
    return false;
  }
  offset(shape.centre, shape.boxMin, 0);
  offset(shape.startPoint, shape.boxMin, 0);
  // The field read into boxMax is the box size until this addition: minimum 20 and size 9 give 29.
  offset(shape.boxMax, shape.boxMin, 0);
  std::uint32_t area = 0;
  std::uint32_t cellCount = 0;
  // Area and count can be as large as a product of two b-bit sides, hence twice the width, at most
  // 32 bits.
  if (!reader.readBits(area, 2 * b) || !reader.readBits(cellCount, 2 * b)) return false;
  shape.area = static_cast<std::int32_t>(area);
  shape.pointCount = 0;
  shape.cellWriter.rewind();
  // At most 2047 cells pass, which fit the 1024 bytes at two per byte and keep the bit-count
  // products below small.
  if (cellCount >= kVcdShapeMaxCells) {
    shape.cellCount = 0;
    return false;
  }
  shape.cellCount = cellCount;
  // The writer is moved to the end position even when no cells are read, so in a header-only pass
  // the cell bytes keep their earlier contents.
  shape.cellWriter.skipBits(4 * cellCount);
  if (reader.getRemainingBits() < 3 * cellCount) return false;
  if (!withCells) return true;
  shape.cellWriter.rewind();
  for (std::uint32_t i = 0; i < cellCount; ++i) {
    std::uint32_t code = 0;
    // Codes are 3 bits in the stream but stored in 4, so that getCellCode can pick them out by
    // nibble.
    if (!reader.readBits(code, 3) || !shape.cellWriter.writeBits(code, 4)) return false;
  }
  reader.alignToByte();
  return true;
}

bool readVCDPolygonShape(C_VCDBitStreamReader& reader, C_VCDObjectShape& shape, bool withPoints) {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  if (!readWidths(reader, a, b)) return false;
  if (!readPoint(reader, a, shape.boxMin, true) || !readPoint(reader, b, shape.boxMax, false) ||
      !readPoint(reader, b, shape.centre, false) || !readPoint(reader, a, shape.basePoint, true) ||
      !readPoint(reader, b, shape.startPoint, false)) {
    return false;
  }
  // basePoint is left out of these offsets because it is sent in absolute coordinates.
  offset(shape.centre, shape.boxMin, 0);
  offset(shape.startPoint, shape.boxMin, 0);
  // Polygon boxes end one further than cell boxes: minimum -5 and size 9 give a maximum of 5.
  offset(shape.boxMax, shape.boxMin, 1);
  std::uint32_t area = 0;
  std::uint32_t n = 0;
  std::uint32_t deltaCode = 0;
  if (!reader.readBits(area, 2 * b) || !reader.readBits(n, 16) || !reader.readBits(deltaCode, 4)) {
    return false;
  }
  shape.area = static_cast<std::int32_t>(area);
  shape.cellCount = 0;
  shape.cellWriter.rewind();
  // The record holds 99 points and the start point after them; a longer polygon cannot be
  // carried and is refused rather than passed on as an empty outline.
  if (n >= kVcdShapeMaxPoints) {
    shape.pointCount = 0;
    return false;
  }
  const std::uint32_t d = deltaCode + 1;
  shape.pointCount = n;
  shape.deltaBits = d;
  // Each point needs two deltas of d bits, with d from 1 to 16. pointCount is already set here, so
  // callers must look at the result before using it.
  if (reader.getRemainingBits() < 2 * d * n) return false;
  if (!withPoints) return true;
  shape.points[n] = shape.startPoint;
  VCDPoint position = shape.startPoint;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    if (!reader.readSignedBits(dx, d) || !reader.readSignedBits(dy, d)) return false;
    // Each delta counts from the previous point, not from the start. From (10, 10), the deltas (3,
    // 0) and (0, -2) give (13, 10) and (13, 8), with (10, 10) in slot 2.
    offset(position, VCDPoint{dx, dy}, 0);
    shape.points[i] = position;
  }
  // Matters to callers that keep the reader and go on after the shape; header-only passes return
  // before it.
  reader.alignToByte();
  return true;
}

bool decodeVCDShape(C_VCDBitStreamReader reader, C_VCDObjectShape& shape) {
  return readVCDShape(reader, shape, false);
}

bool decodeVCDShapeCells(C_VCDBitStreamReader reader, C_VCDObjectShape& shape) {
  return readVCDShape(reader, shape, true);
}

bool decodeVCDPolygonShape(C_VCDBitStreamReader reader, C_VCDObjectShape& shape) {
  return readVCDPolygonShape(reader, shape, false);
}

bool decodeVCDPolygonPoints(C_VCDBitStreamReader reader, C_VCDObjectShape& shape) {
  return readVCDPolygonShape(reader, shape, true);
}
