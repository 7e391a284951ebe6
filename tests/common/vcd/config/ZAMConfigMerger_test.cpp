// The merger: tag groups copied from one configuration into another of the same version.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/vcd/config/ZAMBlockEdit.h"
#include "common/vcd/config/ZAMConfigChameleon.h"
#include "common/vcd/config/ZAMConfigMerger.h"
#include "common/vcd/config/ZAMSplitConfig.h"
#include "support/zam_test_blocks.h"

namespace {

using zamtest::block;
using zamtest::Bytes;
using zamtest::entry;
using zamtest::tagsOf;
using Tags = std::vector<std::uint16_t>;

// The using declaration above makes both overloads visible here, so the call in the body picks the
// two-argument one from zamtest and does not recurse.
Tags tagsOf(const C_ZAMContainer& c) { return tagsOf(c.getBlock(), kZamBlockSize); }

// Puts the analysis entries in container 0 under version 0x000A0001 and the script entries in
// container 1 under 0x08000102. With an empty script list container 1 is never set, which is how
// the first test gets its empty script container.
C_ZAMSplitConfig splitOf(std::initializer_list<Bytes> analysisEntries,
                         std::initializer_list<Bytes> scriptEntries) {
  C_ZAMSplitConfig split;
  const Bytes a = block(0x000A0001, analysisEntries);
  split.container(0).setBlock(a.data(), static_cast<std::uint32_t>(a.size()));
  if (scriptEntries.size() != 0) {
    const Bytes s = block(0x08000102, scriptEntries);
    split.container(1).setBlock(s.data(), static_cast<std::uint32_t>(s.size()));
  }
  return split;
}

TEST(ZAMConfigMerger, CopiesTheSelectedGroups) {
  C_ZAMSplitConfig destination = splitOf({entry(18, {1}), entry(36, {2}), entry(2, {3})}, {});
  // Tag 9 belongs to neither requested group, so its absence from the result shows that unselected
  // tags stay behind.
  C_ZAMSplitConfig source =
      splitOf({entry(2, {4}), entry(18, {5}), entry(9, {6}), entry(20, {7})},
              {entry(17, {8, 8, 8, 8})});
  C_ZAMConfigChameleon to(destination), from(source);
  C_ZAMConfigMerger merger;
  ASSERT_TRUE(merger.merge(to, from, kZamMergeTamperSettings | kZamMergeTasks));
  // A copied tag leaves its old place and goes to the end: the tamper step turns 18, 36, 2 into
  // 36, 2, 18, then the task step moves 2 and adds 20.
  EXPECT_EQ(tagsOf(destination.container(0)), (Tags{36, 18, 2, 20}));
  // The offset skips the 4-byte version, the whole 5-byte entry of tag 36 and the 4-byte tag and
  // length header of tag 18.
  EXPECT_EQ(destination.getBlock(0)[4 + 5 + 4], 5);  // tag 18 now holds the source's byte
  // The empty script container takes the source's version and its task tags.
  EXPECT_EQ(destination.container(1).version(), 0x08000102u);
  EXPECT_EQ(tagsOf(destination.container(1)), (Tags{17}));
}

TEST(ZAMConfigMerger, VersionsMustMatch) {
  C_ZAMSplitConfig destination = splitOf({entry(18, {1})}, {});
  C_ZAMSplitConfig source = splitOf({entry(18, {2})}, {});
  C_ZAMConfigMerger merger;
  const C_ZAMSplitConfig before = destination;
  ASSERT_TRUE(merger.merge(destination, source, 0));
  EXPECT_EQ(0, std::memcmp(destination.getBlock(0), before.getBlock(0), kZamBlockSize));

  // A version that differs by one is refused even when no group is selected.
  source.container(0).setVersion(0x000A0002);
  EXPECT_FALSE(merger.merge(destination, source, 0));
  EXPECT_FALSE(merger.mergeTamperSettings(destination, source));
}

// A group that does not fit fails the merge, and the destination keeps everything it had,
// including the groups copied before the failing one.
TEST(ZAMConfigMerger, FailedMergeLeavesTheDestinationAsItWas) {
  C_ZAMSplitConfig destination =
      splitOf({entry(18, {1}), entry(2, {2}), entry(54, Bytes(1900, 0x33))}, {});
  // The destination uses 4 + 5 + 5 + 1904 = 1918 bytes. Replacing its 1-byte tag 2 with this
  // 200-byte one would need 2117, which must not fit.
  C_ZAMSplitConfig source = splitOf({entry(18, {3}), entry(2, Bytes(200, 4))}, {});
  const C_ZAMSplitConfig before = destination;
  C_ZAMConfigChameleon to(destination), from(source);
  C_ZAMConfigMerger merger;
  EXPECT_FALSE(merger.merge(to, from, kZamMergeTamperSettings | kZamMergeTasks));
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(0, std::memcmp(destination.getBlock(i), before.getBlock(i), kZamBlockSize)) << i;
  }
  EXPECT_FALSE(merger.mergeTasks(to, from));
  EXPECT_EQ(0, std::memcmp(destination.getBlock(0), before.getBlock(0), kZamBlockSize));
  // The tamper group alone succeeds, because the new tag 18 is as long as the one it replaces.
  EXPECT_TRUE(merger.mergeTamperSettings(to, from));
  EXPECT_EQ(tagsOf(destination.container(0)), (Tags{2, 54, 18}));
  const std::uint8_t* payload = nullptr;
  ASSERT_TRUE(findConfigTag(destination.getBlock(0), kZamBlockSize, 18, &payload, nullptr));
  EXPECT_EQ(payload[0], 3);
}

}  // namespace
