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

std::uint32_t magnitude(std::int32_t v) {
  return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
}
// Whether v fits in n bits as a two's-complement number.
bool fitsSigned(std::int64_t v, std::uint32_t n) {
  const std::int64_t limit = std::int64_t{1} << (n - 1);
  return v >= -limit && v < limit;
}
bool fitsUnsigned(std::int64_t v, std::uint32_t n) { return v >= 0 && v < (std::int64_t{1} << n); }

// A float times a scale, truncated and limited to a signed field of `bits` bits.
std::int32_t toFixed(float value, double scale, std::uint32_t bits) {
  const double limit = std::ldexp(1.0, static_cast<int>(bits) - 1);
  double v = std::trunc(static_cast<double>(value) * scale);
  if (!(v >= -limit)) v = -limit;  // also for NaN
  if (v > limit - 1) v = limit - 1;
  return static_cast<std::int32_t>(v);
}

// A float times a scale, truncated and limited to 0..255.
std::uint32_t toByte(float value, double scale) {
  double v = std::trunc(static_cast<double>(value) * scale);
  if (!(v >= 0)) v = 0;
  if (v > 255) v = 255;
  return static_cast<std::uint32_t>(v);
}

bool tooBig(std::uint32_t remaining, std::uint32_t needed) {
  if (traceEnabled(0))
    tracePrintf("encodeVCDShapePolygon: Too big for buffer (%u < %u)\n", remaining, needed);
  return false;
}
}  // namespace

bool writeVCDAttributeHeader(C_VCDBitStreamWriter* writer, std::uint8_t type, bool continuation,
                             bool more, std::uint32_t length) {
  if (writer == nullptr || length > kVcdMaxChunkLength ||
      writer->getRemainingBytes() < length + kVcdChunkHeaderSize)
    return false;
  return writer->writeU16(makeVCDChunkHeader(type, continuation, more, length));
}

bool encodeVCDShapePolygon(C_VCDBitStreamWriter* writer, const C_VCDObjectShape& shape) {
  if (writer == nullptr) return false;
  const std::uint32_t n = shape.pointCount;
  if (!shape.isValid() || n >= kVcdShapeMaxPoints || shape.area < 0) {
    if (traceEnabled(0)) tracePrintf("encodeVCDShapePolygon: Shape not valid\n");
    return false;
  }
  const VCDPoint& min = shape.boxMin;
  // The reference fields carry the box minimum and the base point, both signed, so their width
  // is chosen for both: a base point cut to the minimum's width would come back elsewhere.
  const std::uint32_t r = hexDigitCount((magnitude(min.x) | magnitude(min.y) |
                                     magnitude(shape.basePoint.x) | magnitude(shape.basePoint.y)) >> 3);
  const std::int64_t extentX = static_cast<std::int64_t>(shape.boxMax.x) - min.x;
  const std::int64_t extentY = static_cast<std::int64_t>(shape.boxMax.y) - min.y;
  const std::uint32_t b =
      extentX > 0xFFFFFFFFll || extentY > 0xFFFFFFFFll
          ? kMaxFieldCode + 1
          : hexDigitCount((static_cast<std::uint32_t>(extentX) | static_cast<std::uint32_t>(extentY)) >> 4);
  if (r > kMaxFieldCode || b > kMaxFieldCode) {
    if (traceEnabled(0)) tracePrintf("encodeVCDShapePolygon: Shape not valid\n");
    return false;
  }
  const std::uint32_t refBits = 4 * r + 4;
  const std::uint32_t boxBits = 4 * b + 4;

  // One delta per point, as the reader reads them: from the start point to point 0, then from
  // each point to the next. (The start point that the shape keeps after its points needs no
  // delta: the reader restores it.)
  std::int64_t deltas[kVcdShapeMaxPoints][2];
  VCDPoint previous = shape.startPoint;
  for (std::uint32_t i = 0; i < n; ++i) {
    const VCDPoint& point = shape.points[i];
    deltas[i][0] = static_cast<std::int64_t>(point.x) - previous.x;
    deltas[i][1] = static_cast<std::int64_t>(point.y) - previous.y;
    previous = point;
  }
  std::uint32_t magnitudes = 0;
  bool deltasFit = true;
  for (std::uint32_t i = 0; i < n; ++i)
    for (std::int64_t d : deltas[i]) {
      if (d < -0x7FFFFFFFll || d > 0x7FFFFFFFll) deltasFit = false;
      else magnitudes |= magnitude(static_cast<std::int32_t>(d));
    }
  const std::uint32_t deltaBits = shape.deltaBits != 0 ? shape.deltaBits : 1 + bitLength(magnitudes);
  if (deltaBits > kMaxDeltaBits) deltasFit = false;
  for (std::uint32_t i = 0; i < n && deltasFit; ++i)
    deltasFit = fitsSigned(deltas[i][0], deltaBits) && fitsSigned(deltas[i][1], deltaBits);
  if (!deltasFit || !fitsUnsigned(shape.area, 2 * boxBits)) {
    if (traceEnabled(0)) tracePrintf("encodeVCDShapePolygon: Shape not valid\n");
    return false;
  }

  // The room asked for, and never less than the bits that are then written, so that a shape
  // that does not fit leaves the writer as it was.
  const std::uint32_t asked = 2 * boxBits + 2 * (deltaBits * n + 2 * refBits + 16 + 3 * boxBits);
  const std::uint32_t written = 4 + 4 * refBits + 8 * boxBits + 16 + 4 + 2 * deltaBits * n;
  const std::uint32_t needed = asked > written ? asked : written;
  if (writer->getRemainingBits() < needed) return tooBig(writer->getRemainingBits(), needed);

  auto rel = [&](std::int32_t v, std::int32_t base) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(v) - base);
  };
  bool ok = writer->writeBits(r, 2) && writer->writeBits(b, 2);
  ok = ok && writer->writeSignedBits(min.x, refBits) && writer->writeSignedBits(min.y, refBits);
  // The shape's box maximum is exclusive; the decoder adds one to the value it reads.
  ok = ok && writer->writeBits(rel(shape.boxMax.x, min.x) - 1, boxBits) &&
       writer->writeBits(rel(shape.boxMax.y, min.y) - 1, boxBits);
  ok = ok && writer->writeBits(rel(shape.centre.x, min.x), boxBits) &&
       writer->writeBits(rel(shape.centre.y, min.y), boxBits);
  ok = ok && writer->writeSignedBits(shape.basePoint.x, refBits) &&
       writer->writeSignedBits(shape.basePoint.y, refBits);
  ok = ok && writer->writeBits(rel(shape.startPoint.x, min.x), boxBits) &&
       writer->writeBits(rel(shape.startPoint.y, min.y), boxBits);
  ok = ok && writer->writeBits(static_cast<std::uint32_t>(shape.area), 2 * boxBits);
  ok = ok && writer->writeBits(n, 16) && writer->writeBits(deltaBits - 1, 4);
  for (std::uint32_t i = 0; i < n && ok; ++i)
    ok = writer->writeSignedBits(static_cast<std::int32_t>(deltas[i][0]), deltaBits) &&
         writer->writeSignedBits(static_cast<std::int32_t>(deltas[i][1]), deltaBits);
  return ok && writer->alignToByte(true);
}

bool C_VCDObjectEncoder::beginObject(std::uint32_t id, std::uint8_t flags, std::uint32_t auxId) {
  const bool withAux = (flags & kVcdObjectFlagAuxiliaryId) != 0;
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
  const std::uint32_t room = sizeWithGaps(length, kVcdMaxChunkLength, kVcdChunkHeaderSize) +
                             kVcdChunkHeaderSize;
  if (m_writer.getRemainingBytes() < room) return false;
  if (copyWithGaps(data, length, m_writer.getCurrentPointer() + kVcdChunkHeaderSize,
                   kVcdMaxChunkLength, kVcdChunkHeaderSize) != 0)
    return false;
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
  if (m_writer.getRemainingBytes() < kVcdChunkHeaderSize) return C_VCDBitStreamWriter();
  return C_VCDBitStreamWriter(m_writer.getCurrentPointer() + kVcdChunkHeaderSize,
                              m_writer.getRemainingBytes() - kVcdChunkHeaderSize);
}

bool C_VCDObjectEncoder::putCurrentShape(const C_VCDObjectShape& shape) {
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
  bool ok = writer->writeFlag(precise);
  ok = ok && writer->writeSignedBits(toFixed(position.f1, scale, 31), 31);
  ok = ok && writer->writeSignedBits(toFixed(position.f2, scale, 32), 32);
  const bool height = (position.flags & 2) != 0;
  const bool extra = (position.flags & 4) != 0;
  ok = ok && writer->writeFlag(height);
  if (height) {
    ok = ok && writer->writeFlag(extra) && writer->writeSignedBits(toFixed(position.f6, 64.0, 22), 22);
    if (extra) ok = ok && writer->writeBits(toByte(position.f7, 50.0), 8);
  }
  ok = ok && writer->alignToByte(false);
  if (position.flags & 8) {
    constexpr double kTwoPi = 6.283185307179586;
    double angle = std::fmod(static_cast<double>(position.f5), kTwoPi);
    if (angle < 0) angle += kTwoPi;
    const std::uint32_t angleByte = static_cast<std::uint32_t>(angle * 256.0 / kTwoPi) & 0xFFu;
    ok = ok && writer->writeU8(static_cast<std::uint8_t>(toByte(position.f3, 50.0))) &&
         writer->writeU8(static_cast<std::uint8_t>(toByte(position.f4, 50.0))) &&
         writer->writeU8(static_cast<std::uint8_t>(angleByte));
  }
  return ok;
}
