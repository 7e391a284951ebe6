#include "CapturePacer.h"

std::int64_t CapturePacer::waitBefore(std::int64_t captureMicros, std::int64_t nowMicros) {
  if (!m_started || captureMicros < m_lastCapture) {
    m_started = true;
    m_lastCapture = captureMicros;
    m_wallAnchor = nowMicros;
    m_captureAnchor = captureMicros;
    return 0;
  }
  const std::int64_t gap = captureMicros - m_lastCapture;
  // A long pause in the capture plays as the longest gap: the clock moves on by the rest.
  if (gap > m_longestGap) m_captureAnchor += gap - m_longestGap;
  m_lastCapture = captureMicros;
  const std::int64_t due = m_wallAnchor + (captureMicros - m_captureAnchor);
  return due > nowMicros ? due - nowMicros : 0;
}
