// Slot storage of the unzipper's heaps and lists: a first chunk of N slots inside the container
// and further chunks of N slots from the heap when those are taken. Chunks never move (so
// pointers to slots stay valid) and stay allocated until the container is destroyed, so a
// container that has grown once serves the same load again without allocating.
#pragma once

#include <cstdint>
#include <new>

// Chunks a container can have, the inline one included: far more than the unzipper's pools
// can fill with any N it uses.
constexpr std::uint32_t kChunkedSlotsMaxChunks = 128;

template <typename T, std::uint32_t N>
class C_ChunkedSlots {
 public:
  static_assert(N > 0, "chunks hold at least one slot");

  C_ChunkedSlots() = default;
  ~C_ChunkedSlots() {
    for (std::uint32_t i = 1; i < m_chunks; ++i) delete[] m_more[i - 1];
  }
  C_ChunkedSlots(const C_ChunkedSlots&) = delete;
  C_ChunkedSlots& operator=(const C_ChunkedSlots&) = delete;

  // Slot i, which must lie below capacity().
  T& operator[](std::uint32_t i) { return i < N ? m_first[i] : m_more[i / N - 1][i % N]; }
  const T& operator[](std::uint32_t i) const {
    return i < N ? m_first[i] : m_more[i / N - 1][i % N];
  }

  // The inline chunk: slots 0 to N - 1 without the chunk test.
  T* first() { return m_first; }

  std::uint32_t capacity() const { return m_chunks * N; }
  // Makes slot `index` available, adding a chunk when needed; false when no chunk can be had.
  bool reserveSlot(std::uint32_t index) {
    if (index < capacity()) return true;
    if (index != capacity() || m_chunks == kChunkedSlotsMaxChunks) return false;
    T* chunk = new (std::nothrow) T[N];
    if (chunk == nullptr) return false;
    m_more[m_chunks - 1] = chunk;
    ++m_chunks;
    return true;
  }

 private:
  T m_first[N] = {};
  T* m_more[kChunkedSlotsMaxChunks - 1] = {};
  std::uint32_t m_chunks = 1;
};
