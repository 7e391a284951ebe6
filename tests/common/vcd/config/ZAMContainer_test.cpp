// Containers: the used length of a block and tracked clones.
#include <gtest/gtest.h>

#include <memory>

#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMContainer.h"
#include "support/zam_test_blocks.h"
#include "support/VCDAllocSpy.h"

namespace {

using zamtest::appendU32;
using zamtest::block;
using zamtest::Bytes;
using zamtest::entry;

TEST(ZAMContainer, UsedLength) {
  C_ZAMContainer c;
  EXPECT_EQ(c.getUsedLength(), 0u);  // version 0
  const Bytes eight = block(0x000A0001, {});
  ASSERT_TRUE(c.setBlock(eight.data(), 8));
  EXPECT_EQ(c.getUsedLength(), 8u);
  // The walk stops at any entry of length 0, whatever its tag.
  const Bytes zeroLength = block(0x000A0001, {entry(35, {}), entry(37, {1})});
  ASSERT_TRUE(c.setBlock(zeroLength.data(), static_cast<std::uint32_t>(zeroLength.size())));
  EXPECT_EQ(c.getUsedLength(), 8u);
  const Bytes two = block(0x000A0001, {entry(35, {1}), entry(37, {1, 2})});
  ASSERT_TRUE(c.setBlock(two.data(), static_cast<std::uint32_t>(two.size())));
  EXPECT_EQ(c.getUsedLength(), two.size());
}

// Length fields that would carry the walk past the buffer end the walk there instead of
// wrapping around in 16 bits or reading beyond it.
TEST(ZAMContainer, UsedLengthWalkStaysInsideTheBuffer) {
  C_ZAMContainer c;
  Bytes b = {0, 0x0A, 0, 1};
  for (int i = 0; i < 4; ++i) appendU32(b, 0x0007FFF0);  // entries far longer than the block
  ASSERT_TRUE(c.setBlock(b.data(), static_cast<std::uint32_t>(b.size())));
  EXPECT_EQ(c.getUsedLength(), kZamBlockSize);
  std::vector<std::uint8_t> small(b.begin(), b.begin() + 10);
  EXPECT_EQ(C_ZAMContainer::getUsedLength(small.data(), 10), 10u);
  EXPECT_EQ(C_ZAMContainer::findUsedLength(small.data(), 10), 0u);
}

TEST(ZAMContainer, CloneIsTrackedAndIndependent) {
  C_VCDAllocSpy spy;
  C_ZAMContainer c;
  c.setVersion(0x00080305);
  std::unique_ptr<C_ZAMConfiguration> copy(c.clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(spy.calls().back().file, "ZAMConfigManager");
  EXPECT_EQ(spy.calls().back().line, 50);
  c.clear();
  EXPECT_EQ(copy->getVersion(), 0x00080305u);
  copy.reset();
  EXPECT_EQ(spy.live(), 0u);
  spy.failAll();
  EXPECT_EQ(c.clone(), nullptr);
}

}  // namespace
