// An RTP packet from the tracked heap whose last release destroys and frees it: how a packet
// that the host handed in travels through the pipeline. It is made only by create(), so that
// no such packet lives on the stack or in another object, where its last release would free
// memory the heap never gave out.
#pragma once

#include "common/pipeline/RTPPacket.h"

class C_SelfDestructingRTPPacket : public C_RTPPacket {
 public:
  // A new packet with one reference (through vcdMalloc); null when the allocation fails.
  static C_SelfDestructingRTPPacket* create();

  std::uint32_t size() const override { return sizeof(C_SelfDestructingRTPPacket); }
  // Destroys the packet and gives its memory back.
  void onLastRelease() override;

 private:
  C_SelfDestructingRTPPacket() = default;
  ~C_SelfDestructingRTPPacket() override = default;
};
