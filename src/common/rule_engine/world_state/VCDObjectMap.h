// The world state's maps of object and face records: a fixed array of records (a power of two)
// with an active list in order of allocation. A record's slot is its id modulo the capacity
// when that slot is free, else the lowest free slot. Lookups try the hashed slot first and
// otherwise find the id in an index of the ids held (an open-addressed table twice the size of
// the map), so a lookup costs the same however full the map is; of two records with one id
// (created without looking) the one earlier in the active list is found, as a walk of the list
// would find it. The records carry the map's link, key and slot index.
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
      slot = lowestFreeSlot();
      if (slot == m_capacity) {
        tracePuts("WARNING: no free id found\n");
        return -1;
      }
    }
    T& r = m_records[slot];
    r.mapKey = id;
    r.next = nullptr;
    m_free[slot / 64] &= ~(std::uint64_t{1} << (slot % 64));
    m_previous[slot] = m_last;
    if (m_last != nullptr) m_last->next = &r;
    else m_first = &r;
    m_last = &r;
    indexInsert(id, slot);
    ++m_count;
    return static_cast<std::int32_t>(slot);
  }
  // The slot of the id, or -1.
  std::int32_t find(std::uint32_t id) const {
    if (m_capacity == 0 || id == kFree) return -1;
    const std::uint32_t slot = id & (m_capacity - 1);
    if (m_records[slot].mapKey == id) return static_cast<std::int32_t>(slot);
    // The earliest allocated of the records with the id (there is one but for records made
    // without a lookup), which is the first of them in the active list. Entries of one id share
    // their home bucket, a new one goes behind those already there, and closing a gap moves them
    // back in their order: the first entry of the id on the probe is the earliest.
    for (std::uint32_t b = bucketOf(id); m_buckets[b].slot >= 0; b = (b + 1) & m_bucketMask) {
      if (m_buckets[b].id == id) return m_buckets[b].slot;
    }
    return -1;
  }
  // Unlinks the record of the id (the one find gives) and frees its slot.
  void remove(std::uint32_t id) {
    const std::int32_t slot = find(id);
    if (slot < 0) return;
    T* target = &m_records[slot];
    T* before = m_previous[slot];
    if (before != nullptr) before->next = target->next;
    else m_first = target->next;
    if (target->next != nullptr) m_previous[target->next->slotIndex] = before;
    else m_last = before;
    indexErase(id, static_cast<std::uint32_t>(slot));
    target->next = nullptr;
    target->mapKey = kFree;
    m_previous[slot] = nullptr;
    m_free[static_cast<std::uint32_t>(slot) / 64] |= std::uint64_t{1} << (static_cast<std::uint32_t>(slot) % 64);
    --m_count;
  }
  // Frees every slot.
  void clear() {
    for (std::uint32_t i = 0; i < m_capacity; ++i) {
      m_records[i].mapKey = kFree;
      m_records[i].next = nullptr;
      m_previous[i] = nullptr;
    }
    for (std::uint32_t w = 0; w < freeWords(); ++w) m_free[w] = ~std::uint64_t{0};
    for (std::uint32_t b = 0; m_capacity != 0 && b <= m_bucketMask; ++b) m_buckets[b].slot = -1;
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

  // Takes the records (a power of two of them) and makes the map's own tables; false, with the
  // map left empty, when those cannot be allocated.
  bool attach(T* records, std::uint32_t capacity) {
    m_previous.reset(new (std::nothrow) T*[capacity]);
    m_free.reset(new (std::nothrow) std::uint64_t[(capacity + 63) / 64]);
    m_buckets.reset(new (std::nothrow) Bucket[2 * capacity]);
    if (!m_previous || !m_free || !m_buckets) return false;
    m_records = records;
    m_capacity = capacity;
    m_bucketMask = 2 * capacity - 1;
    m_bucketShift = 32;
    for (std::uint32_t size = 2 * capacity; size > 1; size /= 2) --m_bucketShift;
    for (std::uint32_t i = 0; i < capacity; ++i) m_records[i].slotIndex = i;
    clear();
    // Slots past the capacity in the last word never count as free.
    if (capacity % 64 != 0) m_free[capacity / 64] &= (std::uint64_t{1} << (capacity % 64)) - 1;
    return true;
  }

 private:
  struct Bucket {
    std::uint32_t id = 0;
    std::int32_t slot = -1;  // -1: empty
  };

  std::uint32_t freeWords() const { return (m_capacity + 63) / 64; }
  std::uint32_t lowestFreeSlot() const {
    for (std::uint32_t w = 0; w < freeWords(); ++w) {
      if (m_free[w] != 0) return w * 64 + static_cast<std::uint32_t>(__builtin_ctzll(m_free[w]));
    }
    return m_capacity;
  }
  std::uint32_t bucketOf(std::uint32_t id) const {
    return m_bucketShift >= 32 ? 0 : (id * 0x9E3779B1u) >> m_bucketShift;
  }
  void indexInsert(std::uint32_t id, std::uint32_t slot) {
    std::uint32_t b = bucketOf(id);
    while (m_buckets[b].slot >= 0) b = (b + 1) & m_bucketMask;
    m_buckets[b] = Bucket{id, static_cast<std::int32_t>(slot)};
  }
  // Removes the entry of the slot and closes the gap it leaves in its run of entries.
  void indexErase(std::uint32_t id, std::uint32_t slot) {
    std::uint32_t b = bucketOf(id);
    while (m_buckets[b].slot != static_cast<std::int32_t>(slot)) b = (b + 1) & m_bucketMask;
    std::uint32_t gap = b;
    for (std::uint32_t next = (gap + 1) & m_bucketMask; m_buckets[next].slot >= 0; next = (next + 1) & m_bucketMask) {
      // An entry may fill the gap when its home bucket does not lie after the gap on its way.
      const std::uint32_t home = bucketOf(m_buckets[next].id);
      const bool stays = gap <= next ? (gap < home && home <= next) : (gap < home || home <= next);
      if (stays) continue;
      m_buckets[gap] = m_buckets[next];
      gap = next;
    }
    m_buckets[gap].slot = -1;
  }

  T* m_records = nullptr;
  T* m_first = nullptr;
  T* m_last = nullptr;
  std::uint32_t m_capacity = 0;
  std::uint32_t m_count = 0;
  // Per slot: the record before it in the active list.
  std::unique_ptr<T*[]> m_previous;
  std::unique_ptr<std::uint64_t[]> m_free;  // a bit per slot, set while it is free
  std::unique_ptr<Bucket[]> m_buckets;      // the index: the ids held and their slots
  std::uint32_t m_bucketMask = 0;
  std::uint32_t m_bucketShift = 32;
};

// The map with an array of its own, allocated once when the owner asks for it.
template <class T>
class C_VCDMapDynamic : public C_VCDMap<T> {
 public:
  // Allocates `capacity` records (rounded down to a power of two); false when the map already
  // has records, the capacity is 0 or an allocation fails.
  bool create(std::uint32_t capacity) {
    if (m_storage != nullptr || capacity == 0) return false;
    std::uint32_t power = 1;
    while (power * 2 <= capacity && power < 0x40000000u) power *= 2;
    m_storage.reset(new (std::nothrow) T[power]());
    if (m_storage == nullptr) return false;
    if (!this->attach(m_storage.get(), power)) {
      m_storage.reset();
      return false;
    }
    return true;
  }

 private:
  std::unique_ptr<T[]> m_storage;
};
