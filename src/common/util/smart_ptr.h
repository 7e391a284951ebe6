#pragma once
// smart_ptr<T>: a reference-counted holder that either owns an object through a shared counter
// block, merely borrows a pointer that lives elsewhere (and never frees it), or is null.
//
// Copies share the block (count + 1); the last reference hands the object to the virtual
// release(), which the holder's class overrides to free the object the way it was allocated
// (the default is delete). The count is atomic, so that copies of one holder may live and go on
// different threads (a text copied under a lock and dropped after it); one holder itself is
// used by one thread at a time.

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

template <typename T>
class smart_ptr {
 public:
  // The shared ownership record of an owned object.
  struct Block {
    T* data;
    std::atomic<std::int32_t> refs;
    // Room of an owned array in elements, for holders of buffers; 0 when not known.
    std::uint32_t capacity = 0;
  };

  smart_ptr() = default;

  // With `adopt` true the holder owns `p` (a null `p` gives a null holder); with `adopt` false
  // it borrows `p`. The adopting form only accepts a real bool, so that (pointer, number)
  // arguments meant for another constructor of a derived class cannot land here.
  template <typename B, typename = std::enable_if_t<std::is_same_v<B, bool>>>
  smart_ptr(T* p, B adopt) {
    if (!adopt) {
      m_borrowed = p;
    } else if (p != nullptr) {
      m_block = new Block{p, 1};
    }
  }

  smart_ptr(const smart_ptr& other) : m_block(other.m_block), m_borrowed(other.m_borrowed) {
    if (m_block != nullptr) m_block->refs.fetch_add(1, std::memory_order_relaxed);
  }
  smart_ptr(smart_ptr&& other) noexcept
      : m_block(std::exchange(other.m_block, nullptr)),
        m_borrowed(std::exchange(other.m_borrowed, nullptr)) {}

  smart_ptr& operator=(const smart_ptr& other) {
    if (this == &other) return *this;
    // Take the new reference first, so that assigning a holder sharing our block is safe.
    if (other.m_block != nullptr) other.m_block->refs.fetch_add(1, std::memory_order_relaxed);
    drop();
    m_block = other.m_block;
    m_borrowed = other.m_borrowed;
    return *this;
  }
  smart_ptr& operator=(smart_ptr&& other) noexcept {
    if (this == &other) return *this;
    drop();
    m_block = std::exchange(other.m_block, nullptr);
    m_borrowed = std::exchange(other.m_borrowed, nullptr);
    return *this;
  }

  // A derived holder must call drop() in its own destructor, so that its release() is used.
  virtual ~smart_ptr() { drop(); }

  // The object: the owned one when there is a block, else the borrowed pointer.
  T* get() const { return m_block != nullptr ? m_block->data : m_borrowed; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // True when the holder owns its object through a block.
  bool owns() const { return m_block != nullptr; }
  // Holders sharing the block (0 for a borrowing or null holder).
  std::int32_t useCount() const { return m_block != nullptr ? m_block->refs.load(std::memory_order_acquire) : 0; }
  // True when this holder owns its object through a block that no other holder shares, so that
  // it may change the object in place.
  bool ownsAlone() const { return useCount() == 1; }

  // Drops this holder's reference (releasing the object and the block at the last one) and
  // makes the holder null.
  void reset() { drop(); }

 protected:
  // Frees an owned object that no holder references any more.
  virtual void release(T* p) { delete p; }

  // g++ 12 cannot follow the shared count across inlined copies of a holder and takes the
  // decrement of a block that another holder still owns for a use after free.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
  void drop() {
    Block* block = std::exchange(m_block, nullptr);
    m_borrowed = nullptr;
    // The last holder sees every change that the others made before they let go.
    if (block != nullptr && block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      release(block->data);
      delete block;
    }
  }
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

  Block* m_block = nullptr;
  T* m_borrowed = nullptr;
};
