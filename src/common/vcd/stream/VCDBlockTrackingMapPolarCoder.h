// The compressed polar block-tracking map (tag 53): the present-cell mask as alternating runs,
// then per present cell a direction and a magnitude residual against a prediction from its
// already decoded neighbours, coded with the static Huffman codes 3 and 4.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/vcd/stream/VCDMapCoderBase.h"

class C_VCDBlockTrackingMapPolarCoder : public C_VCDMapCoderBase {
 public:
  C_VCDBlockTrackingMapPolarCoder() = default;
  ~C_VCDBlockTrackingMapPolarCoder() override = default;

  // Heap objects come from vcdMalloc as "VCDPolarMapCoder" and go back through vcdFree; null
  // when none can be had.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* pointer) noexcept;

  // Decodes a body into `map`, whose columns and rows must equal the coder's (else false). The
  // cells and second plane are cleared first; a body whose runs do not end exactly at the last
  // cell, or whose residuals do not decode, gives false. Ends byte-aligned.
  bool decode(C_VCDBitStreamReader& reader, BlockTrackingMapPolar& map);
  // Encodes the cells of `map` (present: magnitude class not 0) over the coder's grid; false
  // when the writer runs out of room. Ends with 0 bits to the byte boundary.
  bool encode(C_VCDBitStreamWriter& writer, const BlockTrackingMapPolar& map);
  // Analyses `map` as encode would and returns the size estimate (bits + 18) / 8 in bytes.
  std::uint32_t analyse(const BlockTrackingMapPolar& map);

  // Prediction of cell (x, y) of `map` from its present neighbours (up-left, up, left,
  // up-right), or the defaults when it has none.
  static void predict(const BlockTrackingMapPolar& map, std::uint32_t columns, std::uint32_t rows,
                      std::uint32_t x, std::uint32_t y, std::uint8_t defaultDirection,
                      std::uint8_t defaultMagnitude, std::uint8_t& direction,
                      std::uint8_t& magnitude);

 private:
  std::uint32_t analyseBits(const BlockTrackingMapPolar& map);
  // The residuals of every present cell: against its prediction where it has present
  // neighbours, against the cheapest defaults (chosen here) where it has none; the bits that
  // the defaults and residuals take.
  std::uint32_t chooseResiduals(const BlockTrackingMapPolar& map);
  // Applies the decoded residuals to the present cells of `map`.
  void applyResiduals(BlockTrackingMapPolar& map, std::uint8_t defaultDirection,
                      std::uint8_t defaultMagnitude);

  std::uint32_t m_presentCount = 0;
  std::uint32_t m_chunkWidth = 0;
  std::uint8_t m_defaultDirection = 0;
  std::uint8_t m_defaultMagnitude = 0;
  std::uint8_t m_directionResiduals[kVcdMapCells] = {};
  std::uint8_t m_magnitudeResiduals[kVcdMapCells] = {};
};
