// The writer of object records: a record header followed by attributes, each cut into chunks
// of at most 63 bytes behind 16-bit chunk headers. Its output is what C_VCDObjectDecoder reads.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "common/vcd/stream/VCDObjectAttributes.h"
#include "common/vcd/stream/VCDObjectShape.h"

class C_VCDObjectEncoderIfc {
 public:
  virtual ~C_VCDObjectEncoderIfc() = default;
  // u32 id, u8 flags, and u32 auxId when flags has bit 0x20.
  virtual bool beginObject(std::uint32_t id, std::uint8_t flags, std::uint32_t auxId) = 0;
  // The bytes written in `writer` (one from getAttributeWriter) as one attribute.
  virtual bool putAttribute(std::uint8_t type, const C_VCDBitStreamWriter& writer) = 0;
  // An attribute body as chunks; nothing for length 0. False, with nothing moved, when the
  // chunks do not fit.
  virtual bool putAttribute(std::uint8_t type, const std::uint8_t* data, std::uint32_t length) = 0;
  virtual bool endObject() = 0;
  // Fixed-size attributes: two u16 (types 0 and 1) or a u32 (types 2 and 3).
  virtual bool putObjectMotion(std::uint16_t a, std::uint16_t b) = 0;
  virtual bool putObjectStatistics(std::uint16_t a, std::uint16_t b) = 0;
  virtual bool putObjectSplitInfo(std::uint32_t id) = 0;
  virtual bool putObjectMergeInfo(std::uint32_t id) = 0;
  // Polygon shapes: type 18, and type 19 behind a u32 value.
  virtual bool putCurrentShape(const C_VCDObjectShape& shape) = 0;
  virtual bool putFirstShape(const C_VCDObjectShape& shape, std::uint32_t value) = 0;
  // Obsolete: traces and returns false.
  virtual bool putColorHistogram(const std::uint8_t* bins128, const std::uint8_t* bins16) = 0;
  // A writer that starts 2 bytes after the current position, for a body to pass to
  // putAttribute(type, writer).
  virtual C_VCDBitStreamWriter getAttributeWriter() const = 0;
  // A copy of the encoder's writer: its data and length are the record written so far.
  virtual C_VCDBitStreamWriter getWriter() const = 0;
};

class C_VCDObjectEncoder : public C_VCDObjectEncoderIfc {
 public:
  // Writes the record into the buffer of `writer` from its current position.
  explicit C_VCDObjectEncoder(const C_VCDBitStreamWriter& writer) : m_writer(writer) {}
  ~C_VCDObjectEncoder() override = default;

  bool beginObject(std::uint32_t id, std::uint8_t flags, std::uint32_t auxId) override;
  bool putAttribute(std::uint8_t type, const C_VCDBitStreamWriter& writer) override;
  bool putAttribute(std::uint8_t type, const std::uint8_t* data, std::uint32_t length) override;
  bool endObject() override { return true; }
  bool putObjectMotion(std::uint16_t a, std::uint16_t b) override;
  bool putObjectStatistics(std::uint16_t a, std::uint16_t b) override;
  bool putObjectSplitInfo(std::uint32_t id) override;
  bool putObjectMergeInfo(std::uint32_t id) override;
  bool putCurrentShape(const C_VCDObjectShape& shape) override;
  bool putFirstShape(const C_VCDObjectShape& shape, std::uint32_t value) override;
  bool putColorHistogram(const std::uint8_t* bins128, const std::uint8_t* bins16) override;
  C_VCDBitStreamWriter getAttributeWriter() const override;
  C_VCDBitStreamWriter getWriter() const override { return m_writer; }

  // The header of a face record: u32 faceId, u8 flags, the box as four u16, u16 a, b, c, and
  // u32 objectId when flags has bit 0x40.
  bool beginFaceObject(std::uint32_t faceId, std::uint32_t objectId, std::uint8_t flags,
                       std::uint16_t a, std::uint16_t b, std::uint16_t c, const std::uint16_t box[4]);

 private:
  // A 4-byte attribute in one chunk: its header and the value (two u16 sent as one u32).
  bool putFixedAttribute(std::uint8_t type, std::uint32_t value);

  C_VCDBitStreamWriter m_writer;
};

// One 16-bit chunk header: type, continuation, more, 6-bit length. False unless length + 2
// bytes of room remain.
bool writeVCDAttributeHeader(C_VCDBitStreamWriter* writer, std::uint8_t type, bool continuation,
                             bool more, std::uint32_t length);

// A polygon shape body (the form decodeVCDPolygonPoints reads): field widths, signed box minimum,
// box maximum, centre, signed base point and start point, area, the point count, the delta
// width and n + 1 deltas (the last one back to the start point), then 1 bits to the byte
// boundary. The box maximum is taken as the decoder gives it back, one past the largest
// coordinate: a shape from the polygon builder, which holds the largest coordinate, needs one
// added first. False, with a trace, for an invalid shape, 100 points or more, values the fields
// cannot carry or too little room.
bool encodeVCDShapePolygon(C_VCDBitStreamWriter* writer, const C_VCDObjectShape& shape);

// A global position attribute body (the form decodeVCDGlobalPosition reads): the precision bit,
// f1 and f2 scaled by 2^23 (precise) or 64, the optional f6 (x 64) and f7 (x 50), and, when
// flags bit 3 is set, f3 and f4 (x 50) and the angle f5 as a byte of 2 pi / 256. Values are
// truncated and limited to their fields. False when the writer runs out of room.
bool writeVCDGlobalPosition(C_VCDBitStreamWriter* writer, const C_VCDGlobalPosition& position);
