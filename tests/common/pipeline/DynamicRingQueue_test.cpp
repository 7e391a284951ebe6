// The ring queue with a buffer of its own on the tracked heap.
#include <gtest/gtest.h>

#include "common/pipeline/DynamicRingQueue.h"
#include "common/pipeline/Event.h"
#include "common/util/VCDAlloc.h"
#include "support/VCDAllocSpy.h"

namespace {

// The id doubles as begin and end time, and the object id is shifted by 1000, so a mix-up of the
// two fields shows: zamWithId(2) has id 2 and objectId 1002.
C_EventZAM zamWithId(std::uint32_t id) {
  C_EventZAM e(id, id, id);
  e.setObjectId(id + 1000);
  return e;
}

TEST(DynamicRingQueue, AllocatesOnceByItemsOrBytes) {
  C_VCDAllocSpy spy;
  {
    // The inner scope destroys the queue before the spy is asked for live blocks.
    C_DynamicRingQueue<C_Event> queue;
    EXPECT_EQ(queue.getBuffer(), nullptr);
    EXPECT_EQ(queue.push(zamWithId(1)), nullptr);  // no buffer yet
    ASSERT_TRUE(queue.allocateItems(3, sizeof(C_EventZAM)));
    EXPECT_EQ(queue.getBufferSize(), 3 * C_RingQueueLayout::itemBytes(sizeof(C_EventZAM)));
    EXPECT_FALSE(queue.allocateBytes(100));  // a second buffer is refused
    for (std::uint32_t i = 0; i < 3; ++i) ASSERT_NE(queue.push(zamWithId(i)), nullptr);
    EXPECT_EQ(queue.push(zamWithId(3)), nullptr);
    // This many items overflow a 32-bit byte count. A fresh queue is used because the one above
    // would refuse for already having a buffer.
    EXPECT_FALSE(C_DynamicRingQueue<C_Event>().allocateItems(0xFFFFFFFFu, sizeof(C_EventZAM)));
  }
  EXPECT_EQ(spy.live(), 0u);
}

TEST(DynamicRingQueue, FailedAllocationLeavesNoBuffer) {
  C_VCDAllocSpy spy;
  spy.failAll();
  C_DynamicRingQueue<C_Event> queue;
  EXPECT_FALSE(queue.allocateBytes(256));
  EXPECT_EQ(queue.getBufferSize(), 0u);
  // A failed attempt must not use up the single allocation a queue is allowed.
  spy.succeed();
  EXPECT_TRUE(queue.allocateBytes(256));
}

}  // namespace
