// The world state's store of configured primitives: one block allocated at construction in
// which each primitive is constructed in place, kept in configuration order, and destroyed
// explicitly when the store is cleared. Nothing is copied byte by byte.
//
// The store holds what a 324608-byte store of the primitives' nominal sizes holds: each
// primitive counts its objectSize() plus a 12-byte item header against that budget, while the
// block itself is sized for the real objects of the most demanding kind (primitiveArenaBytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "common/rule_engine/world_state/VCDGeometricPrimitive.h"

class C_VCDPrimitiveStore {
 public:
  static constexpr std::uint32_t kNominalBytes = 324608;
  static constexpr std::uint32_t kNominalItemHeader = 12;
  static constexpr std::size_t kAlignment = alignof(std::max_align_t);

  // Real bytes that one item of a `size`-byte primitive takes in the block.
  static constexpr std::size_t itemBytes(std::size_t size) {
    return sizeof(Item) + ((size + kAlignment - 1) / kAlignment) * kAlignment;
  }

  // Allocates a block of `bytes`; isValid() is false when that fails.
  explicit C_VCDPrimitiveStore(std::size_t bytes);
  C_VCDPrimitiveStore(const C_VCDPrimitiveStore&) = delete;
  C_VCDPrimitiveStore& operator=(const C_VCDPrimitiveStore&) = delete;
  ~C_VCDPrimitiveStore();

  bool isValid() const { return m_block != nullptr; }

  // Constructs a T after the last primitive, not yet in the store; null when the block has no
  // room (or a primitive is already pending). Follow with add or discard.
  template <class T, class... Args>
  T* build(Args&&... args) {
    static_assert(alignof(T) <= kAlignment);
    if (m_pending != nullptr || m_block == nullptr || itemBytes(sizeof(T)) > m_size - m_end)
      return nullptr;
    T* object = new (m_block + m_end + sizeof(Item)) T(std::forward<Args>(args)...);
    m_pending = object;
    m_pendingBytes = itemBytes(sizeof(T));
    return object;
  }
  // Keeps the pending primitive with its state offset; false (and the primitive destroyed) when
  // its nominal size no longer fits the budget.
  bool add(std::uint32_t stateOffset);
  // Destroys the pending primitive.
  void discard();
  // Destroys every primitive, in configuration order, and empties the store.
  void clear();

  std::uint32_t count() const { return m_count; }
  // Nominal bytes used (item headers included) and the budget.
  std::uint32_t nominalBytes() const { return m_nominal; }
  // Whether a primitive of `nominalSize` would still fit the budget.
  bool hasRoomFor(std::uint32_t nominalSize) const {
    return std::uint64_t{m_nominal} + nominalSize + kNominalItemHeader <= kNominalBytes;
  }

  // Walk in configuration order: for (auto it = store.begin(); it; it = store.next(it)).
  struct Cursor {
    std::size_t offset;
    std::size_t end;
    explicit operator bool() const { return offset < end; }
  };
  Cursor begin() const { return Cursor{0, m_end}; }
  Cursor next(Cursor c) const { return Cursor{c.offset + item(c).bytes, m_end}; }
  // The walks over the primitives that evaluate objects (wantsObjects) and faces (wantsFaces),
  // in configuration order; they touch no other primitive.
  Cursor beginObjects() const { return Cursor{m_firstObjects, m_end}; }
  Cursor nextObjects(Cursor c) const { return Cursor{item(c).nextObjects, m_end}; }
  Cursor beginFaces() const { return Cursor{m_firstFaces, m_end}; }
  Cursor nextFaces(Cursor c) const { return Cursor{item(c).nextFaces, m_end}; }
  C_VCDGeometricPrimitive* primitive(Cursor c) const { return item(c).primitive; }
  std::uint32_t stateOffset(Cursor c) const { return item(c).stateOffset; }

 private:
  // Ends a walk: beyond any item.
  static constexpr std::uint32_t kNoItem = 0xFFFFFFFFu;

  struct alignas(kAlignment) Item {
    C_VCDGeometricPrimitive* primitive;
    std::size_t bytes;
    std::uint32_t stateOffset;
    // The next items of the object and face walks.
    std::uint32_t nextObjects;
    std::uint32_t nextFaces;
  };
  Item& item(std::size_t offset) { return *std::launder(reinterpret_cast<Item*>(m_block + offset)); }
  // Appends the item at `offset` to a walk.
  void link(std::uint32_t& first, std::uint32_t& last, std::uint32_t Item::*next, std::uint32_t offset);
  const Item& item(Cursor c) const { return *std::launder(reinterpret_cast<const Item*>(m_block + c.offset)); }

  std::uint8_t* m_block = nullptr;
  std::size_t m_size = 0;
  std::size_t m_end = 0;
  std::uint32_t m_count = 0;
  std::uint32_t m_nominal = 0;
  C_VCDGeometricPrimitive* m_pending = nullptr;
  std::size_t m_pendingBytes = 0;
  std::uint32_t m_firstObjects = kNoItem;
  std::uint32_t m_lastObjects = kNoItem;
  std::uint32_t m_firstFaces = kNoItem;
  std::uint32_t m_lastFaces = kNoItem;
};

// Bytes of a block that holds whatever mix of the given kinds the nominal budget admits: the
// largest ratio of real to nominal item size, applied to the whole budget.
template <class... Kinds>
constexpr std::size_t primitiveArenaBytes() {
  std::size_t most = 0;
  const std::size_t each[] = {
      (C_VCDPrimitiveStore::itemBytes(sizeof(Kinds)) * std::size_t{C_VCDPrimitiveStore::kNominalBytes} +
       (Kinds::kObjectSize + C_VCDPrimitiveStore::kNominalItemHeader) - 1) /
      (Kinds::kObjectSize + C_VCDPrimitiveStore::kNominalItemHeader)...};
  for (std::size_t b : each) most = b > most ? b : most;
  return most + C_VCDPrimitiveStore::kAlignment;
}
