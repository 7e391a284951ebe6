// A singly linked list whose items come from a fixed-item pool: the control-point lists of the
// trajectory objects. The list never touches the heap, so an exhausted pool is its only source
// of allocation failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>

#include "common/util/VCDAlloc.h"
#include "common/util/VCDStaticListAllocator2.h"

// A list item: the payload followed by the link to the next item (null for the last).
template <typename T>
struct C_VCDSingleLinkedItem {
  T payload;
  C_VCDSingleLinkedItem* next;
};

template <typename T>
class List {
 public:
  using Item = C_VCDSingleLinkedItem<T>;

  // Walks the payloads from head to tail.
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    iterator() = default;
    explicit iterator(Item* item) : m_item(item) {}
    T& operator*() const { return m_item->payload; }
    T* operator->() const { return &m_item->payload; }
    iterator& operator++() {
      m_item = m_item->next;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      m_item = m_item->next;
      return before;
    }
    bool operator==(const iterator&) const = default;
    Item* item() const { return m_item; }

   private:
    Item* m_item = nullptr;
  };

  // Empty, without an allocator; the owner sets one.
  List() = default;
  // Gives every item back to the allocator.
  ~List() { clear(); }
  List(const List&) = delete;
  List& operator=(const List&) = delete;

  // Creates a pool whose items fit this list: `count` items of sizeof(Item) bytes.
  static bool createPool(C_VCDStaticListAllocator2& pool, std::uint32_t count) {
    return pool.create(static_cast<std::uint32_t>(sizeof(Item)), count,
                       static_cast<std::uint32_t>(alignof(Item)));
  }

  void setAllocator(C_VCDAllocator2* allocator) { m_allocator = allocator; }
  C_VCDAllocator2* getAllocator() const { return m_allocator; }

  // Takes an item from the allocator and links it behind the tail with a zeroed payload; false
  // (list unchanged) when no allocator is set or none is left.
  bool push_back() {
    void* memory = m_allocator != nullptr ? m_allocator->allocate() : nullptr;
    if (memory == nullptr) return false;
    link(new (memory) Item{T{}, nullptr});
    return true;
  }
  // push_back with a copy of `payload`.
  bool push_back(const T& payload) {
    void* memory = m_allocator != nullptr ? m_allocator->allocate() : nullptr;
    if (memory == nullptr) return false;
    link(new (memory) Item{payload, nullptr});
    return true;
  }
  // Removes the head and gives it back to the allocator. An empty list is traced and left as
  // it is; a count without a head is traced and repaired to empty.
  void pop_front() {
    if (m_head == nullptr && m_count != 0) {
      if (traceEnabled(0)) tracePrintf("ERROR List::pop_front\n");
      m_count = 0;
      m_tail = nullptr;
      return;
    }
    if (m_count == 0) {
      if (traceEnabled(0)) tracePrintf("ERROR List::pop_front call of empty list!\n");
      return;
    }
    Item* item = m_head;
    --m_count;
    if (item == m_tail) m_tail = nullptr;
    m_head = item->next;
    item->next = nullptr;
    release(item);
  }
  // Removes the tail (walks the list) and gives it back; nothing for an empty list.
  void pop_back() {
    if (m_head == nullptr) return;
    if (m_head == m_tail) {
      pop_front();
      return;
    }
    Item* before = m_head;
    while (before->next != m_tail) before = before->next;
    release(m_tail);
    before->next = nullptr;
    m_tail = before;
    --m_count;
  }
  void clear() {
    while (m_count != 0) pop_front();
    m_head = m_tail = nullptr;
  }
  // Moves the items of `other` (same allocator) into this list, which is cleared first.
  void takeItems(List& other) {
    clear();
    m_head = other.m_head;
    m_tail = other.m_tail;
    m_count = other.m_count;
    other.m_head = other.m_tail = nullptr;
    other.m_count = 0;
  }

  Item* head() const { return m_head; }
  Item* tail() const { return m_tail; }
  static Item* next(Item* item) { return item->next; }
  std::uint32_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }
  T& front() const { return m_head->payload; }
  T& back() const { return m_tail->payload; }
  iterator begin() const { return iterator(m_head); }
  iterator end() const { return iterator(nullptr); }

 private:
  // Links a new item behind the tail.
  void link(Item* item) {
    ++m_count;
    if (m_tail != nullptr)
      m_tail->next = item;
    else
      m_head = item;
    m_tail = item;
  }
  void release(Item* item) {
    item->~Item();
    if (m_allocator != nullptr) m_allocator->free(item);
  }

  C_VCDAllocator2* m_allocator = nullptr;
  Item* m_head = nullptr;
  Item* m_tail = nullptr;
  std::uint32_t m_count = 0;
};
