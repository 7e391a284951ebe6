#pragma once
// EffectRing: a sequence of small trivially copyable values in one ring buffer, taken from the
// front and added at the back, with insertion anywhere (the values behind the place move one on,
// or those in front of it one back, whichever are fewer). The room doubles when it runs out and
// is kept when values go, so a ring that once held n values takes n again without allocating.
// The effect history keeps its change points and its effects in time order in such rings: what
// it adds lies near the back, what it drops leaves at the front.

#include <cstddef>
#include <type_traits>
#include <vector>

template <typename T>
class EffectRing {
  static_assert(std::is_trivially_copyable_v<T>, "values are moved as bytes");

 public:
  std::size_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }
  T& operator[](std::size_t index) { return m_items[slot(index)]; }
  const T& operator[](std::size_t index) const { return m_items[slot(index)]; }
  const T& front() const { return (*this)[0]; }
  const T& back() const { return (*this)[m_count - 1]; }

  void push_back(const T& value) { insert(m_count, value); }
  void pop_front() {
    m_head = (m_head + 1) & mask();
    --m_count;
  }
  // Drops the first n values (all of them when there are fewer).
  void drop_front(std::size_t n) {
    if (n >= m_count) {
      clear();
      return;
    }
    m_head = (m_head + n) & mask();
    m_count -= n;
  }
  // Puts the value at `index` (0 .. size()).
  void insert(std::size_t index, const T& value) {
    if (m_count == m_items.size()) grow();
    if (index < m_count / 2) {
      m_head = (m_head + mask()) & mask();
      for (std::size_t i = 0; i < index; ++i) (*this)[i] = (*this)[i + 1];
    } else {
      for (std::size_t i = m_count; i > index; --i) m_items[slot(i)] = m_items[slot(i - 1)];
    }
    ++m_count;
    (*this)[index] = value;
  }
  void clear() {
    m_head = 0;
    m_count = 0;
  }

  // The first index whose value is not before `key` by `before(value, key)` (size() when none).
  template <typename Key, typename Before>
  std::size_t lowerBound(const Key& key, Before before) const {
    std::size_t low = 0;
    std::size_t high = m_count;
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      if (before((*this)[middle], key)) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low;
  }

 private:
  static constexpr std::size_t kFirstRoom = 64;

  std::size_t mask() const { return m_items.size() - 1; }
  std::size_t slot(std::size_t index) const { return (m_head + index) & mask(); }
  void grow() {
    std::vector<T> bigger(m_items.empty() ? kFirstRoom : m_items.size() * 2);
    for (std::size_t i = 0; i < m_count; ++i) bigger[i] = (*this)[i];
    m_items.swap(bigger);
    m_head = 0;
  }

  std::vector<T> m_items;  // a power of two values, or none
  std::size_t m_head = 0;
  std::size_t m_count = 0;
};
