// The packet output side of the unzipper: a sink of packets (C_TorvexOstream), a source of
// packets (C_RTPSource), and the queue that joins them.
#pragma once

#include <cstdint>

#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDTags.h"

class C_TorvexOstream {
 public:
  virtual ~C_TorvexOstream() = default;
  virtual void write(const std::uint8_t* data, std::uint32_t length) = 0;
};

class C_RTPSource {
 public:
  // A packet is available.
  virtual bool hasPacket() = 0;
  // Moves to the next packet; true when one is available.
  virtual bool nextPacket() = 0;
  // A reader over the current packet (empty when there is none).
  virtual C_VCDBitStreamReader getPacket() = 0;

 protected:
  ~C_RTPSource() = default;
};

// A queue of packets of at most 1436 bytes. Buffers come from the tracked allocation hooks
// when the free list is empty and stay until the queue is destroyed.
class C_BufferedTorvexOstream final : public C_TorvexOstream, public C_RTPSource {
 public:
  C_BufferedTorvexOstream() = default;
  ~C_BufferedTorvexOstream() override;
  C_BufferedTorvexOstream(const C_BufferedTorvexOstream&) = delete;
  C_BufferedTorvexOstream& operator=(const C_BufferedTorvexOstream&) = delete;

  // Queues a copy of the packet; a longer packet, or one for which no buffer can be had, is
  // dropped.
  void write(const std::uint8_t* data, std::uint32_t length) override;
  bool hasPacket() override { return m_head != nullptr; }
  bool nextPacket() override;
  C_VCDBitStreamReader getPacket() override;

 private:
  struct Buffer {
    std::uint8_t data[kVcdRtpPacketSize];
    std::uint32_t length;
    Buffer* next;
  };

  Buffer* m_free = nullptr;
  Buffer* m_head = nullptr;
  Buffer* m_tail = nullptr;
};
