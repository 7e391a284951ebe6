// Recycles the packets into which the facade copies the host's RTP packets, so that the live
// road allocates none per packet once warm: a packet's last release puts it back into the bin
// (or frees it when the bin is full or closed). The bin lives as long as its owner or the last
// packet out of it, whichever is later. Everything runs under the plug-in's main lock.
#pragma once

#include <cstdint>

#include "common/pipeline/RTPPacket.h"

class C_VCDPacketBin;

// A packet whose last release puts it back into its bin instead of destroying it.
class C_VCDRecycledRTPPacket final : public C_RTPPacket {
 public:
  explicit C_VCDRecycledRTPPacket(C_VCDPacketBin* bin) : m_bin(bin) {}
  std::uint32_t size() const override { return sizeof(C_VCDRecycledRTPPacket); }
  void onLastRelease() override;

 private:
  C_VCDPacketBin* m_bin;
};

class C_VCDPacketBin {
 public:
  // As many as the outgoing queue holds, and some.
  static constexpr std::uint32_t kCapacity = 40;

  // A bin with one reference, its owner's; null when it cannot be allocated.
  static C_VCDPacketBin* create();
  C_VCDPacketBin() = default;
  C_VCDPacketBin(const C_VCDPacketBin&) = delete;
  C_VCDPacketBin& operator=(const C_VCDPacketBin&) = delete;
  // A packet with one reference and a bare header of zeros (length 12); a new one when the bin
  // is empty; null when none can be had.
  C_RTPPacket* take();
  // The owner is done: kept packets are freed, and the bin goes with its last packet.
  void close();

  std::uint32_t keptCount() const { return m_count; }

 private:
  friend class C_VCDRecycledRTPPacket;
  void giveBack(C_VCDRecycledRTPPacket* packet);
  void dropReference();

  C_VCDRecycledRTPPacket* m_kept[kCapacity] = {};
  std::uint32_t m_count = 0;
  std::uint32_t m_references = 1;
  bool m_open = true;
};
