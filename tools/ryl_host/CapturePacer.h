// The clock a view plays a capture by: each packet is due as long after the first as it was
// captured after it, so the time spent on a frame's work counts towards the gap before the next
// one. Gaps longer than a set limit count as that limit; a capture time that goes back starts the
// clock again from that packet.
#pragma once

#include <cstdint>

class CapturePacer {
 public:
  explicit CapturePacer(std::int64_t longestGapMicros) : m_longestGap(longestGapMicros) {}

  // How long to wait, at the wall-clock time `nowMicros`, before the packet captured at
  // `captureMicros` is due: 0 for the first packet and for one that is already late.
  std::int64_t waitBefore(std::int64_t captureMicros, std::int64_t nowMicros);

 private:
  std::int64_t m_longestGap;
  bool m_started = false;
  std::int64_t m_lastCapture = 0;
  // The wall-clock time at which a packet captured at m_captureAnchor is due.
  std::int64_t m_wallAnchor = 0;
  std::int64_t m_captureAnchor = 0;
};
