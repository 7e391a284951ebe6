// Tag framing over a byte stream: joins the fragments of each tag in the caller's reassembly
// buffer and hands out one complete tag at a time. The RTP header is stripped by
// C_VCDLayerDecoder_RTP.
//
// Buffer layout between calls: the body of the current tag (or of the tag being gathered) at
// the start of the buffer, followed by the input not yet taken. Nothing is allocated; the
// buffer's size bounds the largest tag and the largest packet held beside an unfinished tag.
#pragma once

#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "common/vcd/stream/VCDLayerDecoder_RTP_Base.h"
#include "common/vcd/stream/VCDTags.h"

class C_VCDFaceTrajectory;

class C_VCDLayerDecoder : public C_VCDLayerDecoder_RTP_Base {
 public:
  ~C_VCDLayerDecoder() override = default;

  // Takes the caller's buffer (rewound) and clears all state; configuration version 0.
  void init(const C_VCDBitStreamWriter& buffer);
  // Appends a payload (after a reset when discardHeld) and moves to the first tag in it. A
  // payload that does not fit is retried once after a reset; if it still does not fit,
  // BUFFER_LIMIT_REACHED stays set and the result is false.
  bool appendData(const void* data, std::uint32_t size, bool discardHeld);

  bool setConfigVersion(std::uint32_t versionId) override;
  std::uint32_t getConfigVersion() const { return m_configVersion; }
  bool hasSignedCoordinates() const { return m_signedCoordinates != 0; }

  bool isTagComplete() const override { return m_tagComplete != 0; }
  bool nextTag() override;
  void reset() override;
  std::uint8_t getLayer() const override { return m_layer; }
  std::uint16_t getTagId() const override { return m_tagId; }
  C_VCDBitStreamReader getTagPayload() const override;
  std::uint32_t getTagLength() const override { return m_payload.getLength(); }
  const std::uint8_t* getTagData() const override { return m_buffer.getData(); }
  std::uint32_t getErrorFlags() const override { return m_errorFlags; }

  bool getDomeInfo(C_VCDDomeInfo& record) const override;
  bool getLayerInfo(std::uint16_t& counter, std::uint32_t& first,
                    std::uint32_t& second) const override;
  bool getLayerInfo64(std::uint16_t& counter, std::uint64_t& startTime,
                      std::uint64_t& endTime) const override;
  bool getFrameInfo(std::uint16_t& skip, std::uint16_t& width, std::uint16_t& height) const override;
  bool getAlarmFlags(std::uint32_t& mask) const override;
  bool getMotionMap(MotionMapRecord& map) const override;
  bool getBlockTrackingMap(BlockTrackingMap& map) const override;
  bool getBlockTrackingMapPolar(BlockTrackingMapPolar& map) const override;
  bool getEventState(std::uint32_t& mask) const override;
  bool getSyncInfo(std::uint32_t& rtpTime, Time64& utcTime) const override;
  bool getTrajectory(C_VCDTrajectory& trajectory) const override;
  bool getAlarmChanges(C_VCDAlarmChanges& record) const override;
  bool getTransparentData(std::uint32_t& word, std::uint16_t& half,
                          C_VCDBitStreamReader& rest) const override;
  bool getSystemEvent(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) const override;
  bool getStdEvent1(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) const override;
  bool getStdEvent2(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c,
                    std::uint32_t& d) const override;
  bool getCrowdDensity(C_VCDCrowdDensity& record) const override;
  bool getAlarmEvent(C_VCDAlarmEvent& record) const override;
  bool getAlarmEventExt(C_VCDAlarmEventExt& record) const override;
  bool getConfigInfo(std::uint8_t& id, std::uint8_t* hash) const override;
  bool getConfigName(char16_t* text, std::uint32_t capacity) const override;
  bool getTag71Grid(C_VCDTag71Grid& record) const override;
  bool getTag72Grid(C_VCDTag72Grid& record) const override;

  // Readers that are not part of the virtual interface.
  bool getFrameInfoEx(std::uint16_t& skip, std::uint16_t& width, std::uint16_t& height,
                      std::uint16_t& fourth) const;
  bool getObjectState(std::uint32_t& objectId, std::uint16_t& flags) const;
  // False as well when hash is null.
  bool getConfigHash(std::uint8_t& id, std::uint8_t* hash) const;
  bool getGOCStreamId(std::uint32_t& id) const;
  bool getTrajectory2(C_VCDTrajectory& trajectory) const;
  bool getFaceTrajectory(C_VCDFaceTrajectory& trajectory) const;
  // Tag 73 or 74.
  bool getDetectionInfo2(C_VCDDetectionInfo& record) const;
  // Tag 73, else tag 69.
  bool getFlameDetectionInfo(C_VCDDetectionInfo& record) const;
  // Tag 74, else tag 70.
  bool getSmokeDetectionInfo(C_VCDDetectionInfo& record) const;

  // Looks ahead, without moving the input, for the first complete tag `tagId` held after the
  // current one; a broken fragment sequence on the way sets CONTINUATION_ERROR. `writer` is
  // rewound and `found` covers its (empty) data. False when the held data ends first.
  bool findTag(std::uint16_t tagId, C_VCDBitStreamWriter& writer, C_VCDBitStreamReader& found);

  // Decoders come from the core's tracked allocator ("VCDDecoder"); null when it fails.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* pointer) noexcept;

 protected:
  C_VCDLayerDecoder() = default;

 private:
  // Moves unread input down behind the current body so that a payload can be appended.
  void compactInput();
  // Starts a tag with the first fragment whose header was read at `at` (the body follows it).
  void takeFirstFragment(std::uint32_t header, const C_VCDBitStreamReader& at);
  // Appends a continuation fragment to the tag being gathered; false (skipped, flagged) when
  // there is none or it belongs to another tag.
  bool appendContinuation(std::uint32_t header, C_VCDBitStreamReader at);
  // A reader over the body when the current tag has the id; false otherwise.
  bool payloadIf(std::uint16_t tagId, C_VCDBitStreamReader& reader) const;

  std::uint8_t m_layer = 0;
  std::uint16_t m_tagId = 0;
  std::uint8_t m_tagComplete = 0;
  C_VCDBitStreamWriter m_buffer;   // the reassembly buffer; its position ends the data held
  C_VCDBitStreamWriter m_payload;  // from the buffer's start; its position is the body length
  C_VCDBitStreamReader m_input;    // size: data held; position: next tag header not yet taken
  std::uint32_t m_errorFlags = 0;
  std::uint32_t m_configVersion = 0;
  std::uint8_t m_signedCoordinates = 1;
  // A first fragment with more to follow has been taken (its body may be empty).
  std::uint8_t m_gathering = 0;
};
