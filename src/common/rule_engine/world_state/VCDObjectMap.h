// The world state's maps of object and face records: a fixed array of records (a power of two)
// with an active list in order of allocation. A record's slot is its id modulo the capacity
// when that slot is free, else the lowest free slot; lookups try the hashed slot first and walk
// the active list otherwise. The records carry the map's link, key and slot index.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "common/util/VCDAlloc.h"

template <class T>
class C_VCDMap {
 public:
  C_VCDMap() = default;
  C_VCDMap(const C_VCDMap&) = delete;
  C_VCDMap& operator=(const C_VCDMap&) = delete;

  // A free slot marked with the id and appended to the active list; -1 when the map has no
  // records or no free slot (both traced), and for the id 0xFFFFFFFF that marks free slots.
  std::int32_t allocate(std::uint32_t id) {
    if (m_capacity == 0) {
      tracePuts("Warning: Map not initialized\n");
      return -1;
    }
    if (id == kFree) return -1;
    std::uint32_t slot = id & (m_capacity - 1);
    if (m_records[slot].mapKey != kFree) {
      slot = m_capacity;
      for (std::uint32_t i = 0; i < m_capacity; ++i) {
        if (m_records[i].mapKey == kFree) {
          slot = i;
          break;
        }
      }
      if (slot == m_capacity) {
        tracePuts("WARNING: no free id found\n");
        return -1;
      }
    }
    T& r = m_records[slot];
    r.mapKey = id;
    r.next = nullptr;
    if (m_last != nullptr) m_last->next = &r;
    else m_first = &r;
    m_last = &r;
    ++m_count;
    return static_cast<std::int32_t>(slot);
  }
  // The slot of the id, or -1.
  std::int32_t find(std::uint32_t id) const {
    if (m_capacity == 0 || id == kFree) return -1;
    const std::uint32_t slot = id & (m_capacity - 1);
    if (m_records[slot].mapKey == id) return static_cast<std::int32_t>(slot);
    for (const T* r = m_first; r != nullptr; r = r->next)
      if (r->mapKey == id) return static_cast<std::int32_t>(r->slotIndex);
    return -1;
  }
  // Unlinks the record of the id and frees its slot.
  void remove(std::uint32_t id) {
    const std::int32_t slot = find(id);
    if (slot < 0) return;
    T* target = &m_records[slot];
    T* before = nullptr;
    for (T* r = m_first; r != nullptr; before = r, r = r->next) {
      if (r != target) continue;
      if (before != nullptr) before->next = r->next;
      else m_first = r->next;
      if (m_last == r) m_last = before;
      break;
    }
    target->next = nullptr;
    target->mapKey = kFree;
    --m_count;
  }
  // Frees every slot.
  void clear() {
    for (std::uint32_t i = 0; i < m_capacity; ++i) {
      m_records[i].mapKey = kFree;
      m_records[i].next = nullptr;
    }
    m_first = m_last = nullptr;
    m_count = 0;
  }

  T* record(std::int32_t slot) { return slot < 0 ? nullptr : &m_records[slot]; }
  T* first() const { return m_first; }
  std::uint32_t capacity() const { return m_capacity; }
  std::uint32_t count() const { return m_count; }
  // Whether the record belongs to this map.
  bool holds(const T* r) const {
    return r != nullptr && m_capacity != 0 && r >= m_records && r < m_records + m_capacity;
  }

 protected:
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;

  void attach(T* records, std::uint32_t capacity) {
    m_records = records;
    m_capacity = capacity;
    for (std::uint32_t i = 0; i < capacity; ++i) {
      m_records[i].slotIndex = i;
    }
    clear();
  }

 private:
  T* m_records = nullptr;
  T* m_first = nullptr;
  T* m_last = nullptr;
  std::uint32_t m_capacity = 0;
  std::uint32_t m_count = 0;
};

// The map with an array of its own, allocated once when the owner asks for it.
template <class T>
class C_VCDMapDynamic : public C_VCDMap<T> {
 public:
  // Allocates `capacity` records (rounded down to a power of two); false when the map already
  // has records, the capacity is 0 or the allocation fails.
  bool create(std::uint32_t capacity) {
    if (m_storage != nullptr || capacity == 0) return false;
    std::uint32_t power = 1;
    while (power * 2 <= capacity && power < 0x80000000u) power *= 2;
    m_storage.reset(new (std::nothrow) T[power]());
    if (m_storage == nullptr) return false;
    this->attach(m_storage.get(), power);
    return true;
  }

 private:
  std::unique_ptr<T[]> m_storage;
};
