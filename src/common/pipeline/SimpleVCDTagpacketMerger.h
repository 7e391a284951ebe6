// The outgoing side of the metadata pipeline: a queue of up to 32 packets in arrival order
// (one reference each) and a pool of 4 RTP packets into which encoded tags are packed,
// fragmented where they do not fit. Nothing is allocated after construction.
#pragma once

#include <cstdint>

#include "common/pipeline/ManagedRTPPacket.h"

class C_VCDPacket;
class C_VCDTagPacket;

// What a flush needs of the merger's owner.
class C_VCDPacketFlushTarget {
 public:
  // True when each packet is to be rewritten before it is sent (the rule engine is active).
  virtual bool isRewriteActive() = 0;
  // Rewrites an outgoing RTP packet in place.
  virtual void rewriteOutgoing(C_RTPPacket& packet) = 0;
  // Sends the packet on, with its reference.
  virtual void sendPacket(C_VCDPacket* packet) = 0;

 protected:
  ~C_VCDPacketFlushTarget() = default;
};

class C_SimpleVCDTagpacketMerger {
 public:
  static constexpr std::uint32_t kPoolSize = 4;
  static constexpr std::uint32_t kQueueSize = 32;
  static constexpr std::uint32_t kMinFragmentRoom = 32;  // room a queued packet needs to take a tag

  // Prepares the pool packets (version 2, payload type 98, SSRC 0xFFFFFFFF) and puts all of
  // them on the free list.
  explicit C_SimpleVCDTagpacketMerger(C_VCDPacketFlushTarget* owner = nullptr);
  C_SimpleVCDTagpacketMerger(const C_SimpleVCDTagpacketMerger&) = delete;
  C_SimpleVCDTagpacketMerger& operator=(const C_SimpleVCDTagpacketMerger&) = delete;
  // Releases what is still queued.
  ~C_SimpleVCDTagpacketMerger();

  void setOwner(C_VCDPacketFlushTarget* owner) { m_owner = owner; }

  // Appends a packet (with its reference); a full queue is flushed first (traced).
  void enqueuePacket(C_VCDPacket* packet);
  // Sends every queued packet on, in order: the marker bit is cleared on each RTP packet and
  // set on the last; with an active owner each is rewritten first. Without an owner the
  // packets are released.
  void flushPackets();
  // Appends one encoded tag to the outgoing packets, fragmenting it where needed; false when
  // the tag packet is malformed or the pool runs out (the tag is then not, or only partly,
  // appended). The tag packet is only read.
  bool mergeTagPacket(const C_VCDTagPacket& tagPacket);
  // A pool packet with one reference, its header alone (length 12) and the current time
  // stamp, or null when the pool is empty.
  C_ManagedRTPPacket* takePoolPacket();
  // Releases every queued packet and empties the queue.
  void releaseQueued();
  // Puts a pool packet back on the free list (its last release does this).
  void returnPacket(C_ManagedRTPPacket* packet);

  // The RTP time stamp that new pool packets get.
  void setTimeStamp(std::uint32_t timeStamp) { m_timeStamp = timeStamp; }
  std::uint32_t getTimeStamp() const { return m_timeStamp; }
  std::uint32_t getQueuedCount() const { return m_queueCount; }
  C_VCDPacket* getQueued(std::uint32_t index) const { return index < m_queueCount ? m_queue[index] : nullptr; }
  std::uint32_t getFreeCount() const { return m_freeCount; }

 private:
  C_VCDPacketFlushTarget* m_owner;
  C_ManagedRTPPacket m_pool[kPoolSize];
  C_ManagedRTPPacket* m_free[kPoolSize];
  std::uint32_t m_freeCount = 0;
  C_VCDPacket* m_queue[kQueueSize] = {};
  std::uint32_t m_queueCount = 0;
  std::uint32_t m_timeStamp = 0;
};
