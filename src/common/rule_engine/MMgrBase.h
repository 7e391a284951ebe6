// A bump allocator over one block: the memory of compiled condition trees, states and rules.
// Objects placed in the block are never freed one by one (their types are trivially
// destructible); destroying the manager gives the whole block back.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

class C_MMgrBase {
 public:
  static constexpr std::uint32_t kPlacementAlignment = 8;

  // Bytes that one object of T takes in a block: its size rounded up to the alignment. Pass 1
  // of the rule-language builder adds these up to size the block for pass 2.
  template <class T>
  static constexpr std::uint32_t PlacementSize() {
    static_assert(alignof(T) <= kPlacementAlignment, "block objects need at most 8-byte alignment");
    return static_cast<std::uint32_t>((sizeof(T) + kPlacementAlignment - 1) &
                                      ~std::size_t(kPlacementAlignment - 1));
  }

  // A manager for a block of `capacity` bytes; nothing is reserved until Allocate.
  explicit C_MMgrBase(std::uint32_t capacity) : m_capacity(capacity) {}
  C_MMgrBase(const C_MMgrBase&) = delete;
  C_MMgrBase& operator=(const C_MMgrBase&) = delete;
  // Frees the block (vcdFree).
  virtual ~C_MMgrBase();

  // Reserves the block through vcdMalloc: 1, or 0 when the capacity is 0 ("WARNING: memory
  // size is null!") or the allocation fails. A second call keeps the block and returns 1.
  int Allocate();

  // `bytes` (rounded up to the alignment) from the block; null, with the allocation-error
  // trace, when there is no block or they do not fit.
  void* Reserve(std::uint32_t bytes);

  // Constructs a T in the block; null when it does not fit.
  template <class T, class... Args>
  T* Place(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>, "block objects are never destroyed");
    void* memory = Reserve(PlacementSize<T>());
    return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
  }

  std::uint32_t GetCapacity() const { return m_capacity; }
  std::uint32_t GetUsed() const { return m_used; }
  bool HasBlock() const { return m_block != nullptr; }

 private:
  std::uint8_t* m_block = nullptr;
  std::uint8_t* m_next = nullptr;
  std::uint32_t m_used = 0;
  std::uint32_t m_capacity;
};
