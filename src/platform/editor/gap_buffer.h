#pragma once
// A sequence of trivially copyable values with a gap at the last edit, so that typing and
// deleting near one place move only the values between the gap and that place. Positions are
// checked by the callers (the document); the buffer trusts them.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

namespace platform::editor {

template <typename T>
class GapBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  std::size_t size() const { return m_data.size() - m_gapLength; }
  bool empty() const { return size() == 0; }

  T at(std::size_t position) const {
    return position < m_gapStart ? m_data[position] : m_data[position + m_gapLength];
  }
  void set(std::size_t position, T value) {
    (position < m_gapStart ? m_data[position] : m_data[position + m_gapLength]) = value;
  }

  void insert(std::size_t position, const T* values, std::size_t count) {
    if (count == 0) return;
    makeRoom(position, count);
    std::memcpy(m_data.data() + m_gapStart, values, count * sizeof(T));
    m_gapStart += count;
    m_gapLength -= count;
  }
  void insertFill(std::size_t position, T value, std::size_t count) {
    if (count == 0) return;
    makeRoom(position, count);
    std::fill_n(m_data.begin() + static_cast<std::ptrdiff_t>(m_gapStart), count, value);
    m_gapStart += count;
    m_gapLength -= count;
  }
  void erase(std::size_t position, std::size_t count) {
    if (count == 0) return;
    moveGap(position);
    m_gapLength += count;
    // Memory follows the text: a buffer left mostly empty gives its room back.
    if (m_data.size() > kShrinkFrom && size() * 4 < m_data.size()) shrink();
  }

  // Copies `count` values from `position` into `out`.
  void copy(std::size_t position, std::size_t count, T* out) const {
    const std::size_t end = position + count;
    if (end <= m_gapStart) {
      std::memcpy(out, m_data.data() + position, count * sizeof(T));
    } else if (position >= m_gapStart) {
      std::memcpy(out, m_data.data() + position + m_gapLength, count * sizeof(T));
    } else {
      const std::size_t before = m_gapStart - position;
      std::memcpy(out, m_data.data() + position, before * sizeof(T));
      std::memcpy(out + before, m_data.data() + m_gapStart + m_gapLength, (count - before) * sizeof(T));
    }
  }

  // The values [position, position + count) as one contiguous run: the gap moves out of the
  // range when it lies inside. Valid until the next change.
  T* range(std::size_t position, std::size_t count) {
    if (position < m_gapStart && position + count > m_gapStart) moveGap(position + count);
    return m_data.data() + (position < m_gapStart ? position : position + m_gapLength);
  }
  const T* range(std::size_t position, std::size_t count) const {
    return const_cast<GapBuffer*>(this)->range(position, count);
  }

 private:
  void moveGap(std::size_t position) {
    if (position == m_gapStart) return;
    T* data = m_data.data();
    if (position < m_gapStart) {
      std::memmove(data + position + m_gapLength, data + position, (m_gapStart - position) * sizeof(T));
    } else {
      std::memmove(data + m_gapStart, data + m_gapStart + m_gapLength, (position - m_gapStart) * sizeof(T));
    }
    m_gapStart = position;
  }
  void makeRoom(std::size_t position, std::size_t count) {
    if (count > m_gapLength) {
      // Grow at the end, then bring the gap to the edit: the new room joins the gap there.
      moveGap(size());
      const std::size_t grown = std::max(m_data.size() * 2, size() + count + kMinimumGap);
      m_data.resize(grown);
      m_gapLength = grown - m_gapStart;
    }
    moveGap(position);
  }

  void shrink() {
    moveGap(size());
    m_data.resize(std::max(size() * 2, kMinimumGap));
    m_data.shrink_to_fit();
    m_gapLength = m_data.size() - m_gapStart;
  }

  static constexpr std::size_t kMinimumGap = 64;
  static constexpr std::size_t kShrinkFrom = 64 * 1024;
  std::vector<T> m_data;
  std::size_t m_gapStart = 0;
  std::size_t m_gapLength = 0;
};

}  // namespace platform::editor
