// A stage that receives packets.
#pragma once

class C_VCDPacket;

class C_VCDSink {
 public:
  virtual ~C_VCDSink() = default;
  // Takes over one reference of the packet: the sink releases it or passes it on.
  virtual void processVCDPacket(C_VCDPacket* packet) = 0;
};
