// The reading side of the metadata stream as its consumers see it: one RTP packet in at a time,
// complete tags out, with typed readers for the tag bodies.
//
// Calling order: decodePacket with the packet; then, while isTagComplete, handle the current tag
// (getTagId, getLayer, getTagLength, getErrorFlags and a body reader) and call nextTag. nextTag
// takes every fragment of a tag that is held, so a tag whose fragments share a packet is
// complete at once; one whose later fragments are still to come is continued by the packets
// that bring them. Error flags accumulate until reset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/util/Time64.h"
#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDDetectionInfo.h"
#include "common/vcd/stream/VCDLayerRecords.h"

struct MotionMapRecord;
struct BlockTrackingMap;
struct BlockTrackingMapPolar;
class C_VCDTrajectory;

class C_VCDLayerDecoder_RTP_Base {
 public:
  virtual ~C_VCDLayerDecoder_RTP_Base() = default;

  // An RTP packet given as a reader; false for a packet that is refused or yields no fragment
  // (the result of the first nextTag).
  virtual bool decodePacket(C_VCDBitStreamReader packet) = 0;
  virtual bool decodePacket(const void* data, std::uint32_t size) = 0;
  // Sets the configuration version; returns the signed-coordinates flag that follows from it.
  virtual bool setConfigVersion(std::uint32_t versionId) = 0;
  // Header fields of the last accepted packet.
  virtual std::uint16_t getSequenceNumber() const = 0;
  virtual std::uint32_t getTimestamp() const = 0;
  virtual bool getMarker() const = 0;

  // A complete tag is available.
  virtual bool isTagComplete() const = 0;
  // Drops the tag handed out and moves on to the next one, gathering all of its fragments that
  // are held; true when at least one fragment was taken, false when no whole one is held yet.
  virtual bool nextTag() = 0;
  virtual bool isValid() const { return true; }
  // Clears the error flags and all held data; the configuration version stays.
  virtual void reset() = 0;
  virtual std::uint8_t getLayer() const = 0;
  virtual std::uint16_t getTagId() const = 0;
  // Reader over the current tag's body.
  virtual C_VCDBitStreamReader getTagPayload() const = 0;
  virtual std::uint32_t getTagLength() const = 0;
  virtual const std::uint8_t* getTagData() const = 0;
  virtual std::uint32_t getErrorFlags() const = 0;

  // Typed body readers: each returns false at once when the current tag has another id, and
  // false when its body does not read as the tag's record.
  virtual bool getDomeInfo(C_VCDDomeInfo& record) const = 0;
  virtual bool getLayerInfo(std::uint16_t& counter, std::uint32_t& first,
                            std::uint32_t& second) const = 0;
  virtual bool getLayerInfo64(std::uint16_t& counter, std::uint64_t& startTime,
                              std::uint64_t& endTime) const = 0;
  virtual bool getFrameInfo(std::uint16_t& skip, std::uint16_t& width,
                            std::uint16_t& height) const = 0;
  virtual bool getAlarmFlags(std::uint32_t& mask) const = 0;
  virtual bool getMotionMap(MotionMapRecord& map) const = 0;
  virtual bool getBlockTrackingMap(BlockTrackingMap& map) const = 0;
  virtual bool getBlockTrackingMapPolar(BlockTrackingMapPolar& map) const = 0;
  virtual bool getEventState(std::uint32_t& mask) const = 0;
  virtual bool getSyncInfo(std::uint32_t& rtpTime, Time64& utcTime) const = 0;
  virtual bool getTrajectory(C_VCDTrajectory& trajectory) const = 0;
  virtual bool getAlarmChanges(C_VCDAlarmChanges& record) const = 0;
  virtual bool getTransparentData(std::uint32_t& word, std::uint16_t& half,
                                  C_VCDBitStreamReader& rest) const = 0;
  virtual bool getSystemEvent(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) const = 0;
  virtual bool getStdEvent1(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) const = 0;
  virtual bool getStdEvent2(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c,
                            std::uint32_t& d) const = 0;
  virtual bool getCrowdDensity(C_VCDCrowdDensity& record) const = 0;
  virtual bool getAlarmEvent(C_VCDAlarmEvent& record) const = 0;
  virtual bool getAlarmEventExt(C_VCDAlarmEventExt& record) const = 0;
  // id, and the 16-byte checksum into hash when it is not null.
  virtual bool getConfigInfo(std::uint8_t& id, std::uint8_t* hash) const = 0;
  // The name as zero-terminated UTF-16 in at most capacity units.
  virtual bool getConfigName(char16_t* text, std::uint32_t capacity) const = 0;
  virtual bool getTag71Grid(C_VCDTag71Grid& record) const = 0;
  virtual bool getTag72Grid(C_VCDTag72Grid& record) const = 0;
};
