// What the compressed map coders (polar block-tracking map, motion map) share: the grid they
// code, the cells of that grid as alternating runs of one state, and allocation through the
// core's tracked hooks under the name of each coder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "common/vcd/stream/VCDMapRecords.h"
#include "common/vcd/stream/VCDRunLength.h"

class C_VCDMapCoderBase {
 public:
  C_VCDMapCoderBase() = default;
  virtual ~C_VCDMapCoderBase() = default;
  C_VCDMapCoderBase(const C_VCDMapCoderBase&) = delete;
  C_VCDMapCoderBase& operator=(const C_VCDMapCoderBase&) = delete;

  // Sets the grid that the coder codes; false (nothing changed) for more than 128 columns or
  // rows or for a word that does not fit 16 bits.
  bool init(const VCDMapHeader& header);
  VCDMapHeader getHeader() const;

 protected:
  // A coder object from vcdMalloc under the coder's own source name; null when none can be had.
  static void* allocate(const char* source, int line, std::size_t size) noexcept;
  static void release(const char* source, int line, void* pointer) noexcept;

  std::uint32_t columns() const { return m_header[0]; }
  std::uint32_t rows() const { return m_header[1]; }
  std::uint32_t cellCount() const { return columns() * rows(); }
  // Cell i of the grid, row by row, in a record's planes of 128 cells a row.
  std::uint32_t cellOf(std::uint32_t i) const { return cellIndex(i % columns(), i / columns()); }
  bool isCodedGrid(const VCDMapHeader& header) const {
    return header.columns == columns() && header.rows == rows();
  }

  // Reads runs that cover the grid exactly, the first in `state`, the states alternating, and
  // even-numbered runs in chunks of evenWidth, odd-numbered ones of oddWidth; calls
  // onRun(first cell, last cell, state) for each. False when a run is missing or overruns.
  template <typename OnRun>
  bool readRuns(C_VCDBitStreamReader& reader, std::uint32_t evenWidth, std::uint32_t oddWidth,
                bool state, OnRun onRun) const;
  // Cuts the grid into runs of one state (stored minus one in m_runs) with `isSet` telling the
  // state of a cell of the record; returns the number of set cells.
  template <typename IsSet>
  std::uint32_t collectRuns(IsSet isSet);
  // Writes the collected runs, even-numbered ones in chunks of evenWidth, odd-numbered ones of
  // oddWidth.
  bool writeRuns(C_VCDBitStreamWriter& writer, std::uint32_t evenWidth, std::uint32_t oddWidth) const;

  std::uint16_t m_header[6] = {};
  std::uint16_t m_runs[kVcdMapCells] = {};
  std::uint32_t m_runCount = 0;
};

template <typename OnRun>
bool C_VCDMapCoderBase::readRuns(C_VCDBitStreamReader& reader, std::uint32_t evenWidth,
                                 std::uint32_t oddWidth, bool state, OnRun onRun) const {
  const std::uint32_t total = cellCount();
  std::uint32_t cell = 0;
  for (std::uint32_t n = 0; cell < total; ++n) {
    std::uint32_t run = 0;
    if (!readVCDRunLength(reader, n % 2 == 0 ? evenWidth : oddWidth, total - cell - 1, run))
      return false;
    onRun(cell, cell + run, state);
    cell += run + 1;
    state = !state;
  }
  return true;
}

template <typename IsSet>
std::uint32_t C_VCDMapCoderBase::collectRuns(IsSet isSet) {
  m_runCount = 0;
  const std::uint32_t total = cellCount();
  if (total == 0) return 0;
  std::uint32_t set = 0;
  bool state = isSet(cellOf(0));
  std::uint32_t start = 0;
  for (std::uint32_t i = 1; i <= total; ++i) {
    const bool next = i < total && isSet(cellOf(i));
    if (i == total || next != state) {
      if (state) set += i - start;
      m_runs[m_runCount++] = static_cast<std::uint16_t>(i - start - 1);
      start = i;
      state = next;
    }
  }
  return set;
}
