// The event ring queue: order, capacity in items, wrap-around placement.
#include <gtest/gtest.h>

#include "common/pipeline/Event.h"
#include "common/pipeline/EventQueue.h"
#include "common/pipeline/RingQueue.h"

namespace {

C_EventZAM zamWithId(std::uint32_t id) {
  C_EventZAM e(id, id, id);
  e.setObjectId(id + 1000);
  return e;
}

// A queue over a buffer of a chosen size.
template <std::uint32_t N>
class SizedQueue : public C_RingQueue<C_Event> {
 public:
  std::uint8_t* getBuffer() override { return buffer; }
  std::uint32_t getBufferSize() const override { return N; }
  alignas(8) std::uint8_t buffer[N];
};

TEST(RingQueue, FirstInFirstOutWithCopies) {
  C_EventQueue queue;
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(queue.front(), nullptr);
  C_EventZAM a = zamWithId(1);
  C_Event b(2, 0, 0);
  C_Event* copy = queue.push(a);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &a);
  ASSERT_NE(queue.push(b), nullptr);
  a.setObjectId(0);  // the queue keeps its own copy

  ASSERT_EQ(queue.count(), 2u);
  C_Event* first = queue.front();
  ASSERT_TRUE(first->isKindOf(&C_EventZAM::s_class));
  EXPECT_EQ(static_cast<C_EventZAM*>(first)->objectId, 1001u);
  EXPECT_EQ(queue.back()->id, 2u);
  EXPECT_FALSE(queue.back()->isKindOf(&C_EventZAM::s_class));
  EXPECT_EQ(queue.next(first), queue.back());
  EXPECT_EQ(queue.previous(queue.back()), first);
  EXPECT_EQ(queue.previous(first), nullptr);
  queue.pop();
  EXPECT_EQ(queue.front()->id, 2u);
  queue.pop();
  EXPECT_TRUE(queue.empty());
  queue.pop();  // popping an empty queue does nothing
  EXPECT_EQ(queue.count(), 0u);
}

TEST(RingQueue, EventQueueHoldsThirtySixObjectEvents) {
  C_EventQueue queue;
  for (std::uint32_t i = 0; i < kEventQueueZamCapacity; ++i) ASSERT_NE(queue.push(zamWithId(i)), nullptr) << i;
  EXPECT_EQ(queue.push(zamWithId(99)), nullptr);
  EXPECT_EQ(queue.count(), kEventQueueZamCapacity);
  // After the oldest goes, one more fits (at the start of the buffer), and order holds.
  queue.pop();
  ASSERT_NE(queue.push(zamWithId(36)), nullptr);
  for (std::uint32_t i = 1; i <= 36; ++i) {
    ASSERT_EQ(queue.front()->id, i);
    queue.pop();
  }
  EXPECT_TRUE(queue.empty());
}

TEST(RingQueue, RecordLargerThanTheBufferIsRefused) {
  SizedQueue<C_RingQueueLayout::itemBytes(sizeof(C_EventZAM)) - 8> queue;
  C_EventZAM zam;
  EXPECT_EQ(queue.push(zam), nullptr);
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(C_RingQueueLayout::itemBytes(0xFFFFFFFFu), 0u);
}

TEST(RingQueue, AfterWrapPushesFillTheGapUpToButNotPastTheHead) {
  SizedQueue<5 * C_RingQueueLayout::itemBytes(sizeof(C_EventZAM)) + 8> queue;
  for (std::uint32_t i = 0; i < 5; ++i) ASSERT_NE(queue.push(zamWithId(i)), nullptr);
  // Free the first two slots: the next push wraps to the start of the buffer.
  queue.pop();
  queue.pop();
  C_Event* wrapped = queue.push(zamWithId(5));
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(wrapped) - queue.buffer, std::ptrdiff_t(C_RingQueueLayout::kRecordOffset));
  ASSERT_NE(queue.push(zamWithId(6)), nullptr);  // ends exactly at the head
  EXPECT_EQ(queue.push(zamWithId(7)), nullptr);  // would pass the head
  // A small record fits neither: the 8 spare bytes at the end are behind the head.
  EXPECT_EQ(queue.push(C_Event(8, 0, 0)), nullptr);
  EXPECT_EQ(queue.count(), 5u);
  const std::uint32_t expected[] = {2, 3, 4, 5, 6};
  for (std::uint32_t id : expected) {
    ASSERT_EQ(queue.front()->id, id);
    queue.pop();
  }
}

TEST(RingQueue, ClearEmptiesAndTheBufferIsReused) {
  C_EventQueue queue;
  for (std::uint32_t i = 0; i < 10; ++i) queue.push(zamWithId(i));
  queue.clear();
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(queue.back(), nullptr);
  for (std::uint32_t i = 0; i < kEventQueueZamCapacity; ++i) ASSERT_NE(queue.push(zamWithId(i)), nullptr);
}

TEST(RingQueue, CopiedQueueIsIndependent) {
  C_EventQueue queue;
  queue.push(zamWithId(1));
  queue.push(zamWithId(2));
  C_EventQueue copy = queue;
  queue.pop();
  ASSERT_EQ(copy.count(), 2u);
  EXPECT_EQ(copy.front()->id, 1u);
  EXPECT_EQ(copy.next(copy.front())->id, 2u);
}

}  // namespace
