/*
 * Walks the attributes of one object record and decodes the current one on request. setObject
 * reads the record's head and moves to the first attribute; each nextAttribute then joins the
 * chunks of one attribute into a single body inside the caller's buffer. The getters check the
 * attribute type and read that body through a reader of their own, so they can be repeated in any
 * order until the next move. The buffer must stay alive and writable for as long as the decoder is
 * used on it.
 */
#include "common/vcd/stream/VCDObjectDecoder.h"

#include "common/util/VCDAlloc.h"
#include "common/vcd/stream/VCDObjectTags.h"
#include "common/vcd/stream/VCDShapeDecoder.h"
#include "common/vcd/stream/VCDTags.h"

namespace {
constexpr const char* kDecoderSource = "VCDDecoder";
}  // namespace

C_VCDObjectDecoderIfc::~C_VCDObjectDecoderIfc() = default;

std::uint8_t C_VCDObjectDecoderIfc::getExtensionType() const { return 0; }

C_VCDObjectDecoder::~C_VCDObjectDecoder() = default;

// Being noexcept, a null result makes the new expression yield null without running the
// constructor, so callers must test the pointer.
void* C_VCDObjectDecoder::operator new(std::size_t size) noexcept {
  return vcdMalloc(kDecoderSource, 357, static_cast<unsigned int>(size), kVcdAllocDefaultAlignment,
                   kVcdAllocKindCore, kVcdAllocFlagsCore);
}

void C_VCDObjectDecoder::operator delete(void* pointer) noexcept {
  vcdFree(kDecoderSource, 357, pointer);
}

bool C_VCDObjectDecoder::setObject(std::uint8_t* data, std::uint32_t size) {
  return setObject(C_VCDBitStreamReader(data, size));
}

// Drops all state of the previous record, including the attribute writer, so that no payload still
// refers to the old buffer. The object id and flags are left to setObject.
void C_VCDObjectDecoder::beginRecord(const C_VCDBitStreamReader& reader) {
  m_errorFlags = 0;
  m_input = reader;
  m_attributeValid = 0;
  m_attributeType = 0;
  m_auxiliaryId = 0;
  m_attribute = C_VCDBitStreamWriter();
}

bool C_VCDObjectDecoder::setObject(C_VCDBitStreamReader reader) {
  beginRecord(reader);
  m_flags = 0;
  if (!m_input.readU32(m_objectId) || !m_input.readU8(m_flags)) return false;
  // The head is 5 bytes, or 9 when the flag announces an auxiliary id; without the flag the id
  // stays 0 from beginRecord.
  if ((m_flags & kVcdObjectFlagAuxiliaryId) != 0 && !m_input.readU32(m_auxiliaryId)) return false;
  // A record with a head but no attribute thus gives false as well, with no error flag set; its id
  // and flags are still valid.
  return nextAttribute();
}

bool C_VCDObjectDecoder::nextAttribute() {
  // Cleared first, so every early return below leaves the attribute marked invalid.
  m_attributeValid = 0;
  // A record that ends on a chunk boundary has simply no further attribute.
  if (m_input.getRemainingBits() == 0) return false;
  bool first = true;
  for (;;) {
    std::uint16_t header = 0;
    // At least one byte is left here, so a failed read means a cut header, not the end of the
    // record.
    if (!m_input.readU16(header)) {
      m_errorFlags |= INCOMPLETE_INPUT;
      return false;
    }
    const std::uint32_t length = vcdChunkLength(header);
    // Checked before the body is used; the attach and skips below rely on it.
    if (m_input.getRemainingBytes() < length) {
      m_errorFlags |= INCOMPLETE_INPUT;
      return false;
    }
    if (first) {
      // A continuation here would belong to an attribute whose start was never seen.
      if (vcdChunkContinuation(header)) {
        m_errorFlags |= CONTINUATION_ERROR;
        return false;
      }
      m_attributeType = vcdChunkType(header);
      // The body stays where it is; later chunks are moved down behind it. The record's bytes
      // are the caller's writable buffer (see setObject).
      m_attribute.attach(const_cast<std::uint8_t*>(m_input.getCurrentPointer()),
                         m_input.getRemainingBytes());
      m_attribute.skipBytes(length);
      first = false;
    } else {
      // Chunks of one attribute must follow each other directly and repeat its type; anything else
      // ends the walk with an error.
      if (!vcdChunkContinuation(header) || vcdChunkType(header) != m_attributeType) {
        m_errorFlags |= CONTINUATION_ERROR;
        return false;
      }
      if (!m_attribute.writeBytes(m_input.getCurrentPointer(), length)) {
        m_errorFlags |= INCOMPLETE_INPUT;
        return false;
      }
    }
    // The input moves over the chunk's original place, independently of the writer, which may lag
    // behind it.
    m_input.skipBytes(length);
    if (!vcdChunkMore(header)) {
      m_attributeValid = 1;
      return true;
    }
  }
}

// The length is what the writer holds, so it covers all joined chunks without their headers.
C_VCDBitStreamReader C_VCDObjectDecoder::getAttributePayload() const {
  return C_VCDBitStreamReader(m_attribute.getData(), m_attribute.getLength());
}

// Only the type is compared, not m_attributeValid, so a getter's result counts only after the last
// setObject or nextAttribute returned true. On a mismatch `body` and the getter's outputs stay
// untouched.
bool C_VCDObjectDecoder::payloadIf(std::uint8_t type, C_VCDBitStreamReader& body) const {
  if (m_attributeType != type) return false;
  body = getAttributePayload();
  return true;
}

bool C_VCDObjectDecoder::getObjectMotion(std::uint16_t& m1, std::uint16_t& m2,
                                         std::uint32_t& m3) const {
  C_VCDBitStreamReader body;
  if (!payloadIf(VCD_ObjectMotionTag, body) || !body.readU16(m1) || !body.readU16(m2)) return false;
  std::uint16_t span = 0;
  // The third field is optional and its absence is no error. It is scaled by 600, so 5 gives 3000;
  // the largest product, 65535 * 600, still fits 32 bits.
  m3 = body.readU16(span) ? static_cast<std::uint32_t>(span) * 600 : 0;
  return true;
}

// Reads the same body as getObjectMotion but stops after the two required fields.
bool C_VCDObjectDecoder::getObjectMotionVector(std::uint16_t& m1, std::uint16_t& m2) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_ObjectMotionTag, body) && body.readU16(m1) && body.readU16(m2);
}

bool C_VCDObjectDecoder::getObjectStatistics(std::uint16_t& signalDeviation,
                                             std::uint16_t& textureDeviation) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_ObjectStatisticsTag, body) && body.readU16(signalDeviation) &&
         body.readU16(textureDeviation);
}

bool C_VCDObjectDecoder::getObjectSplitInfo(std::uint32_t& objectId) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_ObjectSplitInfoTag, body) && body.readU32(objectId);
}

bool C_VCDObjectDecoder::getObjectMergeInfo(std::uint32_t& objectId) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_ObjectMergeInfoTag, body) && body.readU32(objectId);
}

// Shared by the four shape getters: accepts either of two attribute types and lets the actual one
// choose the parser. With firstShape set, a u32 precedes the shape and firstOccurrence must not be
// null; otherwise the pointer is not touched. `whole` is handed on to the shape reader.
bool C_VCDObjectDecoder::readShape(std::uint8_t cellType, std::uint8_t polygonType, bool firstShape,
                                   bool whole, C_VCDObjectShape& shape,
                                   std::uint32_t* firstOccurrence) const {
  if (m_attributeType != cellType && m_attributeType != polygonType) return false;
  C_VCDBitStreamReader body = getAttributePayload();
  if (firstShape && !body.readU32(*firstOccurrence)) return false;
  return m_attributeType == cellType ? readVCDShape(body, shape, whole)
                                     : readVCDPolygonShape(body, shape, whole);
}

bool C_VCDObjectDecoder::getCurrentShape(C_VCDObjectShape& shape) const {
  return readShape(VCD_ObjectCurrentShapeTag, VCD_ObjectCurrentPolygonShapeTag, false, true, shape,
                   nullptr);
}

bool C_VCDObjectDecoder::getCurrentShapeBounds(C_VCDObjectShape& shape) const {
  return readShape(VCD_ObjectCurrentShapeTag, VCD_ObjectCurrentPolygonShapeTag, false, false, shape,
                   nullptr);
}

bool C_VCDObjectDecoder::getFirstShape(C_VCDObjectShape& shape,
                                       std::uint32_t& firstOccurrence) const {
  return readShape(VCD_ObjectFirstShapeTag, VCD_ObjectFirstPolygonShapeTag, true, true, shape,
                   &firstOccurrence);
}

bool C_VCDObjectDecoder::getFirstShapeBounds(C_VCDObjectShape& shape,
                                             std::uint32_t& firstOccurrence) const {
  return readShape(VCD_ObjectFirstShapeTag, VCD_ObjectFirstPolygonShapeTag, true, false, shape,
                   &firstOccurrence);
}

// Null bin arrays are refused by the called decoder, so they are not tested here.
bool C_VCDObjectDecoder::getColorHistogram(std::uint8_t* bins128, std::uint8_t* bins16) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_ObjectColorHistogramTag, body) &&
         decodeVCDColorHistogram(body, bins128, bins16);
}

bool C_VCDObjectDecoder::getHSVHistogram(std::uint8_t* bins192) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_ObjectHSVHistogramTag, body) && decodeVCDHSVHistogram(body, bins192);
}

bool C_VCDObjectDecoder::getObjectClass(std::uint8_t& objectClass, std::uint8_t& second) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_ObjectClassTag, body) && body.readU8(objectClass) && body.readU8(second);
}

bool C_VCDObjectDecoder::getGlobalPosition(C_VCDGlobalPosition& position) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_ObjectGlobalPositionTag, body) && decodeVCDGlobalPosition(body, position);
}

bool C_VCDObjectDecoder::getHeadProperties(C_VCDHeadProperties& head) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_ObjectHeadPropertiesTag, body) && decodeVCDHeadProperties(body, head);
}

// These bins are stored as plain bytes with no format byte or code number, so they are copied
// directly and the null test has to be made here.
bool C_VCDObjectDecoder::getGreyHistogram(std::uint8_t* bins16) const {
  C_VCDBitStreamReader body;
  return bins16 != nullptr && payloadIf(VCD_ObjectGreyHistogramTag, body) &&
         body.readBytes(bins16, kVcdGreyHistogramBins);
}

bool C_VCDObjectDecoder::getMetricMotion(std::uint16_t& value) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_ObjectMetricMotionTag, body) && body.readU16(value);
}

// The value is handed out as sent, with no scaling.
bool C_VCDObjectDecoder::getMetricSize(std::uint16_t& value) const {
  C_VCDBitStreamReader body;
  return payloadIf(VCD_ObjectMetricSizeTag, body) && body.readU16(value);
}
