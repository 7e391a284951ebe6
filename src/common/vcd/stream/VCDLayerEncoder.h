// The writer side of the metadata stream's tag layer: C_VCDLayerEncoder writes tags into one
// buffer (fragments of at most 4095 bytes); C_VCDLayerEncoder_RTP (VCDLayerEncoder_RTP.h)
// writes them into RTP packets. Their output is what the layer decoder reads.
//
// Every put operation writes the tag body into scratch room behind the encoder's position
// (4 bytes on, room for a tag header) and then places it with putTag. All return false when
// the room runs out; a tag that does not fit is not written.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "common/vcd/stream/VCDLayerRecords.h"
#include "common/vcd/stream/VCDObjectEncoder.h"
#include "common/vcd/stream/VCDRTPPacketizer.h"

struct MotionMapRecord;
struct BlockTrackingMap;
struct BlockTrackingMapPolar;
class C_VCDTrajectory;
class C_VCDFaceTrajectory;

class C_VCDLayerEncoder_RTP_Base {
 public:
  virtual ~C_VCDLayerEncoder_RTP_Base() = default;

  // Starts a frame: RTP timestamp of its packets and the layer of its tags.
  virtual bool beginFrame(std::uint32_t timestamp, std::uint8_t layer) = 0;
  // Ends a frame (the RTP encoder sends its last packet with the marker bit).
  virtual bool endFrame() = 0;
  virtual void setPacketSink(C_VCDPacketSinkIfc* sink) = 0;
  virtual void setSequenceNumber(std::uint16_t n) = 0;
  virtual std::uint16_t getSequenceNumber() const = 0;
  // Places one tag body; nothing for length 0.
  virtual bool putTag(std::uint16_t tagId, const std::uint8_t* data, std::uint32_t length) = 0;
  // ObjectProp (4): the record written in the object encoder.
  virtual bool putObject(const C_VCDObjectEncoderIfc& object) = 0;
  // LayerInfo (0): u16 a, u32 b, u32 c; the 64-bit form sends each time low word first.
  virtual bool putLayerInfo(std::uint16_t a, std::uint32_t b, std::uint32_t c) = 0;
  virtual bool putLayerInfo64(std::uint16_t a, std::uint64_t b, std::uint64_t c) = 0;
  // FrameInfo (1): u16 a, b, c, and d only when it is not 0.
  virtual bool putFrameInfo(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) = 0;
  // AlarmFlags (2): 16 bits, bit 0 of flags first.
  virtual bool putAlarmFlags(std::uint16_t flags) = 0;
  // MotionMap (3) and BlockTrackingMap (49); false for a grid above 128 x 128, and for a
  // tracking-map vector outside -256..255 or a cell value above 13 bits.
  virtual bool putMotionMap(const MotionMapRecord& map) = 0;
  virtual bool putBlockTrackingMap(const BlockTrackingMap& map) = 0;
  // EventState (5): the significant bytes of states, bit 0 first; no tag for 0.
  virtual bool putEventState(std::uint32_t states) = 0;
  // Trajectory (6).
  virtual bool putTrajectory(const C_VCDTrajectory& trajectory) = 0;
  // AlarmChanges (10): u32 word and u8 code per entry (at most 128).
  virtual bool putAlarmChanges(const C_VCDAlarmChanges& list) = 0;
  // TransparentData (8): u32 a, u16 b, then the bytes.
  virtual bool putTransparentData(std::uint32_t a, std::uint16_t b, const std::uint8_t* data,
                                  std::uint32_t length) = 0;
  // SystemEvent (16), StdEvent1 (17): three u32; StdEvent2 (18): four.
  virtual bool putSystemEvent(std::uint32_t a, std::uint32_t b, std::uint32_t c) = 0;
  virtual bool putStdEvent1(std::uint32_t a, std::uint32_t b, std::uint32_t c) = 0;
  virtual bool putStdEvent2(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) = 0;
  // SyncInfo (7): u32 RTP time, then the Time64 as low word b and high word c.
  virtual bool putSyncInfo(std::uint32_t a, std::uint32_t b, std::uint32_t c) = 0;
  // A copy of the encoder's writer.
  virtual C_VCDBitStreamWriter getWriter() const = 0;
};

// The contents of an ObjectExtension tag: object id, flags, class byte and a box sent as four
// bytes in the order right, left, bottom, top.
struct C_VCDObjectExtensionRecord {
  std::uint32_t objectId = 0;
  std::uint8_t flags = 0;
  std::uint8_t objectClass = 0;
  std::uint8_t box[4] = {};  // right, left, bottom, top
};

class C_VCDLayerEncoder : public C_VCDLayerEncoder_RTP_Base {
 public:
  // Writes tags into the buffer of `writer` from its current position.
  explicit C_VCDLayerEncoder(const C_VCDBitStreamWriter& writer) : m_writer(writer) {}
  ~C_VCDLayerEncoder() override = default;

  bool endFrame() override { return true; }
  // Spreads the body over fragments of at most 4095 bytes, each behind its tag header.
  bool putTag(std::uint16_t tagId, const std::uint8_t* data, std::uint32_t length) override;
  bool putObject(const C_VCDObjectEncoderIfc& object) override;
  bool putLayerInfo(std::uint16_t a, std::uint32_t b, std::uint32_t c) override;
  bool putLayerInfo64(std::uint16_t a, std::uint64_t b, std::uint64_t c) override;
  bool putFrameInfo(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) override;
  bool putAlarmFlags(std::uint16_t flags) override;
  bool putMotionMap(const MotionMapRecord& map) override;
  bool putBlockTrackingMap(const BlockTrackingMap& map) override;
  bool putEventState(std::uint32_t states) override;
  bool putTrajectory(const C_VCDTrajectory& trajectory) override;
  bool putAlarmChanges(const C_VCDAlarmChanges& list) override;
  bool putTransparentData(std::uint32_t a, std::uint16_t b, const std::uint8_t* data,
                          std::uint32_t length) override;
  bool putSystemEvent(std::uint32_t a, std::uint32_t b, std::uint32_t c) override;
  bool putStdEvent1(std::uint32_t a, std::uint32_t b, std::uint32_t c) override;
  bool putStdEvent2(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) override;
  bool putSyncInfo(std::uint32_t a, std::uint32_t b, std::uint32_t c) override;
  C_VCDBitStreamWriter getWriter() const override { return m_writer; }

  // Further tags.
  // MergeList (11) / SplitList (12): u32 a, u32 b, then n u32 values.
  bool putMergeList(std::uint32_t a, std::uint32_t b, const std::uint32_t* values, std::uint32_t n);
  bool putSplitList(std::uint32_t a, std::uint32_t b, const std::uint32_t* values, std::uint32_t n);
  // ObjectExtension (15): id, flags, 0, the class attribute and the box as a polygon shape.
  bool putObjectExtension(const C_VCDObjectExtensionRecord& record);
  // ObjectState (32): u32 id, then 16 flag bits, bit 0 first.
  bool putObjectState(std::uint32_t id, std::uint16_t flags);
  // ConfigInfo (48) / ConfigHash (60): u8 id, then the 16 checksum bytes when hash is given.
  bool putConfigInfo(std::uint8_t id, const std::uint8_t* hash);
  bool putConfigHash(std::uint8_t id, const std::uint8_t* hash);
  // ConfigName (51): the UTF-16 units of a zero-terminated text, without the terminator.
  bool putConfigName(const char16_t* name);
  // BlockTrackingMapPolar (52).
  bool putBlockTrackingMapPolar(const BlockTrackingMapPolar& map);
  // CrowdDensity (56): u8 count, then per entry its flag bit and 7-bit level; false for a count
  // above 3 or a level above 127.
  bool putCrowdDensity(const C_VCDCrowdDensity& record);
  // FaceObjectProperties (62): the record written in the object encoder.
  bool putFaceObject(const C_VCDObjectEncoderIfc& object);
  // FaceTrajectory (65) and Trajectory2 (66).
  bool putFaceTrajectory(const C_VCDFaceTrajectory& trajectory);
  bool putTrajectory2(const C_VCDTrajectory& trajectory);

 protected:
  // Scratch room for one tag body, 4 bytes behind the encoder's position.
  C_VCDBitStreamWriter scratch() const;
  // putTag of the bytes written in a scratch writer.
  bool putScratch(std::uint16_t tagId, const C_VCDBitStreamWriter& body);
  bool putWords(std::uint16_t tagId, const std::uint32_t* words, std::uint32_t n);

  std::uint8_t m_layer = 0;
  C_VCDBitStreamWriter m_writer;
};

// Body writers of the map tags, shared with tests and producers.
bool encodeVCDMotionMap(C_VCDBitStreamWriter* writer, const MotionMapRecord& map);
bool encodeVCDBlockTrackingMap(C_VCDBitStreamWriter* writer, const BlockTrackingMap& map);
bool encodeVCDCrowdDensity(C_VCDBitStreamWriter* writer, const C_VCDCrowdDensity& record);
