// The reader of FaceObjectProperties records (tag 62): u32 face id, u8 flags, the face box as
// four u16 (left, top, right, bottom), three u16 (quality, a second value, score), a u32
// associated object id when flags bit 6 is set, then attribute chunks.
#pragma once

#include "common/vcd/stream/VCDObjectDecoder.h"

class C_VCDFaceObjectDecoder : public C_VCDObjectDecoder {
 public:
  C_VCDFaceObjectDecoder() = default;
  ~C_VCDFaceObjectDecoder() override;

  bool setObject(std::uint8_t* data, std::uint32_t size) override;
  // True when the header fields were read, also for a record without attributes.
  bool setObject(C_VCDBitStreamReader reader) override;

  // Left, top, right, bottom.
  const std::uint16_t* getFaceBox() const { return m_box; }
  std::uint16_t getQuality() const { return m_quality; }
  std::uint16_t getSecondValue() const { return m_secondValue; }
  std::uint16_t getScore() const { return m_score; }
  // 0 when the record carries none.
  std::uint32_t getAssociatedObjectId() const { return m_associatedId; }

 private:
  std::uint16_t m_box[4] = {};
  std::uint16_t m_quality = 0;
  std::uint16_t m_secondValue = 0;
  std::uint16_t m_score = 0;
  std::uint32_t m_associatedId = 0;
};
