// The record-by-record side of the world state, through which the forensic unzipper fills it
// instead of the world state decoding packets itself.
#pragma once

#include <cstdint>

#include "common/rule_engine/world_state/VCDObjectState.h"

struct MotionMapRecord;
struct BlockTrackingMapPolar;
struct C_VCDCrowdDensity;

class I_VCDFillWorldState {
 public:
  virtual ~I_VCDFillWorldState() = default;

  // Begins a frame: maps of the previous frame cleared, previous object states kept, every
  // primitive reset for the image size.
  virtual void startFrame() = 0;
  // Closes a frame of the fill road: given alarm flags applied, per-object flag events and
  // evaluations, the primitives' frame step, timeouts; previous frame time := current.
  virtual void endFrame() = 0;
  // The maps of the current frame: the first two mark their map present.
  virtual MotionMapRecord* motionMapBuffer() = 0;
  virtual BlockTrackingMapPolar* blockTrackingMapBuffer() = 0;
  virtual C_VCDCrowdDensity* crowdDensityRecord() = 0;
  // The object with the id; when absent and `create` is set, a new record (raising 0x90000).
  // Null when absent and not created, or when the object map is full.
  virtual C_VCDObjectState* findOrCreateObject(std::uint32_t id, bool create) = 0;
  // A new object record without looking for an existing one (raising 0x90000); null when full.
  virtual C_VCDObjectState* createObject(std::uint32_t id) = 0;
  // The face with the id, or a new one (raising 0xC0000); null when the face map is full.
  virtual C_VCDObjectState* findOrCreateFace(std::uint32_t id) = 0;
  // A new face record without looking for an existing one (raising 0xC0000); null when full.
  virtual C_VCDObjectState* createFace(std::uint32_t id) = 0;
  // Runs the primitives on that object now; nothing when it does not exist.
  virtual void evaluateObject(std::uint32_t id) = 0;
  // Marks alarm flags as given for this frame and returns the word to fill.
  virtual std::uint32_t* alarmFlagsBuffer() = 0;
  // The numbers of object and face records of the frame.
  virtual void setObjectRecordCount(std::uint32_t count) = 0;
  virtual std::uint32_t* objectRecordCount() = 0;
  virtual void setFaceRecordCount(std::uint32_t count) = 0;
  virtual std::uint32_t* faceRecordCount() = 0;
  // The current frame time (90 kHz ticks).
  virtual std::uint32_t* frameTimeBuffer() = 0;
  // Current frame time := rtpTime, synchronisation RTP time := syncRtpTime, synchronisation UTC
  // := syncUtc; then the event engine's UTC-time command.
  virtual void setSyncInfo(std::uint32_t rtpTime, std::uint32_t syncRtpTime,
                           std::int64_t syncUtc) = 0;
  // Raises a C_EventZAM (flags 0, begin = end = time). With an object id and an all-zero box the
  // box of that object's record is taken, when the record exists.
  virtual void raiseObjectEvent(std::uint32_t time, std::uint32_t eventId, std::uint32_t objectId,
                                std::uint32_t value, std::int32_t left, std::int32_t top,
                                std::int32_t right, std::int32_t bottom) = 0;
  // The flag that a rule engine is configured for this world state.
  virtual bool getRulesConfigured() = 0;
  virtual void setRulesConfigured(bool configured) = 0;
};
