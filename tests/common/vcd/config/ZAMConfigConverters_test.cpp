/*
 * Tests the single-step converters between settings versions, first all of them in one sweep and
 * then the block patches they are built from. The sweep takes a checked configuration of the
 * source version, converts it in place through a view and puts the result before the checker of
 * the target version, reading the traces to see what had to be repaired. The later tests build
 * small blocks by hand to pin down exact payload bytes, mask cells and the cases that must fail.
 * In a split configuration the analysis settings sit in block 0, the script in block 1 and the
 * options in block 2.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/zam_versions.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigChameleon.h"
#include "common/vcd/config/ZAMConfigChecker.h"
#include "common/vcd/config/ZAMConfigConverters_6x.h"
#include "common/vcd/config/ZAMConfigConverters_flow.h"
#include "common/vcd/config/ZAMConfigConverters_motion.h"
#include "common/vcd/config/ZAMConfigConverters_torvex.h"
#include "common/vcd/config/ZAMConfigPatches.h"
#include "support/VCDTraceCapture.h"

using namespace zamtest;

namespace {

using Factory = std::function<std::unique_ptr<C_ZAMConfigVersionManager>()>;
// Returns a callable rather than an object, so the table holds no converters and each call builds
// a fresh one. This is why make<T>()() further down has two pairs of parentheses.
template <typename T>
Factory make() {
  return [] { return std::make_unique<T>(); };
}

struct Converter {
  // Labels failures and is also the key that knownRepairs compares, so the two spellings have to
  // match.
  const char* name;
  Factory factory;
};

// The order matters: FullGridPatchWorksOnTheAnalysisBlock picks entries 7 and 18 by index. A new
// row placed before them shifts those, and any new row changes the count of 48 that the sweep
// asserts.
const Converter kConverters[] = {
    {"torvex1_1_to_torvex2_1", make<torvex1_1_to_torvex2_1>()},
    {"torvex1_1_to_torvex1_2", make<torvex1_1_to_torvex1_2>()},
    {"torvex1_2_to_torvex1_3", make<torvex1_2_to_torvex1_3>()},
    {"torvex1_3_to_torvex4", make<torvex1_3_to_torvex4>()},
    {"torvex2_to_torvex3", make<torvex2_to_torvex3>()},
    {"torvex3_to_torvex35", make<torvex3_to_torvex35>()},
    {"torvex35_to_torvex4", make<torvex35_to_torvex4>()},
    {"torvex4_to_torvex4_2", make<torvex4_to_torvex4_2>()},
    {"torvex4_2_to_torvex45_Pal", make<torvex4_2_to_torvex45_Pal>()},
    {"torvex4_2_to_torvex45_Ntsc", make<torvex4_2_to_torvex45_Ntsc>()},
    {"torvex45_to_torvex55_Pal", make<torvex45_to_torvex55_Pal>()},
    {"torvex45_to_torvex55_Ntsc", make<torvex45_to_torvex55_Ntsc>()},
    {"torvex45_to_torvex55_Hd", make<torvex45_to_torvex55_Hd>()},
    {"torvex45_to_torvex55_Sable", make<torvex45_to_torvex55_Sable>()},
    {"torvex55_to_torvex56_Pal", make<torvex55_to_torvex56_Pal>()},
    {"torvex55_to_torvex56_Ntsc", make<torvex55_to_torvex56_Ntsc>()},
    {"torvex55_to_torvex56_Hd", make<torvex55_to_torvex56_Hd>()},
    {"torvex55_to_torvex56_Sable", make<torvex55_to_torvex56_Sable>()},
    {"flow4_to_flow4_2", make<flow4_to_flow4_2>()},
    {"flow4_2_to_flow45_Pal", make<flow4_2_to_flow45_Pal>()},
    {"flow4_2_to_flow45_Ntsc", make<flow4_2_to_flow45_Ntsc>()},
    {"flow45_to_flow55_Pal", make<flow45_to_flow55_Pal>()},
    {"flow45_to_flow55_Ntsc", make<flow45_to_flow55_Ntsc>()},
    {"flow45_to_flow55_Hd", make<flow45_to_flow55_Hd>()},
    {"flow45_to_flow55_Sable", make<flow45_to_flow55_Sable>()},
    {"flow55_to_flow56_Pal", make<flow55_to_flow56_Pal>()},
    {"flow55_to_flow56_Ntsc", make<flow55_to_flow56_Ntsc>()},
    {"flow55_to_flow56_Hd", make<flow55_to_flow56_Hd>()},
    {"flow55_to_flow56_Sable", make<flow55_to_flow56_Sable>()},
    {"motion4_to_motion5", make<motion4_to_motion5>()},
    {"motion5_to_motion6", make<motion5_to_motion6>()},
    {"motion6_to_motion7", make<motion6_to_motion7>()},
    {"motion6_to_motion8PAL", make<motion6_to_motion8PAL>()},
    {"motion6_to_motion8NTSC", make<motion6_to_motion8NTSC>()},
    {"motion6_to_motion8VGA", make<motion6_to_motion8VGA>()},
    {"motion6_to_motion8HD", make<motion6_to_motion8HD>()},
    {"motion7_to_motion9PAL", make<motion7_to_motion9PAL>()},
    {"motion7_to_motion9NTSC", make<motion7_to_motion9NTSC>()},
    {"motion7_to_motion9VGA", make<motion7_to_motion9VGA>()},
    {"motion7_to_motion9HD", make<motion7_to_motion9HD>()},
    {"motion590_to_motion610", make<motion590_to_motion610>()},
    {"torvex590_to_torvex610", make<torvex590_to_torvex610>()},
    {"flow590_to_flow610", make<flow590_to_flow610>()},
    {"motion550QQQHD_to_motion610", make<motion550QQQHD_to_motion610>()},
    {"motion550QQVGA_to_motion610", make<motion550QQVGA_to_motion610>()},
    {"motion600_to_motion610", make<motion600_to_motion610>()},
    {"torvex600_to_torvex610QMB6", make<torvex600_to_torvex610QMB6>()},
    {"flow600_to_flow610", make<flow600_to_flow610>()},
};

C_ZAMConfigChecker checkerFor(std::uint32_t version) {
  // The result is used without a test, so the version must be one that has a checker table.
  const ZAMCheckerTableInfo* info = findZamCheckerTable(version);
  return C_ZAMConfigChecker(version, info->entries.data(),
                            static_cast<std::uint32_t>(info->entries.size()), info->capabilityMask);
}

// A checked configuration of the version, as the conversion graph hands it to a converter.
C_ZAMSplitConfig checkedConfig(std::uint32_t version) {
  C_ZAMSplitConfig split = representativeConfig(version);
  // The configuration goes through its own version's checker first, so that a repair seen after
  // the conversion comes from the conversion and not from the starting data.
  EXPECT_TRUE(checkerFor(version).checkSplit(split)) << std::hex << version;
  return split;
}

// The removals and shortenings a checker reported.
std::vector<std::string> repairsOf(const std::string& trace) {
  std::vector<std::string> repairs;
  std::size_t start = 0;
  // Only lines closed by a newline are looked at; text after the last newline is left out.
  for (std::size_t end; (end = trace.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = trace.substr(start, end - start);
    // rfind with position 0 can match only at the start of the line, so this is a prefix test.
    // Other trace lines are ignored.
    if (line.rfind("found unexpected tag", 0) == 0 || line.rfind("size of tag", 0) == 0) {
      repairs.push_back(line);
    }
  }
  return repairs;
}

// Repairs that the target's checker makes to what a converter's step leaves, by design of the
// tables.
std::vector<std::string> knownRepairs(const std::string& name) {
  if (name == "torvex590_to_torvex610") {  // tag 24 carried over, tag 36 of the script block
    // The order counts, because the caller compares the whole list with the trace.
    return {"found unexpected tag 18", "found unexpected tag 24"};
  }
  // An empty list means that a converter not named above must need no repair at all.
  return {};
}

}  // namespace

// Each converter offers exactly one step, from its source to its target version. Its output is
// checked twice: convert may make the known repairs itself, and a second check must then find
// nothing left to repair.
TEST(ZAMConfigConverters, EveryConverterOutputPassesItsTargetChecker) {
  ASSERT_EQ(std::size(kConverters), 48u);
  for (const Converter& c : kConverters) {
    std::unique_ptr<C_ZAMConfigVersionManager> converter = c.factory();
    const std::uint32_t from = converter->getFromVersion();
    const std::uint32_t to = converter->getToVersion();
    EXPECT_TRUE(converter->findConversionPath(from, to)) << c.name;
    EXPECT_TRUE(converter->canConvertTo(to)) << c.name;
    // Room for one version is enough because a converter knows a single target.
    std::uint32_t versions[1] = {};
    EXPECT_EQ(converter->getConvertibleVersions(versions, 1), 1u);
    EXPECT_EQ(versions[0], to);

    C_ZAMSplitConfig split = checkedConfig(from);
    // The view works on split itself, so the converted blocks are read from split afterwards.
    C_ZAMConfigChameleon view(split);
    {
      // The converter's own check of its output makes the repairs the tables call for.
      C_VCDTraceCapture trace;
      // The capture has to be open before convert runs and is closed with this scope, which keeps
      // these repairs out of the second capture below.
      ASSERT_TRUE(converter->convert(view)) << c.name;
      EXPECT_EQ(repairsOf(trace.text()), knownRepairs(c.name)) << c.name;
    }
    EXPECT_EQ(versionOf(split.getBlock(0)), to) << c.name;
    C_VCDTraceCapture trace;
    EXPECT_TRUE(checkerFor(to).check(view)) << c.name;
    EXPECT_EQ(repairsOf(trace.text()), std::vector<std::string>{}) << c.name;
  }
}

namespace {

ZamTamperSettings readTamper(const std::uint8_t* block) {
  // The walk ends at the wanted tag or at the end of the entries, so the caller should make sure
  // that the block has a tag 18.
  ZamTamperSettings tamper;
  C_ZAMConfigDecoder decoder;
  EXPECT_TRUE(decoder.setBuffer(block, kZamBlockSize));
  while (decoder.isTagValid() && decoder.getTagId() != zamtag::TamperSettings) decoder.nextTag();
  EXPECT_TRUE(decoder.decodeTag1Or18(tamper));
  return tamper;
}

SettingsBlockBasedVMD readVmd(const std::uint8_t* block) {
  // Works like readTamper, but for tag 8, whose mask shows which grid a converter chose.
  SettingsBlockBasedVMD vmd;
  C_ZAMConfigDecoder decoder;
  EXPECT_TRUE(decoder.setBuffer(block, kZamBlockSize));
  while (decoder.isTagValid() && decoder.getTagId() != zamtag::SettingsBlockBasedVMD) decoder.nextTag();
  EXPECT_TRUE(decoder.decodeSettingsBlockBasedVMD(vmd));
  return vmd;
}

// A tag 1 payload with the given check entries and a 33 x 26 cell area whose cell k is set for
// odd k.
std::vector<std::uint8_t> oldTamper(std::vector<std::uint8_t> checks) {
  // The layout is the count, the checks, one byte of 50, the word 0x0258 = 600 and the cells. One
  // check gives 1 + 1 + 3 + 108 = 113 bytes. There are no columns or rows in it, so a conversion
  // has to take the grid from another tag.
  std::vector<std::uint8_t> payload;
  payload.reserve(1 + checks.size() + 3 + 108);
  payload.push_back(static_cast<std::uint8_t>(checks.size()));
  payload.insert(payload.end(), checks.begin(), checks.end());
  payload.insert(payload.end(), {50, 0x02, 0x58});
  // Cells are stored from the high bit down. 0x55 is 01010101, which leaves cell 0 clear and sets
  // cell 1, and so on through each byte.
  payload.insert(payload.end(), 108, 0x55);
  // 858 is 107 * 8 + 2, so this byte holds cells 856 and 857. 0x40 sets only 857, the odd one, and
  // keeps the six padding bits zero.
  payload.back() = 0x40;  // 858 cells: the last byte holds two
  return payload;
}

// Image size 176 x 144 and a grid description, but no cell bytes after it. That is enough for a
// patch that takes just the columns and rows from here.
std::vector<std::uint8_t> vmdWithGrid(std::uint8_t columns, std::uint8_t rows) {
  return {0, 176, 0, 144, 90, 0, 5, 0, 4, columns, rows, 5, 5, 5, 6};
}

}  // namespace

TEST(ZAMConfigConverters, OldTamperTagBecomesATag18ThatReadsBack) {
  for (const std::vector<std::uint8_t>& checks : {std::vector<std::uint8_t>{0x04}, {0x04, 9}}) {
    C_ZAMSplitConfig split;
    std::uint8_t* block = split.getBlock(0);
    startBlock(block, 0x00010001);
    // Gives the grid that tag 1 lacks; without it the conversion fails, as the next test shows.
    appendDefault(block, 10);  // tag 0 with its 33 x 26 mask
    appendEntry(block, 1, oldTamper(checks));
    C_ZAMConfigChameleon view(split);
    if (checks.size() == 2) {
      // 117 bytes of tag 18 where version 1.2 demands 116: the target refuses it, so does the
      // converter.
      EXPECT_FALSE(torvex1_1_to_torvex1_2().convert(view));
      continue;
    }
    ASSERT_TRUE(torvex1_1_to_torvex1_2().convert(view));
    EXPECT_FALSE(hasTag(block, 1));
    // The three added bytes are the third setting, the columns and the rows, so 113 bytes become
    // the 116 that version 1.2 demands.
    EXPECT_EQ(payloadOf(block, 18).size(), oldTamper(checks).size() + 3);
    const ZamTamperSettings tamper = readTamper(block);
    ASSERT_EQ(tamper.head.checkCount, checks.size());
    EXPECT_EQ(tamper.head.checks[0], 0x7E);  // 0x04 | 0x7A
    if (checks.size() == 2) {
      EXPECT_EQ(tamper.head.checks[1], 9);
    }
    EXPECT_EQ(tamper.head.firstSetting, 50);
    // The bytes 0x02 and 0x58 read as one word, 2 * 256 + 88.
    EXPECT_EQ(tamper.head.secondSetting, 600);
    EXPECT_EQ(tamper.head.thirdSetting, 50);
    EXPECT_EQ(tamper.mask.columns, 33);
    EXPECT_EQ(tamper.mask.rows, 26);
    // Cells run row by row, so k % 33 is the column and k / 33 the row; cell 34 is column 1 of row
    // 1.
    for (unsigned k = 0; k < 33 * 26; ++k) EXPECT_EQ(tamper.mask.getCell(k % 33, k / 33), k % 2 == 1) << k;
  }
}

TEST(ZAMConfigConverters, TamperPatchesTakeTheGridFromTheLaterMaskAndFailWithoutOne) {
  std::uint8_t block[kZamBlockSize];
  startBlock(block, 0xB0C20004);
  appendDefault(block, 10);                 // 33 x 26
  // Stands after the camera tag in the block, so its 20 x 16 grid must win over the camera's 33 x
  // 26.
  appendEntry(block, 8, vmdWithGrid(20, 16));
  appendEntry(block, 1, oldTamper({122}));
  ASSERT_TRUE(zamPatchTamperToTag18(block));
  // With a single check the columns follow six bytes: the count, the check, and settings of one,
  // two and one byte.
  EXPECT_EQ(payloadOf(block, 18)[6], 20);
  EXPECT_EQ(payloadOf(block, 18)[7], 16);

  // A present tag 18 wins; tag 1 is dropped.
  appendEntry(block, 1, oldTamper({1}));
  const std::vector<std::uint8_t> kept = payloadOf(block, 18);
  ASSERT_TRUE(zamPatchTamperToTag18(block));
  EXPECT_FALSE(hasTag(block, 1));
  EXPECT_EQ(payloadOf(block, 18), kept);

  // Without a mask to give the grid the conversion fails.
  C_ZAMSplitConfig split;
  startBlock(split.getBlock(0), 0x00010001);
  appendEntry(split.getBlock(0), 1, oldTamper({122}));
  EXPECT_FALSE(torvex1_1_to_torvex1_2().convert(split));
  std::uint8_t empty[kZamBlockSize];
  startBlock(empty, 0x00010001);
  // A block with neither form of the tag is a failure, not a patch with nothing to do.
  EXPECT_FALSE(zamPatchTamperToTag18(empty));
}

TEST(ZAMConfigConverters, TamperCheckEntryPatches) {
  std::uint8_t block[kZamBlockSize];
  startBlock(block, 0xB0C20005);
  // One check, the settings 50, 600 and 50, and a grid of one cell, whose bit is the top bit of
  // 0x80.
  appendEntry(block, 18, {1, 0x7A, 50, 2, 88, 50, 1, 1, 0x80});
  ASSERT_TRUE(zamPatchTamperTwoChecks(block));
  // The count goes from 1 to 2 and a zero check is put in behind the first; the remaining bytes
  // move up by one unchanged.
  EXPECT_EQ(payloadOf(block, 18), (std::vector<std::uint8_t>{2, 0x7A, 0, 50, 2, 88, 50, 1, 1, 0x80}));
  ASSERT_TRUE(zamPatchTamperTwoChecks(block));  // two entries already: unchanged
  EXPECT_EQ(payloadOf(block, 18).size(), 10u);

  std::uint8_t derived = 0;
  startBlock(block, 0xB0C20004);
  // This tag 18 ends after the settings, without grid or cells, and the flag patch still accepts
  // it.
  appendEntry(block, 18, {1, 0x04, 50, 2, 88, 50});
  ASSERT_TRUE(zamPatchTamperCheckFlags(block, &derived));
  // Only the check byte changes, 0x04 | 0x7A = 0x7E, and the length stays the same.
  EXPECT_EQ(payloadOf(block, 18), (std::vector<std::uint8_t>{1, 0x7E, 50, 2, 88, 50}));
  EXPECT_EQ(derived, 0x82);

  startBlock(block, 0xB0C20004);
  // Starting the block again drops the tag, and both patches must fail without it.
  EXPECT_FALSE(zamPatchTamperTwoChecks(block));
  EXPECT_FALSE(zamPatchTamperCheckFlags(block, &derived));
  appendEntry(block, 18, std::vector<std::uint8_t>(129, 1));  // longer than an old tamper tag
  EXPECT_FALSE(zamPatchTamperTwoChecks(block));
}

TEST(ZAMConfigConverters, TamperCheckFlagsLeaveTheOptionsBlockAlone) {
  C_ZAMSplitConfig split = checkedConfig(0xB0C20004);
  startBlock(split.getBlock(2), 0x04000001);
  // The payload has a zero byte in the middle, so treating it as a C string would lose the last
  // character.
  appendEntry(split.getBlock(2), 50, {'a', 0, 'b'});
  // A copy taken before the conversion, compared below over the whole block and not just its used
  // part.
  const C_ZAMContainer options = split.container(2);
  ASSERT_TRUE(motion4_to_motion5().convert(split));
  EXPECT_EQ(std::memcmp(split.getBlock(2), options.getBlock(), kZamBlockSize), 0);
}

TEST(ZAMConfigConverters, FullGridPatchWorksOnTheAnalysisBlock) {
  // These are positions in kConverters and depend on the order of that table.
  for (const Converter* c : {&kConverters[7], &kConverters[18]}) {  // torvex 4 -> 4.2, flow 4 -> 4.2
    std::unique_ptr<C_ZAMConfigVersionManager> converter = c->factory();
    C_ZAMSplitConfig split = checkedConfig(converter->getFromVersion());
    ASSERT_TRUE(converter->convert(split)) << c->name;
    const ZamTamperSettings tamper = readTamper(split.getBlock(0));
    EXPECT_EQ(tamper.mask.columns, 20);
    EXPECT_EQ(tamper.mask.rows, 16);
    EXPECT_EQ(tamper.mask.offsetY, 8);
    // After this step the tamper mask covers the whole picture, with every one of the 20 x 16
    // cells set.
    EXPECT_TRUE(tamper.mask.isFull());

    C_ZAMSplitConfig without = checkedConfig(converter->getFromVersion());
    // The temporary vector lives until the end of this statement, so its data stays valid during
    // the call. With tag 18 gone there is no mask to replace, and the step must fail.
    removeConfigTags(without.getBlock(0), kZamBlockSize, std::vector<std::uint16_t>{18}.data(), 1);
    EXPECT_FALSE(converter->convert(without)) << c->name;
  }
}

TEST(ZAMConfigConverters, CameraMaskOfTorvex4TakesThe42GridInBothBlocks) {
  C_ZAMSplitConfig split = checkedConfig(0x00070001);
  std::vector<std::uint8_t> camera = payloadOf(split.getBlock(0), 0);
  ASSERT_EQ(camera.size(), 142u);
  // The cells start after 28 bytes of values and 6 bytes of grid. 0xBF clears the second highest
  // bit of the first cell byte, which is column 1 of row 0.
  camera[34] &= 0xBF;  // cell (1, 0) clear
  removeConfigTags(split.getBlock(0), kZamBlockSize, std::vector<std::uint16_t>{0}.data(), 1);
  appendEntry(split.getBlock(0), 0, camera);
  ASSERT_TRUE(torvex4_to_torvex4_2().convert(split));

  const std::vector<std::uint8_t> converted = payloadOf(split.getBlock(0), 0);
  // 20 x 16 is 320 cells or 40 bytes, so the record is 28 + 6 + 40 = 74 bytes; the old 33 x 26
  // mask needed 108 bytes for its cells.
  ASSERT_EQ(converted.size(), 74u);
  EXPECT_EQ(std::vector<std::uint8_t>(converted.begin(), converted.begin() + 28),
            std::vector<std::uint8_t>(camera.begin(), camera.begin() + 28));
  EXPECT_EQ(std::vector<std::uint8_t>(converted.begin() + 28, converted.begin() + 34),
            (std::vector<std::uint8_t>{20, 16, 8, 8, 8, 8}));
  ZamCameraParameters read;
  C_ZAMConfigDecoder decoder;
  ASSERT_TRUE(decoder.setBuffer(split.getBlock(0), kZamBlockSize));
  while (decoder.isTagValid() && decoder.getTagId() != 0) decoder.nextTag();
  ASSERT_TRUE(decoder.decodeCameraParameters(read));
  ASSERT_NE(read.flags & kZamCameraHasMask, 0);
  for (unsigned y = 0; y < 16; ++y) {
    // The cleared cell has to keep its column and row in the new grid, and no other cell may be
    // clear.
    for (unsigned x = 0; x < 20; ++x) EXPECT_EQ(read.mask.getCell(x, y), !(x == 1 && y == 0)) << x << "," << y;
  }
  // The script block must get the same camera record as the analysis block.
  EXPECT_EQ(payloadOf(split.getBlock(1), 0), converted);

  // A camera record whose mask cannot be read stops the conversion.
  C_ZAMSplitConfig broken = checkedConfig(0x00070001);
  std::vector<std::uint8_t> unreadable = payloadOf(broken.getBlock(0), 0);
  // One cell more than the 63 x 65 mask of 4095 cells that a later test converts successfully.
  unreadable[28] = unreadable[29] = 64;  // 4096 cells
  removeConfigTags(broken.getBlock(0), kZamBlockSize, std::vector<std::uint16_t>{0}.data(), 1);
  appendEntry(broken.getBlock(0), 0, unreadable);
  EXPECT_FALSE(torvex4_to_torvex4_2().convert(broken));
}

TEST(ZAMConfigConverters, MasksAreLaidOntoTheTargetGrid) {
  {  // 33 x 26 onto 38 x 28: the old cells stay, the new ones are set.
    std::uint8_t block[kZamBlockSize];
    startBlock(block, 0xB0C20106);
    SettingsBlockBasedVMD vmd;
    vmd.imageWidth = 176;
    vmd.imageHeight = 144;
    vmd.mask = gridMask(0xB0C20006);  // 33 x 26, cell (0, 0) clear
    // Together with (0, 0) this clears two opposite corners of the old grid, so a shift in either
    // direction would show.
    vmd.mask.setCell(32, 25, false);
    appendEncoded(block, [&](C_ZAMConfigEncoder& e) { return e.encodeSettingsBlockBasedVMD(vmd); });
    const std::uint8_t sable[6] = {38, 28, 5, 5, 7, 7};
    ASSERT_TRUE(zamPatchMasksToGrid(block, sable, true));
    const SensitivityMask mask = readVmd(block).mask;
    EXPECT_EQ(mask.columns, 38);
    EXPECT_EQ(mask.rows, 28);
    for (unsigned y = 0; y < 28; ++y) {
      for (unsigned x = 0; x < 38; ++x) {
        // Cells keep their column and row although the rows get longer: (32, 25) moves from index
        // 25 * 33 + 32 = 857 to 25 * 38 + 32 = 982. Copying the bits straight over would put it
        // elsewhere.
        EXPECT_EQ(mask.getCell(x, y), !((x == 0 && y == 0) || (x == 32 && y == 25))) << x << "," << y;
      }
    }
    EXPECT_FALSE(hasTag(block, 18));  // absent before, absent after
  }
  struct Case {
    std::uint32_t from;
    unsigned columns, rows;
  };
  for (const Case& c : {Case{0xB0C20506, 29, 15}, Case{0xB0C20106, 33, 22}, Case{0xB0C20206, 29, 21}}) {
    C_ZAMSplitConfig split = checkedConfig(c.from);
    const SettingsBlockBasedVMD before = readVmd(split.getBlock(0));
    // Picks the converter that belongs to the source version, in the order HD, NTSC and VGA; the
    // last branch takes whatever version is left.
    std::unique_ptr<C_ZAMConfigVersionManager> converter =
        c.from == 0xB0C20506 ? make<motion6_to_motion8HD>()()
                             : c.from == 0xB0C20106 ? make<motion6_to_motion8NTSC>()() : make<motion6_to_motion8VGA>()();
    ASSERT_TRUE(converter->convert(split));
    const SettingsBlockBasedVMD after = readVmd(split.getBlock(0));
    EXPECT_EQ(after.mask.columns, c.columns) << std::hex << c.from;
    EXPECT_EQ(after.mask.rows, c.rows) << std::hex << c.from;
    // The tamper mask has to follow the same grid as the block-motion mask.
    EXPECT_EQ(readTamper(split.getBlock(0)).mask.columns, c.columns);
    // Compares the whole cell array, so these conversions must leave the cell bits exactly as they
    // were.
    EXPECT_EQ(std::memcmp(after.mask.cells, before.mask.cells, sizeof after.mask.cells), 0) << std::hex << c.from;
  }
  {  // Motion 6 to 7: the block-motion mask gets the 20 x 16 grid that motion 7 demands.
    C_ZAMSplitConfig split = checkedConfig(0xB0C20006);
    ASSERT_TRUE(motion6_to_motion7().convert(split));
    // 15 bytes of settings and grid, as in vmdWithGrid, and 40 bytes for 320 cells.
    EXPECT_EQ(payloadOf(split.getBlock(0), 8).size(), 55u);
    EXPECT_EQ(readVmd(split.getBlock(0)).mask.cellWidth, 8);
  }
}

TEST(ZAMConfigConverters, CameraTagAndAnalysisFlagsMoveToTheirNewForms) {
  std::uint8_t block[kZamBlockSize];
  startBlock(block, 0x00070003);
  // Zero focal values give zero scales.
  std::vector<std::uint8_t> zeroFocal(zamCheckerDefaultEntry(13) + 4, zamCheckerDefaultEntry(13) + 78);
  std::fill(zeroFocal.begin() + 20, zeroFocal.begin() + 28, 0);
  appendEntry(block, 0, zeroFocal);
  appendEntry(block, 9, {0xD0, 0, 20, 0});
  ASSERT_TRUE(zamPatchCameraToTag36(block));
  ASSERT_TRUE(zamPatchAnalysisFlagsToSixBytes(block));
  EXPECT_FALSE(hasTag(block, 0));
  // The four old bytes stay in front and two zero bytes are added.
  EXPECT_EQ(payloadOf(block, 9), (std::vector<std::uint8_t>{0xD0, 0, 20, 0, 0, 0}));
  ZamCameraParameters read;
  C_ZAMConfigDecoder decoder;
  ASSERT_TRUE(decoder.setBuffer(block, kZamBlockSize));
  // The decoder stands on the first entry here, so the new tag 36 must come ahead of tag 9.
  ASSERT_EQ(decoder.getTagId(), 36);
  ASSERT_TRUE(decoder.decodeCameraParameters(read));
  EXPECT_EQ(read.horizontalScale, 0u);
  EXPECT_EQ(read.verticalScale, 0u);
  EXPECT_EQ(read.tilt, 0x40000000u);
  EXPECT_EQ(read.mask.columns, 20);

  // A record larger than a small work buffer (a 63 x 65 mask of 512 bytes) converts as well.
  startBlock(block, 0x00070003);
  // Takes just the 28 bytes of values, so that a different grid and mask can be put behind them.
  std::vector<std::uint8_t> large(zamCheckerDefaultEntry(13) + 4, zamCheckerDefaultEntry(13) + 32);
  large.insert(large.end(), {63, 65, 8, 8, 8, 8});
  large.resize(large.size() + 512, 0xFF);
  large.back() = 0xFE;  // 4095 cells and one padding bit
  appendEntry(block, 0, large);
  ASSERT_TRUE(zamPatchCameraToTag36(block));
  ZamCameraParameters wide;
  ASSERT_TRUE(decoder.setBuffer(block, kZamBlockSize));
  ASSERT_EQ(decoder.getTagId(), 36);
  ASSERT_TRUE(decoder.decodeCameraParameters(wide));
  EXPECT_EQ(wide.mask.cellCount(), 4095u);
  EXPECT_TRUE(wide.mask.isFull());

  std::uint8_t none[kZamBlockSize];
  startBlock(none, 0x00070003);
  // A missing camera tag or a missing analysis flags tag is an error for its patch.
  EXPECT_FALSE(zamPatchCameraToTag36(none));
  EXPECT_FALSE(zamPatchAnalysisFlagsToSixBytes(none));
}

TEST(ZAMConfigConverters, SharedTagsMoveOnlyIntoAnExistingScriptBlock) {
  C_ZAMSplitConfig split = checkedConfig(0x00030001);
  // Without a script block there is nowhere to put the shared tags, and the conversion must
  // succeed without creating one.
  split.container(1).clear();
  const C_ZAMSplitConfig before = split;
  ASSERT_TRUE(torvex3_to_torvex35().convert(split));
  EXPECT_EQ(versionOf(split.getBlock(0)), 0x00060001u);
  // Skips the 4-byte version, which is the only part of the analysis block that may differ.
  EXPECT_EQ(std::memcmp(split.getBlock(0) + 4, before.getBlock(0) + 4, kZamBlockSize - 4), 0);
  EXPECT_EQ(versionOf(split.getBlock(1)), 0u);

  C_ZAMSplitConfig withScript = checkedConfig(0x00060001);
  appendEntry(withScript.getBlock(0), 23, {4, 1, 2, 3});
  ASSERT_TRUE(torvex35_to_torvex4().convert(withScript));
  EXPECT_EQ(versionOf(withScript.getBlock(1)), 0x08000102u);
  // This time the script block exists, so tag 23 and the camera tag must arrive there with the
  // same payload as in the analysis block.
  EXPECT_EQ(payloadOf(withScript.getBlock(1), 23), (std::vector<std::uint8_t>{4, 1, 2, 3}));
  EXPECT_EQ(payloadOf(withScript.getBlock(1), 0), payloadOf(withScript.getBlock(0), 0));
  EXPECT_EQ(payloadOf(withScript.getBlock(0), 24), (std::vector<std::uint8_t>{12, 17}));
}

TEST(ZAMConfigConverters, OldRulesBecomeTheScriptBlockOrTheConversionFails) {
  C_ZAMSplitConfig split = checkedConfig(0x00020001);
  appendEntry(split.getBlock(0), 2, {0, 20, 0, 0, 0, 0, 3, 0, 0, 1, 0, 1, 0, 9, 0, 1, 0, 1, 0, 9, 0, 9, 0, 9});
  ASSERT_TRUE(torvex2_to_torvex3().convert(split));
  EXPECT_EQ(versionOf(split.getBlock(1)), 0x08000001u);
  EXPECT_TRUE(hasTag(split.getBlock(1), 17));
  // The field record must be gone from the analysis block once the script expresses it.
  EXPECT_FALSE(hasTag(split.getBlock(0), 2));
  EXPECT_EQ(payloadOf(split.getBlock(0), 9), (std::vector<std::uint8_t>{0xD0, 0, 20, 0}));  // grown

  // A field of 17 points cannot be read: nothing is converted.
  C_ZAMSplitConfig broken = checkedConfig(0x00020001);
  std::vector<std::uint8_t> field = {0, 20, 0, 0, 0, 0, 17, 0};
  field.resize(field.size() + 17 * 4, 1);
  appendEntry(broken.getBlock(0), 2, field);
  // Gives the script block some content, so that the comparison below would notice if the failed
  // conversion had started to write it.
  startBlock(broken.getBlock(1), 0x08000001);
  const C_ZAMSplitConfig before = broken;
  EXPECT_FALSE(torvex2_to_torvex3().convert(broken));
  // A failure leaves both blocks byte for byte as they were, so a caller still holds its old
  // configuration.
  EXPECT_EQ(std::memcmp(broken.getBlock(0), before.getBlock(0), kZamBlockSize), 0);
  EXPECT_EQ(std::memcmp(broken.getBlock(1), before.getBlock(1), kZamBlockSize), 0);
}

// Also checks the answers a single-step converter must refuse: a path to a version that is not its
// target, and its own source version as a target. With no room for versions it reports 0.
TEST(ZAMConfigConverters, DefaultConverterNeedsASplitConfiguration) {
  C_ZAMContainer container;
  container.setVersion(0x00070002);
  torvex4_2_to_torvex45_Pal converter;
  EXPECT_FALSE(converter.convert(container));
  EXPECT_FALSE(converter.findConversionPath(0x00070002, 0x00070103));
  EXPECT_FALSE(converter.canConvertTo(0x00070002));
  EXPECT_EQ(converter.getConvertibleVersions(nullptr, 0), 0u);
}

// A step can make a block that its target refuses (here an unreadable tag 1 copied into a tag 18
// of the right size): the converter then reports failure, as the conversion graph would.
TEST(ZAMConfigConverters, ConverterNeverReportsSuccessOnOutputItsTargetRefuses) {
  std::vector<std::uint8_t> unreadable = oldTamper({122, 0});
  // Two checks make 114 bytes, and the cut takes the last cell byte. Adding three bytes then gives
  // exactly the 116 that the target demands, so a test of size alone would accept it.
  unreadable.resize(113);  // two check entries in 113 bytes: one byte of cells short
  C_ZAMSplitConfig split;
  std::uint8_t* block = split.getBlock(0);
  startBlock(block, 0xB0C20004);
  appendDefault(block, 1);  // tag 8 with its 33 x 26 mask
  appendEntry(block, 1, unreadable);
  // The single patch runs on a copy, so that split still holds tag 1 for the full conversion
  // below.
  C_ZAMSplitConfig step = split;
  C_ZAMConfigChameleon stepView(step);
  // The patch copies the cell bytes without noticing the short mask; it is the checker of the next
  // version that refuses the block, and convert has to pass that refusal on.
  ASSERT_TRUE(zamPatchTamperToTag18(step.getBlock(0)));  // the tamper part of the step
  EXPECT_EQ(payloadOf(step.getBlock(0), 18).size(), 116u);
  EXPECT_FALSE(checkerFor(0xB0C20005).check(stepView));
  C_ZAMConfigChameleon view(split);
  EXPECT_FALSE(motion4_to_motion5().convert(view));
}
