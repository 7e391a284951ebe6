// The heaps that collect the unzipper's items: first-in-first-out heaps for kinds recorded in
// time order, binary min-heaps for kinds recorded object by object, one heap per trajectory
// over its control points, and the merger that takes items out of all of them in time order.
//
// Heaps hold pointers; the items belong to the unzipper's pools. No heap is ever full: storage
// grows in chunks (VCDChunkedSlots.h), so only the pools bound the number of items. A push that
// finds no chunk returns false and the caller keeps the item.
#pragma once

#include <cstdint>

#include "common/vcd/forensic/VCDChunkedSlots.h"
#include "common/vcd/forensic/VCDUnzipperItems.h"

template <typename T>
class IHeap {
 public:
  virtual ~IHeap() = default;
  virtual std::uint32_t size() const = 0;
  // The first element; the heap must not be empty.
  virtual T top() const = 0;
  // Removes the first element; nothing when empty.
  virtual void pop() = 0;
  virtual bool push(const T& element) = 0;
  // pop, then the new first element into `next`; false (and `next` unchanged) when the heap is
  // then empty.
  virtual bool popAndPeek(T& next) {
    pop();
    if (size() == 0) return false;
    next = top();
    return true;
  }
};

// First in, first out: top is the oldest element pushed.
template <typename T, std::uint32_t N>
class ListHeap final : public IHeap<T> {
 public:
  std::uint32_t size() const override { return m_tail - m_head; }
  T top() const override { return m_slots[m_head]; }
  void pop() override {
    if (m_head == m_tail) return;
    // An emptied heap starts again at its first slot.
    if (++m_head == m_tail) m_head = m_tail = 0;
  }
  bool push(const T& element) override {
    if (!m_slots.reserveSlot(m_tail)) return false;
    m_slots[m_tail++] = element;
    return true;
  }

 private:
  C_ChunkedSlots<T, N> m_slots;
  std::uint32_t m_head = 0;
  std::uint32_t m_tail = 0;
};

// A binary min-heap ordered by Compare (a strict "earlier than").
template <typename T, typename Compare, std::uint32_t N>
class StandardHeap final : public IHeap<T> {
 public:
  std::uint32_t size() const override { return m_count; }
  T top() const override { return m_slots[0]; }

  // A heap that fits its inline chunk is sifted there directly.
  void pop() override {
    if (m_count == 0) return;
    if (m_count <= N)
      siftDown(m_slots.first());
    else
      siftDown(m_slots);
  }

  bool push(const T& element) override {
    if (!m_slots.reserveSlot(m_count)) return false;
    if (++m_count <= N)
      siftUp(m_slots.first(), element);
    else
      siftUp(m_slots, element);
    return true;
  }

 private:
  // Moves the last element into the hole at the top (m_count still counts it). Of two equal
  // children the left one is taken; the choice is made without a branch.
  template <typename Slots>
  void siftDown(Slots&& slots) {
    const T last = slots[--m_count];
    std::uint32_t i = 0;
    for (;;) {
      std::uint32_t child = 2 * i + 1;
      if (child >= m_count) break;
      if (child + 1 < m_count) child += m_less(slots[child + 1], slots[child]) ? 1u : 0u;
      if (!m_less(slots[child], last)) break;
      slots[i] = slots[child];
      i = child;
    }
    if (m_count != 0) slots[i] = last;
  }
  // Places the element from the new last slot up (m_count already counts it).
  template <typename Slots>
  void siftUp(Slots&& slots, const T& element) {
    std::uint32_t i = m_count - 1;
    while (i > 0) {
      const std::uint32_t parent = (i - 1) / 2;
      if (!m_less(element, slots[parent])) break;
      slots[i] = slots[parent];
      i = parent;
    }
    slots[i] = element;
  }

  C_ChunkedSlots<T, N> m_slots;
  std::uint32_t m_count = 0;
  Compare m_less;
};

// Merges heaps of items: a min-heap of heaps ordered by their top items. The merged heaps
// stay the callers'; they must stay alive and unchanged by others until the merger is empty,
// which lets the merger keep each heap's top, and the key it sorts by (Compare::key), beside
// it instead of asking for them again.
template <typename T, typename Compare, std::uint32_t N>
class HeapMerger final : public IHeap<T> {
 public:
  using Key = decltype(Compare::key(T()));
  struct Entry {
    IHeap<T>* heap = nullptr;
    T top = T();
    Key key = Key();
  };
  struct HeapCompare {
    bool operator()(const Entry& a, const Entry& b) const { return Compare::less(a.key, b.key); }
  };

  // Merges a heap; returns its size (0, and nothing happens, for an empty heap or when the
  // heap of heaps cannot grow).
  std::uint32_t addHeap(IHeap<T>* heap) {
    const std::uint32_t n = heap->size();
    if (n == 0 || !m_heaps.push(entryOf(heap))) return 0;
    m_count += n;
    return n;
  }
  std::uint32_t size() const override { return m_count; }
  T top() const override { return m_heaps.top().top; }
  void pop() override {
    if (m_heaps.size() == 0) return;
    IHeap<T>* heap = m_heaps.top().heap;
    m_heaps.pop();
    --m_count;
    // The heap leaves a slot free as it goes out, so pushing it back always succeeds.
    T next{};
    if (heap->popAndPeek(next)) m_heaps.push(Entry{heap, next, Compare::key(next)});
  }
  // Items enter only through addHeap.
  bool push(const T&) override { return false; }
  // Takes the heap at the top out without touching its items; returns how many it held.
  std::uint32_t removeTopHeap() {
    if (m_heaps.size() == 0) return 0;
    IHeap<T>* heap = m_heaps.top().heap;
    m_heaps.pop();
    const std::uint32_t n = heap->size();
    m_count = n < m_count ? m_count - n : 0;
    return n;
  }
  std::uint32_t heapCount() const { return m_heaps.size(); }

 private:
  static Entry entryOf(IHeap<T>* heap) {
    const T top = heap->top();
    return Entry{heap, top, Compare::key(top)};
  }

  StandardHeap<Entry, HeapCompare, N> m_heaps;
  std::uint32_t m_count = 0;
};

// The control points of one trajectory as a heap: its top is one embedded item that shows the
// head control point; popping gives the head back to the list's allocator and moves on.
template <typename Trajectory, typename PointItem>
class TrajectoryHeapT final : public IHeap<Item*> {
 public:
  TrajectoryHeapT() = default;
  TrajectoryHeapT(const TrajectoryHeapT&) = delete;
  TrajectoryHeapT& operator=(const TrajectoryHeapT&) = delete;

  // Walks the trajectory from its head; the first item carries the trajectory's skipped mark.
  void attach(Trajectory* trajectory) {
    m_trajectory = trajectory;
    refresh(trajectory->flag7 != 0);
  }
  Trajectory* getTrajectory() const { return m_trajectory; }

  std::uint32_t size() const override {
    return m_trajectory != nullptr ? m_trajectory->getControlPointCount() : 0;
  }
  Item* top() const override { return const_cast<PointItem*>(&m_item); }
  void pop() override {
    if (size() == 0) return;
    m_trajectory->removeFirstControlPoint();
    refresh(false);
  }
  bool push(Item* const&) override { return false; }
  bool popAndPeek(Item*& next) override {
    if (size() == 0) return false;
    m_trajectory->removeFirstControlPoint();
    if (size() == 0) return false;
    refresh(false);
    next = &m_item;
    return true;
  }

 private:
  // Shows the head. Every point carries the trajectory's object id, the last point of a track
  // that ends there too: it is the object's last position.
  void refresh(bool skip) {
    const auto* head = m_trajectory->getFirstControlPoint();
    if (head == nullptr) return;
    m_item.set(&head->payload, m_trajectory->objectId, skip);
  }

  PointItem m_item;
  Trajectory* m_trajectory = nullptr;
};

class C_VCDTrajectory;
class C_VCDFaceTrajectory;
using TrajectoryHeap = TrajectoryHeapT<C_VCDTrajectory, ItemControlPoint>;
using FaceTrajectoryHeap = TrajectoryHeapT<C_VCDFaceTrajectory, ItemFaceControlPoint>;

// Values in insertion order over chunked slots (the trajectory lists).
template <typename T, std::uint32_t N>
class C_ChunkedList {
 public:
  std::uint32_t size() const { return m_count; }
  T& operator[](std::uint32_t i) { return m_slots[i]; }
  // The next slot, or null when no chunk can be had; the caller fills it.
  T* append() {
    if (!m_slots.reserveSlot(m_count)) return nullptr;
    return &m_slots[m_count++];
  }
  void clear() { m_count = 0; }

 private:
  C_ChunkedSlots<T, N> m_slots;
  std::uint32_t m_count = 0;
};
