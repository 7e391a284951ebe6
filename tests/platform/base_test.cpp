/*
 * Checks the Windows-style helpers of platform/base.h against values worked out by hand: scaled
 * division, word and byte macros, type widths, network byte order and the last-error value. The
 * tests are independent of each other, and each sets up the values it reads.
 */
#include "platform/base.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

TEST(Base, MulDivRoundsHalvesAwayFromZeroAndRefusesOverflow) {
  struct Case {
    int number, numerator, denominator, expected;
  };
  // An expected -1 is the failure result, for a zero denominator or a result that does not fit. A
  // true quotient of -1 would look the same, so no row has one.
  const Case cases[] = {
      {8, 96, 72, 11},          // 10.67 -> 11
      {10, 3, 4, 8},            // 7.5 -> 8
      {-10, 3, 4, -8},          // -7.5 -> -8
      {10, -3, 4, -8},
      {10, 3, -4, -8},
      {-10, -3, 4, 8},
      {7, 1, 2, 4},             // 3.5 -> 4
      {5, 1, 3, 2},             // 1.67 -> 2
      {4, 1, 3, 1},             // 1.33 -> 1
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // needs the 64-bit intermediate
      {INT_MAX, 2, 1, -1},      // does not fit
      {1, 1, 0, -1},            // no denominator
      {INT_MIN, 1, 1, -1},      // -2^31 is outside the representable result range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

TEST(Base, WordMacrosSplitAndJoinAsOnWindows) {
  EXPECT_EQ(LOWORD(0x12345678u), 0x5678);
  EXPECT_EQ(HIWORD(0x12345678u), 0x1234);
  const LPARAM negative = -2;  // a coordinate pair (-2, -1) as the window code packs it
  // As 32 bits, -2 is 0xFFFFFFFE, which gives 0xFFFE (-2) below and 0xFFFF (-1) above.
  EXPECT_EQ(LOWORD(negative), 0xFFFE);
  EXPECT_EQ(HIWORD(negative), 0xFFFF);
  EXPECT_EQ(static_cast<DWORD>(MAKELONG(0x5678, 0x1234)), 0x12345678u);
  EXPECT_EQ(MAKEWPARAM(0x8011, 0), 0x8011u);
  EXPECT_EQ(LOBYTE(0xABCD), 0xCD);
  EXPECT_EQ(HIBYTE(0xABCD), 0xAB);
  EXPECT_EQ(MAKEWORD(0xCD, 0xAB), 0xABCD);
}

TEST(Base, TypesHaveTheWindowsWidths) {
  static_assert(sizeof(WCHAR) == 2 && sizeof(DWORD) == 4 && sizeof(LONG) == 4 &&
                sizeof(WORD) == 2 && sizeof(BYTE) == 1);
  static_assert(sizeof(DWORD_PTR) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
  static_assert(sizeof(FILETIME) == 8 && sizeof(SYSTEMTIME) == 16 && sizeof(LARGE_INTEGER) == 8);
  LARGE_INTEGER li;
  // The value is 5 * 2^32 + 7, so swapped halves would show at once.
  li.QuadPart = 0x0000000500000007ll;
  EXPECT_EQ(li.LowPart, 7u);
  EXPECT_EQ(li.HighPart, 5);
}

TEST(Base, ByteOrderIsBigEndianOnTheWire) {
  const std::uint32_t v = htonl(0x01020304u);
  // Reading the bytes in memory makes the check hold whatever the host's own byte order is.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&v);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[3], 4);
  EXPECT_EQ(ntohl(htonl(0xDEADBEEFu)), 0xDEADBEEFu);
  const std::uint16_t s = htons(0x0102);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&s)[0], 1);
  EXPECT_EQ(ntohs(htons(0xBEEF)), 0xBEEF);
}

TEST(Base, LastErrorIsKeptPerThread) {
  SetLastError(ERROR_MORE_DATA);
  // Starts at 1 so that a zero can only come from the new thread, and join() orders that write
  // before the read below.
  DWORD other = 1;
  std::thread([&] { other = GetLastError(); }).join();
  EXPECT_EQ(other, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
}
