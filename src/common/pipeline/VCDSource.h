// A stage that emits packets to a connected sink.
#pragma once

class C_VCDPacket;
class C_VCDSink;

class C_VCDSource {
 public:
  virtual ~C_VCDSource() = default;
  // Sends the packet (with its reference) to the connected sink.
  virtual void sendPacket(C_VCDPacket* packet) = 0;
  // Connects a sink; false when one is connected already.
  virtual bool connectSink(C_VCDSink* sink) = 0;
  // Disconnects `sink` when it is the connected one and returns it; null otherwise.
  virtual C_VCDSink* disconnectSink(C_VCDSink* sink) = 0;
};
