// The chameleon: a view of a split configuration that forwards to it, and its clones.
#include <gtest/gtest.h>

#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigChameleon.h"
#include "common/vcd/config/ZAMSplitConfig.h"
#include "support/VCDAllocSpy.h"

namespace {

TEST(ZAMConfigChameleon, ForwardsAndReachesTheSplitConfiguration) {
  C_ZAMSplitConfig split;
  split.container(0).setVersion(0x000A0F04);
  C_ZAMConfigChameleon chameleon(split);
  EXPECT_EQ(chameleon.getVersion(), 0x000A0F04u);
  EXPECT_EQ(chameleon.getSplitConfig(), &split);
  C_ZAMConfigChameleon outer(static_cast<C_ZAMConfiguration&>(chameleon));
  EXPECT_EQ(C_ZAMConfigChameleon::splitConfigOf(outer), &split);

  C_ZAMConfigChameleon nothing;
  EXPECT_EQ(nothing.getVersion(), 0u);
  EXPECT_EQ(nothing.getSplitConfig(), nullptr);
  nothing.clear();

  chameleon.clear();
  EXPECT_EQ(split.getVersion(), 0u);
}

// The clone of a chameleon owns the clones it was given and frees them.
TEST(ZAMConfigChameleon, CloneOwnsAndFreesItsCopies) {
  C_VCDAllocSpy spy;
  C_ZAMSplitConfig split;
  split.container(1).setVersion(0x08000102);
  C_ZAMConfigChameleon chameleon(split);
  C_ZAMConfiguration* copy = chameleon.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getVersion(), 0x08000102u);
  auto* copied = dynamic_cast<C_ZAMConfigChameleon*>(copy);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied->getSplitConfig(), &split);
  copied->getSplitConfig()->clear();
  EXPECT_EQ(split.getVersion(), 0x08000102u);
  delete copy;
  EXPECT_EQ(spy.live(), 0u);

  spy.failAfter(1);  // the chameleon, not its split configuration
  EXPECT_EQ(chameleon.clone(), nullptr);
  EXPECT_EQ(spy.live(), 0u);
}

}  // namespace
