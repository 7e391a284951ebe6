// The bump allocator that holds condition nodes, states and rules.
#include <gtest/gtest.h>

#include "common/rule_engine/CondNode.h"
#include "common/rule_engine/MMgrBase.h"
#include "common/util/VCDAlloc.h"
#include "support/VCDTraceCapture.h"
#include "support/VCDAllocSpy.h"

namespace {

// The block is sized so that two placements fill it. A third placement then shows that a full
// block yields null instead of growing.
TEST(MMgrBase, PlacesNodesUntilTheBlockIsFull) {
  C_VCDAllocSpy spy;
  {
    // With room for exactly two constant nodes, GetUsed must equal the capacity after a and b,
    // which also shows that PlacementSize is the amount each Place consumes.
    const std::uint32_t two = 2 * C_MMgrBase::PlacementSize<C_ConstantExpr>();
    C_MMgrBase memory(two);
    EXPECT_EQ(memory.Place<C_ConstantExpr>(1u), nullptr);  // no block before Allocate
    ASSERT_EQ(memory.Allocate(), 1);
    // One block of exactly the capacity, tracked under the condition memory's own name.
    ASSERT_EQ(spy.calls().size(), 1u);
    EXPECT_EQ(spy.calls()[0].file, "evtmgr_MMgrBase");
    EXPECT_EQ(spy.calls()[0].size, two);
    C_ConstantExpr* a = memory.Place<C_ConstantExpr>(1u);
    C_ConstantExpr* b = memory.Place<C_ConstantExpr>(0u);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(static_cast<void*>(a), static_cast<void*>(b));
    EXPECT_EQ(memory.GetUsed(), two);
    EXPECT_EQ(memory.Place<C_ConstantExpr>(1u), nullptr);
    EXPECT_TRUE(a->Evaluate(nullptr, nullptr));
    EXPECT_FALSE(b->Evaluate(nullptr, nullptr));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % C_MMgrBase::kPlacementAlignment, 0u);
  }
  // The inner scope has destroyed memory, so no live allocation means its block was returned. A
  // total of one means neither placement took heap memory of its own.
  EXPECT_EQ(spy.live(), 0u);
  EXPECT_EQ(spy.allocations(), 1u);
}

TEST(MMgrBase, ZeroCapacityOrFailedAllocationGivesNoBlock) {
  C_VCDTraceCapture trace;
  C_MMgrBase empty(0);
  EXPECT_EQ(empty.Allocate(), 0);
  EXPECT_TRUE(trace.contains("WARNING: memory size is null!\n"));
  C_VCDAllocSpy spy;
  // Set before the 64-byte Allocate, so its failure comes from the allocator and not from the
  // capacity check tested above.
  spy.failAll();
  C_MMgrBase failing(64);
  EXPECT_EQ(failing.Allocate(), 0);
  EXPECT_FALSE(failing.HasBlock());
  EXPECT_TRUE(trace.contains("memory allocation error"));
}

}  // namespace
