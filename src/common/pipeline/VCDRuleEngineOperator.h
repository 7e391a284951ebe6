// The abstract form of the rule-engine wrapper: a packet operator that also takes analytics
// events and configuration blocks, and reports the alarm state of the stream it runs on. Its
// source side is usually C_SingleVCDSinkSource<C_VCDRuleEngineOperator>.
#pragma once

#include <cstdint>

#include "common/pipeline/VCDOperator.h"

class C_Event;
class I_VCDReadWorldState;

class C_VCDRuleEngineOperator : public C_VCDOperator {
 public:
  // Configures the world state and the rule engine from a configuration block; false when the
  // block's tags, its script or its world-state settings are refused.
  virtual bool configure(const std::uint8_t* data, std::uint32_t length) = 0;
  // An event from outside the operator (queued while a frame is open).
  virtual void ProcessEvent(C_Event* event) = 0;
  // Resets the per-stream state (alarms, queued events and packets, rule states, world state).
  virtual void reset() = 0;
  // Deletes the rule engine; the operator then runs without rules.
  virtual void dropRuleEngine() = 0;
  // Sends every queued outgoing packet on.
  virtual void flushPackets() = 0;
  // The RTP time stamp of the last incoming non-empty packet.
  virtual std::uint32_t getTimeStamp() = 0;
  // The alarm flags of the current frame.
  virtual std::uint32_t getAlarmFlags() = 0;
  // Answers the request in the buffer's first 4 bytes (big-endian); `size` is the room on entry
  // and the bytes written on return. False for an unknown request or too little room.
  virtual bool readConfigProperties(std::uint8_t* buffer, std::uint32_t& size) = 0;
  // Appends a diagnostic text to the buffer; the characters written.
  virtual int print(char* buffer, std::uint32_t size) = 0;
  // The read interface of the operator's world state.
  virtual I_VCDReadWorldState* getReadWorldState() = 0;
};
