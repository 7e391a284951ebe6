/*
 * Packs encoded tags into RTP packets from a fixed pool and queues them with other packets until a
 * flush. mergeTagPacket fills the last queued RTP packet or takes a fresh one; the single
 * reference from takePoolPacket passes to the queue, and flushPackets hands it to the owner. A
 * pool packet becomes usable again only when its last holder lets go and it comes back through
 * returnPacket. The time stamp is copied when a packet is taken, so it must be set before the
 * merge.
 */
#include "common/pipeline/SimpleVCDTagpacketMerger.h"

#include <algorithm>

#include "common/pipeline/VCDTagPacket.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "common/vcd/stream/VCDTags.h"

C_SimpleVCDTagpacketMerger::C_SimpleVCDTagpacketMerger(C_VCDPacketFlushTarget* owner) : m_owner(owner) {
  for (C_ManagedRTPPacket& packet : m_pool) {
    packet.setOwner(this);
    packet.data()[0] = 0x80;  // version 2, no padding, no extension, no CSRC
    packet.setPayloadType(kVcdRtpPayloadType);
    packet.setSequenceNumber(0);
    packet.setSsrc(kVcdRtpSsrc);
    packet.setReferenceCount(0);
    m_free[m_freeCount++] = &packet;
  }
}

C_SimpleVCDTagpacketMerger::~C_SimpleVCDTagpacketMerger() {
  // Must come before the owners are cleared, so that queued pool packets can still find their way
  // back to this merger.
  releaseQueued();
  // Pool packets still held elsewhere must not come back to a merger that is gone.
  for (C_ManagedRTPPacket& packet : m_pool) packet.setOwner(nullptr);
}

void C_SimpleVCDTagpacketMerger::enqueuePacket(C_VCDPacket* packet) {
  if (packet == nullptr) return;
  if (m_queueCount == kQueueSize) {
    if (traceEnabled(0)) tracePuts("QUEUE OVERFLOW!!!! MUST NEVER HAPPEN!!!\n");
    flushPackets();
  }
  m_queue[m_queueCount++] = packet;
}

void C_SimpleVCDTagpacketMerger::flushPackets() {
  // Take the queue first: what is enqueued while sending belongs to the next flush.
  C_VCDPacket* packets[kQueueSize];
  const std::uint32_t n = m_queueCount;
  std::copy(m_queue, m_queue + n, packets);
  m_queueCount = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    C_VCDPacket* packet = packets[i];
    if (packet->isKindOf(&C_RTPPacket::s_class)) {
      auto* rtp = static_cast<C_RTPPacket*>(packet);
      // Set before the rewrite, so that rewriteOutgoing sees the final marker. It goes by queue
      // position: with n = 3 only index 2 can get it.
      rtp->setMarker(i + 1 == n);
      if (m_owner != nullptr && m_owner->isRewriteActive()) m_owner->rewriteOutgoing(*rtp);
    }
    if (m_owner != nullptr) {
      // The reference goes with the call, so the packet must not be used after it.
      m_owner->sendPacket(packet);
    } else {
      packet->release();
    }
  }
}

C_ManagedRTPPacket* C_SimpleVCDTagpacketMerger::takePoolPacket() {
  if (m_freeCount == 0) return nullptr;
  C_ManagedRTPPacket* packet = m_free[--m_freeCount];
  packet->setReferenceCount(1);
  packet->resetLength();
  packet->setTimeStamp(m_timeStamp);
  return packet;
}

void C_SimpleVCDTagpacketMerger::returnPacket(C_ManagedRTPPacket* packet) {
  // The count check keeps the write below inside m_free.
  if (packet == nullptr || packet->getOwner() != this || m_freeCount == kPoolSize) return;
  packet->setReferenceCount(0);
  m_free[m_freeCount++] = packet;
}

void C_SimpleVCDTagpacketMerger::releaseQueued() {
  const std::uint32_t n = m_queueCount;
  m_queueCount = 0;
  for (std::uint32_t i = 0; i < n; ++i) m_queue[i]->release();
}

bool C_SimpleVCDTagpacketMerger::mergeTagPacket(const C_VCDTagPacket& tagPacket) {
  const std::uint32_t length = tagPacket.getLength();
  if (length < kVcdTagHeaderSize || length > tagPacket.getCapacity()) {
    if (traceEnabled(0)) tracePuts("ERROR in coding of tagPacket!\n");
    return false;
  }
  C_VCDBitStreamReader reader(tagPacket.getData(), length);
  std::uint32_t header = 0;
  reader.readU32(header);
  const std::uint32_t kept = header & 0xFFFF0000u;  // tag id and the two fragment flags
  const std::uint8_t* body = tagPacket.getData() + kVcdTagHeaderSize;
  std::uint32_t remaining = length - kVcdTagHeaderSize;
  bool first = true;
  // The loop body runs at least once, so a tag of length 4 (no body) still gets its header
  // written.
  do {
    C_RTPPacket* target = nullptr;
    if (m_queueCount > 0 && m_queue[m_queueCount - 1]->isKindOf(&C_RTPPacket::s_class)) {
      auto* last = static_cast<C_RTPPacket*>(m_queue[m_queueCount - 1]);
      // A short tag must fit whole, a longer one needs 32 bytes: a 10-byte body asks for 14, a
      // 100-byte body for 32.
      if (last->freeRoom() >= std::min(remaining + kVcdTagHeaderSize, kMinFragmentRoom)) target = last;
    }
    if (target == nullptr) {
      C_ManagedRTPPacket* fresh = takePoolPacket();
      if (fresh == nullptr) {
        if (traceEnabled(0))
          tracePrintf("C_SimpleVCDTagpacketMerger ERROR: not enough packets available! %u\n", m_queueCount);
        return false;
      }
      enqueuePacket(fresh);
      target = fresh;
    }
    const std::uint32_t free = target->freeRoom();
    // Keeps the unsigned subtraction below from wrapping; a reused packet has passed the room
    // test, so this concerns fresh ones.
    if (free < kVcdTagHeaderSize) return false;
    const std::uint32_t chunk = std::min(free - kVcdTagHeaderSize, remaining);
    // With 32 bytes free and a 100-byte body, the first header carries the more-fragments flag and
    // length 28; the next carries the continuation flag and length 72, if its packet has 76 bytes
    // free.
    const std::uint32_t fragment = kept | (first ? 0u : 0x80000000u) | (chunk < remaining ? 0x40000000u : 0u) |
                                   (chunk & 0xFFFu);
    std::uint8_t bytes[kVcdTagHeaderSize];
    C_VCDBitStreamWriter writer(bytes, sizeof bytes);
    writer.writeU32(fragment);
    target->append(bytes, sizeof bytes);
    target->append(body, chunk);
    body += chunk;
    remaining -= chunk;
    first = false;
  } while (remaining > 0);
  return true;
}
