/*
 * Turns object records, face records and their attributes into bytes. A begin call writes the
 * fixed header, and the put calls then append attributes, all through the one position held in
 * m_writer. A variable body is first built in place, one chunk header beyond that position, and
 * putAttribute then spreads it into chunks and fills in the headers. A body from
 * getAttributeWriter must therefore be handed over before anything else is written. Polygon bodies
 * are planned in full, with widths, deltas and room, before their first bit goes out.
 */
#include "common/vcd/stream/VCDObjectEncoder.h"

#include <cmath>
#include <cstdlib>

#include "common/util/BitLength.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/stream/VCDGapCopy.h"
#include "common/vcd/stream/VCDObjectTags.h"

namespace {
constexpr std::uint32_t kFixedAttributeLength = 4;
constexpr std::uint32_t kMaxFieldCode = 3;      // 2-bit width codes: 4, 8, 12 or 16 bits
constexpr std::uint32_t kMaxDeltaBits = 16;     // the 4-bit delta width field

// Subtracting from unsigned zero keeps the lowest 32-bit value defined: it gives 0x80000000, where
// negating the signed value would overflow.
std::uint32_t magnitude(std::int32_t v) {
  return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
}
// Whether v fits in n bits as a two's-complement number.
bool fitsSigned(std::int64_t v, std::uint32_t n) {
  // n must be at least 1. For n = 4 the limit is 8 and the accepted range is -8 to 7.
  const std::int64_t limit = std::int64_t{1} << (n - 1);
  return v >= -limit && v < limit;
}
// The shift is done in 64 bits because the area field can be 32 bits wide.
bool fitsUnsigned(std::int64_t v, std::uint32_t n) { return v >= 0 && v < (std::int64_t{1} << n); }

// A float times a scale, truncated and limited to a signed field of `bits` bits.
std::int32_t toFixed(float value, double scale, std::uint32_t bits) {
  // The limits are applied while the value is still a double, since casting an out-of-range double
  // to an integer is undefined. For 22 bits the result stays within -2097152 to 2097151.
  const double limit = std::ldexp(1.0, static_cast<int>(bits) - 1);
  double v = std::trunc(static_cast<double>(value) * scale);
  if (!(v >= -limit)) v = -limit;  // also for NaN
  if (v > limit - 1) v = limit - 1;
  return static_cast<std::int32_t>(v);
}

// A float times a scale, truncated and limited to 0..255.
std::uint32_t toByte(float value, double scale) {
  double v = std::trunc(static_cast<double>(value) * scale);
  // The negated test also sends NaN to 0, which a plain v < 0 would let through to the cast.
  if (!(v >= 0)) v = 0;
  if (v > 255) v = 255;
  return static_cast<std::uint32_t>(v);
}

// The result is false in every case, so a caller can return this call directly as its own failure.
bool tooBig(std::uint32_t remaining, std::uint32_t needed) {
  if (traceEnabled(0))
    tracePrintf("encodeVCDShapePolygon: Too big for buffer (%u < %u)\n", remaining, needed);
  return false;
}
}  // namespace

bool writeVCDAttributeHeader(C_VCDBitStreamWriter* writer, std::uint8_t type, bool continuation,
                             bool more, std::uint32_t length) {
  // The length is bounded before it is added to the header size, so the sum cannot wrap. The room
  // test covers the body too, although only the header is written here.
  if (writer == nullptr || length > kVcdMaxChunkLength ||
      writer->getRemainingBytes() < length + kVcdChunkHeaderSize)
    return false;
  return writer->writeU16(makeVCDChunkHeader(type, continuation, more, length));
}

namespace {

// The fields of a polygon body as the shape fills them: the width codes of the reference and
// box fields, the delta width and one delta per point.
struct ShapeLayout {
  std::uint32_t r = 0, b = 0;
  std::uint32_t refBits = 0, boxBits = 0, deltaBits = 0;
  std::uint32_t n = 0;
  // The difference of two 32-bit coordinates can need 33 bits, so deltas stay in 64 bits until
  // they are checked.
  std::int64_t deltas[kVcdShapeMaxPoints][2] = {};
};

// The field widths: the reference fields carry the box minimum and the base point, both
// signed, so their width is chosen for both (a base point cut to the minimum's width would come
// back elsewhere); the box fields carry the extents. False when a width code exceeds 2 bits.
bool chooseShapeWidths(const C_VCDObjectShape& shape, ShapeLayout& l) {
  const VCDPoint& min = shape.boxMin;
  // OR-ing the magnitudes keeps the highest bit of the largest one, which is all the digit count
  // depends on. The shift by 3 leaves out what the smallest field holds beside its sign bit. A
  // largest magnitude of 100 gives 100 >> 3 = 12, one hex digit, so code 1 and 8-bit fields.
  l.r = hexDigitCount((magnitude(min.x) | magnitude(min.y) | magnitude(shape.basePoint.x) |
                       magnitude(shape.basePoint.y)) >> 3);
  const std::int64_t extentX = static_cast<std::int64_t>(shape.boxMax.x) - min.x;
  const std::int64_t extentY = static_cast<std::int64_t>(shape.boxMax.y) - min.y;
  const bool huge = extentX > 0xFFFFFFFFll || extentY > 0xFFFFFFFFll;
  const std::uint32_t extents =
      huge ? 0 : static_cast<std::uint32_t>(extentX) | static_cast<std::uint32_t>(extentY);
  // Extents are unsigned, so the smallest field holds 4 full bits and the shift is 4. An extent of
  // 300 gives 18, or 0x12, two digits and 12-bit fields. An extent beyond 32 bits would be cut by
  // the cast above, so it gets a code that the next test refuses.
  l.b = huge ? kMaxFieldCode + 1 : hexDigitCount(extents >> 4);
  if (l.r > kMaxFieldCode || l.b > kMaxFieldCode) return false;
  l.refBits = 4 * l.r + 4;
  l.boxBits = 4 * l.b + 4;
  return true;
}

// One delta per point, as the reader reads them: from the start point to point 0, then from
// each point to the next (the start point that the shape keeps after its points needs no delta:
// the reader restores it). False when a delta or the area does not fit its field.
bool chooseShapeDeltas(const C_VCDObjectShape& shape, ShapeLayout& l) {
  l.n = shape.pointCount;
  VCDPoint previous = shape.startPoint;
  std::uint32_t magnitudes = 0;
  for (std::uint32_t i = 0; i < l.n; ++i) {
    const VCDPoint& point = shape.points[i];
    l.deltas[i][0] = static_cast<std::int64_t>(point.x) - previous.x;
    l.deltas[i][1] = static_cast<std::int64_t>(point.y) - previous.y;
    previous = point;
    for (std::int64_t d : l.deltas[i]) {
      // This range check makes the narrowing cast in the next statement lossless.
      if (d < -0x7FFFFFFFll || d > 0x7FFFFFFFll) return false;
      magnitudes |= magnitude(static_cast<std::int32_t>(d));
    }
  }
  // A width set in the shape wins. Otherwise it is one sign bit plus the bits of the combined
  // magnitudes: deltas 5 and -3 combine to 7, which takes 3 bits, so the width is 4.
  l.deltaBits = shape.deltaBits != 0 ? shape.deltaBits : 1 + bitLength(magnitudes);
  if (l.deltaBits > kMaxDeltaBits) return false;
  // Needed for a width that came from the shape, which has not been compared with the deltas until
  // here.
  for (std::uint32_t i = 0; i < l.n; ++i) {
    if (!fitsSigned(l.deltas[i][0], l.deltaBits) || !fitsSigned(l.deltas[i][1], l.deltaBits))
      return false;
  }
  return fitsUnsigned(shape.area, 2 * l.boxBits);
}

bool writeShapeFields(C_VCDBitStreamWriter* writer, const C_VCDObjectShape& shape,
                      const ShapeLayout& l) {
  const VCDPoint& min = shape.boxMin;
  // Makes a coordinate relative to the box minimum: with a minimum of 40, a centre at 55 goes out
  // as 15.
  auto rel = [&](std::int32_t v, std::int32_t base) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(v) - base);
  };
  // The two width codes go first because the sizes of the fields after them follow from these
  // codes.
  bool ok = writer->writeBits(l.r, 2) && writer->writeBits(l.b, 2);
  ok = ok && writer->writeSignedBits(min.x, l.refBits) && writer->writeSignedBits(min.y, l.refBits);
  // The shape's box maximum is exclusive; the decoder adds one to the value it reads.
  ok = ok && writer->writeBits(rel(shape.boxMax.x, min.x) - 1, l.boxBits) &&
       writer->writeBits(rel(shape.boxMax.y, min.y) - 1, l.boxBits);
  ok = ok && writer->writeBits(rel(shape.centre.x, min.x), l.boxBits) &&
       writer->writeBits(rel(shape.centre.y, min.y), l.boxBits);
  ok = ok && writer->writeSignedBits(shape.basePoint.x, l.refBits) &&
       writer->writeSignedBits(shape.basePoint.y, l.refBits);
  ok = ok && writer->writeBits(rel(shape.startPoint.x, min.x), l.boxBits) &&
       writer->writeBits(rel(shape.startPoint.y, min.y), l.boxBits);
  ok = ok && writer->writeBits(static_cast<std::uint32_t>(shape.area), 2 * l.boxBits);
  // Widths 1 to 16 are stored as 0 to 15 to fit the 4-bit field.
  ok = ok && writer->writeBits(l.n, 16) && writer->writeBits(l.deltaBits - 1, 4);
  for (std::uint32_t i = 0; i < l.n && ok; ++i)
    ok = writer->writeSignedBits(static_cast<std::int32_t>(l.deltas[i][0]), l.deltaBits) &&
         writer->writeSignedBits(static_cast<std::int32_t>(l.deltas[i][1]), l.deltaBits);
  // The body has to end on a whole byte because putAttribute measures it in bytes.
  return ok && writer->alignToByte(true);
}

bool shapeNotValid() {
  if (traceEnabled(0)) tracePrintf("encodeVCDShapePolygon: Shape not valid\n");
  return false;
}

}  // namespace

bool encodeVCDShapePolygon(C_VCDBitStreamWriter* writer, const C_VCDObjectShape& shape) {
  if (writer == nullptr) return false;
  // The point count limit also keeps the indexes into the layout's delta array in range.
  if (!shape.isValid() || shape.pointCount >= kVcdShapeMaxPoints || shape.area < 0)
    return shapeNotValid();
  ShapeLayout layout;
  if (!chooseShapeWidths(shape, layout) || !chooseShapeDeltas(shape, layout))
    return shapeNotValid();
  // The room asked for, and never less than the bits that are then written, so that a shape
  // that does not fit leaves the writer as it was.
  const ShapeLayout& l = layout;
  const std::uint32_t asked =
      2 * l.boxBits + 2 * (l.deltaBits * l.n + 2 * l.refBits + 16 + 3 * l.boxBits);
  const std::uint32_t written =
      4 + 4 * l.refBits + 8 * l.boxBits + 16 + 4 + 2 * l.deltaBits * l.n;
  // The two sums differ by a constant 8 bits, so asked is the larger one. With 8-bit reference and
  // box fields, 4-bit deltas and 4 points they are 160 and 152. The spare 8 bits cover the padding
  // of at most 7. Adding a field to writeShapeFields means changing both sums.
  const std::uint32_t needed = asked > written ? asked : written;
  if (writer->getRemainingBits() < needed) return tooBig(writer->getRemainingBits(), needed);
  return writeShapeFields(writer, shape, layout);
}

bool C_VCDObjectEncoder::beginObject(std::uint32_t id, std::uint8_t flags, std::uint32_t auxId) {
  const bool withAux = (flags & kVcdObjectFlagAuxiliaryId) != 0;
  // Room for the whole header is checked first, 4 + 1 bytes and 4 more with the auxiliary id, so a
  // refused call writes nothing.
  if (m_writer.getRemainingBytes() < (withAux ? 9u : 5u)) return false;
  m_writer.writeU32(id);
  m_writer.writeU8(flags);
  return !withAux || m_writer.writeU32(auxId);
}

bool C_VCDObjectEncoder::beginFaceObject(std::uint32_t faceId, std::uint32_t objectId,
                                         std::uint8_t flags, std::uint16_t a, std::uint16_t b,
                                         std::uint16_t c, const std::uint16_t box[4]) {
  const bool withObject = (flags & kVcdFaceFlagAssociatedId) != 0;
  if (box == nullptr || m_writer.getRemainingBytes() < (withObject ? 19u : 15u)) return false;
  m_writer.writeU32(faceId);
  m_writer.writeU8(flags);
  // The box precedes a, b and c in the record, although it is the last parameter.
  for (int i = 0; i < 4; ++i) m_writer.writeU16(box[i]);
  m_writer.writeU16(a);
  m_writer.writeU16(b);
  m_writer.writeU16(c);
  return !withObject || m_writer.writeU32(objectId);
}

bool C_VCDObjectEncoder::putAttribute(std::uint8_t type, const C_VCDBitStreamWriter& writer) {
  return putAttribute(type, writer.getData(), writer.getLength());
}

bool C_VCDObjectEncoder::putAttribute(std::uint8_t type, const std::uint8_t* data,
                                      std::uint32_t length) {
  if (length == 0) return true;
  if (data == nullptr) return false;
  // The extra header size is for the first chunk, whose header stands before the body. A body of
  // 130 bytes becomes chunks of 63, 63 and 4 and takes 136 bytes.
  const std::uint64_t room = sizeWithGaps(length, kVcdMaxChunkLength, kVcdChunkHeaderSize) +
                             kVcdChunkHeaderSize;
  if (m_writer.getRemainingBytes() < room) return false;
  // The body must be spread before any header is written: a body built in place has its byte 63
  // exactly where the second header will go.
  if (copyWithGaps(data, length, m_writer.getCurrentPointer() + kVcdChunkHeaderSize,
                   kVcdMaxChunkLength, kVcdChunkHeaderSize) != 0)
    return false;
  // The chunk bodies already lie in place, so each pass writes a header and steps over its body.
  // For 130 bytes the continuation and more bits run 0 1, 1 1, 1 0.
  for (std::uint32_t done = 0; done < length;) {
    const std::uint32_t chunk = length - done < kVcdMaxChunkLength ? length - done : kVcdMaxChunkLength;
    const bool more = done + chunk < length;
    if (!writeVCDAttributeHeader(&m_writer, type, done != 0, more, chunk) || !m_writer.skipBytes(chunk))
      return false;
    done += chunk;
  }
  return true;
}

bool C_VCDObjectEncoder::putFixedAttribute(std::uint8_t type, std::uint32_t value) {
  if (m_writer.getRemainingBytes() < kVcdChunkHeaderSize + kFixedAttributeLength) return false;
  m_writer.writeU16(makeVCDChunkHeader(type, false, false, kFixedAttributeLength));
  return m_writer.writeU32(value);
}

// The cast comes before the shift because a promotes to signed int, and a value of 0x8000 or more
// would overflow it.
bool C_VCDObjectEncoder::putObjectMotion(std::uint16_t a, std::uint16_t b) {
  return putFixedAttribute(VCD_ObjectMotionTag, static_cast<std::uint32_t>(a) << 16 | b);
}

bool C_VCDObjectEncoder::putObjectStatistics(std::uint16_t a, std::uint16_t b) {
  return putFixedAttribute(VCD_ObjectStatisticsTag, static_cast<std::uint32_t>(a) << 16 | b);
}

bool C_VCDObjectEncoder::putObjectSplitInfo(std::uint32_t id) {
  return putFixedAttribute(VCD_ObjectSplitInfoTag, id);
}

bool C_VCDObjectEncoder::putObjectMergeInfo(std::uint32_t id) {
  return putFixedAttribute(VCD_ObjectMergeInfoTag, id);
}

C_VCDBitStreamWriter C_VCDObjectEncoder::getAttributeWriter() const {
  // Without this test the subtraction below would wrap to a huge size when fewer than 2 bytes
  // remain.
  if (m_writer.getRemainingBytes() < kVcdChunkHeaderSize) return C_VCDBitStreamWriter();
  // The new writer shares the record's buffer but has its own position, so filling it does not
  // advance m_writer.
  return C_VCDBitStreamWriter(m_writer.getCurrentPointer() + kVcdChunkHeaderSize,
                              m_writer.getRemainingBytes() - kVcdChunkHeaderSize);
}

bool C_VCDObjectEncoder::putCurrentShape(const C_VCDObjectShape& shape) {
  // If the encoding fails, putAttribute is not reached and the record keeps its length.
  C_VCDBitStreamWriter body = getAttributeWriter();
  return encodeVCDShapePolygon(&body, shape) &&
         putAttribute(VCD_ObjectCurrentPolygonShapeTag, body);
}

bool C_VCDObjectEncoder::putFirstShape(const C_VCDObjectShape& shape, std::uint32_t value) {
  C_VCDBitStreamWriter body = getAttributeWriter();
  return body.writeU32(value) && encodeVCDShapePolygon(&body, shape) &&
         putAttribute(VCD_ObjectFirstPolygonShapeTag, body);
}

bool C_VCDObjectEncoder::putColorHistogram(const std::uint8_t*, const std::uint8_t*) {
  if (traceEnabled(0)) tracePrintf("C_VCDObjectEncoder::putColorHistogram obsolete function\n");
  return false;
}

bool writeVCDGlobalPosition(C_VCDBitStreamWriter* writer, const C_VCDGlobalPosition& position) {
  if (writer == nullptr) return false;
  const bool precise = (position.flags & 1) != 0;
  const double scale = precise ? 8388608.0 : 64.0;
  // Room is not measured ahead: ok stops further writes at the first failure, but fields written
  // before it remain.
  bool ok = writer->writeFlag(precise);
  // The field width limits the value as well as the scale: in precise form f1 saturates at about
  // 128 either way and f2 at about 256.
  ok = ok && writer->writeSignedBits(toFixed(position.f1, scale, 31), 31);
  ok = ok && writer->writeSignedBits(toFixed(position.f2, scale, 32), 32);
  const bool height = (position.flags & 2) != 0;
  const bool extra = (position.flags & 4) != 0;
  ok = ok && writer->writeFlag(height);
  // Bit 2 of the flags counts only together with bit 1; without f6, neither the extra flag nor f7
  // is sent.
  if (height) {
    ok = ok && writer->writeFlag(extra) && writer->writeSignedBits(toFixed(position.f6, 64.0, 22), 22);
    if (extra) ok = ok && writer->writeBits(toByte(position.f7, 50.0), 8);
  }
  // From an aligned start, a body without f6 has 65 bits here and is padded to 72. With f6 it has
  // 88, or 96 with f7, and needs no padding.
  ok = ok && writer->alignToByte(false);
  if (position.flags & 8) {
    constexpr double kTwoPi = 6.283185307179586;
    double angle = std::fmod(static_cast<double>(position.f5), kTwoPi);
    // fmod keeps the sign of its input, so negative angles are moved up one turn: a quarter turn
    // backwards becomes three quarters and is sent as 192.
    if (angle < 0) angle += kTwoPi;
    // The mask turns 256 into 0, which can arise when a tiny negative angle rounds up to a full
    // turn.
    const std::uint32_t angleByte = static_cast<std::uint32_t>(angle * 256.0 / kTwoPi) & 0xFFu;
    ok = ok && writer->writeU8(static_cast<std::uint8_t>(toByte(position.f3, 50.0))) &&
         writer->writeU8(static_cast<std::uint8_t>(toByte(position.f4, 50.0))) &&
         writer->writeU8(static_cast<std::uint8_t>(angleByte));
  }
  return ok;
}
