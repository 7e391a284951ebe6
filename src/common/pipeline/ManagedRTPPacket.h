// An RTP packet of a fixed pool: its last release puts it back on its owner's free list.
#pragma once

#include "common/pipeline/RTPPacket.h"

class C_SimpleVCDTagpacketMerger;

class C_ManagedRTPPacket : public C_RTPPacket {
 public:
  C_ManagedRTPPacket() = default;

  std::uint32_t size() const override { return sizeof(C_ManagedRTPPacket); }
  // Returns the packet to its owner's pool (nothing without an owner).
  void onLastRelease() override;

  void setOwner(C_SimpleVCDTagpacketMerger* owner) { m_owner = owner; }
  C_SimpleVCDTagpacketMerger* getOwner() const { return m_owner; }

 private:
  C_SimpleVCDTagpacketMerger* m_owner = nullptr;
};
