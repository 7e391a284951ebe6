// Containers, split and compound configurations, the chameleon and the merger.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/VCDAllocSpy.h"
#include "common/vcd/config/ZAMBlockEdit.h"
#include "common/vcd/config/ZAMCompoundConfig.h"
#include "common/vcd/config/ZAMConfigChameleon.h"
#include "common/vcd/config/ZAMConfigMerger.h"
#include "common/vcd/config/ZAMContainer.h"
#include "common/vcd/config/ZAMSplitConfig.h"
#include "zam_test_blocks.h"

namespace {

using zamtest::appendU16;
using zamtest::appendU32;
using zamtest::block;
using zamtest::Bytes;
using zamtest::entry;
using zamtest::tagsOf;
using Tags = std::vector<std::uint16_t>;

// Wraps a whole block as the payload of a tag 16 entry. The inner block starts one byte into the
// payload, so nesting costs 5 bytes: a 4-byte entry header and the leading 0.
Bytes nested(const Bytes& inner) {
  Bytes payload = {0};
  payload.insert(payload.end(), inner.begin(), inner.end());
  return entry(16, payload);
}

// A block of the given version filled with one raw entry up to `size` bytes in all.
Bytes blockOfSize(std::uint32_t version, std::size_t size) {
  // The 12 bytes taken off are the version, the header of the raw entry and the end entry, 4 bytes
  // each. A size of 100 thus gives 88 payload bytes. The size must be above 12: at 12 the entry
  // has length 0 and ends the walk early, and below 12 the unsigned subtraction wraps.
  return block(version, {entry(7, Bytes(size - 12, 0x11))});
}

// Scans the whole container buffer and not just its used length, so a wrong used length cannot
// hide entries from the comparison.
Tags tagsOf(const C_ZAMContainer& c) { return tagsOf(c.getBlock(), kZamBlockSize); }

TEST(ZamContainer, UsedLength) {
  C_ZAMContainer c;
  EXPECT_EQ(c.getUsedLength(), 0u);  // version 0
  // Even a block without entries takes 8 bytes, the version and the end entry.
  const Bytes eight = block(0x000A0001, {});
  ASSERT_TRUE(c.setBlock(eight.data(), 8));
  EXPECT_EQ(c.getUsedLength(), 8u);
  // The walk stops at any entry of length 0, whatever its tag.
  const Bytes zeroLength = block(0x000A0001, {entry(35, {}), entry(37, {1})});
  ASSERT_TRUE(c.setBlock(zeroLength.data(), static_cast<std::uint32_t>(zeroLength.size())));
  // The entry for tag 35 has length 0, so its header at offset 4 is taken as the end: 4 + 4 = 8,
  // and tag 37 is not reached.
  EXPECT_EQ(c.getUsedLength(), 8u);
  const Bytes two = block(0x000A0001, {entry(35, {1}), entry(37, {1, 2})});
  ASSERT_TRUE(c.setBlock(two.data(), static_cast<std::uint32_t>(two.size())));
  // Here the walk covers 4 + 5 + 6 + 4 = 19 bytes: version, two entries with their headers, and
  // the end entry.
  EXPECT_EQ(c.getUsedLength(), two.size());
}

// Length fields that would carry the walk past the buffer end the walk there instead of
// wrapping around in 16 bits or reading beyond it.
TEST(ZamContainer, UsedLengthWalkStaysInsideTheBuffer) {
  C_ZAMContainer c;
  Bytes b = {0, 0x0A, 0, 1};
  for (int i = 0; i < 4; ++i) appendU32(b, 0x0007FFF0);  // entries far longer than the block
  ASSERT_TRUE(c.setBlock(b.data(), static_cast<std::uint32_t>(b.size())));
  EXPECT_EQ(c.getUsedLength(), kZamBlockSize);
  std::vector<std::uint8_t> small(b.begin(), b.begin() + 10);
  // Ten bytes hold the version, one header and half of the next. The length getter caps its answer
  // at the given size, while the find variant returns 0 because the walk met no end entry inside
  // the buffer.
  EXPECT_EQ(C_ZAMContainer::getUsedLength(small.data(), 10), 10u);
  EXPECT_EQ(C_ZAMContainer::findUsedLength(small.data(), 10), 0u);
}

TEST(ZamContainer, CloneIsTrackedAndIndependent) {
  C_VCDAllocSpy spy;
  C_ZAMContainer c;
  c.setVersion(0x00080305);
  std::unique_ptr<C_ZAMConfiguration> copy(c.clone());
  ASSERT_NE(copy, nullptr);
  // The spy records the file label and number that the clone passes to the allocator, so these
  // literals are part of the expected behaviour and must change together with the allocation call.
  EXPECT_EQ(spy.calls().back().file, "ZAMConfigManager");
  EXPECT_EQ(spy.calls().back().line, 50);
  c.clear();
  EXPECT_EQ(copy->getVersion(), 0x00080305u);
  // The copy has to be released before the live count is read, otherwise its own allocation would
  // still be counted.
  copy.reset();
  EXPECT_EQ(spy.live(), 0u);
  // Comes last because allocations fail from here on; the clone must then report null.
  spy.failAll();
  EXPECT_EQ(c.clone(), nullptr);
}

TEST(ZamSplitConfig, SingleBlocksGoByFamily) {
  struct Case {
    std::uint32_t version;
    unsigned container;
  };
  // The top byte of the version picks the container. A lone 0x04 block lands in container 0,
  // whereas the same family nested in a compound block goes to container 2, as the next test
  // shows.
  for (const Case& c : {Case{0x000A0001, 0}, Case{0x08000102, 1}, Case{0x04000001, 0}}) {
    const Bytes b = blockOfSize(c.version, 100);
    C_ZAMSplitConfig split;
    ASSERT_TRUE(split.setFromBuffer(b.data(), 100)) << std::hex << c.version;
    EXPECT_EQ(split.container(c.container).version(), c.version);
    EXPECT_EQ(0, std::memcmp(split.getBlock(c.container), b.data(), 100));
    // The byte just behind the 100 copied ones must be zero, so the container is cleared beyond
    // the block it receives.
    EXPECT_EQ(split.getBlock(c.container)[100], 0);
    for (unsigned other = 0; other < 3; ++other) {
      if (other != c.container) {
        EXPECT_TRUE(split.container(other).isEmpty());
      }
    }
  }
  C_ZAMSplitConfig split;
  const Bytes empty = block(0x000A0001, {});
  // A block with a version but no entries is refused.
  EXPECT_FALSE(split.setFromBuffer(empty.data(), 8));
}

TEST(ZamSplitConfig, NestedBlocksGoByFamilyAndTheLastWins) {
  const Bytes analysis = blockOfSize(0xB0C20009, 40);
  // The first script block is longer than the second on purpose. Its payload fills offsets 8 to
  // 25, so the check at offset 20 + 5 = 25 would find 0x11 if the later, shorter copy left old
  // bytes behind.
  const Bytes firstScript = blockOfSize(0x08000101, 30);
  const Bytes secondScript = blockOfSize(0x08000102, 20);
  const Bytes options = blockOfSize(0x04000001, 16);
  const Bytes unknown = blockOfSize(0x00000001, 16);  // family byte 0x00, second byte 0
  // The unknown block comes first to show that an unrecognised family does not make the call fail
  // or stop the blocks after it from being taken.
  const Bytes compound = block(0xB0C20009, {nested(unknown), nested(firstScript), nested(analysis),
                                            nested(secondScript), nested(options)});
  C_ZAMSplitConfig split;
  ASSERT_TRUE(split.setFromBuffer(compound.data(), static_cast<std::uint32_t>(compound.size())));
  EXPECT_EQ(0, std::memcmp(split.getBlock(0), analysis.data(), analysis.size()));
  EXPECT_EQ(0, std::memcmp(split.getBlock(1), secondScript.data(), secondScript.size()));
  EXPECT_EQ(split.getBlock(1)[secondScript.size() + 5], 0);  // cleared behind the copy
  EXPECT_EQ(0, std::memcmp(split.getBlock(2), options.data(), options.size()));
  EXPECT_EQ(split.getVersion(), 0xB0C20009u);

  // With container 0 empty, the version is taken from the script container instead, so the
  // reported version depends on which containers are filled.
  split.container(0).clear();
  EXPECT_EQ(split.getVersion(), 0x08000102u);
}

// A block longer than a container is taken by its used length, or refused; it is never
// dropped with success.
TEST(ZamSplitConfig, LongSingleBlockIsTakenByItsUsedLengthOrRefused) {
  Bytes padded = blockOfSize(0x000A0001, 500);
  // The padding differs from zero so that copying all 3000 bytes, or as many as fit, would show up
  // at offset 600.
  padded.resize(3000, 0xAB);
  C_ZAMSplitConfig split;
  ASSERT_TRUE(split.setFromBuffer(padded.data(), static_cast<std::uint32_t>(padded.size())));
  EXPECT_EQ(split.container(0).getUsedLength(), 500u);
  EXPECT_EQ(split.getBlock(0)[600], 0);

  // Here the entries themselves reach 2100 bytes, more than a container holds, so cutting at the
  // used length cannot help.
  const Bytes tooLong = blockOfSize(0x000A0001, 2100);
  EXPECT_FALSE(split.setFromBuffer(tooLong.data(), static_cast<std::uint32_t>(tooLong.size())));
}

TEST(ZamSplitConfig, LongNestedBlockIsTakenByItsUsedLengthOrRefused) {
  Bytes inner = blockOfSize(0x08000102, 300);
  inner.resize(2100, 0xAB);  // trailing bytes beyond its end entry
  const Bytes compound = block(0x000A0001, {nested(blockOfSize(0x000A0001, 50)), nested(inner)});
  C_ZAMSplitConfig split;
  ASSERT_TRUE(split.setFromBuffer(compound.data(), static_cast<std::uint32_t>(compound.size())));
  EXPECT_EQ(split.container(1).getUsedLength(), 300u);

  const Bytes overlong = block(0x000A0001, {nested(blockOfSize(0x08000102, 2100))});
  EXPECT_FALSE(split.setFromBuffer(overlong.data(), static_cast<std::uint32_t>(overlong.size())));
}

TEST(ZamCompoundConfig, JoinsThePresentContainers) {
  // The options container stays empty although its pointer is given, which checks that an empty
  // container adds no entry to the joined block.
  C_ZAMContainer analysis, script, options;
  const Bytes a = blockOfSize(0x000A0001, 100);
  const Bytes s = blockOfSize(0x08000102, 300);
  analysis.setBlock(a.data(), 100);
  script.setBlock(s.data(), 300);

  C_ZAMCompoundConfig both(&analysis, &script, &options);
  // The terms are 9 for the version, the first header and its leading byte, 100 for the analysis
  // block, 5 for the second header and leading byte, 300 for the script block and 4 for the end
  // entry: 418 in all.
  EXPECT_EQ(both.getLength(), 9u + 100 + 5 + 300 + 4);
  EXPECT_EQ(both.getCapacity(), 4074u);
  C_ZAMSplitConfig split;
  ASSERT_TRUE(split.setFromBuffer(both.getData(), both.getLength()));
  EXPECT_EQ(0, std::memcmp(split.getBlock(0), a.data(), 100));
  EXPECT_EQ(0, std::memcmp(split.getBlock(1), s.data(), 300));
  EXPECT_TRUE(split.container(2).isEmpty());

  // A single analysis block is passed on as it is, without a tag 16 wrapper, so its length stays
  // 100 and not 113.
  C_ZAMCompoundConfig alone(&analysis, nullptr, nullptr);
  ASSERT_EQ(alone.getLength(), 100u);
  EXPECT_EQ(0, std::memcmp(alone.getData(), a.data(), 100));

  // Without an analysis container the result is empty, even though a filled script container is
  // given.
  C_ZAMCompoundConfig none(nullptr, &script, nullptr);
  EXPECT_EQ(none.getLength(), 0u);
  EXPECT_EQ(none.getCapacity(), 8u);

  std::unique_ptr<C_ZAMConfiguration> copy(both.clone());
  auto* compound = dynamic_cast<C_ZAMCompoundConfig*>(copy.get());
  ASSERT_NE(compound, nullptr);
  EXPECT_EQ(compound->getLength(), both.getLength());
  EXPECT_EQ(0, std::memcmp(compound->getData(), both.getData(), both.getLength()));
}

TEST(ZamConfigChameleon, ForwardsAndReachesTheSplitConfiguration) {
  C_ZAMSplitConfig split;
  split.container(0).setVersion(0x000A0F04);
  C_ZAMConfigChameleon chameleon(split);
  EXPECT_EQ(chameleon.getVersion(), 0x000A0F04u);
  EXPECT_EQ(chameleon.getSplitConfig(), &split);
  // The cast selects the constructor that wraps a configuration. Without it, overload resolution
  // would prefer copying the chameleon, and the lookup through two layers would go untested.
  C_ZAMConfigChameleon outer(static_cast<C_ZAMConfiguration&>(chameleon));
  EXPECT_EQ(C_ZAMConfigChameleon::splitConfigOf(outer), &split);

  C_ZAMConfigChameleon nothing;
  EXPECT_EQ(nothing.getVersion(), 0u);
  EXPECT_EQ(nothing.getSplitConfig(), nullptr);
  // Clearing a chameleon that wraps nothing must have no effect and must not fail.
  nothing.clear();

  // A chameleon refers to the wrapped configuration and does not copy it, so clearing it empties
  // the split configuration itself.
  chameleon.clear();
  EXPECT_EQ(split.getVersion(), 0u);
}

// The clone of a chameleon owns the clones it was given and frees them.
TEST(ZamConfigChameleon, CloneOwnsAndFreesItsCopies) {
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
  // Deleting through the base pointer must also free the split configuration that the clone owns,
  // which the live count then confirms.
  delete copy;
  EXPECT_EQ(spy.live(), 0u);

  spy.failAfter(1);  // the chameleon, not its split configuration
  // The first allocation succeeds and the second fails, so the clone must give back the chameleon
  // it already has before returning null; the live count of 0 checks this.
  EXPECT_EQ(chameleon.clone(), nullptr);
  EXPECT_EQ(spy.live(), 0u);
}

C_ZAMSplitConfig splitOf(std::initializer_list<Bytes> analysisEntries,
                         std::initializer_list<Bytes> scriptEntries) {
  C_ZAMSplitConfig split;
  const Bytes a = block(0x000A0001, analysisEntries);
  split.container(0).setBlock(a.data(), static_cast<std::uint32_t>(a.size()));
  // An empty list leaves the script container untouched. Setting a block without entries would
  // still give it a version, and the merge into an empty container could not be tested.
  if (scriptEntries.size() != 0) {
    const Bytes s = block(0x08000102, scriptEntries);
    split.container(1).setBlock(s.data(), static_cast<std::uint32_t>(s.size()));
  }
  return split;
}

TEST(ZamConfigMerger, CopiesTheSelectedGroups) {
  C_ZAMSplitConfig destination = splitOf({entry(18, {1}), entry(36, {2}), entry(2, {3})}, {});
  C_ZAMSplitConfig source =
      splitOf({entry(2, {4}), entry(18, {5}), entry(9, {6}), entry(20, {7})},
              {entry(17, {8, 8, 8, 8})});
  C_ZAMConfigChameleon to(destination), from(source);
  C_ZAMConfigMerger merger;
  ASSERT_TRUE(merger.merge(to, from, kZamMergeTamperSettings | kZamMergeTasks));
  // Merged tags are removed and appended again. The tamper group turns 18, 36, 2 into 36, 2, 18,
  // then the tasks replace 2 and add 20. Tag 36 stays because the source lacks it, and tag 9
  // belongs to neither selected group.
  EXPECT_EQ(tagsOf(destination.container(0)), (Tags{36, 18, 2, 20}));
  // The offset skips the version, the 5-byte entry of tag 36 and the header of tag 18.
  EXPECT_EQ(destination.getBlock(0)[4 + 5 + 4], 5);  // tag 18 now holds the source's byte
  // The empty script container takes the source's version and its task tags.
  EXPECT_EQ(destination.container(1).version(), 0x08000102u);
  EXPECT_EQ(tagsOf(destination.container(1)), (Tags{17}));
}

TEST(ZamConfigMerger, VersionsMustMatch) {
  C_ZAMSplitConfig destination = splitOf({entry(18, {1})}, {});
  C_ZAMSplitConfig source = splitOf({entry(18, {2})}, {});
  C_ZAMConfigMerger merger;
  const C_ZAMSplitConfig before = destination;
  // With no group selected a merge of matching versions succeeds and changes no byte.
  ASSERT_TRUE(merger.merge(destination, source, 0));
  EXPECT_EQ(0, std::memcmp(destination.getBlock(0), before.getBlock(0), kZamBlockSize));

  source.container(0).setVersion(0x000A0002);
  // The version check applies even when no group is selected.
  EXPECT_FALSE(merger.merge(destination, source, 0));
  EXPECT_FALSE(merger.mergeTamperSettings(destination, source));
}

// A group that does not fit fails the merge, and the destination keeps everything it had,
// including the groups copied before the failing one.
TEST(ZamConfigMerger, FailedMergeLeavesTheDestinationAsItWas) {
  C_ZAMSplitConfig destination =
      splitOf({entry(18, {1}), entry(2, {2}), entry(54, Bytes(1900, 0x33))}, {});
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
  // The tamper group alone fits, so the earlier failure came from the tasks, and a failed merge
  // leaves the merger and destination usable.
  EXPECT_TRUE(merger.mergeTamperSettings(to, from));
  EXPECT_EQ(tagsOf(destination.container(0)), (Tags{2, 54, 18}));
  const std::uint8_t* payload = nullptr;
  ASSERT_TRUE(findConfigTag(destination.getBlock(0), kZamBlockSize, 18, &payload, nullptr));
  EXPECT_EQ(payload[0], 3);
}

}  // namespace
