// The abstract reader of object records (ObjectProp, ObjectExtension, FaceObjectProperties).
//
// Calling order: setObject; then while hasAttribute: getAttributeType, the matching typed
// reader, nextAttribute; then endObject. A typed reader checks only the current attribute's
// type and returns false for another type or a body that is too short.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDObjectAttributes.h"
#include "common/vcd/stream/VCDObjectShape.h"

class C_VCDObjectDecoderIfc {
 public:
  virtual ~C_VCDObjectDecoderIfc();

  // Starts on a record of `size` bytes at `data`. The bytes must be writable: gathering an
  // attribute sent in several chunks moves its chunk bodies down in place, so a record can be
  // walked only once.
  virtual bool setObject(std::uint8_t* data, std::uint32_t size) = 0;
  // Starts on the record that `reader` covers (from its position on; same writability rule):
  // reads the record header and gathers the first attribute. False when the header is short
  // or no attribute could be gathered.
  virtual bool setObject(C_VCDBitStreamReader reader) = 0;
  // An attribute has been gathered and not yet left.
  virtual bool hasAttribute() const = 0;
  // Gathers the next attribute; false at the end of the record or on a broken chunk sequence
  // (INCOMPLETE_INPUT / CONTINUATION_ERROR in the error flags).
  virtual bool nextAttribute() = 0;
  // Always true.
  virtual bool endObject() = 0;
  // Reader over the current attribute's gathered body (valid until the next nextAttribute).
  virtual C_VCDBitStreamReader getAttributePayload() const = 0;
  virtual std::uint32_t getObjectId() const = 0;
  virtual std::uint8_t getObjectFlags() const = 0;
  virtual bool hasAuxiliaryId() const = 0;
  virtual std::uint32_t getAuxiliaryId() const = 0;
  virtual std::uint8_t getAttributeType() const = 0;
  virtual std::uint32_t getErrorFlags() const = 0;

  // Type 0: displacement in 1/16 pixel and its time span in 90 kHz ticks (0 when not sent).
  virtual bool getObjectMotion(std::uint16_t& m1, std::uint16_t& m2, std::uint32_t& m3) const = 0;
  virtual bool getObjectMotionVector(std::uint16_t& m1, std::uint16_t& m2) const = 0;
  // Type 1.
  virtual bool getObjectStatistics(std::uint16_t& signalDeviation,
                                   std::uint16_t& textureDeviation) const = 0;
  // Type 2: the object this one split from; type 3: the object it merged with.
  virtual bool getObjectSplitInfo(std::uint32_t& objectId) const = 0;
  virtual bool getObjectMergeInfo(std::uint32_t& objectId) const = 0;
  // Type 4 (cell shape) or 18 (polygon); the Bounds forms read the header only.
  virtual bool getCurrentShape(C_VCDObjectShape& shape) const = 0;
  virtual bool getCurrentShapeBounds(C_VCDObjectShape& shape) const = 0;
  // Type 5 or 19: a u32 first occurrence, then the shape.
  virtual bool getFirstShape(C_VCDObjectShape& shape, std::uint32_t& firstOccurrence) const = 0;
  virtual bool getFirstShapeBounds(C_VCDObjectShape& shape,
                                   std::uint32_t& firstOccurrence) const = 0;
  // Type 7: 128 + 16 bins; type 8: 192 bins.
  virtual bool getColorHistogram(std::uint8_t* bins128, std::uint8_t* bins16) const = 0;
  virtual bool getHSVHistogram(std::uint8_t* bins192) const = 0;
  // Type 6: class byte and second byte.
  virtual bool getObjectClass(std::uint8_t& objectClass, std::uint8_t& second) const = 0;
  // Type 9.
  virtual bool getGlobalPosition(C_VCDGlobalPosition& position) const = 0;
  // Type 20.
  virtual bool getHeadProperties(C_VCDHeadProperties& head) const = 0;
  // Type 21: 16 bytes.
  virtual bool getGreyHistogram(std::uint8_t* bins16) const = 0;
  // Types 22 and 23: one u16.
  virtual bool getMetricMotion(std::uint16_t& value) const = 0;
  virtual bool getMetricSize(std::uint16_t& value) const = 0;
  // A copy of the input reader over the record.
  virtual C_VCDBitStreamReader getObjectReader() const = 0;
  // The extension type of an ObjectExtension record; 0 (false) for the other records.
  virtual std::uint8_t getExtensionType() const;
};
