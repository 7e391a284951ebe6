#pragma once
// FlatMap: an ordered map kept as a sorted vector of key-value pairs. Erasing and clearing keep
// the vector's room, so a map that has once held n entries takes n entries again without
// allocating; the alarm maps of the plug-in object, filled and emptied on every alarm, rely on
// that. Iterators are those of the vector: inserting or erasing invalidates the ones after it.

#include <algorithm>
#include <utility>
#include <vector>

template <typename Key, typename Value>
class FlatMap {
 public:
  using value_type = std::pair<Key, Value>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  // The entry of the key, made with `value` when there is none; true when it was made.
  std::pair<iterator, bool> try_emplace(const Key& key, const Value& value) {
    const auto at = lowerBound(key);
    if (at != m_entries.end() && !(key < at->first)) return {at, false};
    return {m_entries.insert(at, value_type(key, value)), true};
  }
  iterator find(const Key& key) {
    const auto at = lowerBound(key);
    return at != m_entries.end() && !(key < at->first) ? at : m_entries.end();
  }
  const_iterator find(const Key& key) const { return const_cast<FlatMap*>(this)->find(key); }
  // Sets the key's value, making the entry when there is none.
  void assign(const Key& key, const Value& value) { try_emplace(key, value).first->second = value; }
  iterator erase(iterator at) { return m_entries.erase(at); }
  void clear() { m_entries.clear(); }

  iterator begin() { return m_entries.begin(); }
  iterator end() { return m_entries.end(); }
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }
  std::size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }

 private:
  iterator lowerBound(const Key& key) {
    return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                            [](const value_type& entry, const Key& k) { return entry.first < k; });
  }

  std::vector<value_type> m_entries;
};
