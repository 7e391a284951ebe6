/*
 * Compares the numbered default entries and the per-version checker tables with values written out
 * here. Each default is laid alone into an empty block and decoded by the reader for its tag, so
 * an error in its bytes shows up as a wrong size, a refused decode or a wrong field. The tables
 * are then walked as a whole: versions must be unique and found by lookup, and a default must
 * carry the tag of its table entry. The defaults are numbered from 1 to 20, and numbers outside
 * that range give null.
 */
#include "common/vcd/config/ZAMCheckerTables.h"

#include <gtest/gtest.h>

#include <set>

#include "support/zam_versions.h"

using namespace zamtest;

namespace {

// Positions the decoder on the only entry of a default, laid into a block.
struct DefaultBlock {
  explicit DefaultBlock(unsigned n) {
    // The array has no initial value, so the block must be started before anything is appended.
    // The decoder stands on the first entry after setBuffer, which is why the tests decode without
    // moving on.
    startBlock(block, 0);
    appendDefault(block, n);
    EXPECT_TRUE(decoder.setBuffer(block, kZamBlockSize)) << "D" << n;
  }
  std::uint8_t block[kZamBlockSize];
  C_ZAMConfigDecoder decoder;
};

// The dimensions are checked along with the bits, since a full mask of the wrong size would
// otherwise pass.
void expectAllSet(const SensitivityMask& mask, unsigned columns, unsigned rows) {
  EXPECT_EQ(mask.columns, columns);
  EXPECT_EQ(mask.rows, rows);
  EXPECT_TRUE(mask.isFull());
}

}  // namespace

TEST(ZAMCheckerTables, DefaultEntriesHaveTheirLengths) {
  // Payload lengths of D1 to D20 in order, so Dn is at index n - 1. The entry size adds the four
  // header bytes: D12 has 2 and takes 6.
  const unsigned lengths[] = {123, 113, 117, 106, 104, 55, 49, 48, 46, 142,
                              4,   2,   74,  67,  146, 113, 6, 54, 5,  47};
  for (unsigned n = 1; n <= 20; ++n) {
    ASSERT_NE(zamCheckerDefaultEntry(n), nullptr);
    EXPECT_EQ(zamEntrySize(zamCheckerDefaultEntry(n)), 4 + lengths[n - 1]) << "D" << n;
  }
  EXPECT_EQ(zamCheckerDefaultEntry(0), nullptr);
  EXPECT_EQ(zamCheckerDefaultEntry(21), nullptr);
}

TEST(ZAMCheckerTables, DefaultEntriesDecodeAsTheirTags) {
  struct Vmd {
    unsigned n, height, columns, rows, cell, offsetY;
  };
  for (const Vmd& v : {Vmd{1, 144, 33, 26, 5, 6}, Vmd{4, 120, 33, 22, 5, 5}, Vmd{6, 144, 20, 16, 8, 8},
                       Vmd{8, 120, 20, 13, 8, 8}}) {
    DefaultBlock d(v.n);
    SettingsBlockBasedVMD vmd;
    ASSERT_TRUE(d.decoder.decodeSettingsBlockBasedVMD(vmd)) << "D" << v.n;
    EXPECT_EQ(vmd.imageWidth, 176);
    EXPECT_EQ(vmd.imageHeight, v.height);
    EXPECT_EQ(vmd.firstSetting, 90);
    expectAllSet(vmd.mask, v.columns, v.rows);
    EXPECT_EQ(vmd.mask.cellWidth, v.cell);
    EXPECT_EQ(vmd.mask.offsetY, v.offsetY);
  }
  struct Tamper {
    unsigned n, columns, rows;
    std::uint8_t grid[4];
  };
  // The grid values are expected as stored and cannot be worked out from the columns and rows: D6
  // and D7 both have 20 by 16 cells, but cell widths of 8 and 5.
  for (const Tamper& t : {Tamper{3, 33, 26, {5, 5, 5, 6}}, Tamper{5, 33, 22, {5, 5, 5, 5}},
                          Tamper{7, 20, 16, {5, 5, 5, 6}}, Tamper{9, 20, 13, {8, 8, 8, 8}},
                          Tamper{15, 38, 28, {8, 8, 8, 128}}, Tamper{16, 38, 21, {8, 8, 8, 6}}}) {
    DefaultBlock d(t.n);
    ZamTamperSettings tamper;
    ASSERT_TRUE(d.decoder.decodeTag1Or18(tamper)) << "D" << t.n;
    EXPECT_EQ(tamper.head.checkCount, 2);
    EXPECT_EQ(tamper.head.secondSetting, 600);
    expectAllSet(tamper.mask, t.columns, t.rows);
    EXPECT_EQ(tamper.mask.cellWidth, t.grid[0]);
    EXPECT_EQ(tamper.mask.offsetY, t.grid[3]);
  }
  {  // Tag 1 has no grid of its own: the reader uses the record's columns and rows.
    DefaultBlock d(2);
    ZamTamperSettings tamper;
    // Without these two values the reader could not know how many mask bits follow, as the entry
    // does not state them.
    tamper.mask.columns = 33;
    tamper.mask.rows = 26;
    ASSERT_TRUE(d.decoder.decodeTag1Or18(tamper));
    EXPECT_EQ(tamper.head.checkCount, 1);
    EXPECT_EQ(tamper.head.checks[0], 122);
    EXPECT_TRUE(tamper.mask.isFull());
  }
  struct Camera {
    unsigned n, height, columns, rows;
    std::uint32_t tilt;
  };
  // The tilt is compared as a raw 32-bit word. D10 differs from the other two by only 0x40, so an
  // approximate comparison could miss a mix-up.
  for (const Camera& c : {Camera{10, 144, 33, 26, 0x3FFFFFC0}, Camera{13, 144, 20, 16, 0x40000000},
                          Camera{14, 120, 20, 13, 0x40000000}}) {
    DefaultBlock d(c.n);
    ZamCameraParameters camera;
    ASSERT_TRUE(d.decoder.decodeCameraParameters(camera)) << "D" << c.n;
    EXPECT_EQ(camera.imageHeight, c.height);
    EXPECT_EQ(camera.secondExtra, 50000);
    EXPECT_EQ(camera.tilt, c.tilt);
    EXPECT_EQ(camera.cameraHeight, 0x00640000u);
    EXPECT_NE(camera.flags & kZamCameraHasMask, 0);
    expectAllSet(camera.mask, c.columns, c.rows);
  }
  for (unsigned n : {11u, 17u}) {
    DefaultBlock d(n);
    ZamAnalysisFlags flags;
    ASSERT_TRUE(d.decoder.decodeTag9(flags));
    EXPECT_EQ(flags.flags, 0xD0);
    EXPECT_EQ(flags.value, 20);
    // D17 is two bytes longer than D11, and the reader tells from this whether the second extra
    // value is there. The fields before it are the same in both.
    EXPECT_EQ(flags.hasSecondExtra, n == 17);
  }
  for (unsigned n : {18u, 20u}) {
    DefaultBlock d(n);
    SettingsCrowdAnalysis crowd;
    ASSERT_TRUE(d.decoder.decodeSettingsCrowdAnalysis(crowd));
    // The rows explain the two lengths: 20 * 16 bits take 40 bytes and 20 * 13 bits take 33, which
    // is the difference between 54 and 47.
    expectAllSet(crowd.mask, 20, n == 18 ? 16 : 13);
  }
  {
    DefaultBlock d(19);
    ZamFlowSettings flow;
    ASSERT_TRUE(d.decoder.decodeTag27(flow));
    EXPECT_EQ(flow.value, 1);
    EXPECT_EQ(flow.firstValue, 150);
    EXPECT_EQ(flow.secondValue, 32);
    EXPECT_TRUE(flow.firstSwitch && flow.secondSwitch);
  }
}

TEST(ZAMCheckerTables, TablesAreConsistent) {
  std::set<std::uint32_t> versions;
  for (const ZAMCheckerTableInfo& info : zamCheckerTables()) {
    // A version listed twice would leave one of its tables out of reach of the lookup; insert
    // reports the duplicate through its second member.
    EXPECT_TRUE(versions.insert(info.version).second) << std::hex << info.version;
    // Addresses are compared, not contents: the lookup must return the element of the list itself.
    EXPECT_EQ(findZamCheckerTable(info.version), &info);
    for (const ZAMCheckerTableEntry& e : info.entries) {
      EXPECT_NE(e.flags, 0u);
      if (e.defaultEntry) {
        // The tag is stored high byte first, so 0x00 0x18 reads as 24. The shifted bytes are
        // promoted to int, hence the cast on the other side.
        EXPECT_EQ(e.defaultEntry[0] << 8 | e.defaultEntry[1], static_cast<int>(e.tag));
        // A default is there to fill in a missing required tag, so an entry that has one must also
        // be marked as required.
        EXPECT_NE(e.flags & kZamCheckRequired, 0u);
      }
    }
  }
  // An unknown version gives null, not the table of a neighbouring version.
  EXPECT_EQ(findZamCheckerTable(0x00090001), nullptr);
}
