// The reader of ObjectProp records (tag 4): u32 object id, u8 flags, u32 auxiliary id when
// flags bit 5 is set, then attribute chunks to the end of the record. Allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "common/vcd/stream/VCDObjectDecoderIfc.h"

class C_VCDObjectDecoder : public C_VCDObjectDecoderIfc {
 public:
  C_VCDObjectDecoder() = default;
  ~C_VCDObjectDecoder() override;

  // Heap decoders come from the core's tracked allocator ("VCDDecoder"); null when it fails.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* pointer) noexcept;

  bool setObject(std::uint8_t* data, std::uint32_t size) override;
  bool setObject(C_VCDBitStreamReader reader) override;
  bool hasAttribute() const override { return m_attributeValid != 0; }
  bool nextAttribute() override;
  bool endObject() override { return true; }
  C_VCDBitStreamReader getAttributePayload() const override;
  std::uint32_t getObjectId() const override { return m_objectId; }
  std::uint8_t getObjectFlags() const override { return m_flags; }
  bool hasAuxiliaryId() const override { return m_auxiliaryId != 0; }
  std::uint32_t getAuxiliaryId() const override { return m_auxiliaryId; }
  std::uint8_t getAttributeType() const override { return m_attributeType; }
  std::uint32_t getErrorFlags() const override { return m_errorFlags; }

  bool getObjectMotion(std::uint16_t& m1, std::uint16_t& m2, std::uint32_t& m3) const override;
  bool getObjectMotionVector(std::uint16_t& m1, std::uint16_t& m2) const override;
  bool getObjectStatistics(std::uint16_t& signalDeviation,
                           std::uint16_t& textureDeviation) const override;
  bool getObjectSplitInfo(std::uint32_t& objectId) const override;
  bool getObjectMergeInfo(std::uint32_t& objectId) const override;
  bool getCurrentShape(C_VCDObjectShape& shape) const override;
  bool getCurrentShapeBounds(C_VCDObjectShape& shape) const override;
  bool getFirstShape(C_VCDObjectShape& shape, std::uint32_t& firstOccurrence) const override;
  bool getFirstShapeBounds(C_VCDObjectShape& shape, std::uint32_t& firstOccurrence) const override;
  bool getColorHistogram(std::uint8_t* bins128, std::uint8_t* bins16) const override;
  bool getHSVHistogram(std::uint8_t* bins192) const override;
  bool getObjectClass(std::uint8_t& objectClass, std::uint8_t& second) const override;
  bool getGlobalPosition(C_VCDGlobalPosition& position) const override;
  bool getHeadProperties(C_VCDHeadProperties& head) const override;
  bool getGreyHistogram(std::uint8_t* bins16) const override;
  bool getMetricMotion(std::uint16_t& value) const override;
  bool getMetricSize(std::uint16_t& value) const override;
  C_VCDBitStreamReader getObjectReader() const override { return m_input; }

 protected:
  // Resets the walk for a new record over `reader`.
  void beginRecord(const C_VCDBitStreamReader& reader);
  // Reader over the body when the current attribute has the type.
  bool payloadIf(std::uint8_t type, C_VCDBitStreamReader& body) const;
  bool readShape(std::uint8_t cellType, std::uint8_t polygonType, bool firstShape, bool whole,
                 C_VCDObjectShape& shape, std::uint32_t* firstOccurrence) const;

  std::uint32_t m_objectId = 0;
  std::uint8_t m_flags = 0;
  std::uint32_t m_auxiliaryId = 0;
  std::uint8_t m_attributeType = 0;
  std::uint8_t m_attributeValid = 0;
  std::uint32_t m_errorFlags = 0;
  C_VCDBitStreamReader m_input;
  C_VCDBitStreamWriter m_attribute;
};
