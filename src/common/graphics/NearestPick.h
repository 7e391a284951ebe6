#pragma once
// The pick rule of the editors: among shapes offered in turn with their hit distance, the one
// whose edge or node is within reach (distance below 2) wins over one that merely contains the
// point, unless the containing one is itself that near; with nothing within reach, the
// containing one nearest to its edge wins.

#include <cstdint>

template <typename T>
class NearestPick {
 public:
  // `inside`: the shape raised the shared inside count.
  void offer(T* candidate, std::int32_t distance, bool inside) {
    if (inside && distance < m_insideDistance) {
      m_inside = candidate;
      m_insideDistance = distance;
    }
    if (distance < m_nearestDistance) {
      m_nearest = candidate;
      m_nearestDistance = distance;
    }
  }
  T* result() const {
    if (m_nearest == nullptr) return m_inside;
    return m_inside != nullptr && m_insideDistance == m_nearestDistance ? m_inside : m_nearest;
  }

 private:
  T* m_nearest = nullptr;
  T* m_inside = nullptr;
  std::int32_t m_nearestDistance = 2;
  std::int32_t m_insideDistance = 999;
};
