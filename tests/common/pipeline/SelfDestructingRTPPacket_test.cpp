// Packets that free themselves at their last release, made only through create().
#include <gtest/gtest.h>

#include <type_traits>

#include "common/pipeline/SelfDestructingRTPPacket.h"
#include "common/util/VCDAlloc.h"
#include "support/VCDAllocSpy.h"

namespace {

// Only create() makes such a packet: its last release frees it, so it must come from the heap.
static_assert(!std::is_default_constructible_v<C_SelfDestructingRTPPacket>);
static_assert(!std::is_destructible_v<C_SelfDestructingRTPPacket>);
static_assert(!std::is_copy_constructible_v<C_SelfDestructingRTPPacket>);

TEST(SelfDestructingRTPPacket, LastReleaseFreesIt) {
  C_VCDAllocSpy spy;
  C_SelfDestructingRTPPacket* packet = C_SelfDestructingRTPPacket::create();
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(spy.live(), 1u);
  packet->addReference();
  packet->release();
  EXPECT_EQ(spy.live(), 1u);
  packet->release();
  EXPECT_EQ(spy.live(), 0u);
  spy.failAll();
  EXPECT_EQ(C_SelfDestructingRTPPacket::create(), nullptr);
}

}  // namespace
