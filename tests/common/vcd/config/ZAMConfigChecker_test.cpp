#include "common/vcd/config/ZAMConfigChecker.h"

#include <gtest/gtest.h>

#include "support/zam_versions.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigChameleon.h"
#include "common/vcd/config/ZAMEntryReader.h"
#include "support/VCDTraceCapture.h"

using namespace zamtest;

namespace {

C_ZAMConfigChecker checkerFor(std::uint32_t version) {
  const ZAMCheckerTableInfo* info = findZamCheckerTable(version);
  EXPECT_NE(info, nullptr) << std::hex << version;
  return C_ZAMConfigChecker(version, info->entries.data(),
                            static_cast<std::uint32_t>(info->entries.size()), info->capabilityMask);
}

std::uint8_t* analysis(C_ZAMSplitConfig& split) { return split.getBlock(C_ZAMSplitConfig::kAnalysis); }
std::uint8_t* script(C_ZAMSplitConfig& split) { return split.getBlock(C_ZAMSplitConfig::kRuleScript); }

}  // namespace

TEST(ZAMConfigChecker, EveryVersionAcceptsItsRepresentativeConfiguration) {
  ASSERT_EQ(zamCheckerTables().size(), 62u);
  for (const ZAMCheckerTableInfo& info : zamCheckerTables()) {
    C_ZAMSplitConfig split = representativeConfig(info.version);
    C_ZAMConfigChecker checker = checkerFor(info.version);
    C_ZAMConfigChameleon view(split);
    EXPECT_TRUE(checker.check(view)) << std::hex << info.version;
    // Every required tag is there afterwards, with its demanded size.
    for (const ZAMCheckerTableEntry& e : info.entries) {
      if (!(e.flags & kZamCheckRequired)) continue;
      const std::vector<std::uint8_t> payload = payloadOf(analysis(split), static_cast<std::uint16_t>(e.tag));
      EXPECT_FALSE(payload.empty()) << std::hex << info.version << " tag " << std::dec << e.tag;
      if (e.flags & kZamCheckSize) {
        EXPECT_EQ(payload.size(), e.size) << std::hex << info.version;
      }
    }
  }
}

// A block that holds nothing but its version gets the table's defaults; every table accepts
// what it filled in, so a second check changes nothing. Every default reads with its reader.
TEST(ZAMConfigChecker, EveryTableAcceptsItsOwnDefaults) {
  for (const ZAMCheckerTableInfo& info : zamCheckerTables()) {
    for (const ZAMCheckerTableEntry& e : info.entries) {
      if (!e.defaultEntry) continue;
      if (e.flags & kZamCheckSize) {
        EXPECT_EQ(zamEntrySize(e.defaultEntry), e.size + 4) << std::hex << info.version << " tag " << e.tag;
      }
      std::uint8_t block[kZamBlockSize];
      startBlock(block, info.version);
      ASSERT_TRUE(appendDefaultEntry(block, kZamBlockSize, e.defaultEntry));
      std::uint16_t failed = 0;
      EXPECT_TRUE(zamBlockReadable(block, kZamBlockSize, &failed)) << std::hex << info.version << " tag " << failed;
    }
    C_ZAMSplitConfig split;
    startBlock(analysis(split), info.version);
    if (!checkerFor(info.version).checkSplit(split)) continue;  // a required tag without default
    const C_ZAMSplitConfig checked = split;
    EXPECT_TRUE(checkerFor(info.version).checkSplit(split)) << std::hex << info.version;
    EXPECT_EQ(0, std::memcmp(split.getBlock(0), checked.getBlock(0), kZamBlockSize))
        << std::hex << info.version;
  }
}

// Checking a checked configuration again changes nothing, in every version.
TEST(ZAMConfigChecker, SecondCheckChangesNothing) {
  for (const ZAMCheckerTableInfo& info : zamCheckerTables()) {
    C_ZAMSplitConfig split = representativeConfig(info.version);
    ASSERT_TRUE(checkerFor(info.version).checkSplit(split)) << std::hex << info.version;
    const C_ZAMSplitConfig checked = split;
    ASSERT_TRUE(checkerFor(info.version).checkSplit(split)) << std::hex << info.version;
    for (unsigned c = 0; c < C_ZAMSplitConfig::kContainerCount; ++c) {
      EXPECT_EQ(0, std::memcmp(split.getBlock(c), checked.getBlock(c), kZamBlockSize))
          << std::hex << info.version << " container " << c;
    }
  }
}

// A check never passes a block with an entry that its own reader refuses.
TEST(ZAMConfigChecker, EntriesTheirReadersRefuseFailTheCheck) {
  struct Case {
    std::uint32_t version;
    std::uint16_t tag;
    std::vector<std::uint8_t> payload;
  };
  const Case cases[] = {
      {0x000A0001, 34, {4}},                       // four crowd fields
      {0x000A0F04, 75, {0, 176}},                  // tag 75 cut short
      {0x000A0F04, 77, {0x00, 64, 64, 8, 8, 8, 8}},  // a mask of 4096 cells
      {0x00070001, 32, {0, 1, 6, 0}},              // a calibration element of kind 6
  };
  for (const Case& c : cases) {
    C_ZAMSplitConfig split = representativeConfig(c.version);
    removeConfigTags(analysis(split), kZamBlockSize, &c.tag, 1);
    ASSERT_TRUE(appendEntry(analysis(split), c.tag, c.payload));
    C_VCDTraceCapture trace;
    EXPECT_FALSE(checkerFor(c.version).checkSplit(split)) << std::hex << c.version << " tag " << c.tag;
    char text[32];
    std::snprintf(text, sizeof text, "tag %02x cannot be read\n", c.tag);
    EXPECT_TRUE(trace.contains(text)) << trace.text();
  }
}

TEST(ZAMConfigChecker, RequiredTagIsFilledFromItsDefaultOrFails) {
  {  // torvex 5.5 PAL with tags 36 and 18 but no tag 9: D17 is appended.
    C_ZAMSplitConfig split;
    startBlock(analysis(split), 0x000A0001);
    appendEncoded(analysis(split), [](C_ZAMConfigEncoder& e) { return e.encodeCameraParameters(cameraFor(0x000A0001)); });
    appendDefault(analysis(split), 7);
    ASSERT_TRUE(checkerFor(0x000A0001).checkSplit(split));
    EXPECT_EQ(payloadOf(analysis(split), 9), (std::vector<std::uint8_t>{0xD0, 0, 20, 0, 0xF0, 0x80}));
    EXPECT_EQ(tagsOf(analysis(split)).back(), 24);  // D12 follows D17
  }
  {  // The same without tag 36: required, no default.
    C_ZAMSplitConfig split;
    startBlock(analysis(split), 0x000A0001);
    appendDefault(analysis(split), 7);
    C_VCDTraceCapture trace;
    EXPECT_FALSE(checkerFor(0x000A0001).checkSplit(split));
    EXPECT_TRUE(trace.contains("error patching of tag failed 24\n"));
  }
  {  // motion 8 VGA without tag 8.
    C_ZAMSplitConfig split;
    startBlock(analysis(split), 0xB0C20208);
    appendEncoded(analysis(split), [](C_ZAMConfigEncoder& e) { return e.encodeTag18(tamperFor(0xB0C20208)); });
    EXPECT_FALSE(checkerFor(0xB0C20208).checkSplit(split));
  }
  {  // No room for the default.
    C_ZAMSplitConfig split;
    startBlock(analysis(split), 0xB0C20004);
    appendDefault(analysis(split), 2);
    while (appendEntry(analysis(split), 15, {1, 2, 3, 4, 5})) {
    }
    EXPECT_FALSE(checkerFor(0xB0C20004).checkSplit(split));
  }
}

TEST(ZAMConfigChecker, SizesAreShortenedOrEntriesRemoved) {
  struct Case {
    std::vector<std::uint8_t> payload;
    std::vector<std::uint8_t> expected;  // empty: removed
  };
  const Case cases[] = {
      {{0, 1, 0, 2, 0, 3, 9, 9}, {0, 1, 0, 2, 0, 3}},
      {{0, 1, 0, 2}, {}},
      {{0, 1, 0, 2, 0, 3}, {0, 1, 0, 2, 0, 3}},
  };
  for (const Case& c : cases) {
    C_ZAMSplitConfig split = representativeConfig(0x00010001);
    appendEntry(analysis(split), 3, c.payload);
    ASSERT_TRUE(checkerFor(0x00010001).checkSplit(split));
    EXPECT_EQ(payloadOf(analysis(split), 3), c.expected);
    EXPECT_TRUE(hasTag(analysis(split), 0));  // the other entries stay
  }
}

TEST(ZAMConfigChecker, TagsOutsideTheTableAreRemovedInEveryVersion) {
  for (const ZAMCheckerTableInfo& info : zamCheckerTables()) {
    C_ZAMSplitConfig split = representativeConfig(info.version);
    for (std::uint16_t tag : {79, 80, 81, 76}) appendEntry(analysis(split), tag, {0, 0, 0, 0});
    ASSERT_TRUE(checkerFor(info.version).checkSplit(split)) << std::hex << info.version;
    for (std::uint16_t tag : {79, 80, 81, 76}) EXPECT_FALSE(hasTag(analysis(split), tag)) << tag;
  }
  {  // Tag 17 belongs to the script block, not to the analysis block.
    C_ZAMSplitConfig split = representativeConfig(0x000A0F04);
    appendEncoded(analysis(split), [](C_ZAMConfigEncoder& e) { return e.encodeScriptTag(plainScript("x")); });
    appendEntry(script(split), 15, {1, 2, 3, 4, 5});
    ASSERT_TRUE(checkerFor(0x000A0F04).checkSplit(split));
    EXPECT_FALSE(hasTag(analysis(split), 17));
    EXPECT_TRUE(hasTag(script(split), 17));
    EXPECT_FALSE(hasTag(script(split), 15));
  }
}

TEST(ZAMConfigChecker, TooManyRepairsFail) {
  C_ZAMSplitConfig split = representativeConfig(0x00010001);
  for (int i = 0; i < 16; ++i) appendEntry(analysis(split), 79, {});
  C_VCDTraceCapture trace;
  EXPECT_FALSE(checkerFor(0x00010001).checkSplit(split));
  EXPECT_TRUE(trace.contains("Too many tags: numRemoveTags - 16, numShortenTags - 0\n"));

  C_ZAMSplitConfig fifteen = representativeConfig(0x00010001);
  for (int i = 0; i < 15; ++i) appendEntry(analysis(fifteen), 79, {});
  EXPECT_TRUE(checkerFor(0x00010001).checkSplit(fifteen));
  EXPECT_FALSE(hasTag(analysis(fifteen), 79));
}

TEST(ZAMConfigChecker, DeviceCapabilitiesForbidTheFeatureBitAndRewriteTag31) {
  C_ZAMSplitConfig split = representativeConfig(0x00070001);
  removeConfigTags(analysis(split), kZamBlockSize, std::vector<std::uint16_t>{9}.data(), 1);
  appendEntry(analysis(split), 9, {0xF0, 0, 20, 0});
  C_ZAMConfigChecker checker = checkerFor(0x00070001);
  ASSERT_TRUE(checker.setDeviceCapabilities(0x00010000));  // flag 1 given, cleared
  EXPECT_FALSE(checker.capabilityFlags().get(1));
  ASSERT_TRUE(checker.checkSplit(split));
  EXPECT_EQ(payloadOf(analysis(split), 9), (std::vector<std::uint8_t>{0xD0, 0, 20, 0}));
  // Tag 31 was absent and flag 1 is clear: it is added with the checker's flags.
  ZamDeviceCapabilities written = {};
  C_ZAMConfigDecoder decoder;
  ASSERT_TRUE(decoder.setBuffer(analysis(split), kZamBlockSize));
  while (decoder.isTagValid() && decoder.getTagId() != 31) decoder.nextTag();
  ASSERT_TRUE(decoder.decodeTag31(written));
  EXPECT_FALSE(written.get(1));
  EXPECT_TRUE(written.get(2));

  // A present tag 31 that differs is rewritten; with all flags as the device says nothing moves.
  C_ZAMConfigChecker allowing = checkerFor(0x00070001);
  C_ZAMSplitConfig same = representativeConfig(0x00070001);
  ASSERT_TRUE(allowing.checkSplit(same));
  EXPECT_FALSE(hasTag(analysis(same), 31));
  EXPECT_EQ(payloadOf(analysis(same), 9)[0], 0xD0);

  // Without tag 31 in the table the capability word changes nothing.
  C_ZAMConfigChecker motion4 = checkerFor(0xB0C20004);
  EXPECT_TRUE(motion4.setDeviceCapabilities(0x001F0000));
  EXPECT_EQ(motion4.capabilityFlags().words[0], kZamInitialCapabilityWord0);
}

TEST(ZAMConfigChecker, SharedTagsAreKeptEqualWithTheAnalysisCopyWinning) {
  {  // Both hold tag 0, differently: the script block ends with the analysis block's copy.
    C_ZAMSplitConfig split = representativeConfig(0x00070001);
    ASSERT_TRUE(checkerFor(0x00070001).checkSplit(split));
    std::vector<std::uint8_t> changed = payloadOf(script(split), 0);
    ASSERT_FALSE(changed.empty());
    changed[0] ^= 1;
    removeConfigTags(script(split), kZamBlockSize, std::vector<std::uint16_t>{0}.data(), 1);
    appendEntry(script(split), 0, changed);
    appendEncoded(script(split), [](C_ZAMConfigEncoder& e) { return e.encodeScriptTag(plainScript("y")); });
    ASSERT_TRUE(checkerFor(0x00070001).checkSplit(split));
    const std::vector<Entry> entries = entriesOf(script(split));
    EXPECT_EQ(entries.back().tag, 0);
    EXPECT_EQ(entries.back().payload, payloadOf(analysis(split), 0));
  }
  {  // Tag 23 only in the script block is copied into the analysis block; a missing tag 0 is
     // filled in from its default and then copied over.
    C_ZAMSplitConfig split;
    startBlock(analysis(split), 0x00060001);
    startBlock(script(split), 0x08000001);
    appendEntry(script(split), 23, {4, 10, 20, 30});
    ASSERT_TRUE(checkerFor(0x00060001).checkSplit(split));
    EXPECT_EQ(payloadOf(analysis(split), 23), (std::vector<std::uint8_t>{4, 10, 20, 30}));
    EXPECT_EQ(payloadOf(script(split), 0), payloadOf(analysis(split), 0));
    EXPECT_EQ(payloadOf(analysis(split), 0).size(), 142u);
  }
  {  // An empty script block takes no part.
    C_ZAMSplitConfig split = representativeConfig(0x00060001);
    split.container(C_ZAMSplitConfig::kRuleScript).clear();
    ASSERT_TRUE(checkerFor(0x00060001).checkSplit(split));
    EXPECT_EQ(versionOf(script(split)), 0u);
    EXPECT_FALSE(hasTag(script(split), 0));
  }
}

TEST(ZAMConfigChecker, CheckNeedsASplitConfiguration) {
  C_ZAMContainer container;
  container.setVersion(0xB0C20004);
  C_VCDTraceCapture trace;
  EXPECT_FALSE(checkerFor(0xB0C20004).check(container));
  EXPECT_TRUE(trace.contains("Split failed\n"));
}

TEST(ZAMConfigChecker, CorruptBlocksStayInsideTheirContainers) {
  // An entry that claims more bytes than the container holds ends the walk.
  C_ZAMSplitConfig split = representativeConfig(0xB0C20004);
  std::uint8_t* block = analysis(split);
  const std::uint32_t end = zamBlockEndOffset(block, kZamBlockSize);
  block[end] = 0;
  block[end + 1] = 79;
  block[end + 2] = 0xFF;
  block[end + 3] = 0xFF;
  EXPECT_TRUE(checkerFor(0xB0C20004).checkSplit(split));
  EXPECT_EQ(zamBlockEndOffset(block, kZamBlockSize), end);
}
