/*
 * Codes a motion map as two 3-bit chunk widths, the state of the first cell and then the run
 * lengths. Encoding and size estimation share analyseBits, which leaves the runs and both widths
 * in the members, so one coder object handles one map at a time. Decoding needs only the grid set
 * by init.
 */
#include "common/vcd/stream/VCDMotionMapCoder.h"

namespace {
constexpr const char* kCoderSource = "VCDMotionMapCoder";
}  // namespace

void* C_VCDMotionMapCoder::operator new(std::size_t size) noexcept {
  return allocate(kCoderSource, __LINE__, size);
}

void C_VCDMotionMapCoder::operator delete(void* pointer) noexcept {
  release(kCoderSource, __LINE__, pointer);
}

bool C_VCDMotionMapCoder::decode(C_VCDBitStreamReader& reader, MotionMapRecord& map) {
  // Clearing comes first, so the cells are lost even when the grid does not match.
  for (std::uint8_t& c : map.cells) c = 0;
  if (!isCodedGrid(map.header)) return false;
  std::uint32_t evenWidth = 0;
  if (!reader.readBits(evenWidth, 3)) return false;
  // An even width of 0 is the short form for a map with no set cell: the body ends after these 3
  // bits.
  if (evenWidth == 0) {
    map.header = getHeader();
    reader.alignToByte();
    return true;
  }
  std::uint32_t oddWidth = 0;
  bool state = false;
  if (!reader.readBits(oddWidth, 3) || !reader.readFlag(state)) return false;
  const bool ok = readRuns(reader, evenWidth, oddWidth, state,
                           [&](std::uint32_t first, std::uint32_t last, bool set) {
                             // Runs of 0 need no work because the cells were cleared above.
                             if (!set) return;
                             for (std::uint32_t i = first; i <= last; ++i) map.cells[cellOf(i)] = 1;
                           });
  if (!ok) return false;
  reader.alignToByte();
  return true;
}

std::uint32_t C_VCDMotionMapCoder::analyseBits(const MotionMapRecord& map) {
  m_evenWidth = 1;
  m_oddWidth = 1;
  m_setCount = collectRuns([&map](std::uint32_t cell) { return map.cells[cell] != 0; });
  // An empty grid has no runs; the widths stay 1 and only the 7 bits of fixed fields count.
  if (m_runCount == 0) return 3 + 3 + 1;
  std::uint32_t evenBits = 0;
  std::uint32_t oddBits = 0;
  // Widths start at 1 because 0 in the first field marks the short form, and end at 7, the most
  // that 3 bits hold.
  m_evenWidth = chooseVCDRunWidth(m_runs, m_runCount, 0, 2, 1, 7, evenBits);
  m_oddWidth = chooseVCDRunWidth(m_runs, m_runCount, 1, 2, 1, 7, oddBits);
  return 3 + 3 + 1 + evenBits + oddBits;
}

std::uint32_t C_VCDMotionMapCoder::analyse(const MotionMapRecord& map) {
  // Never below the whole bytes needed: 9 bits give 23 / 8 = 2, and 8 bits also give 2.
  return (analyseBits(map) + 14) / 8;
}

bool C_VCDMotionMapCoder::encode(C_VCDBitStreamWriter& writer, const MotionMapRecord& map) {
  // Must run before the writes, which use the widths and runs it stores.
  analyseBits(map);
  return writer.writeBits(m_evenWidth, 3) && writer.writeBits(m_oddWidth, 3) &&
         writer.writeFlag(map.cells[0] != 0) && writeRuns(writer, m_evenWidth, m_oddWidth) &&
         writer.alignToByte(false);
}
