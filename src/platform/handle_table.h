#pragma once
// A table of objects reached through checked handles. Each slot keeps a generation that grows
// when the slot is emptied, so a handle of a destroyed object, a handle of another kind or a
// made-up value finds nothing. Emptied slots are reused oldest first, which keeps a stale
// handle from meeting a new object of its slot for as long as possible.
//
// The table is thread-safe. Objects are held by shared_ptr: a caller that found an object keeps
// it alive while it works with it, even if the handle is destroyed meanwhile (a window
// destroyed inside its own message handler).

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/handles.h"

namespace platform {

template <typename T>
class HandleTable {
 public:
  explicit HandleTable(HandleKind kind) : m_kind(kind) {}
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // Stores the object and returns its handle value; 0 when the table is full or the object null.
  UINT_PTR insert(std::shared_ptr<T> object) {
    if (!object) return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::uint32_t slot;
    if (m_freeHead < m_free.size()) {
      slot = m_free[m_freeHead++];
      // The taken front goes once it is half the list, in place: the list keeps its room.
      if (m_freeHead * 2 >= m_free.size()) {
        m_free.erase(m_free.begin(), m_free.begin() + static_cast<std::ptrdiff_t>(m_freeHead));
        m_freeHead = 0;
      }
    } else if (m_slots.size() < kMaxHandles) {
      slot = static_cast<std::uint32_t>(m_slots.size());
      m_slots.push_back(Slot{});
    } else {
      return 0;
    }
    m_slots[slot].object = std::move(object);
    ++m_count;
    return makeHandleValue(m_kind, slot, m_slots[slot].generation);
  }

  // The object of a live handle; null for 0, a stale handle or one of another kind.
  std::shared_ptr<T> find(UINT_PTR value) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Slot* slot = slotOf(value);
    return slot != nullptr ? slot->object : nullptr;
  }

  // Looks the handle up and, while the table is locked, copies `pick(object)` out; for data
  // that other threads may read (a window's message queue). Returns the default value when the
  // handle is not live.
  template <typename R, typename F>
  R read(UINT_PTR value, F pick) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Slot* slot = slotOf(value);
    return slot != nullptr ? pick(*slot->object) : R{};
  }

  bool contains(UINT_PTR value) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return slotOf(value) != nullptr;
  }

  // Removes the handle; returns its object (null when the handle was not live).
  std::shared_ptr<T> erase(UINT_PTR value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Slot* slot = const_cast<Slot*>(slotOf(value));
    if (slot == nullptr) return nullptr;
    std::shared_ptr<T> object = std::move(slot->object);
    slot->object.reset();
    slot->generation = (slot->generation + 1) & kHandleGenerationMask;
    m_free.push_back(static_cast<std::uint32_t>((value & kHandleIndexMask) - 1));
    --m_count;
    return object;
  }

  // Handles of every live object, in slot order.
  std::vector<UINT_PTR> handles() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<UINT_PTR> out;
    out.reserve(m_count);
    for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
      if (m_slots[i].object) out.push_back(makeHandleValue(m_kind, i, m_slots[i].generation));
    }
    return out;
  }

  std::size_t size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
  }

  HandleKind kind() const { return m_kind; }

 private:
  struct Slot {
    std::uint32_t generation = 0;
    std::shared_ptr<T> object;
  };

  const Slot* slotOf(UINT_PTR value) const {
    if (handleKindOf(value) != static_cast<unsigned>(m_kind)) return nullptr;
    const std::uint32_t index = static_cast<std::uint32_t>(value & kHandleIndexMask);
    if (index == 0 || index > m_slots.size()) return nullptr;
    const Slot& slot = m_slots[index - 1];
    const std::uint32_t generation = static_cast<std::uint32_t>(value >> kHandleIndexBits) & kHandleGenerationMask;
    if (!slot.object || slot.generation != generation) return nullptr;
    return &slot;
  }

  HandleKind m_kind;
  mutable std::mutex m_mutex;
  std::vector<Slot> m_slots;
  std::vector<std::uint32_t> m_free;  // emptied slots, oldest first from m_freeHead on
  std::size_t m_freeHead = 0;
  std::size_t m_count = 0;
};

}  // namespace platform
