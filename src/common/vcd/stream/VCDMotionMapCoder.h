// The compressed motion map (tag 55): the cells as alternating runs of 0 and 1, with one chunk
// width for the even-numbered runs and another for the odd-numbered ones.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/vcd/stream/VCDMapCoderBase.h"

class C_VCDMotionMapCoder : public C_VCDMapCoderBase {
 public:
  C_VCDMotionMapCoder() = default;
  ~C_VCDMotionMapCoder() override = default;

  // Heap objects come from vcdMalloc as "VCDMotionMapCoder" and go back through vcdFree; null
  // when none can be had.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* pointer) noexcept;

  // Decodes a body into `map`, whose columns and rows must equal the coder's (else false). The
  // cells are cleared first and then get 0 or 1; runs that do not end exactly at the last cell
  // give false. Ends byte-aligned.
  bool decode(C_VCDBitStreamReader& reader, MotionMapRecord& map);
  // Encodes the cells of `map` (set: not 0) over the coder's grid; false when the writer runs
  // out of room. Ends with 0 bits to the byte boundary.
  bool encode(C_VCDBitStreamWriter& writer, const MotionMapRecord& map);
  // Analyses `map` as encode would and returns the size estimate (bits + 14) / 8 in bytes.
  std::uint32_t analyse(const MotionMapRecord& map);

 private:
  std::uint32_t analyseBits(const MotionMapRecord& map);

  std::uint32_t m_setCount = 0;
  std::uint32_t m_evenWidth = 0;
  std::uint32_t m_oddWidth = 0;
};
