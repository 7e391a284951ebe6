// Compound configurations: the containers joined into one block that splits back into them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "common/vcd/config/ZAMCompoundConfig.h"
#include "common/vcd/config/ZAMSplitConfig.h"
#include "support/zam_test_blocks.h"

namespace {

using zamtest::block;
using zamtest::blockOfSize;
using zamtest::Bytes;

TEST(ZAMCompoundConfig, JoinsThePresentContainers) {
  // The options container is never given a block, so it is passed below by address but counts as
  // absent, just like a null pointer.
  C_ZAMContainer analysis, script, options;
  const Bytes a = blockOfSize(0x000A0001, 100);
  const Bytes s = blockOfSize(0x08000102, 300);
  analysis.setBlock(a.data(), 100);
  script.setBlock(s.data(), 300);

  C_ZAMCompoundConfig both(&analysis, &script, &options);
  // The two blocks make up 400 of the 418 bytes; the other 18 are framing. The empty options
  // container adds nothing.
  EXPECT_EQ(both.getLength(), 9u + 100 + 5 + 300 + 4);
  // The capacity reckons with full containers, not with the bytes in use: 2 * 2028 + 18 = 4074.
  EXPECT_EQ(both.getCapacity(), 4074u);
  C_ZAMSplitConfig split;
  ASSERT_TRUE(split.setFromBuffer(both.getData(), both.getLength()));
  EXPECT_EQ(0, std::memcmp(split.getBlock(0), a.data(), 100));
  EXPECT_EQ(0, std::memcmp(split.getBlock(1), s.data(), 300));
  EXPECT_TRUE(split.container(2).isEmpty());

  C_ZAMCompoundConfig alone(&analysis, nullptr, nullptr);
  // A single present container is handed out as it is, without framing, so the length is exactly
  // that of its block.
  ASSERT_EQ(alone.getLength(), 100u);
  EXPECT_EQ(0, std::memcmp(alone.getData(), a.data(), 100));

  C_ZAMCompoundConfig none(nullptr, nullptr, &options);
  EXPECT_EQ(none.getLength(), 0u);
  EXPECT_EQ(none.getCapacity(), 8u);

  std::unique_ptr<C_ZAMConfiguration> copy(both.clone());
  // The clone comes back as the base type; the cast shows that it is still a compound
  // configuration and gives access to its bytes.
  auto* compound = dynamic_cast<C_ZAMCompoundConfig*>(copy.get());
  ASSERT_NE(compound, nullptr);
  EXPECT_EQ(compound->getLength(), both.getLength());
  EXPECT_EQ(0, std::memcmp(compound->getData(), both.getData(), both.getLength()));
}

// Whatever the compound builder writes, the splitter sorts back into the same containers: every
// combination of present blocks, a block without entries among them.
TEST(ZAMCompoundConfig, SplitsBackIntoItsContainers) {
  // The middle block has a version but no entries. It counts as present and must come back with
  // its version, unlike a container that was never set.
  const Bytes blocks[3] = {blockOfSize(0x000A0F04, 120), block(0x08000102, {}),
                           blockOfSize(0x04000001, 40)};
  // Each bit stands for one container, so 5 means the first and the third. Zero is left out
  // because there would be nothing to split.
  for (unsigned mask = 1; mask < 8; ++mask) {
    C_ZAMContainer containers[3];
    for (unsigned c = 0; c < 3; ++c) {
      if (mask & (1u << c)) containers[c].setBlock(blocks[c].data(), static_cast<std::uint32_t>(blocks[c].size()));
    }
    const C_ZAMCompoundConfig compound(&containers[0], &containers[1], &containers[2]);
    C_ZAMSplitConfig split;
    ASSERT_TRUE(split.setFromBuffer(compound.getData(), compound.getLength())) << mask;
    for (unsigned c = 0; c < 3; ++c) {
      // The whole container is compared, not just the bytes in use. This also covers the absent
      // containers and the space behind a short block.
      EXPECT_EQ(0, std::memcmp(split.getBlock(c), containers[c].getBlock(), kZamBlockSize))
          << "mask " << mask << " container " << c;
    }
  }
  // A script-only configuration (a search edition's) keeps its script.
  C_ZAMContainer script;
  const Bytes s = blockOfSize(0x08000102, 300);
  script.setBlock(s.data(), 300);
  const C_ZAMCompoundConfig scriptOnly(nullptr, &script, nullptr);
  // The unframed form is not reserved for the analysis container: any single block, here the
  // script, passes through unchanged.
  ASSERT_EQ(scriptOnly.getLength(), 300u);
  EXPECT_EQ(0, std::memcmp(scriptOnly.getData(), s.data(), 300));
}

}  // namespace
