/*
 * Reads the fixed header of a face record field by field in stream order, stopping at the first
 * field that is cut short, and then moves on to the first attribute.
 */
#include "common/vcd/stream/VCDFaceObjectDecoder.h"

#include "common/vcd/stream/VCDObjectTags.h"

C_VCDFaceObjectDecoder::~C_VCDFaceObjectDecoder() = default;

bool C_VCDFaceObjectDecoder::setObject(std::uint8_t* data, std::uint32_t size) {
  return setObject(C_VCDBitStreamReader(data, size));
}

bool C_VCDFaceObjectDecoder::setObject(C_VCDBitStreamReader reader) {
  beginRecord(reader);
  m_flags = 0;
  // Cleared first because the id is read only when its flag is set; otherwise the previous
  // record's id would remain.
  m_associatedId = 0;
  if (!m_input.readU32(m_objectId) || !m_input.readU8(m_flags)) return false;
  for (std::uint16_t& v : m_box) {
    if (!m_input.readU16(v)) return false;
  }
  if (!m_input.readU16(m_quality) || !m_input.readU16(m_secondValue) || !m_input.readU16(m_score)) {
    return false;
  }
  if ((m_flags & kVcdFaceFlagAssociatedId) != 0 && !m_input.readU32(m_associatedId)) return false;
  // The result is not used, so a record without attributes still succeeds.
  nextAttribute();
  return true;
}
