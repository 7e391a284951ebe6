// The checker's default entries are read whole by their readers at their stated lengths.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/vcd/config/ZAMCheckerTables.h"
#include "common/vcd/config/ZAMConfigDecoder.h"

namespace {

// The length is that of the payload alone, without the four header bytes. Several defaults share a
// tag, so the number n tells them apart: D11 and D17 both have tag 9, with 4 and 6 bytes.
struct DefaultCase {
  unsigned n;
  std::uint16_t tag;
  std::uint16_t length;
};

// A decoder over version, the entry and the end entry.
struct OnDefault {
  // All bytes are in place before setBuffer gets the pointer, because growing the vector later
  // could move its storage.
  explicit OnDefault(const std::uint8_t* entry) {
    const std::uint32_t size = zamEntrySize(entry);
    bytes = {0x00, 0x0A, 0x00, 0x01};
    bytes.insert(bytes.end(), entry, entry + size);
    bytes.insert(bytes.end(), 4, 0);
    started = decoder.setBuffer(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  std::vector<std::uint8_t> bytes;
  C_ZAMConfigDecoder decoder;
  bool started = false;
};

TEST(ZAMCheckerDefaults, EveryDefaultEntryIsReadAtItsStatedLength) {
  const DefaultCase cases[] = {{1, 8, 123},  {2, 1, 113},  {3, 18, 117}, {4, 8, 106},
                               {5, 18, 104}, {6, 8, 55},   {7, 18, 49},  {8, 8, 48},
                               {9, 18, 46},  {10, 0, 142}, {11, 9, 4},   {12, 24, 2},
                               {13, 0, 74},  {14, 0, 67},  {15, 18, 146}, {16, 18, 113},
                               {17, 9, 6},   {18, 26, 54}, {19, 27, 5},  {20, 26, 47}};
  for (const DefaultCase& c : cases) {
    const std::uint8_t* entry = zamCheckerDefaultEntry(c.n);
    // This has to stop the test at once, since OnDefault reads the entry's header to get its size.
    ASSERT_NE(entry, nullptr) << "D" << c.n;
    OnDefault on(entry);
    ASSERT_TRUE(on.started) << "D" << c.n;
    ASSERT_EQ(on.decoder.getTagId(), c.tag) << "D" << c.n;
    ASSERT_EQ(on.decoder.getTagLength(), c.length) << "D" << c.n;
    // Starting with false makes a tag without a case below fail. The mask result starts with true
    // instead, because tags 9, 24 and 27 have no mask to check.
    bool ok = false;
    bool full = true;
    switch (c.tag) {
      case 0: {
        ZamCameraParameters r;
        ok = on.decoder.decodeCameraParameters(r) && (r.flags & kZamCameraHasMask);
        full = r.mask.isFull();
        EXPECT_EQ(r.imageWidth, 176) << "D" << c.n;
        break;
      }
      case 1: {
        ZamTamperSettings r;
        // The grid must be set before decoding, as it tells the reader how many cells to take: 33
        // * 26 = 858 bits, or 108 bytes once padded.
        r.mask.columns = 33;  // tag 1 takes the grid of the record
        r.mask.rows = 26;
        ok = on.decoder.decodeTag1Or18(r);
        full = r.mask.isFull();
        break;
      }
      case 8: {
        SettingsBlockBasedVMD r;
        ok = on.decoder.decodeSettingsBlockBasedVMD(r);
        full = r.mask.isFull();
        break;
      }
      case 9: {
        ZamAnalysisFlags r;
        ok = on.decoder.decodeTag9(r) && r.flags == 0xD0 && r.value == 20;
        break;
      }
      case 18: {
        ZamTamperSettings r;
        // The value 600 is the same in all six tag 18 defaults, so a reader that is out of step
        // with the layout shows up here as well as in the mask.
        ok = on.decoder.decodeTag1Or18(r) && r.head.secondSetting == 600;
        full = r.mask.isFull();
        break;
      }
      case 24: {
        ZamTag24Settings r;
        ok = on.decoder.decodeTag24(r) && r.firstSetting == 12 && r.secondSetting == 17;
        break;
      }
      case 26: {
        SettingsCrowdAnalysis r;
        ok = on.decoder.decodeSettingsCrowdAnalysis(r);
        full = r.mask.isFull();
        break;
      }
      case 27: {
        ZamFlowSettings r;
        ok = on.decoder.decodeTag27(r) && r.firstValue == 150 && r.secondValue == 32;
        break;
      }
    }
    EXPECT_TRUE(ok) << "D" << c.n;
    EXPECT_TRUE(full) << "D" << c.n << ": mask not full";
    // Fewer than eight bits may remain as padding of the last byte. One whole unread byte means
    // that the stated length and the reader's layout disagree, even if every value above was
    // right.
    EXPECT_LT(on.decoder.getTagStream().getRemainingBits(), 8u) << "D" << c.n;
  }
}

}  // namespace
