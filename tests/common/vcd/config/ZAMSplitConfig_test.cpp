// Split configurations: single and nested blocks sorted into the three containers by family.
#include <gtest/gtest.h>

#include <cstring>

#include "common/vcd/config/ZAMSplitConfig.h"
#include "support/zam_test_blocks.h"

namespace {

using zamtest::block;
using zamtest::blockOfSize;
using zamtest::Bytes;
using zamtest::nested;

TEST(ZAMSplitConfig, SingleBlocksGoByFamily) {
  struct Case {
    std::uint32_t version;
    unsigned container;
  };
  for (const Case& c : {Case{0x000A0001, 0}, Case{0x08000102, 1}, Case{0x04000001, 0}}) {
    const Bytes b = blockOfSize(c.version, 100);
    C_ZAMSplitConfig split;
    ASSERT_TRUE(split.setFromBuffer(b.data(), 100)) << std::hex << c.version;
    EXPECT_EQ(split.container(c.container).version(), c.version);
    EXPECT_EQ(0, std::memcmp(split.getBlock(c.container), b.data(), 100));
    EXPECT_EQ(split.getBlock(c.container)[100], 0);
    for (unsigned other = 0; other < 3; ++other) {
      if (other != c.container) {
        EXPECT_TRUE(split.container(other).isEmpty());
      }
    }
  }
  // A block of only its version and end entry is a configuration without entries.
  C_ZAMSplitConfig split;
  const Bytes empty = block(0x000A0001, {});
  ASSERT_TRUE(split.setFromBuffer(empty.data(), 8));
  EXPECT_EQ(split.getVersion(), 0x000A0001u);
  EXPECT_EQ(split.container(0).getUsedLength(), 8u);
  // No version, or no end entry: nothing to split.
  const Bytes zero(8, 0);
  EXPECT_FALSE(split.setFromBuffer(zero.data(), 8));
  EXPECT_FALSE(split.setFromBuffer(empty.data(), 6));
}

TEST(ZAMSplitConfig, NestedBlocksGoByFamilyAndTheLastWins) {
  const Bytes analysis = blockOfSize(0xB0C20009, 40);
  const Bytes firstScript = blockOfSize(0x08000101, 30);
  const Bytes secondScript = blockOfSize(0x08000102, 20);
  const Bytes options = blockOfSize(0x04000001, 16);
  const Bytes unknown = blockOfSize(0x00000001, 16);  // family byte 0x00, second byte 0
  const Bytes compound = block(0xB0C20009, {nested(unknown), nested(firstScript), nested(analysis),
                                            nested(secondScript), nested(options)});
  C_ZAMSplitConfig split;
  ASSERT_TRUE(split.setFromBuffer(compound.data(), static_cast<std::uint32_t>(compound.size())));
  EXPECT_EQ(0, std::memcmp(split.getBlock(0), analysis.data(), analysis.size()));
  EXPECT_EQ(0, std::memcmp(split.getBlock(1), secondScript.data(), secondScript.size()));
  EXPECT_EQ(split.getBlock(1)[secondScript.size() + 5], 0);  // cleared behind the copy
  EXPECT_EQ(0, std::memcmp(split.getBlock(2), options.data(), options.size()));
  EXPECT_EQ(split.getVersion(), 0xB0C20009u);

  split.container(0).clear();
  EXPECT_EQ(split.getVersion(), 0x08000102u);
}

// A block longer than a container is taken by its used length, or refused; it is never
// dropped with success.
TEST(ZAMSplitConfig, LongSingleBlockIsTakenByItsUsedLengthOrRefused) {
  Bytes padded = blockOfSize(0x000A0001, 500);
  padded.resize(3000, 0xAB);
  C_ZAMSplitConfig split;
  ASSERT_TRUE(split.setFromBuffer(padded.data(), static_cast<std::uint32_t>(padded.size())));
  EXPECT_EQ(split.container(0).getUsedLength(), 500u);
  EXPECT_EQ(split.getBlock(0)[600], 0);

  const Bytes tooLong = blockOfSize(0x000A0001, 2100);
  EXPECT_FALSE(split.setFromBuffer(tooLong.data(), static_cast<std::uint32_t>(tooLong.size())));
}

TEST(ZAMSplitConfig, LongNestedBlockIsTakenByItsUsedLengthOrRefused) {
  Bytes inner = blockOfSize(0x08000102, 300);
  inner.resize(2100, 0xAB);  // trailing bytes beyond its end entry
  const Bytes compound = block(0x000A0001, {nested(blockOfSize(0x000A0001, 50)), nested(inner)});
  C_ZAMSplitConfig split;
  ASSERT_TRUE(split.setFromBuffer(compound.data(), static_cast<std::uint32_t>(compound.size())));
  EXPECT_EQ(split.container(1).getUsedLength(), 300u);

  const Bytes overlong = block(0x000A0001, {nested(blockOfSize(0x08000102, 2100))});
  EXPECT_FALSE(split.setFromBuffer(overlong.data(), static_cast<std::uint32_t>(overlong.size())));
}

}  // namespace
