// Checker tables of the 62 configuration versions and the 20 default entries they fill in.

#include "common/vcd/config/ZAMCheckerTables.h"

#include <iterator>

#include "common/vcd/config/ZAMCheckerDefaults.h"
#include "common/vcd/stream/VCDByteOrder.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Default entries. "All set" masks have every cell bit 1 and zero padding bits.

constexpr auto makeD1() {  // tag 8: 176 x 144, 33 x 26 cells of 5 x 5 at (5, 6)
  auto e = zamEntryBytes<4 + 123>(8);
  // The payload is 9 bytes of plain fields, 6 grid bytes and the cells: 33 * 26 = 858 bits fill
  // 107 whole bytes plus 2 bits, so 108 bytes, and 9 + 6 + 108 = 123. The last mask byte is 0xC0,
  // the low byte of 0xFF00 >> 2.
  e.u16(176).u16(144).u8(90).u16(5).u16(4).grid(33, 26, 5, 5, 5, 6).setCells(33 * 26);
  return e;
}
constexpr auto makeD2() {  // tag 1: old tamper layout, cells of the 33 x 26 grid
  auto e = zamEntryBytes<4 + 113>(1);
  // Tag 1 has no column or row count of its own, so the mask length is fixed by the 33 x 26 grid:
  // 5 field bytes + 108 mask bytes = 113.
  e.u8(1).u8(122).u8(50).u16(600).setCells(33 * 26);
  return e;
}
constexpr auto makeD3() {  // tag 18: 33 x 26, grid bytes left out (5, 5, 5, 6)
  auto e = zamEntryBytes<4 + 117>(18);
  // Nine bytes stand before the mask, the last two being the columns and rows: 9 + 108 = 117. The
  // first byte is the number of check entries, so it has to agree with the bytes that follow it.
  e.u8(2).u8(122).u8(0).u8(50).u16(600).u8(50).u8(33).u8(26).setCells(33 * 26);
  return e;
}
// D3 where a table demands 116 bytes: the one check entry of the versions whose tamper
// settings carry a single check (the 117-byte form has two).
constexpr auto makeD3Single() {  // tag 18: 33 x 26, one check entry, grid bytes left out
  auto e = zamEntryBytes<4 + 116>(18);
  // With one check entry the bytes before the mask drop from 9 to 8, which gives 8 + 108 = 116.
  // The threshold fields and the mask match D3, so a change to those values usually concerns both
  // builders.
  e.u8(1).u8(122).u8(50).u16(600).u8(50).u8(33).u8(26).setCells(33 * 26);
  return e;
}
constexpr auto makeD4() {  // tag 8: 176 x 120, 33 x 22 cells of 5 x 5 at (5, 5)
  auto e = zamEntryBytes<4 + 106>(8);
  // 33 * 22 = 726 cells are 90 whole bytes and 6 bits, so the mask takes 91 bytes and ends in
  // 0xFC; 9 + 6 + 91 = 106.
  e.u16(176).u16(120).u8(90).u16(75).u16(4).grid(33, 22, 5, 5, 5, 5).setCells(33 * 22);
  return e;
}
constexpr auto makeD5() {  // tag 18: 33 x 22, grid bytes 5, 5, 5, 5
  auto e = zamEntryBytes<4 + 104>(18);
  e.u8(2).u8(122).u8(0).u8(50).u16(600).u8(50).u8(33).u8(22).setCells(33 * 22);
  // Here the four grid bytes follow the mask instead of preceding it as in tag 8. They count in
  // the length: 9 + 91 + 4 = 104.
  e.u8(5).u8(5).u8(5).u8(5);
  return e;
}
constexpr auto makeD6() {  // tag 8: 176 x 144, 20 x 16 cells of 8 x 8 at (8, 8)
  auto e = zamEntryBytes<4 + 55>(8);
  // 20 * 16 = 320 cells end exactly on a byte boundary, so setCells writes 40 bytes of 0xFF and no
  // partial byte: 15 + 40 = 55.
  e.u16(176).u16(144).u8(90).u16(5).u16(4).grid(20, 16, 8, 8, 8, 8).setCells(20 * 16);
  return e;
}
constexpr auto makeD7() {  // tag 18: 20 x 16, grid bytes left out
  auto e = zamEntryBytes<4 + 49>(18);
  // The same 40 mask bytes behind the 9 leading bytes give 49. The rows that use this entry are FD
  // rows, so the length is stated only here.
  e.u8(2).u8(122).u8(0).u8(50).u16(600).u8(50).u8(20).u8(16).setCells(20 * 16);
  return e;
}
constexpr auto makeD8() {  // tag 8: 176 x 120, 20 x 13 cells of 8 x 8 at (8, 8)
  auto e = zamEntryBytes<4 + 48>(8);
  // 20 * 13 = 260 cells are 32 whole bytes and 4 bits, so 33 bytes ending in 0xF0; 15 + 33 = 48.
  e.u16(176).u16(120).u8(90).u16(5).u16(4).grid(20, 13, 8, 8, 8, 8).setCells(20 * 13);
  return e;
}
constexpr auto makeD9() {  // tag 18: 20 x 13, grid bytes 8, 8, 8, 8
  auto e = zamEntryBytes<4 + 46>(18);
  // The grid has to stay the same as in D8, because the tables pair the two entries: 9 + 33 + 4 =
  // 46 with the trailing grid bytes.
  e.u8(2).u8(122).u8(0).u8(50).u16(600).u8(50).u8(20).u8(13).setCells(20 * 13);
  e.u8(8).u8(8).u8(8).u8(8);
  return e;
}
constexpr auto makeD10() {  // tag 0: camera V1 over 176 x 144 with a 33 x 26 mask
  auto e = zamEntryBytes<4 + 142>(0);
  e.u16(176).u16(144).u16(0).u16(50000);
  // Four u16 (8 bytes) and these five u32 (20 bytes) precede the grid, so the fixed part is 28
  // bytes and the whole payload 28 + 6 + 108 = 142.
  e.u32(0x3FFFFFC0).u32(0).u32(0x00640000).u32(0x03E80000).u32(0x03E80000);
  e.grid(33, 26, 5, 5, 5, 6).setCells(33 * 26);
  return e;
}
constexpr auto makeD11() {  // tag 9, four bytes
  auto e = zamEntryBytes<4 + 4>(9);
  // The u16 20 is written as 0x00, 0x14, so the payload reads D0 00 14 00. D17 begins with the
  // same four bytes.
  e.u8(0xD0).u16(20).u8(0);
  return e;
}
constexpr auto makeD12() {  // tag 24
  auto e = zamEntryBytes<4 + 2>(24);
  e.u8(12).u8(17);
  return e;
}
constexpr auto makeD13() {  // tag 0: camera V1 over 176 x 144 with a 20 x 16 mask
  auto e = zamEntryBytes<4 + 74>(0);
  e.u16(176).u16(144).u16(0).u16(50000);
  // The first u32 differs from D10 while the other four are the same. With the 40-byte mask the
  // payload is 28 + 6 + 40 = 74.
  e.u32(0x40000000).u32(0).u32(0x00640000).u32(0x03E80000).u32(0x03E80000);
  e.grid(20, 16, 8, 8, 8, 8).setCells(20 * 16);
  return e;
}
constexpr auto makeD14() {  // tag 0: camera V1 over 176 x 120 with a 20 x 13 mask
  auto e = zamEntryBytes<4 + 67>(0);
  e.u16(176).u16(120).u16(0).u16(50000);
  // These u32 values equal those of D13; only the height and the mask grid change. The 33-byte
  // mask gives 28 + 6 + 33 = 67.
  e.u32(0x40000000).u32(0).u32(0x00640000).u32(0x03E80000).u32(0x03E80000);
  e.grid(20, 13, 8, 8, 8, 8).setCells(20 * 13);
  return e;
}
constexpr auto makeD15() {  // tag 18: 38 x 28, grid bytes 8, 8, 8, 128
  auto e = zamEntryBytes<4 + 146>(18);
  // 38 * 28 = 1064 cells are exactly 133 bytes, so the payload is 9 + 133 + 4 = 146. The second
  // byte is 74 here, where the other tag 18 defaults have 122.
  e.u8(2).u8(74).u8(0).u8(50).u16(600).u8(50).u8(38).u8(28).setCells(38 * 28);
  e.u8(8).u8(8).u8(8).u8(128);
  return e;
}
constexpr auto makeD16() {  // tag 18: 38 x 21, grid bytes 8, 8, 8, 6
  auto e = zamEntryBytes<4 + 113>(18);
  // 38 * 21 = 798 cells are 99 whole bytes and 6 bits, so 100 bytes ending in 0xFC; 9 + 100 + 4 =
  // 113. The total equals that of D2 by coincidence, the layouts have nothing in common.
  e.u8(2).u8(122).u8(0).u8(50).u16(600).u8(50).u8(38).u8(21).setCells(38 * 21);
  e.u8(8).u8(8).u8(8).u8(6);
  return e;
}
constexpr auto makeD17() {  // tag 9, six bytes
  auto e = zamEntryBytes<4 + 6>(9);
  // The first four bytes repeat D11 and two more follow. Keeping that prefix means a four-byte
  // payload with the last two bytes of this entry behind it has the six-byte layout.
  e.u8(0xD0).u16(20).u8(0).u8(0xF0).u8(0x80);
  return e;
}
constexpr auto makeD18() {  // tag 26: 176 x 144, 20 x 16 cells of 8 x 8 at (8, 8)
  auto e = zamEntryBytes<4 + 54>(26);
  // Two u16 and one zero u32 make 8 bytes, then come 6 grid bytes and 40 mask bytes: 54.
  e.u16(176).u16(144).u32(0).grid(20, 16, 8, 8, 8, 8).setCells(20 * 16);
  return e;
}
constexpr auto makeD19() {  // tag 27: value 1; switch 1, 150; switch 1, 32
  auto e = zamEntryBytes<4 + 5>(27);
  // Each u16 holds a switch in its top bit and a number in the lower 15 bits: 0x8000 | 150 is
  // 0x8096, stored as 80 96, and 0x8000 | 32 is 0x8020. A number above 32767 would run into the
  // switch bit.
  e.u8(1).u16(0x8000 | 150).u16(0x8000 | 32);
  return e;
}
constexpr auto makeD20() {  // tag 26: 176 x 120, 20 x 13 cells of 8 x 8 at (8, 8)
  auto e = zamEntryBytes<4 + 47>(26);
  // As D18 but with the 33-byte mask of 260 cells: 8 + 6 + 33 = 47.
  e.u16(176).u16(120).u32(0).grid(20, 13, 8, 8, 8, 8).setCells(20 * 13);
  return e;
}

// The entries are built at compile time and have static storage, so the pointers taken from them
// below are constant expressions and stay valid for the whole run. Writing past the end of an
// entry stops the build, because an out-of-range array index is not allowed in constant
// evaluation.
constexpr auto kD1 = makeD1();
constexpr auto kD2 = makeD2();
constexpr auto kD3 = makeD3();
constexpr auto kD3Single = makeD3Single();
constexpr auto kD4 = makeD4();
constexpr auto kD5 = makeD5();
constexpr auto kD6 = makeD6();
constexpr auto kD7 = makeD7();
constexpr auto kD8 = makeD8();
constexpr auto kD9 = makeD9();
constexpr auto kD10 = makeD10();
constexpr auto kD11 = makeD11();
constexpr auto kD12 = makeD12();
constexpr auto kD13 = makeD13();
constexpr auto kD14 = makeD14();
constexpr auto kD15 = makeD15();
constexpr auto kD16 = makeD16();
constexpr auto kD17 = makeD17();
constexpr auto kD18 = makeD18();
constexpr auto kD19 = makeD19();
constexpr auto kD20 = makeD20();

// Catches the opposite case, an entry with too few bytes written: the header would still claim N -
// 4 payload bytes and the rest would silently be zeros. For D1, used must reach 127.
template <typename E>
constexpr bool filled(const E& e) { return e.used == e.bytes.size(); }
static_assert(filled(kD1) && filled(kD2) && filled(kD3) && filled(kD4) && filled(kD5));
// D3Single is asserted separately, as it has no number in the D1 to D20 series. A new entry needs
// its own term in one of these assertions.
static_assert(filled(kD3Single));
static_assert(filled(kD6) && filled(kD7) && filled(kD8) && filled(kD9) && filled(kD10));
static_assert(filled(kD11) && filled(kD12) && filled(kD13) && filled(kD14) && filled(kD15));
static_assert(filled(kD16) && filled(kD17) && filled(kD18) && filled(kD19) && filled(kD20));

constexpr const std::uint8_t* D1 = kD1.bytes.data();
constexpr const std::uint8_t* D2 = kD2.bytes.data();
constexpr const std::uint8_t* D3 = kD3.bytes.data();
// This entry is reached only through the table rows that name it; it is not in kDefaults and so
// has no number for zamCheckerDefaultEntry.
constexpr const std::uint8_t* D3Single = kD3Single.bytes.data();
constexpr const std::uint8_t* D4 = kD4.bytes.data();
constexpr const std::uint8_t* D5 = kD5.bytes.data();
constexpr const std::uint8_t* D6 = kD6.bytes.data();
constexpr const std::uint8_t* D7 = kD7.bytes.data();
constexpr const std::uint8_t* D8 = kD8.bytes.data();
constexpr const std::uint8_t* D9 = kD9.bytes.data();
constexpr const std::uint8_t* D10 = kD10.bytes.data();
constexpr const std::uint8_t* D11 = kD11.bytes.data();
constexpr const std::uint8_t* D12 = kD12.bytes.data();
constexpr const std::uint8_t* D13 = kD13.bytes.data();
constexpr const std::uint8_t* D14 = kD14.bytes.data();
constexpr const std::uint8_t* D15 = kD15.bytes.data();
constexpr const std::uint8_t* D16 = kD16.bytes.data();
constexpr const std::uint8_t* D17 = kD17.bytes.data();
constexpr const std::uint8_t* D18 = kD18.bytes.data();
constexpr const std::uint8_t* D19 = kD19.bytes.data();
constexpr const std::uint8_t* D20 = kD20.bytes.data();

// The position is the entry number minus one, which zamCheckerDefaultEntry relies on. Inserting or
// reordering elements would renumber the defaults for its callers; new ones belong at the end.
constexpr const std::uint8_t* kDefaults[] = {D1,  D2,  D3,  D4,  D5,  D6,  D7,  D8,  D9,  D10,
                                             D11, D12, D13, D14, D15, D16, D17, D18, D19, D20};

// ---------------------------------------------------------------------------------------------
// Table rows: F (tag, flags), FD (tag, flags, default), S (tag, size, flags), SD (tag, size,
// flags, default).

using E = ZAMCheckerTableEntry;
// A row without a demanded size stores 0 in the size field. None of the F and FD rows below
// carries the 0x100 bit, which occurs only in rows built with a size.
constexpr E F(std::uint32_t tag, std::uint32_t flags) { return {tag, 0, flags, nullptr}; }
// The size stays 0 although a default exists, so the length of the default can be learned only
// from its own header, as zamEntrySize does.
constexpr E FD(std::uint32_t tag, std::uint32_t flags, const std::uint8_t* d) { return {tag, 0, flags, d}; }
constexpr E S(std::uint32_t tag, std::uint32_t size, std::uint32_t flags) { return {tag, size, flags, nullptr}; }
// The size is the payload length without the four header bytes, and it has to equal the length in
// the default's header: SD(8, 123, ..., D1) goes with zamEntryBytes<4 + 123>. The assertions above
// do not compare the two, so a changed builder needs its rows changed as well.
constexpr E SD(std::uint32_t tag, std::uint32_t size, std::uint32_t flags, const std::uint8_t* d) {
  return {tag, size, flags, d};
}

// motion
constexpr E kMotion4[] = {SD(8, 123, 0x101, D1), SD(1, 113, 0x101, D2), S(15, 5, 0x102),
                          S(13, 3, 0x102), F(17, 0x20)};
// Tag 18 replaces the tag 1 of kMotion4. The single-check default is three bytes longer than D2
// (116 against 113), for one more value and the column and row counts.
constexpr E kMotion5[] = {SD(8, 123, 0x101, D1), SD(18, 116, 0x101, D3Single), S(15, 5, 0x102),
                          S(13, 3, 0x102), F(17, 0x20)};
// From here the tag 18 default is the two-check form, hence 117 in place of 116.
constexpr E kMotion6Pal[] = {SD(8, 123, 0x101, D1), SD(18, 117, 0x101, D3), S(15, 5, 0x102),
                             S(13, 3, 0x102), F(17, 0x20)};
// Both defaults use the 33 x 22 grid. Tags 8 and 18 each carry a mask, so a table's two defaults
// should be exchanged together to keep the grids equal.
constexpr E kMotion6Ntsc[] = {SD(8, 106, 0x101, D4), SD(18, 104, 0x101, D5), S(15, 5, 0x102),
                              S(13, 3, 0x102), F(17, 0x20)};
// These rows give neither a size nor a default, so the table says only which tags occur and with
// which flags.
constexpr E kMotion6Vga[] = {F(8, 0x1), F(18, 0x1), F(15, 0x2), F(13, 0x2), F(17, 0x20)};
constexpr E kMotion6Hd[] = {F(8, 0x1), F(18, 0x1), F(15, 0x2), F(13, 0x2), F(17, 0x20), F(31, 0x2)};
// The mask changes to 20 x 16. Tag 8 still has a demanded size (55), while tag 18 is an FD row: it
// names D7 but leaves the size open.
constexpr E kMotion7Pal[] = {SD(8, 55, 0x101, D6), FD(18, 0x1, D7), S(15, 5, 0x102),
                             S(13, 3, 0x102), F(17, 0x20), F(31, 0x2)};
constexpr E kMotion7Ntsc[] = {SD(8, 48, 0x101, D8), FD(18, 0x1, D9), S(15, 5, 0x102),
                              S(13, 3, 0x102), F(17, 0x20), F(31, 0x2)};
// Tags 8 and 18 are open here, but tags 15 and 13 keep their sizes of 5 and 3, unlike in
// kMotion6Vga. kMotion7Vga has the same rows.
constexpr E kMotion7Hd[] = {F(8, 0x1), F(18, 0x1), S(15, 5, 0x102), S(13, 3, 0x102), F(17, 0x20)};
constexpr E kMotion7Vga[] = {F(8, 0x1), F(18, 0x1), S(15, 5, 0x102), S(13, 3, 0x102), F(17, 0x20)};
// Returns to the 33 x 26 defaults of kMotion6Pal and adds tag 31; the 20 x 16 pair of kMotion7Pal
// is not used here.
constexpr E kMotion8Pal[] = {SD(8, 123, 0x101, D1), SD(18, 117, 0x101, D3), S(15, 5, 0x102),
                             S(13, 3, 0x102), F(17, 0x20), F(31, 0x2)};
constexpr E kMotion8Ntsc[] = {SD(8, 106, 0x101, D4), SD(18, 104, 0x101, D5), S(15, 5, 0x102),
                              S(13, 3, 0x102), F(17, 0x20), F(31, 0x2)};
constexpr E kMotion8Vga[] = {F(8, 0x1), F(18, 0x1), F(15, 0x2), F(13, 0x2), F(17, 0x20), F(31, 0x2)};
constexpr E kMotion8Hd[] = {F(8, 0x1), F(18, 0x1), F(15, 0x2), F(13, 0x2), F(17, 0x20), F(31, 0x2)};
// The rows of kMotion7Pal with tag 39 added before tag 17.
constexpr E kMotion9Pal[] = {SD(8, 55, 0x101, D6), FD(18, 0x1, D7), S(15, 5, 0x102),
                             S(13, 3, 0x102), F(39, 0x2), F(17, 0x20), F(31, 0x2)};
constexpr E kMotion9Ntsc[] = {SD(8, 48, 0x101, D8), FD(18, 0x1, D9), S(15, 5, 0x102),
                              S(13, 3, 0x102), F(39, 0x2), F(17, 0x20), F(31, 0x2)};
constexpr E kMotion9Vga[] = {F(8, 0x1), F(18, 0x1), F(15, 0x2), F(13, 0x2), F(39, 0x2),
                             F(17, 0x20), F(31, 0x2)};
constexpr E kMotion9Hd[] = {F(8, 0x1), F(18, 0x1), F(15, 0x2), F(13, 0x2), F(39, 0x2),
                            F(31, 0x2), F(17, 0x20)};
// Tags 8 and 18 are gone and no row has a size or default. Tags 67, 72 and 75 are the ones
// readStreamConfigTags looks for. Tag 17 has flag 0x10 here, where the motion tables above have
// 0x20.
constexpr E kMotion600[] = {F(75, 0x2), F(68, 0x2), F(67, 0x2), F(72, 0x2), F(73, 0x2),
                            F(15, 0x2), F(13, 0x2), F(39, 0x2), F(31, 0x2), F(17, 0x10)};
// Compared with kMotion600, tag 77 stands in for 68 and tag 78 for 73, and tags 65, 66 and 32 are
// new. The 68 to 77 and 73 to 78 exchange is the same in kTorvex610 and kFlow610.
constexpr E kMotion610[] = {F(75, 0x2), F(65, 0x2), F(66, 0x2), F(32, 0x2), F(77, 0x2),
                            F(67, 0x2), F(72, 0x2), F(78, 0x2), F(15, 0x2), F(13, 0x2),
                            F(39, 0x2), F(31, 0x2), F(17, 0x10)};

// torvex 1.x to 4.5
constexpr E kTorvex1_1[] = {SD(0, 142, 0x101, D10), S(14, 36, 0x102), SD(1, 113, 0x101, D2),
                            S(15, 5, 0x102), F(2, 0x2), S(3, 6, 0x102), S(4, 6, 0x102),
                            S(5, 6, 0x102), S(6, 6, 0x102), F(4096, 0x2), F(4097, 0x2)};
constexpr E kTorvex1_2[] = {SD(0, 142, 0x101, D10), S(14, 36, 0x102), SD(18, 116, 0x101, D3Single),
                            S(15, 5, 0x102), F(2, 0x2), S(3, 6, 0x102), S(4, 6, 0x102),
                            S(5, 6, 0x102), S(6, 6, 0x102), F(4096, 0x2), F(4097, 0x2)};
constexpr E kTorvex1_3[] = {SD(0, 142, 0x101, D10), S(14, 36, 0x102), SD(18, 117, 0x101, D3),
                            S(15, 5, 0x102), F(2, 0x2), S(3, 6, 0x102), S(4, 6, 0x102),
                            S(5, 6, 0x102), S(6, 6, 0x102), F(4096, 0x2), F(4097, 0x2)};
// The rows of kTorvex1_1 followed by tags 9 to 13. Tag 9 is 3 bytes long here, 4 in the tables
// from kTorvex3 on and 6 in the 5.x tables, so an entry that fits one table does not fit another.
constexpr E kTorvex2[] = {SD(0, 142, 0x101, D10), S(14, 36, 0x102), SD(1, 113, 0x101, D2),
                          S(15, 5, 0x102), F(2, 0x2), S(3, 6, 0x102), S(4, 6, 0x102),
                          S(5, 6, 0x102), S(6, 6, 0x102), F(4096, 0x2), F(4097, 0x2),
                          S(9, 3, 0x101), S(10, 6, 0x102), S(11, 2, 0x102), S(12, 2, 0x102),
                          S(13, 3, 0x102)};
// Tags 2 to 6, 10 to 12, 4096 and 4097 have no row any more, and tag 9 gets a four-byte default.
constexpr E kTorvex3[] = {SD(0, 142, 0x301, D10), S(14, 36, 0x102), SD(18, 116, 0x101, D3Single),
                          S(15, 5, 0x102), SD(9, 4, 0x101, D11), S(13, 3, 0x102), F(17, 0x10)};
constexpr E kTorvex35[] = {SD(0, 142, 0x301, D10), S(14, 36, 0x102), SD(18, 116, 0x101, D3Single),
                           S(15, 5, 0x102), SD(9, 4, 0x101, D11), S(13, 3, 0x102), F(17, 0x10),
                           S(23, 4, 0x300)};
constexpr E kTorvex4[] = {SD(0, 142, 0x301, D10), S(14, 36, 0x102), SD(18, 117, 0x101, D3),
                          S(15, 5, 0x102), SD(9, 4, 0x101, D11), S(13, 3, 0x102), F(17, 0x10),
                          S(23, 4, 0x300), SD(24, 2, 0x101, D12), F(32, 0x2), F(31, 0x2)};
// Only the mask makes the tag 0 payload shorter than in kTorvex4: 40 bytes in place of 108, so 142
// - 68 = 74.
constexpr E kTorvex4_2Pal[] = {SD(0, 74, 0x301, D13), S(14, 36, 0x102), FD(18, 0x1, D7),
                               S(15, 5, 0x102), SD(9, 4, 0x101, D11), S(13, 3, 0x102),
                               F(17, 0x10), S(23, 4, 0x300), SD(24, 2, 0x101, D12), F(32, 0x2),
                               F(31, 0x2)};
constexpr E kTorvex4_2Ntsc[] = {SD(0, 67, 0x301, D14), S(14, 36, 0x102), FD(18, 0x1, D9),
                                S(15, 5, 0x102), SD(9, 4, 0x101, D11), S(13, 3, 0x102),
                                F(17, 0x10), S(23, 4, 0x300), SD(24, 2, 0x101, D12), F(32, 0x2),
                                F(31, 0x2)};
constexpr E kTorvex45Pal[] = {SD(0, 74, 0x301, D13), S(14, 36, 0x102), FD(18, 0x1, D7),
                              S(15, 5, 0x102), SD(9, 4, 0x101, D11), S(13, 3, 0x102),
                              F(17, 0x10), S(23, 4, 0x300), SD(24, 2, 0x101, D12), F(32, 0x2),
                              F(31, 0x2), F(34, 0x22), F(35, 0x2)};
constexpr E kTorvex45Ntsc[] = {SD(0, 67, 0x301, D14), S(14, 36, 0x102), FD(18, 0x1, D9),
                               S(15, 5, 0x102), SD(9, 4, 0x101, D11), S(13, 3, 0x102),
                               F(17, 0x10), S(23, 4, 0x300), SD(24, 2, 0x101, D12), F(32, 0x2),
                               F(31, 0x2), F(34, 0x22), F(35, 0x2)};
// Tag 0 has a size but no default. 134 is the camera layout of D10 with a 38 x 21 mask: 28 + 6 +
// 100, the same grid as D16.
constexpr E kTorvex45Hd[] = {S(0, 134, 0x301), S(14, 36, 0x102), FD(18, 0x1, D16),
                             S(15, 5, 0x102), S(9, 4, 0x101), S(13, 3, 0x102), F(17, 0x10),
                             S(23, 4, 0x300), S(24, 2, 0x101), F(32, 0x2), F(31, 0x2),
                             F(34, 0x22), F(35, 0x2)};
// 167 follows in the same way from the 38 x 28 grid of D15: 28 + 6 + 133.
constexpr E kTorvex45Sable[] = {S(0, 167, 0x301), S(14, 36, 0x102), FD(18, 0x1, D15),
                                S(15, 5, 0x102), S(9, 4, 0x101), S(13, 3, 0x102), F(17, 0x10),
                                S(23, 4, 0x300), S(24, 2, 0x101), F(32, 0x2), F(31, 0x2),
                                F(34, 0x22), F(35, 0x2)};

// torvex 5.x
constexpr E kTorvex55[] = {F(36, 0x201), S(14, 36, 0x102), FD(18, 0x1, D7), S(15, 5, 0x102),
                           SD(9, 6, 0x101, D17), S(13, 3, 0x102), F(17, 0x10), S(23, 4, 0x300),
                           SD(24, 2, 0x101, D12), F(32, 0x2), F(31, 0x2), F(34, 0x22),
                           F(35, 0x2), S(37, 1, 0x102)};
// As in the other 5.x tables, tag 36 stands where the earlier tables have tag 0, and it has no
// size. The default for tag 18 is the 20 x 13 one.
constexpr E kTorvex55Ntsc[] = {F(36, 0x201), S(14, 36, 0x102), FD(18, 0x1, D9), S(15, 5, 0x102),
                               SD(9, 6, 0x101, D17), S(13, 3, 0x102), F(17, 0x10),
                               S(23, 4, 0x300), SD(24, 2, 0x101, D12), F(32, 0x2), F(31, 0x2),
                               F(34, 0x22), F(35, 0x2), S(37, 1, 0x102)};
constexpr E kTorvex55Hd[] = {F(36, 0x201), S(14, 36, 0x102), FD(18, 0x1, D16), S(15, 5, 0x102),
                             S(9, 6, 0x101), S(13, 3, 0x102), F(17, 0x10), S(23, 4, 0x300),
                             S(24, 2, 0x101), F(32, 0x2), F(31, 0x2), F(34, 0x22), F(35, 0x2),
                             S(37, 1, 0x102)};
constexpr E kTorvex55Sable[] = {F(36, 0x201), S(14, 36, 0x102), FD(18, 0x1, D15),
                                S(15, 5, 0x102), S(9, 6, 0x101), S(13, 3, 0x102), F(17, 0x10),
                                S(23, 4, 0x300), S(24, 2, 0x101), F(32, 0x2), F(31, 0x2),
                                F(34, 0x22), F(35, 0x2), S(37, 1, 0x102)};
constexpr E kTorvex56[] = {F(36, 0x201), S(14, 36, 0x102), FD(18, 0x1, D7), S(15, 5, 0x102),
                           SD(9, 6, 0x101, D17), S(13, 3, 0x102), F(17, 0x10), S(23, 4, 0x300),
                           SD(24, 2, 0x101, D12), F(32, 0x2), F(31, 0x2), F(34, 0x22),
                           F(35, 0x2), S(37, 1, 0x102), F(39, 0x2)};
constexpr E kTorvex56Ntsc[] = {F(36, 0x201), S(14, 36, 0x102), FD(18, 0x1, D9), S(15, 5, 0x102),
                               SD(9, 6, 0x101, D17), S(13, 3, 0x102), F(17, 0x10),
                               S(23, 4, 0x300), SD(24, 2, 0x101, D12), F(32, 0x2), F(31, 0x2),
                               F(34, 0x22), F(35, 0x2), S(37, 1, 0x102), F(39, 0x2)};
constexpr E kTorvex56Hd[] = {F(36, 0x201), S(14, 36, 0x102), FD(18, 0x1, D16), S(15, 5, 0x102),
                             S(9, 6, 0x101), S(13, 3, 0x102), F(17, 0x10), S(23, 4, 0x300),
                             S(24, 2, 0x101), F(32, 0x2), F(31, 0x2), F(34, 0x22), F(35, 0x2),
                             S(37, 1, 0x102), F(39, 0x2)};
constexpr E kTorvex56Sable[] = {F(36, 0x201), S(14, 36, 0x102), FD(18, 0x1, D15),
                                S(15, 5, 0x102), S(9, 6, 0x101), S(13, 3, 0x102), F(17, 0x10),
                                S(23, 4, 0x300), S(24, 2, 0x101), F(32, 0x2), F(31, 0x2),
                                F(34, 0x22), F(35, 0x2), S(37, 1, 0x102), F(39, 0x2)};

// torvex 6.x; tag 70 stands twice, the second row is never reached.
constexpr E kTorvex600[] = {F(75, 0x2), F(74, 0x2), F(71, 0x2), F(70, 0x2), F(69, 0x2),
                            F(68, 0x2), F(67, 0x2), F(66, 0x2), F(65, 0x2), F(64, 0x2),
                            S(14, 36, 0x102), S(15, 5, 0x102), S(13, 3, 0x102), F(17, 0x10),
                            S(23, 4, 0x300), F(32, 0x2), F(31, 0x2), F(34, 0x22), F(35, 0x2),
                            S(37, 1, 0x102), F(39, 0x2), F(42, 0x2), F(73, 0x2), F(70, 0x2)};
// Several versions share this table (0x000A0F04, 0x000D0F01 and 0x000A0F08), so an edit here
// changes them all. Tag 70 appears twice with equal flags; if one of the rows is changed, the
// other has to follow.
constexpr E kTorvex610[] = {F(75, 0x2), F(74, 0x2), F(71, 0x2), F(70, 0x2), F(69, 0x2),
                            F(77, 0x2), F(67, 0x2), F(66, 0x2), F(65, 0x2), F(64, 0x2),
                            S(14, 36, 0x102), S(15, 5, 0x102), S(13, 3, 0x102), F(17, 0x10),
                            S(23, 4, 0x300), F(32, 0x2), F(31, 0x2), F(34, 0x22), F(35, 0x2),
                            S(37, 1, 0x102), F(39, 0x2), F(78, 0x2), F(70, 0x2)};

// flow
constexpr E kFlow4[] = {SD(26, 54, 0x21, D18), SD(27, 5, 0x101, D19), SD(18, 117, 0x101, D3),
                        S(15, 5, 0x102), S(28, 5, 0x102), F(17, 0x10)};
// The only change from kFlow4 is that tag 18 no longer has a demanded size; its default is still
// the 117-byte D3.
constexpr E kFlow4_2Pal[] = {SD(26, 54, 0x21, D18), SD(27, 5, 0x101, D19), FD(18, 0x1, D3),
                             S(15, 5, 0x102), S(28, 5, 0x102), F(17, 0x10)};
constexpr E kFlow4_2Ntsc[] = {SD(26, 47, 0x21, D20), SD(27, 5, 0x101, D19), FD(18, 0x1, D3),
                              S(15, 5, 0x102), S(28, 5, 0x102), F(17, 0x10)};
constexpr E kFlow45Pal[] = {SD(26, 54, 0x21, D18), SD(27, 5, 0x101, D19), FD(18, 0x1, D3),
                            S(15, 5, 0x102), S(28, 5, 0x102), F(17, 0x10), F(34, 0x22),
                            F(31, 0x2)};
constexpr E kFlow45Ntsc[] = {SD(26, 47, 0x21, D20), SD(27, 5, 0x101, D19), FD(18, 0x1, D3),
                             S(15, 5, 0x102), S(28, 5, 0x102), F(17, 0x10), F(34, 0x22),
                             F(31, 0x2)};
// 147 is the tag 26 layout of D18 with the 38 x 28 mask: 8 + 6 + 133. No default exists for it or
// for tag 27 in this table.
constexpr E kFlow45Sable[] = {S(26, 147, 0x121), S(27, 5, 0x101), FD(18, 0x1, D15),
                              S(15, 5, 0x102), S(28, 5, 0x102), F(17, 0x10), F(34, 0x22),
                              F(31, 0x2)};
// The 38 x 21 mask takes 100 bytes, so tag 26 is 8 + 6 + 100 = 114 bytes long.
constexpr E kFlow45Hd[] = {S(26, 114, 0x121), S(27, 5, 0x101), FD(18, 0x1, D16),
                           S(15, 5, 0x102), S(28, 5, 0x102), F(17, 0x10), F(34, 0x22),
                           F(31, 0x2)};
constexpr E kFlow56Pal[] = {SD(26, 54, 0x21, D18), SD(27, 5, 0x101, D19), FD(18, 0x1, D3),
                            S(15, 5, 0x102), S(28, 5, 0x102), F(17, 0x10), F(34, 0x22),
                            F(31, 0x2), F(39, 0x2)};
constexpr E kFlow56Ntsc[] = {SD(26, 47, 0x21, D20), SD(27, 5, 0x101, D19), FD(18, 0x1, D3),
                             S(15, 5, 0x102), S(28, 5, 0x102), F(17, 0x10), F(34, 0x22),
                             F(31, 0x2), F(39, 0x2)};
constexpr E kFlow56Sable[] = {S(26, 147, 0x121), S(27, 5, 0x101), FD(18, 0x1, D15),
                              S(15, 5, 0x102), S(28, 5, 0x102), F(17, 0x10), F(34, 0x22),
                              F(31, 0x2), F(39, 0x2)};
constexpr E kFlow56Hd[] = {S(26, 114, 0x121), S(27, 5, 0x101), FD(18, 0x1, D16),
                           S(15, 5, 0x102), S(28, 5, 0x102), F(17, 0x10), F(34, 0x22),
                           F(31, 0x2), F(39, 0x2)};
// Tags 26 and 18 are gone, and tag 27 loses the size of 5 and the default it had in kFlow4.
constexpr E kFlow600[] = {F(75, 0x2), F(74, 0x2), F(68, 0x2), F(67, 0x2), F(73, 0x2),
                          S(15, 5, 0x102), S(28, 5, 0x102), F(17, 0x10), F(34, 0x22),
                          F(31, 0x2), F(39, 0x2), F(65, 0x2), F(27, 0x2), F(42, 0x2)};
constexpr E kFlow610[] = {F(75, 0x2), F(74, 0x2), F(77, 0x2), F(67, 0x2), F(78, 0x2),
                          S(15, 5, 0x102), S(28, 5, 0x102), F(17, 0x10), F(34, 0x22),
                          F(31, 0x2), F(39, 0x2), F(65, 0x2), F(27, 0x2), F(42, 0x2)};

using T = ZAMCheckerTableInfo;
// Each version number occurs once, which makes the first match in findZamCheckerTable the only
// one. The rows are not sorted by version (0x000D0F01 stands before 0x000A0F08), so a binary
// search would not work. Several versions may name the same row array, as 0x00080003 and
// 0x00080004 do with kFlow45Pal.
const T kTables[] = {
    {0xB0C20004, 0x0000, kMotion4},      {0xB0C20005, 0xFB00, kMotion5},
    {0xB0C20006, 0xFB00, kMotion6Pal},   {0xB0C20106, 0xFB00, kMotion6Ntsc},
    {0xB0C20206, 0xFB00, kMotion6Vga},   {0xB0C20506, 0xFB00, kMotion6Hd},
    {0xB0C20007, 0xFB00, kMotion7Pal},   {0xB0C20107, 0xFB00, kMotion7Ntsc},
    {0xB0C20307, 0xFB00, kMotion7Hd},    {0xB0C20407, 0xFB00, kMotion7Vga},
    {0xB0C20008, 0xFB00, kMotion8Pal},   {0xB0C20108, 0xFB00, kMotion8Ntsc},
    {0xB0C20208, 0xFB00, kMotion8Vga},   {0xB0C20508, 0xFB00, kMotion8Hd},
    {0xB0C20009, 0xFB00, kMotion9Pal},   {0xB0C20109, 0xFB00, kMotion9Ntsc},
    {0xB0C20409, 0xFB00, kMotion9Vga},   {0xB0C20309, 0xFB40, kMotion9Hd},
    {0xB0C20F0A, 0xFB40, kMotion600},    {0xB0C20F0B, 0xFB60, kMotion610},
    {0x00010001, 0x0000, kTorvex1_1},    {0x00010002, 0xFB00, kTorvex1_2},
    {0x00010003, 0xFB00, kTorvex1_3},    {0x00020001, 0x0000, kTorvex2},
    {0x00030001, 0xFB00, kTorvex3},      {0x00060001, 0xFB00, kTorvex35},
    {0x00070001, 0xFB00, kTorvex4},      {0x00070002, 0xFB00, kTorvex4_2Pal},
    {0x00070102, 0xFB00, kTorvex4_2Ntsc}, {0x00070003, 0xFB00, kTorvex45Pal},
    {0x00070103, 0xFB00, kTorvex45Ntsc}, {0x00070303, 0xFB00, kTorvex45Hd},
    {0x00070403, 0xFB00, kTorvex45Sable}, {0x000A0001, 0xFB00, kTorvex55},
    {0x000A0101, 0xFB00, kTorvex55Ntsc}, {0x000A0301, 0xFB00, kTorvex55Hd},
    {0x000A0401, 0xFB00, kTorvex55Sable}, {0x000A0002, 0xFB00, kTorvex56},
    {0x000A0102, 0xFB00, kTorvex56Ntsc}, {0x000A0302, 0xFB40, kTorvex56Hd},
    {0x000A0402, 0xFB00, kTorvex56Sable}, {0x000A0F03, 0xFB40, kTorvex600},
    {0x000A0F04, 0xFB40, kTorvex610},    {0x000D0F01, 0xFB60, kTorvex610},
    {0x000A0F08, 0xFB60, kTorvex610},    {0x00080001, 0xB300, kFlow4},
    {0x00080002, 0xB300, kFlow4_2Pal},   {0x00080102, 0xB300, kFlow4_2Ntsc},
    {0x00080003, 0xB300, kFlow45Pal},    {0x00080004, 0xB300, kFlow45Pal},
    {0x00080103, 0xB300, kFlow45Ntsc},   {0x00080104, 0xB300, kFlow45Ntsc},
    {0x00080303, 0xB300, kFlow45Hd},     {0x00080304, 0xB300, kFlow45Hd},
    {0x00080403, 0xB300, kFlow45Sable},  {0x00080404, 0xB300, kFlow45Sable},
    {0x00080005, 0xB300, kFlow56Pal},    {0x00080105, 0xB300, kFlow56Ntsc},
    {0x00080305, 0xB300, kFlow56Hd},     {0x00080405, 0xB340, kFlow56Sable},
    {0x00080F06, 0xB340, kFlow600},      {0x00080F07, 0xB360, kFlow610},
};
// Guards against a version row lost or added by accident; a deliberate addition has to raise the
// number.
static_assert(std::size(kTables) == 62);

}  // namespace

// The span refers to the static array itself, so it stays valid for the whole run and callers must
// not rely on any order by version.
std::span<const ZAMCheckerTableInfo> zamCheckerTables() { return kTables; }

// Compares the whole 32-bit number and has no fallback to a neighbouring version: 0x00070004 gives
// null although 0x00070003 is listed. The result points into kTables and is not to be freed.
const ZAMCheckerTableInfo* findZamCheckerTable(std::uint32_t version) {
  for (const ZAMCheckerTableInfo& info : kTables) {
    if (info.version == version) return &info;
  }
  return nullptr;
}

bool zamVersionAllowsAnalysisTag(std::uint32_t version, std::uint16_t tag, bool unknown) {
  const ZAMCheckerTableInfo* table = findZamCheckerTable(version);
  // The caller decides what an unlisted version means. This answer covers only that case: a listed
  // version without the tag gives false, whatever `unknown` is.
  if (table == nullptr) return unknown;
  for (const ZAMCheckerTableEntry& entry : table->entries) {
    // The flag is part of the condition, so a row with the right tag but without the flag does not
    // end the search. With a tag listed twice, such as 70 in kTorvex600, one row with the flag is
    // enough.
    if (entry.tag == tag && (entry.flags & kZamCheckAnalysis) != 0) return true;
  }
  return false;
}

const std::uint8_t* zamCheckerDefaultEntry(unsigned n) {
  // Numbers start at 1, so 1 gives D1 and 20 gives D20, while 0 and 21 give null. Testing n >= 1
  // first keeps n - 1 from wrapping round to a huge index.
  return n >= 1 && n <= std::size(kDefaults) ? kDefaults[n - 1] : nullptr;
}

std::uint32_t zamEntrySize(const std::uint8_t* entry) {
  // The length is read from bytes 2 and 3 and excludes the header: D1 holds 0x007B, so 4 + 123 =
  // 127. A null entry gives 0, which no real entry can, since an empty payload still gives 4. At
  // least four bytes must be readable at a non-null pointer.
  return entry ? 4u + vcdLoadU16(entry + 2) : 0u;
}
