/*
 * Checks the conversion between HSV values (hue in degrees, saturation and value in percent) and
 * bins of the 192-bin grid. Saturation is scaled to 0..255 and compared with thresholds that
 * configure or setSettings can replace; hue and value use fixed steps. The way back yields one
 * representative per bin, not the original values. The last test watches the allocation of the
 * objects through a spy.
 */
#include "common/rule_engine/colour/HSVHistogramConversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/util/VCDAlloc.h"
#include "support/VCDAllocSpy.h"

namespace {

struct HsvCase {
  std::uint32_t hue, saturation, value;
  std::uint32_t bin;
};

}  // namespace

TEST(C_VCDHSVHistogramConversion, HsvToBinWithDefaultLevels) {
  // Hue is rounded to the nearest 30 degrees, (hue + 15) / 30 modulo 12, and value is cut to steps
  // of 25 with 100 held at level 3. So 14, 13, 25 gives hue 0, saturation 1 (33 of 255) and value
  // 1, which is bin 5.
  const HsvCase cases[] = {
      {360, 100, 100, 15}, {15, 12, 24, 16}, {14, 13, 25, 5}, {0, 0, 100, 3},
      {344, 50, 74, 190},  // hue 11 (344 + 15 < 360); s255 = 128 reaches level 3
      {345, 0, 0, 0},      // 345 rounds up to 360, which is hue 0 again
      {195, 30, 99, 7 * 16 + 2 * 4 + 3},
  };
  C_VCDHSVHistogramConversion conversion;
  for (const HsvCase& c : cases) {
    std::uint32_t bin = 999;
    ASSERT_TRUE(conversion.hsvToBin(c.hue, c.saturation, c.value, bin));
    EXPECT_EQ(bin, c.bin) << c.hue << " " << c.saturation << " " << c.value;
  }
}

TEST(C_VCDHSVHistogramConversion, SaturationLevelsFollowThresholds) {
  // s255 below 32 gives 0, 32..63 gives 1, 64..127 gives 2, 128 and above 3.
  const std::uint32_t percent[] = {12, 13, 24, 25, 49, 50, 100};
  const std::uint32_t level[] = {0, 1, 1, 2, 2, 3, 3};
  C_VCDHSVHistogramConversion conversion;
  for (int i = 0; i < 7; ++i) {
    std::uint32_t bin = 0;
    ASSERT_TRUE(conversion.hsvToBin(0, percent[i], 0, bin));
    EXPECT_EQ((bin >> 2) & 3, level[i]) << percent[i] << "%";
  }
}

TEST(C_VCDHSVHistogramConversion, OutOfRangeHsvIsRefused) {
  C_VCDHSVHistogramConversion conversion;
  std::uint32_t bin = 77;
  EXPECT_FALSE(conversion.hsvToBin(361, 0, 0, bin));
  EXPECT_FALSE(conversion.hsvToBin(0, 101, 0, bin));
  EXPECT_FALSE(conversion.hsvToBin(0, 0, 101, bin));
  EXPECT_EQ(bin, 77u);
}

TEST(C_VCDHSVHistogramConversion, BinToHsvGivesRepresentativeValues) {
  // A representative is the middle of its level: saturation level 1 spans 32 to 64 of 255, middle
  // 48, which is 19 percent. The last level gives 100 and saturation level 0 gives 0. Bin 0 has
  // value 0, although bin 4, also of value level 0, has 12.
  const HsvCase cases[] = {{0, 19, 37, 5}, {0, 0, 0, 0}, {0, 19, 12, 4}, {330, 100, 100, 191},
                           {0, 38, 62, 10}, {30, 0, 37, 17}};
  C_VCDHSVHistogramConversion conversion;
  for (const HsvCase& c : cases) {
    std::uint32_t h = 0, s = 0, v = 0;
    ASSERT_TRUE(conversion.binToHsv(c.bin, h, s, v));
    EXPECT_EQ(h, c.hue) << "bin " << c.bin;
    EXPECT_EQ(s, c.saturation) << "bin " << c.bin;
    EXPECT_EQ(v, c.value) << "bin " << c.bin;
  }
  std::uint32_t h = 1, s = 1, v = 1;
  EXPECT_FALSE(conversion.binToHsv(192, h, s, v));
}

TEST(C_VCDHSVHistogramConversion, ConfigureReadsLevelsFromSettingsPayload) {
  C_VCDHSVHistogramConversion conversion;
  // The first byte counts all bytes including itself and is also the number of levels, so n levels
  // bring n - 1 thresholds.
  const std::uint8_t payload[] = {3, 50, 100};  // three levels: thresholds 50 and 100
  ASSERT_TRUE(conversion.configure(payload, sizeof payload));
  EXPECT_EQ(conversion.settings().levels, 3);

  std::uint32_t bin = 0;
  ASSERT_TRUE(conversion.hsvToBin(0, 20, 0, bin));  // s255 = 51
  EXPECT_EQ((bin >> 2) & 3, 1u);
  ASSERT_TRUE(conversion.hsvToBin(0, 100, 0, bin));  // above both: level 2, the last
  EXPECT_EQ((bin >> 2) & 3, 2u);

  std::uint32_t h = 0, s = 0, v = 0;
  ASSERT_TRUE(conversion.binToHsv(4, h, s, v));
  // The middle of 50 and 100 is 75 of 255, or 29 percent; 510 is twice 255, and the added 255
  // rounds.
  EXPECT_EQ(s, ((50u + 100u) * 100 + 255) / 510);
  ASSERT_TRUE(conversion.binToHsv(8, h, s, v));
  EXPECT_EQ(s, 100u);
}

TEST(C_VCDHSVHistogramConversion, RefusedSettingsPayloadKeepsTheSettings) {
  const std::vector<std::vector<std::uint8_t>> refused = {
      {},                                                    // empty
      {0},                                                   // a count must count itself
      {4, 32},                                               // shorter than announced
      {13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},           // more levels than the record holds
  };
  for (const auto& payload : refused) {
    C_VCDHSVHistogramConversion conversion;
    EXPECT_FALSE(conversion.configure(payload.data(), static_cast<unsigned int>(payload.size())));
    EXPECT_EQ(conversion.settings().levels, 4);
    EXPECT_EQ(conversion.settings().thresholds[0], 32);
    EXPECT_EQ(conversion.settings().thresholds[2], 128);
  }
  C_VCDHSVHistogramConversion conversion;
  EXPECT_FALSE(conversion.configure(nullptr, 3));
  // Twelve levels are still accepted; the last of their eleven thresholds is at index 10.
  const std::uint8_t twelve[] = {12, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110};
  EXPECT_TRUE(conversion.configure(twelve, sizeof twelve));
  EXPECT_EQ(conversion.settings().thresholds[10], 110);
}

TEST(C_VCDHSVHistogramConversion, FewerLevelsNeverReadUnusedThresholds) {
  HsvSaturationSettings settings;
  settings.levels = 2;
  settings.thresholds[0] = 40;
  // At full saturation this 7 would raise the level to 2 if it were read.
  settings.thresholds[1] = 7;  // not used with two levels
  C_VCDHSVHistogramConversion conversion;
  ASSERT_TRUE(conversion.setSettings(settings));
  std::uint32_t bin = 0;
  ASSERT_TRUE(conversion.hsvToBin(0, 100, 100, bin));
  EXPECT_EQ((bin >> 2) & 3, 1u);
  std::uint32_t h = 0, s = 0, v = 0;
  // Level 1 is the last of two; levels 2 and 3 lie beyond the settings and give full saturation
  // too.
  for (std::uint32_t level = 1; level < 4; ++level) {
    ASSERT_TRUE(conversion.binToHsv(level * 4, h, s, v));
    EXPECT_EQ(s, 100u) << "level " << level;
  }
}

TEST(C_VCDHSVHistogramConversion, ObjectsLiveInTrackedMemory) {
  C_VCDAllocSpy spy;
  auto* conversion = new C_VCDHSVHistogramConversion;
  ASSERT_NE(conversion, nullptr);
  EXPECT_EQ(spy.live(), 1u);
  delete conversion;
  EXPECT_EQ(spy.live(), 0u);

  // When allocation fails, new yields null instead of throwing.
  spy.failAll();
  EXPECT_EQ(new C_VCDHSVHistogramConversion, nullptr);
}
