// In-place big-endian field helpers: byte order against fixed bytes, round trips, neighbours kept.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "common/vcd/stream/VCDByteOrder.h"

namespace {

TEST(VCDByteOrder, LoadsAndStoresHighByteFirst) {
  struct Case {
    std::uint32_t value;
    std::array<std::uint8_t, 4> bytes;
  };
  const Case cases[] = {
      {0x00000000u, {0x00, 0x00, 0x00, 0x00}},
      {0x12345678u, {0x12, 0x34, 0x56, 0x78}},
      {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF}},
      {0x80000001u, {0x80, 0x00, 0x00, 0x01}},
      {0x00FF00FEu, {0x00, 0xFF, 0x00, 0xFE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(vcdLoadU32(c.bytes.data()), c.value);
    // The same four bytes are read as two halves: for 0x12345678 the load at offset 0 gives 0x1234
    // and the one at offset 2 gives 0x5678.
    EXPECT_EQ(vcdLoadU16(c.bytes.data()), c.value >> 16);
    EXPECT_EQ(vcdLoadU16(c.bytes.data() + 2), c.value & 0xFFFFu);

    std::array<std::uint8_t, 4> out{};
    vcdStoreU32(out.data(), c.value);
    EXPECT_EQ(out, c.bytes);

    out = {};
    vcdStoreU16(out.data(), c.value >> 16);
    vcdStoreU16(out.data() + 2, c.value);  // only the low 16 bits are stored
    EXPECT_EQ(out, c.bytes);
  }
}

TEST(VCDByteOrder, StoresTouchOnlyTheirOwnBytes) {
  // The 0xAA fill marks bytes that no store may reach. The two stores cover bytes 1 to 6, so bytes
  // 0 and 7 must come through unchanged.
  std::uint8_t buffer[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  // The upper half 0xABCD has to be dropped, not spill into a neighbour: only 0x12 and 0x34 land,
  // at the odd offset 1.
  vcdStoreU16(buffer + 1, 0xABCD1234u);
  vcdStoreU32(buffer + 3, 0x01020304u);
  const std::uint8_t expected[8] = {0xAA, 0x12, 0x34, 0x01, 0x02, 0x03, 0x04, 0xAA};
  EXPECT_EQ(0, std::memcmp(buffer, expected, sizeof buffer));
  EXPECT_EQ(vcdLoadU16(buffer + 1), 0x1234u);
  EXPECT_EQ(vcdLoadU32(buffer + 3), 0x01020304u);
}

TEST(VCDByteOrder, WorksInConstantExpressions) {
  constexpr std::uint8_t bytes[4] = {0xCA, 0xFE, 0xBA, 0xBE};
  static_assert(vcdLoadU32(bytes) == 0xCAFEBABEu);
  static_assert(vcdLoadU16(bytes + 1) == 0xFEBAu);
  // The lambda runs during compilation, so a store that stopped being usable in constant
  // expressions would break the build here instead of failing at run time.
  constexpr auto stored = [] {
    std::array<std::uint8_t, 4> a{};
    vcdStoreU32(a.data(), 0xCAFEBABEu);
    return a;
  }();
  static_assert(stored[0] == 0xCA && stored[3] == 0xBE);
}

}  // namespace
